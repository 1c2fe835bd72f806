/*
 * Wraps a real file and makes its reads, writes and syncs fail where the shared plan says so.
 * Those three ask fails(), which counts them in the plan, while size() and close() only look at
 * whether the plan has stopped. What fails() or size() decided last stays in failed_, from which
 * lastError() picks the test's text or the real file's.
 */
#include "FaultyFile.h"

#include <algorithm>

namespace {

constexpr const char* FAULT = "отказ, заданный тестом";

}  // namespace

FaultyFile::FaultyFile(std::unique_ptr<platform::File> file, std::shared_ptr<FaultPlan> plan)
    : file_(std::move(file)), plan_(std::move(plan))
{
}

bool FaultyFile::fails(FileCall call)
{
    FaultPlan& plan = *plan_;
    int& count = call == FileCall::Read ? plan.reads : call == FileCall::Write ? plan.writes : plan.syncs;
    // Compared before counting, so `at` = 0 means the first call of the kind.
    const bool planned = call == plan.call && count == plan.at;
    ++count;
    if (planned) {
        plan.hit = true;
        plan.stopped = plan.stop;
    }
    failed_ = planned || plan.stopped;
    return failed_;
}

std::optional<std::size_t> FaultyFile::readAt(std::uint64_t offset, char* data, std::size_t bytes)
{
    if (fails(FileCall::Read))
        return std::nullopt;
    if (plan_->beforeCall)
        plan_->beforeCall(file_.get());
    return file_->readAt(offset, data, bytes);
}

bool FaultyFile::writeAt(std::uint64_t offset, const char* data, std::size_t bytes)
{
    // Taken before fails() can change it: only the write that causes the stop may leave torn
    // bytes, later ones write nothing.
    const bool wasStopped = plan_->stopped;
    if (!fails(FileCall::Write)) {
        if (plan_->beforeCall)
            plan_->beforeCall(file_.get());
        return file_->writeAt(offset, data, bytes);
    }
    if (!wasStopped && plan_->stopped && plan_->tornBytes > 0)
        file_->writeAt(offset, data, std::min(bytes, plan_->tornBytes));
    return false;
}

std::optional<std::uint64_t> FaultyFile::size()
{
    failed_ = plan_->stopped;
    if (failed_)
        return std::nullopt;
    return file_->size();
}

bool FaultyFile::sync()
{
    if (fails(FileCall::Sync))
        return false;
    return file_->sync();
}

bool FaultyFile::close()
{
    const bool closed = file_->close();
    return closed && !plan_->stopped;
}

std::string FaultyFile::lastError() const { return failed_ ? FAULT : file_->lastError(); }
