// Files that belong to a table and lie beside it: its memo file, its code-page file, its indexes.
#pragma once

#include <optional>
#include <string>
#include <vector>

// The file in the same folder as `path` whose name is that of `path` without its extension
// (exact) plus one of the extensions (each with its dot, its letters in any case); nothing when
// there is none.
std::optional<std::string> findBeside(const std::string& path, const std::vector<std::string>& extensions);

// The files beside `path` of its name without its extension plus one of the extensions, each in
// small or in capital letters (fewer lookups than every letter case, for files looked for after
// every table); one for each extension that has one, in the order of the extensions.
std::vector<std::string> findAllBeside(const std::string& path, const std::vector<std::string>& extensions);

// Whether `name` is one findBeside would give for `path` with one of the extensions: a bare name
// (no separator), the stem of `path` and one of the extensions in some letter case, not the name
// of `path` itself, and no other spelling of it found first.
bool isNameBeside(const std::string& path, const std::string& name, const std::vector<std::string>& extensions);
