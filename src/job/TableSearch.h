// The recursive table search that fills a job's list.
#pragma once

#include <array>
#include <span>
#include <string>
#include <vector>

// Every letter case of ".dbf": the search compares extensions exactly.
inline const std::array<std::string, 8> DBF_EXTENSIONS = {".dbf", ".Dbf", ".dBf", ".dbF",
                                                          ".DBf", ".dBF", ".DbF", ".DBF"};

// The job's list afresh: every table under the folder, by the extension table and the list's bound.
// The job progress hears of the tables found as they are met, and a stop asked for there ends
// the search.
bool FINDTABLES(const std::string& folder);
// The same with no bound: the job's list grows to hold every table (the batch front end's).
bool FINDALLTABLES(const std::string& folder);

// Appends every regular file under the folder whose extension is one of the first
// extensionCount extensions to entries[count], entries[count + 1], ... up to bound entries,
// depth-first in listing order. The root folder is the empty text. A symbolic link is followed
// only when it leads inside the folder; the others are noted in skippedLinks. A folder or table
// reached again through a link is searched or listed once per search. True when every folder
// was listed to its end; the current directory is then the folder, and otherwise the folder
// where the search stopped.
bool FINDFILES(const std::string& folder, std::span<const std::string> extensions, int extensionCount,
               std::span<std::string> entries, int& count, int bound);

// A symbolic link that a search left out: where it leads, outside the searched folder, or
// nothing (empty) when it leads nowhere or cannot be followed.
struct SkippedLink {
    std::string path;
    std::string target;
};
// The links the last FINDFILES left out, in the order it met them.
extern std::vector<SkippedLink> skippedLinks;

// Why the last search ended, and where: the folder that could not be entered or listed, or where
// the list was full or the search was stopped.
enum class SearchEnd { Listed, FolderNotEntered, FolderNotListed, ListFull, Stopped };
struct SearchStop {
    SearchEnd end = SearchEnd::Listed;
    std::string folder;
};
extern SearchStop searchStop;
