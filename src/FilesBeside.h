// Files that belong to a table and lie beside it: its memo file, its code-page file.
#pragma once

#include <optional>
#include <string>
#include <vector>

// The file in the same folder as `path` whose name is `stem` (exact) plus one of the extensions
// (each with its dot, its letters in any case); nothing when there is none.
std::optional<std::string> findBeside(const std::string& path, const std::string& stem,
                                      const std::vector<std::string>& extensions);

// The name without its extension (from its last dot on).
std::string stemOf(const std::string& name);
