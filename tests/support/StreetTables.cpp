/*
 * Builds a street table with its memo file, memos first, since each row's memo field is made from
 * the block its memo was given.
 */
#include "StreetTables.h"

#include "MemoBuilder.h"
#include "RussianText.h"
#include "TableBuilder.h"

StreetTableFiles streetTableFiles(bool dos)
{
    MemoFileLayout memo;
    for (int i = 0; i < 12; ++i)
        memo.memos.push_back({russian_text::encoded("Примечание к дому " + std::to_string(i) + "-а", dos)});
    const MemoFileBytes memoBytes = memoFileBytes(memo);
    TableLayout table;
    table.version = 0xF5;
    table.languageDriver = dos ? 0x65 : 0xC9;
    table.fields = {{"NAME", 'C', 20}, {"NUM", 'N', 5}, {"NOTES", 'M', 10}};
    for (std::size_t i = 0; i < memo.memos.size(); ++i) {
        const std::string number = std::to_string(i);
        const std::string street = russian_text::encoded("Москва, ул. Мира " + number, dos);
        // The number is right-aligned in its 5 bytes: 7 becomes four blanks and a 7. Records 0, 5
        // and 10 are marked deleted.
        table.rows.push_back(
            {{street, std::string(5 - number.size(), ' ') + number, memoField(memoBytes.blocks[i])}, i % 5 == 0});
    }
    return {tableBytes(table), memoBytes.bytes, dos ? "866\r\n" : "ANSI 1251"};
}
