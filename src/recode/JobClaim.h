// A recoding's hold on its table and memo file within the job: taken when neither was recoded in
// the job, and waited for while another recoding of the job has either in hand; let go when the
// recoding ends, the files then on the job's list of recoded files if it succeeded.
#pragma once

#include <optional>
#include <vector>

#include "recode/RecodeContext.h"

class JobClaim {
public:
    enum class Status {
        Taken,    // the files are this recoding's until it ends
        Recoded,  // one of them was recoded in the job before: the index says which
        Waited,   // another recoding had one in hand and has ended: read everything again
        Busy,     // another recoding has one in hand, and the caller would not wait
    };

    explicit JobClaim(RecodeJob* job) : job_(job) {}
    ~JobClaim();
    JobClaim(const JobClaim&) = delete;
    JobClaim& operator=(const JobClaim&) = delete;

    // The files (table first); with no job, always Taken. `recodedIndex`: which one was recoded.
    Status take(const std::vector<platform::FileIdentity>& files, std::size_t& recodedIndex, bool mayWait = true);
    // The files taken were recoded: the job lists them when they are let go.
    void succeeded() { succeeded_ = true; }

private:
    RecodeJob* job_;
    std::vector<platform::FileIdentity> taken_;
    bool succeeded_ = false;
};
