// The byte translation's reference form, the code pages' plans and the choice of form.
#include "text/translation/ByteTranslation.h"

#include <vector>

#include "text/CodePageTables.h"
#include "text/translation/TranslationInternals.h"

namespace bytetranslation {

void translateScalar(const ByteTable& table, char* bytes, std::size_t length)
{
    // The index goes through unsigned char because, where char is signed, byte 0xE0 would be -32
    // and read before the table.
    for (std::size_t at = 0; at < length; ++at)
        bytes[at] = static_cast<char>(table[static_cast<unsigned char>(bytes[at])]);
}

namespace {

constexpr TablePlan TO_OEM = planOf(codepages::ANSI_TO_OEM);
constexpr TablePlan TO_ANSI = planOf(codepages::OEM_TO_ANSI);

// Taking the form as a template argument leaves a plain function with the signature
// ByteTranslationForm::translate needs.
template <PlannedForm form>
void planned(const ByteTable& table, char* bytes, std::size_t length)
{
    // Tables are told apart by address, not content: a copy of ANSI_TO_OEM gets the same result
    // but pays for planOf at each call.
    if (&table == TO_OEM.table) {
        form(TO_OEM, bytes, length);
    } else if (&table == TO_ANSI.table) {
        form(TO_ANSI, bytes, length);
    } else {
        const TablePlan plan = planOf(table);
        form(plan, bytes, length);
    }
}

// Order matters: the reference goes first and the preferred form last, as translateBytes takes
// back().
std::vector<ByteTranslationForm> formsHere()
{
    __builtin_cpu_init();
    std::vector<ByteTranslationForm> forms = {{"scalar", translateScalar}};
#if defined(__x86_64__)
    forms.push_back({"sse2", planned<translate16>});
    if (__builtin_cpu_supports("avx2"))
        forms.push_back({"avx2", planned<translateAvx2>});
#else
    forms.push_back({"portable", planned<translate16>});
#endif
    return forms;
}

const std::vector<ByteTranslationForm>& forms()
{
    // Built once, at first use, and unchanged afterwards, so spans and references to it stay
    // valid.
    static const std::vector<ByteTranslationForm> here = formsHere();
    return here;
}

}  // namespace
}  // namespace bytetranslation

void translateBytes(const ByteTable& table, char* bytes, std::size_t length)
{
    static const auto best = bytetranslation::forms().back().translate;
    best(table, bytes, length);
}

std::span<const ByteTranslationForm> byteTranslationForms() { return bytetranslation::forms(); }
