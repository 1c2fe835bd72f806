// What every desktop layer's job progress keeps apart from its window: the stop asked for, the
// current table's share and a search's count of tables, written by the program's thread without
// waiting; the job's table or the search, and whether its window is due, kept on the GUI thread.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <utility>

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
    // The window comes up once a job has run for `showAfter`, and once a search for a job's
    // tables has run for `searchShowAfter`, so that a short one shows nothing.
    ShownJobProgress(std::chrono::milliseconds showAfter, std::chrono::milliseconds searchShowAfter)
        : showAfter_(showAfter), searchShowAfter_(searchShowAfter)
    {
    }

    // Program's thread, as a table starts: nothing of it is done yet.
    void tableBegins()
    {
        done_ = 0;
        total_ = 0;
    }

    // Program's thread, as a search has found `count` tables: true when it begins the search
    // (the GUI thread is then to take it in).
    bool searchCounted(int count)
    {
        found_ = count;
        const bool first = !searchHeard_;
        searchHeard_ = true;
        return first;
    }
    // Program's thread, as a search ends: true when one was under way.
    bool searchHeardEnded() { return std::exchange(searchHeard_, false); }

    // GUI thread. A search for a job's tables runs; its window is due after a while.
    void searchTakenIn()
    {
        searching_ = true;
        started_ = std::chrono::steady_clock::now();
    }
    // GUI thread. The search is over: its stop, if one was asked for, is spent.
    void searchOver()
    {
        searching_ = false;
        stop_ = false;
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
    // GUI thread. The person asked to stop the job under way, the one about to start, or the
    // search under way (which stops at once: its window has nothing to say of it).
    void requestStop()
    {
        stop_ = true;
        if (!searching_)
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
    // GUI thread: whether a window made now is to say so.
    bool stopToShow() const { return stop_ && !searching_; }
    // GUI thread: the search's count, or the job's table with its path, on the layer's window.
    template <class Window, class Path>
    void presentOn(Window& window, const Path& path) const
    {
        if (searching_)
            window.presentSearch(found_);
        else
            window.present(number_, count_, path, barPosition());
    }

    // GUI thread.
    bool windowDue() const
    {
        const auto running = std::chrono::steady_clock::now() - started_;
        return searching_ ? running >= searchShowAfter_ : underway_ && running >= showAfter_;
    }
    bool searching() const { return searching_; }
    int barPosition() const { return progress_window::barPosition(number_, count_, done_, total_); }

    std::atomic<bool> stop_ = false;

private:
    std::chrono::milliseconds showAfter_;
    std::chrono::milliseconds searchShowAfter_;
    std::atomic<int> found_ = 0;
    bool searchHeard_ = false;  // program's thread
    bool searching_ = false;
    std::atomic<std::uint64_t> done_ = 0;
    std::atomic<std::uint64_t> total_ = 0;
    bool underway_ = false;
    bool reportDue_ = false;
    int number_ = 0;
    int count_ = 0;
    std::chrono::steady_clock::time_point started_;
};

}  // namespace platform
