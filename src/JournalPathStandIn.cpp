// Where a table's journal lies, until the recoding engine defines it: a weak definition, so the
// engine's own replaces it without a clash. Remove this file once the engine has it.
#include "QuorvexSub.h"

__attribute__((weak)) std::string journalPathOf(const std::string& tablePath) { return tablePath + ".qvjournal"; }
