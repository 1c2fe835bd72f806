/*
 * Puts a gate before every storage operation by name: the plan's hook runs first, then a stopped
 * plan refuses the operation, and otherwise it goes to the real storage. Files that get opened are
 * wrapped with the same plan, so a stop reached inside one of them also shuts every later
 * operation here. Operations by name are not counted, so they can neither be the planned failure
 * nor start the stop themselves.
 */
#include "FaultyStorage.h"

namespace {

constexpr const char* STOPPED = "отказ, заданный тестом: всё остановлено";

}  // namespace

FaultyStorage::FaultyStorage(std::shared_ptr<FaultPlan> plan, recode::Storage& storage)
    : plan_(std::move(plan)), storage_(storage)
{
}

template <typename Open>
platform::OpenedFile FaultyStorage::faulty(Open open)
{
    platform::OpenedFile opened;
    if (refused(opened.reason))
        return opened;
    opened = open();
    // An opening that failed by itself has no file to wrap and is handed back with its own status
    // and reason.
    if (opened.file)
        opened.file = std::make_unique<FaultyFile>(std::move(opened.file), plan_);
    return opened;
}

void FaultyStorage::calling() const
{
    if (plan_->beforeCall)
        plan_->beforeCall(nullptr);
}

bool FaultyStorage::refused(std::string& reason) const
{
    // The hook comes before the look at `stopped`, so a stop that the hook sets already refuses
    // this operation.
    calling();
    if (plan_->stopped)
        reason = STOPPED;
    return plan_->stopped;
}

platform::OpenedFile FaultyStorage::openForUpdate(const std::string& path)
{
    return faulty([&] { return storage_.openForUpdate(path); });
}

platform::OpenedFile FaultyStorage::openRemovableForUpdate(const std::string& path)
{
    return faulty([&] { return storage_.openRemovableForUpdate(path); });
}

platform::OpenedFile FaultyStorage::openForReading(const std::string& path)
{
    return faulty([&] { return storage_.openForReading(path); });
}

platform::OpenedFile FaultyStorage::createBeside(const std::string& path, std::string& name, bool ownerOnly)
{
    return faulty([&] { return storage_.createBeside(path, name, ownerOnly); });
}

void FaultyStorage::removeStaleBeside(const std::string& path)
{
    calling();
    if (!plan_->stopped)
        storage_.removeStaleBeside(path);
}

void FaultyStorage::removeStaleIn(const std::string& folder, const std::string& suffix)
{
    calling();
    if (!plan_->stopped)
        storage_.removeStaleIn(folder, suffix);
}

std::optional<platform::FileHold> FaultyStorage::lookAtHold(const std::string& path)
{
    calling();
    return plan_->stopped ? std::nullopt : storage_.lookAtHold(path);
}

bool FaultyStorage::removeFile(const std::string& path, std::string& reason)
{
    // The refusal is asked first, so that once stopped the real storage is not touched and
    // `reason` keeps the test's text.
    return !refused(reason) && storage_.removeFile(path, reason);
}

bool FaultyStorage::replaceFile(const std::string& from, const std::string& to, std::string& reason)
{
    return !refused(reason) && storage_.replaceFile(from, to, reason);
}

platform::OpenStatus FaultyStorage::renameToNew(const std::string& from, const std::string& to, std::string& reason)
{
    return refused(reason) ? platform::OpenStatus::Failed : storage_.renameToNew(from, to, reason);
}

bool FaultyStorage::syncFolder(const std::string& folder)
{
    calling();
    return !plan_->stopped && storage_.syncFolder(folder);
}

bool FaultyStorage::nameExists(const std::string& path)
{
    calling();
    // Once stopped the name counts as taken: answering false would tell the caller that it is
    // free.
    return plan_->stopped || storage_.nameExists(path);
}

platform::NameType FaultyStorage::nameType(const std::string& path)
{
    calling();
    // Other, not Missing, so that a failed look is not mistaken for proof that the file is gone.
    return plan_->stopped ? platform::NameType::Other : storage_.nameType(path);
}

std::optional<std::string> FaultyStorage::realPath(const std::string& path)
{
    calling();
    return plan_->stopped ? std::nullopt : storage_.realPath(path);
}

std::string tokenOfARunThatEnded()
{
    std::string token = platform::processToken();
    // The boot is the second of the fields separated by tabs, and only it is replaced: "m\tb\tp"
    // gives boot = 2 and a length of 1, so the result is "m\tan-earlier-boot\tp".
    const std::size_t boot = token.find('\t') + 1;
    return token.replace(boot, token.find('\t', boot) - boot, "an-earlier-boot");
}
