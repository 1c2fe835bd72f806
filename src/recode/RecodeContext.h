// What a recoding is given besides its table and direction: the settings, the job it belongs
// to, where its files are written and in whose name.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "recode/GroupRollback.h"
#include "recode/Storage.h"
#include "platform/System.h"

// The engine's settings (the batch front end sets them in the job settings; the desktop program
// keeps the defaults).
struct RecodeOptions {
    bool force = false;  // recode whatever the text reads as (a table known to be wrongly encoded)
    bool memo = true;    // recode the memo file's text with its table
    std::size_t windowBytes = std::size_t{2} << 20;  // records read and written at once
};

// The job the recodings belong to, from RUNJOB's start to its end: every file a recoding writes
// lies inside its folder, and each file (by its identity) is recoded at most once in it, by one
// recoding at a time however many threads recode the job's tables (recode/JobClaim.h).
struct RecodeJob {
    std::string folder;  // a mass job's searched folder, a real path; empty: each table's own folder
    std::mutex guard;    // over the two sets
    std::condition_variable letGo;
    std::set<platform::FileIdentity> recoded;
    std::set<platform::FileIdentity> inHand;  // the files of the recodings under way
    // The folders whose group journals were looked at (recode/GroupRollback.h), by real path, and
    // what those left: each folder's looked at once, before any of its tables is opened.
    std::mutex journalsGuard;
    std::map<std::string, FolderJournals> foldersLookedAt;
};

struct RecodeContext {
    RecodeOptions options;
    RecodeJob* job = nullptr;  // none: the table is recoded on its own
    recode::Storage* storage = &recode::systemStorage();
    std::string holder;         // the token the journal names as its holder; empty: this process's
    bool showsProgress = true;  // false: the platform's job progress hears nothing (another thread)
};

// The holder token the context's journals name.
inline std::string holderOf(const RecodeContext& context)
{
    return context.holder.empty() ? platform::processToken() : context.holder;
}
