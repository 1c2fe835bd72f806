// The text of a .cpg file beside a table: the page it names, and its text after a recoding in
// either direction, which is there only for a text naming the source page and names the target.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "FuzzExpect.h"
#include "dbf/CodePageFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const NamedPage named = pageOfCodePageText(text);
    for (const bool dosToWindows : {true, false}) {
        const std::optional<CodePageFile> rewritten =
            codePageFileToRewrite(CodePageText{"table.cpg", text}, dosToWindows);
        if (!rewritten)
            continue;
        expect(named == (dosToWindows ? NamedPage::Cp866 : NamedPage::Cp1251));
        expect(pageOfCodePageText(rewritten->after) == (dosToWindows ? NamedPage::Cp1251 : NamedPage::Cp866));
    }
    return 0;
}
