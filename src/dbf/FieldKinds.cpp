#include "dbf/FieldKinds.h"

bool isVisualFoxPro(unsigned char version) { return version >= 0x30 && version <= 0x32; }

bool isFoxPro(unsigned char version) { return isVisualFoxPro(version) || version == 0xF5 || version == 0xFB; }

MemoFieldKind memoFieldKind(char type, int width, unsigned char flags, unsigned char tableVersion)
{
    const bool visualFoxPro = isVisualFoxPro(tableVersion);
    if (width != 10 && !(visualFoxPro && width == 4))
        return MemoFieldKind::None;
    switch (type) {
    case 'M':
        return visualFoxPro && (flags & dbf::FIELD_FLAG_BINARY) != 0 ? MemoFieldKind::Binary : MemoFieldKind::Text;
    case 'G':  // OLE object, general
    case 'P':  // picture
        return MemoFieldKind::Binary;
    case 'B':  // dBASE binary memo; in Visual FoxPro a double, held in the record
        return visualFoxPro ? MemoFieldKind::None : MemoFieldKind::Binary;
    case 'W':  // Visual FoxPro blob
        return visualFoxPro ? MemoFieldKind::Binary : MemoFieldKind::None;
    default:
        return MemoFieldKind::None;
    }
}
