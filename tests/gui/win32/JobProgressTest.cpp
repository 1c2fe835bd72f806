// Progress and stop of a running job on Win32: the real job driver, engine, progress window,
// shell and message boxes over real tables; a person who presses «Остановить», Esc, or closes
// the frame, and answers the report.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "job/JobSettings.h"
#include "job/Quorvex.h"
#include "TownTables.h"
#include "WindowProbe.h"
#include "platform/win32/Wide.h"
#include "gui/win32/Desktop.h"

using namespace std::chrono_literals;
using platform::win32::ProgressWindow;

namespace {

// Compared whole with what Person kept, so the line breaks here are bare \n: Person strips the \r
// characters before it stores a text.
const std::wstring ONE_TABLE_REPORT =
    L"Задание выполнено\nчисло отконвертированных файлов:1\n\nПОКАЗАТЬ ПРОТОКОЛ РАБОТЫ?";
// The report of a job of three tables stopped after the first.
const std::wstring STOPPED_AFTER_ONE_REPORT =
    L"Задание остановлено, не обработано файлов:2\nчисло отконвертированных файлов:1\n"
    L"число файлов не нуждающихся в конвертации:0\nчисло файлов, которые невозможно отконвертировать:0\n\n"
    L"ПОКАЗАТЬ ПРОТОКОЛ РАБОТЫ?";

// Calls the handler on the main thread for every message a progress window has handled, while
// it lives: what a person sees the moment the window shows, and what it is sent.
class WatchProgressWindows {
public:
    // The hook is set for the calling thread only, so build this on the thread that owns the
    // progress window. The handler is shared by the whole class: a second watcher would replace
    // the first one's handler, so keep one alive at a time.
    explicit WatchProgressWindows(std::function<void(HWND, const CWPRETSTRUCT&)> handler)
    {
        handler_ = std::move(handler);
        // This kind of hook runs after the window procedure has returned, and for sent messages,
        // not for posted ones. The handler is stored before it, so the first call already finds
        // it.
        hook_ = SetWindowsHookExW(WH_CALLWNDPROCRET, afterMessage, nullptr, GetCurrentThreadId());
    }
    ~WatchProgressWindows()
    {
        UnhookWindowsHookEx(hook_);
        handler_ = nullptr;
    }
    WatchProgressWindows(const WatchProgressWindows&) = delete;
    WatchProgressWindows& operator=(const WatchProgressWindows&) = delete;

    // WM_SHOWWINDOW comes before a window is visible; this message comes once the change is made.
    // lParam points to a WINDOWPOS for this message alone, so the message number has to be tested
    // first.
    static bool shown(const CWPRETSTRUCT& message)
    {
        return message.message == WM_WINDOWPOSCHANGED
               && (reinterpret_cast<const WINDOWPOS*>(message.lParam)->flags & SWP_SHOWWINDOW) != 0;
    }

private:
    static LRESULT CALLBACK afterMessage(int code, WPARAM wParam, LPARAM lParam)
    {
        if (code == HC_ACTION && handler_) {
            const auto& message = *reinterpret_cast<const CWPRETSTRUCT*>(lParam);
            HWND window = message.hwnd;
            // Messages to a direct child, such as the bar or the stop button, are reported under
            // the progress window, while message.hwnd still names the child. Handlers that want
            // the window's own messages must therefore compare the two.
            if (GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD)
                window = GetParent(window);
            if (gui_test::className(window) == ProgressWindow::WINDOW_CLASS)
                handler_(window, message);
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    // Static because a hook procedure is a plain function and is given no pointer to the object.
    static inline std::function<void(HWND, const CWPRETSTRUCT&)> handler_;
    HHOOK hook_;
};

// Answers the program's message boxes, each with the next of the answers (having done
// `meanwhile` first), and keeps what they said and whether the frame stood behind them.
class Person {
public:
    // Works on a thread of its own, since the test's thread is busy in run() while a box is up.
    // Build it before run(), and call done() before reading the results.
    Person(HWND frame, std::vector<int> answers, std::function<void()> meanwhile = {})
        : thread_([this, frame, answers = std::move(answers), meanwhile](std::stop_token stop) {
              for (const int answer : answers) {
                  HWND box = nullptr;
                  // Looks every 20 ms until a box turns up or a stop is asked for. The stop is
                  // what ends the thread when fewer boxes come than there are answers.
                  while (!stop.stop_requested() && !box) {
                      const auto boxes = gui_test::windowsOf(GetCurrentProcessId(), L"#32770", L"Quorvex");
                      box = boxes.empty() ? nullptr : boxes.front();
                      std::this_thread::sleep_for(20ms);
                  }
                  // Still null only after a stop. The lists then stay shorter than the answers, so
                  // a box that never came shows up as a mismatch in the test.
                  if (!box)
                      return;
                  std::wstring text = gui_test::textOf(GetDlgItem(box, 0xFFFF));
                  text.erase(std::remove(text.begin(), text.end(), L'\r'), text.end());
                  seen.push_back(text);
                  std::wstring shownButtons;
                  // The texts are joined in the order of this list, not in the order on the
                  // screen, and ids the box lacks are skipped: a box with IDYES and IDNO alone
                  // gives "Да Нет".
                  for (const int id : {IDOK, IDCANCEL, IDYES, IDNO}) {
                      if (const HWND button = GetDlgItem(box, id))
                          shownButtons += (shownButtons.empty() ? L"" : L" ") + gui_test::textOf(button);
                  }
                  buttons.push_back(shownButtons);
                  // Runs while the box is still unanswered and before the frame is looked at, so
                  // frameShown tells what `meanwhile` did to the frame.
                  if (meanwhile)
                      meanwhile();
                  frameShown.push_back(IsWindowVisible(frame) != FALSE);
                  gui_test::click(gui_test::control(box, answer));
                  // Waits for the box to go; otherwise the next round could find the same box and
                  // spend the next answer on it.
                  while (!stop.stop_requested() && IsWindow(box))
                      std::this_thread::sleep_for(20ms);
              }
          })
    {
    }
    // Once the program has ended.
    void done() { thread_ = std::jthread(); }

    // Filled by the person's thread without a lock, one entry per box in each list. Read them only
    // after done(), which joins that thread.
    std::vector<std::wstring> seen;
    std::vector<std::wstring> buttons;  // their texts
    std::vector<bool> frameShown;

private:
    // Declared last so that the lists exist before the thread starts, and so that the thread is
    // stopped and joined before they are destroyed. Assigning an empty jthread in done() likewise
    // asks it to stop and joins it.
    std::jthread thread_;
};

class Win32JobProgress : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT here makes the test framework skip the test's body, so no test runs
        // without a frame.
        ASSERT_TRUE(desktop.shell.createFrame());
        desktop.shell.setExitBehaviour(platform::EXIT_CLOSE_AT_ONCE);
    }
    // Runs the program on its own thread as the desktop program does; the exit status.
    int run(std::function<void()> program) { return desktop.shell.run(std::move(program)); }

    platform::win32::Desktop desktop{GetModuleHandleW(nullptr)};
};

}  // namespace

TEST_F(Win32JobProgress, StopAfterTheFirstTableLeavesTheRestUntouchedAndOutOfTheReport)
{
    // With no delay the window is due at once, so small tables cannot be finished before it
    // appears. Declared before `installed`, which is given its address, and so destroyed after it.
    platform::win32::JobProgress showAtOnce(desktop.shell, 0ms);
    const platform::InstalledServices installed({.progress = &showAtOnce});
    const ThreeTownTables tables;
    tables.asTheJob();

    std::vector<std::wstring> seen;
    POINT shownAt{-1, -1};
    const WatchProgressWindows pressStop([&](HWND window, const CWPRETSTRUCT& message) {
        // Drops the messages of child windows, and those that the click below sets off, which come
        // back through this same handler.
        if (!WatchProgressWindows::shown(message) || message.hwnd != window)
            return;
        // Taken at the moment of showing, so the texts must be in place before the window appears,
        // not filled in afterwards.
        seen = {gui_test::textOf(GetDlgItem(window, ProgressWindow::COUNT_TEXT)),
                gui_test::textOf(GetDlgItem(window, ProgressWindow::TABLE_TEXT)),
                gui_test::textOf(GetDlgItem(window, ProgressWindow::STOP_BUTTON))};
        RECT placed{};
        GetWindowRect(window, &placed);
        shownAt = {placed.left, placed.top};
        SendMessageW(GetDlgItem(window, ProgressWindow::STOP_BUTTON), BM_CLICK, 0, 0);
    });
    Person person(desktop.shell.frame(), {IDNO});
    POINT client{0, 0};
    // Turns the client area's corner into screen coordinates, the kind GetWindowRect gives, so
    // that the two points can be compared.
    ClientToScreen(desktop.shell.frame(), &client);
    EXPECT_EQ(run([] { RUNJOB(); }), 0);
    person.done();

    EXPECT_EQ(seen, (std::vector<std::wstring>{L"Перекодируется таблица 1 из 3",
                                               platform::win32::wide(tables.paths[0]).value(), L"Остановить"}));
    EXPECT_EQ(shownAt.x, client.x);
    EXPECT_EQ(shownAt.y, client.y);
    EXPECT_EQ(person.seen, std::vector<std::wstring>{STOPPED_AFTER_ONE_REPORT});
    EXPECT_EQ(person.buttons, std::vector<std::wstring>{L"Да Нет"});  // whatever the system's language
    EXPECT_EQ(jobSettings.fileCount, 1);
    // The stop came while table 1 of 3 was being converted, yet that table is finished: a stop
    // takes effect between tables. Hence 1 converted and 3 - 1 = 2 not processed in the report.
    EXPECT_TRUE(holdsTownsInWindows(tables.paths[0]));
    EXPECT_TRUE(tables.untouched(1));
    EXPECT_TRUE(tables.untouched(2));
    // FindWindowW finds hidden windows too, so the window has to be destroyed, not just hidden.
    EXPECT_EQ(FindWindowW(ProgressWindow::WINDOW_CLASS, nullptr), nullptr);
}

TEST_F(Win32JobProgress, ClosingTheFrameStopsTheJobAndEndsTheProgramOnceTheReportIsAnswered)
{
    platform::win32::JobProgress showAtOnce(desktop.shell, 0ms);
    const platform::InstalledServices installed({.progress = &showAtOnce});
    const ThreeTownTables tables;
    tables.asTheJob();
    const WatchProgressWindows closeFrame([&](HWND window, const CWPRETSTRUCT& message) {
        // The close arrives in the middle of the job, from within the showing of the progress
        // window. The frame must stay visible until the report has been answered.
        if (WatchProgressWindows::shown(message) && message.hwnd == window)
            SendMessageW(desktop.shell.frame(), WM_CLOSE, 0, 0);
    });
    Person person(desktop.shell.frame(), {IDNO});
    EXPECT_EQ(run([] { RUNJOB(); }), 0);
    person.done();

    EXPECT_EQ(person.seen, std::vector<std::wstring>{STOPPED_AFTER_ONE_REPORT});
    EXPECT_EQ(person.frameShown, std::vector<bool>{true});
    EXPECT_TRUE(desktop.shell.closing());
    EXPECT_TRUE(holdsTownsInWindows(tables.paths[0]));
    EXPECT_TRUE(tables.untouched(1));
    EXPECT_TRUE(tables.untouched(2));
}

TEST_F(Win32JobProgress, ClosingTheFrameDuringTheReportLetsItBeAnswered)
{
    // A delay far longer than the job keeps the progress window out of this test; the close comes
    // only with the report.
    platform::win32::JobProgress showLate(desktop.shell, 30s);
    const platform::InstalledServices installed({.progress = &showLate});
    const ThreeTownTables tables;
    tables.asTheJob();
    const HWND frame = desktop.shell.frame();
    // SendMessageW returns only after the frame's thread has handled WM_CLOSE, so the visibility
    // noted next is that after the close.
    Person person(frame, {IDNO}, [frame] { SendMessageW(frame, WM_CLOSE, 0, 0); });
    EXPECT_EQ(run([] { RUNJOB(); }), 0);
    person.done();

    ASSERT_EQ(person.seen.size(), 1u);
    // A search by rfind from position 0 can match only at the very start, so this checks how the
    // report begins and leaves the rest open.
    EXPECT_EQ(person.seen[0].rfind(L"Задание выполнено\nчисло отконвертированных файлов:3", 0), 0u)
        << person.seen[0].size();
    EXPECT_EQ(person.frameShown, std::vector<bool>{true});
    EXPECT_TRUE(desktop.shell.closing());
}

TEST_F(Win32JobProgress, EscInTheWindowStops)
{
    platform::win32::JobProgress showAtOnce(desktop.shell, 0ms);
    const platform::InstalledServices installed({.progress = &showAtOnce});
    const WatchProgressWindows pressEsc([&](HWND window, const CWPRETSTRUCT& message) {
        // Posted, not sent, so that the key passes through the thread's message loop as a typed
        // one does; a sent message would go straight to the button's procedure.
        if (WatchProgressWindows::shown(message) && message.hwnd == window)
            PostMessageW(GetDlgItem(window, ProgressWindow::STOP_BUTTON), WM_KEYDOWN, VK_ESCAPE, 0);
    });
    bool stopped = false;
    EXPECT_EQ(run([&] {
                  showAtOnce.tableStarted(1, 2, "C:\\maps\\a.dbf");
                  for (int i = 0; i < 1000 && !showAtOnce.stopRequested(); ++i)
                      std::this_thread::sleep_for(10ms);
                  // Read before jobEnded(), which clears the request.
                  stopped = showAtOnce.stopRequested();
                  showAtOnce.jobEnded();
              }),
              0);
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(showAtOnce.stopRequested());  // the next job starts afresh
}

// Nothing shows before the window is due (for the program half a second after the job began).
TEST_F(Win32JobProgress, AJobOfOneSmallTableShowsNoWindow)
{
    platform::win32::JobProgress showLate(desktop.shell, 30s);
    const platform::InstalledServices installed({.progress = &showLate});
    const ThreeTownTables tables;
    tables.asTheJob();
    // Has to follow asTheJob(), which sets up all three tables; this cuts the job down to the
    // first.
    jobSettings.fileCount = 1;
    int shows = 0;
    const WatchProgressWindows countShows([&](HWND window, const CWPRETSTRUCT& message) {
        shows += WatchProgressWindows::shown(message) && message.hwnd == window;
    });
    Person person(desktop.shell.frame(), {IDNO});
    EXPECT_EQ(run([] { RUNJOB(); }), 0);
    person.done();
    EXPECT_EQ(shows, 0);
    EXPECT_EQ(person.seen, std::vector<std::wstring>{ONE_TABLE_REPORT});
}

TEST_F(Win32JobProgress, BarMovesWithTablesAndRecordsAtMostTenTimesASecond)
{
    platform::win32::JobProgress showAtOnce(desktop.shell, 0ms);
    const platform::InstalledServices installed({.progress = &showAtOnce});
    // Atomic because the handler sets it on the window's thread while the program's thread reads
    // it.
    std::atomic<HWND> shown = nullptr;
    int barMoves = 0;
    const WatchProgressWindows watch([&](HWND window, const CWPRETSTRUCT& message) {
        if (WatchProgressWindows::shown(message) && message.hwnd == window)
            shown = window;
        // Goes to the bar, not to the window, so message.hwnd is not compared here.
        barMoves += message.message == PBM_SETPOS;
    });
    std::vector<LRESULT> positions;
    std::wstring lastCount;
    const auto start = std::chrono::steady_clock::now();
    run([&] {
        // The bar once it stands at `expected`, or after 10 s.
        auto barAt = [&](LRESULT expected) {
            // Starts at -1, which no expected position equals, so the bar is read at least once.
            LRESULT position = -1;
            for (int i = 0; i < 1000 && position != expected; ++i) {
                std::this_thread::sleep_for(10ms);
                position = SendDlgItemMessageW(shown, ProgressWindow::BAR, PBM_GETPOS, 0, 0);
            }
            positions.push_back(position);
        };
        showAtOnce.tableStarted(1, 2, "C:\\maps\\a.dbf");
        barAt(0);
        showAtOnce.tableAdvanced(50, 100);
        // The full bar is 1000 and each of the two tables has 500 of it: half of the first gives
        // 250, the end of the second 1000.
        barAt(250);
        showAtOnce.tableStarted(2, 2, "C:\\maps\\b.dbf");
        // A hundred advances over at least 0.4 s; one move for each would go far beyond the limit
        // checked below.
        for (int i = 0; i < 100; ++i) {
            showAtOnce.tableAdvanced(i, 100);
            std::this_thread::sleep_for(4ms);
        }
        // Follows the previous advance by only a few milliseconds, so the limit may delay this
        // last position but must not lose it.
        showAtOnce.tableAdvanced(100, 100);
        barAt(1000);
        lastCount = gui_test::textOf(GetDlgItem(shown, ProgressWindow::COUNT_TEXT));
        showAtOnce.jobEnded();
    });
    // The division rounds down: 1.27 s counts as 12 tenths, in which moves at 0, 100, ... 1200 ms
    // already make 13. The 2 added below allows for that and one more.
    const auto tenths = (std::chrono::steady_clock::now() - start) / 100ms;
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(positions, (std::vector<LRESULT>{0, 250, 1000}));
    EXPECT_EQ(lastCount, L"Перекодируется таблица 2 из 2");
    EXPECT_GE(barMoves, 2);
    EXPECT_LE(barMoves, tenths + 2) << barMoves << " moves in " << tenths << " tenths of a second";
}
