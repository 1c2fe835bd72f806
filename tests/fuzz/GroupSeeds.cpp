/*
 * Packs two tables and a journal into one string, unpacks such a string, and makes seeds by
 * recoding two small tables for real. Each run works on fresh files in a temporary folder through
 * a storage that can be stopped after a given number of syncs, and its tables and journal are read
 * back afterwards. Three runs feed the seeds: one to its end, one stopped early and one stopped
 * after its last sync. The full run has to come first, because its sync count sets where the last
 * one stops.
 */
#include "GroupSeeds.h"

#include <filesystem>
#include <memory>
#include <stdexcept>

#include "FaultyStorage.h"
#include "FileBytes.h"
#include "TempFolder.h"
#include "TownTables.h"
#include "recode/GroupJournal.h"
#include "recode/JournalFormat.h"
#include "recode/QuorvexSub.h"

namespace group_seeds {

// A table of 300 bytes is led by 0x2C 0x01, low byte first. Two bytes hold lengths up to 65535, so
// tables have to stay within that.
std::string inputOf(const GroupFiles& files)
{
    std::string input;
    for (const std::string& table : files.tables) {
        input += static_cast<char>(table.size() & 0xFF);
        input += static_cast<char>(table.size() >> 8);
        input += table;
    }
    return input + files.journal;
}

GroupFiles filesOf(const std::string& input)
{
    GroupFiles files;
    std::size_t at = 0;
    for (std::string& table : files.tables) {
        // `at` is at most the input's size, so the subtraction cannot wrap. With fewer than two
        // bytes left, the remaining tables and the journal stay empty.
        if (input.size() - at < 2)
            return files;
        // Without the unsigned casts a byte of 0x80 or more could turn negative and spoil the
        // length.
        const std::size_t length = static_cast<unsigned char>(input[at])
                                   | std::size_t{static_cast<unsigned char>(input[at + 1])} << 8;
        at += 2;
        table = input.substr(at, length);
        // Steps by what was taken, not by the length claimed, so `at` stays inside the input and
        // the next substr cannot throw.
        at += table.size();
    }
    files.journal = input.substr(at);
    return files;
}

namespace {

// The tables of one folder, recoded together to Windows under a storage whose run stops once it
// made `syncs` syncs; what the run leaves.
struct Run {
    GroupFiles left;
    int syncs = 0;
};

Run recodeStopping(const std::string (&tables)[2], int syncs)
{
    TempFolder folder;
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < 2; ++i)
        paths.push_back(folder.write(TABLE_NAMES[i], tables[i]));
    RecodeJob job;
    job.folder = std::filesystem::canonical(pathOf(folder.path())).string();
    RecodeContext context;
    context.job = &job;
    context.holder = tokenOfARunThatEnded();
    const auto plan = std::make_shared<FaultPlan>();
    // A plain pointer, because a shared one held by the plan's own callback would keep the plan
    // alive for good.
    FaultPlan* stopping = plan.get();
    plan->beforeCall = [stopping, syncs](platform::File*) {
        // A negative count lets the run go to its end. With 1, the first sync is made and the next
        // call finds the storage stopped.
        if (syncs >= 0 && stopping->syncs >= syncs)
            stopping->stopped = true;
    };
    FaultyStorage storage(plan);
    context.storage = &storage;
    recodeTables(paths, true, context);
    Run run;
    run.syncs = plan->syncs;
    for (std::size_t i = 0; i < 2; ++i)
        run.left.tables[i] = fileBytes(paths[i]);
    const std::string journal = groupJournalPath(folder.path() + "/", 1);
    if (std::filesystem::exists(pathOf(journal)))
        run.left.journal = fileBytes(journal);
    return run;
}

}  // namespace

std::vector<journal_seeds::Journal> inputs()
{
    TableLayout second = townsInDos();
    // One row fewer, so that the two tables differ in size.
    second.rows.pop_back();
    const std::string original[2] = {tableBytes(townsInDos()), tableBytes(second)};
    const Run whole = recodeStopping(original, -1);
    const Run cut = recodeStopping(original, 1);
    const Run done = recodeStopping(original, whole.syncs);
    // Seeds without a journal, or with a table the recoding left unchanged, would test nothing, so
    // this fails loudly.
    if (cut.left.journal.empty() || done.left.journal.empty() || whole.left.tables[0] == original[0])
        throw std::runtime_error("the group recoding left no journal to seed with");
    const std::string& journal = cut.left.journal;
    std::vector<journal_seeds::Journal> seeds = {
        {"as-they-were", inputOf({{original[0], original[1]}, journal})},
        {"recoded", inputOf({{whole.left.tables[0], whole.left.tables[1]}, journal})},
        {"one-recoded-one-missing", inputOf({{whole.left.tables[0], ""}, journal})},
        {"done", inputOf({{whole.left.tables[0], whole.left.tables[1]}, done.left.journal})},
    };
    // Cut inside the head, inside the first frame, inside and after the first section, inside
    // the second.
    for (const std::size_t length : {std::size_t{12}, std::size_t{60}, journal.size() / 3, journal.size() / 2,
                                     journal.size() - journal_format::SEAL_BYTES, journal.size() - 1}) {
        seeds.push_back({"recoded-cut-" + std::to_string(length),
                         inputOf({{whole.left.tables[0], whole.left.tables[1]}, journal.substr(0, length)})});
    }
    return seeds;
}

}  // namespace group_seeds
