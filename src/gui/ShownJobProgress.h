// What every desktop layer's job progress keeps apart from its window: the stop asked for and
// the current table's share, written by the program's thread without waiting; the job's table
// and whether its window is due, kept on the GUI thread.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

#include "platform/UserInterface.h"
#include "gui/ProgressTexts.h"

namespace platform {

class ShownJobProgress : public JobProgress {
public:
    ShownJobProgress(const ShownJobProgress&) = delete;
    ShownJobProgress& operator=(const ShownJobProgress&) = delete;

    void tableAdvanced(std::uint64_t done, std::uint64_t total) override
    {
        done_ = done;
        total_ = total;
    }
    bool stopRequested() override { return stop_; }

protected:
    // The window comes up once a job has run for `showAfter`, so that a short job shows nothing.
    explicit ShownJobProgress(std::chrono::milliseconds showAfter) : showAfter_(showAfter) {}

    // Program's thread, as a table starts: nothing of it is done yet.
    void tableBegins()
    {
        done_ = 0;
        total_ = 0;
    }

    // GUI thread. Table `number` of `count` is the current one; true when it begins a job.
    bool tableTakenIn(int number, int count)
    {
        const bool first = !underway_;
        if (first) {
            underway_ = true;
            reportDue_ = false;
            started_ = std::chrono::steady_clock::now();
        }
        number_ = number;
        count_ = count;
        return first;
    }
    // GUI thread. The job is over and its report comes next; the next job starts afresh.
    void jobOver()
    {
        underway_ = false;
        reportDue_ = true;
        stop_ = false;
    }
    // GUI thread. The person asked to stop the job under way, or the one about to start.
    void requestStop()
    {
        stop_ = true;
        stopShown();
    }
    // GUI thread, as the frame closes: the job under way stops after its current table, as does
    // the one about to start; true when one is under way or just over, whose report is still to
    // be shown. (Once the report has been shown nothing more is asked before the program ends.)
    bool stopForClosing()
    {
        requestStop();
        return underway_ || reportDue_;
    }
    // GUI thread: the window, if it is up, says that the job will stop.
    virtual void stopShown() = 0;

    // GUI thread.
    bool windowDue() const { return underway_ && std::chrono::steady_clock::now() - started_ >= showAfter_; }
    int number() const { return number_; }
    int count() const { return count_; }
    int barPosition() const { return progress_window::barPosition(number_, count_, done_, total_); }

    std::atomic<bool> stop_ = false;

private:
    std::chrono::milliseconds showAfter_;
    std::atomic<std::uint64_t> done_ = 0;
    std::atomic<std::uint64_t> total_ = 0;
    bool underway_ = false;
    bool reportDue_ = false;
    int number_ = 0;
    int count_ = 0;
    std::chrono::steady_clock::time_point started_;
};

}  // namespace platform
