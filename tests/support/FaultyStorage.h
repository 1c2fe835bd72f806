// The recoding's storage on a disk that fails, or in a run that dies: every file it opens is a
// FaultyFile of one shared plan, and once the plan has stopped everything, every operation by
// name fails too (a look at a name then sees something it cannot tell).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "FaultyFile.h"
#include "recode/Storage.h"

class FaultyStorage final : public recode::Storage {
public:
    explicit FaultyStorage(std::shared_ptr<FaultPlan> plan, recode::Storage& storage = recode::systemStorage());

    platform::OpenedFile openForUpdate(const std::string& path) override;
    platform::OpenedFile openRemovableForUpdate(const std::string& path) override;
    platform::OpenedFile openForReading(const std::string& path) override;
    platform::OpenedFile createBeside(const std::string& path, std::string& name, bool ownerOnly) override;
    void removeStaleBeside(const std::string& path) override;
    void removeStaleIn(const std::string& folder, const std::string& suffix) override;
    std::optional<platform::FileHold> lookAtHold(const std::string& path) override;
    bool removeFile(const std::string& path, std::string& reason) override;
    bool replaceFile(const std::string& from, const std::string& to, std::string& reason) override;
    platform::OpenStatus renameToNew(const std::string& from, const std::string& to, std::string& reason) override;
    bool syncFolder(const std::string& folder) override;
    bool nameExists(const std::string& path) override;
    platform::NameType nameType(const std::string& path) override;
    std::optional<std::string> realPath(const std::string& path) override;

private:
    // The file opened, made faulty; or, once stopped, nothing opened at all.
    template <typename Open>
    platform::OpenedFile faulty(Open open);
    // The plan's hook, before a call by name.
    void calling() const;
    bool refused(std::string& reason) const;

    std::shared_ptr<FaultPlan> plan_;
    recode::Storage& storage_;
};

// The process token of a run that has ended: this machine's, of an earlier boot.
std::string tokenOfARunThatEnded();

// The fault of one run: the write or sync `at` fails once, or stops everything (after writing
// `tornBytes` of that write).
struct CutOff {
    const char* what;
    FileCall call;
    bool stop;
    std::size_t tornBytes;
};

// Every kind of cut-off: a run stopped at a write, whole or torn; a write or a sync that fails.
inline constexpr CutOff CUT_OFFS[] = {
    {"stopped at write ", FileCall::Write, true, 0},
    {"stopped, torn, at write ", FileCall::Write, true, 10},
    {"failed write ", FileCall::Write, false, 0},
    {"failed sync ", FileCall::Sync, false, 0},
};
