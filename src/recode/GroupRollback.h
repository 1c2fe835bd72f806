// What a run finds of the group journals (GroupJournal.h) that earlier runs left in a folder:
// every table they hold put back, before any table of the folder is opened.
#pragma once

#include <map>
#include <string>

#include "recode/Storage.h"

// The tables of the folder that a journal left there still holds, by name in the folder ("":
// any table, where a journal could not be read).
struct FolderJournals {
    struct Left {
        bool damaged = false;  // its rollback failed: the table is not as it was
        std::string reason;
    };
    std::map<std::string, Left> tables;

    // What was left for the table of the name, or of the name in other letter case, if anything.
    const Left* find(const std::string& name) const;
};

// Puts back every table that the group journals in the folder (as platform::folderOf gives it)
// hold and was not done, each proven the one journalled by its name, size and header; a journal
// all of whose sections are settled goes. Every file written lies inside `writingFolder`.
FolderJournals rollBackGroupJournals(recode::Storage& storage, const std::string& folder,
                                     const std::string& writingFolder);
