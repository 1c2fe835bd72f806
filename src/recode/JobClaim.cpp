#include "recode/JobClaim.h"

#include <algorithm>

JobClaim::~JobClaim()
{
    if (job_ == nullptr || taken_.empty())
        return;
    {
        const std::lock_guard<std::mutex> lock(job_->guard);
        for (const platform::FileIdentity& file : taken_) {
            job_->inHand.erase(file);
            if (succeeded_)
                job_->recoded.insert(file);
        }
    }
    job_->letGo.notify_all();
}

JobClaim::Status JobClaim::take(const std::vector<platform::FileIdentity>& files, std::size_t& recodedIndex,
                                bool mayWait)
{
    if (job_ == nullptr)
        return Status::Taken;
    std::unique_lock<std::mutex> lock(job_->guard);
    const auto held = [&] {
        return std::any_of(files.begin(), files.end(),
                           [&](const platform::FileIdentity& file) { return job_->inHand.contains(file); });
    };
    if (held() && !mayWait)
        return Status::Busy;
    if (held()) {
        // What this recoding read may be another's half-done writes: it begins again once
        // the other has ended, the table and memo file still open (a lock let go by a close
        // would be the other's too).
        job_->letGo.wait(lock, [&] { return !held(); });
        return Status::Waited;
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (job_->recoded.contains(files[i])) {
            recodedIndex = i;
            return Status::Recoded;
        }
    }
    taken_ = files;
    job_->inHand.insert(files.begin(), files.end());
    return Status::Taken;
}
