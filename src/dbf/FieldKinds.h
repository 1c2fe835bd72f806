// What the version byte and a field's descriptor say of a field, for the table and memo files alike.
#pragma once

namespace dbf {

// Descriptor byte 18 of Visual FoxPro.
constexpr unsigned char FIELD_FLAG_SYSTEM = 0x01;
constexpr unsigned char FIELD_FLAG_BINARY = 0x04;

}  // namespace dbf

// Visual FoxPro tables (versions 0x30 to 0x32).
bool isVisualFoxPro(unsigned char version);
// FoxPro and Visual FoxPro tables.
bool isFoxPro(unsigned char version);

// What a field of the table holds, as far as the memo file goes.
enum class MemoFieldKind {
    None,    // no block number of the memo file
    Text,    // the block number of a text memo
    Binary,  // the block number of a picture, OLE object or binary memo: never recoded
};
MemoFieldKind memoFieldKind(char type, int width, unsigned char flags, unsigned char tableVersion);
