// The job progress of a person who presses «Остановить» while a given table is recoded.
#pragma once

#include <vector>

#include "platform/UserInterface.h"

class ScriptedStop final : public platform::JobProgress {
public:
    explicit ScriptedStop(int stopDuring) : stopDuring_(stopDuring) {}

    void tableStarted(int number, int, const std::string&) override { started.push_back(number); }
    void tableAdvanced(std::uint64_t, std::uint64_t) override {}
    bool stopRequested() override { return !started.empty() && started.back() >= stopDuring_; }

    std::vector<int> started;  // the numbers of the tables begun, in order

private:
    int stopDuring_;
};
