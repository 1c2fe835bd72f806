// The small window that shows a running job on Win32: "k из N", the table being recoded, a bar,
// and the button that asks the job to stop; or a search for a job's tables and its count.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>

namespace platform::win32 {

class ProgressWindow {
public:
    // Its controls.
    static constexpr int COUNT_TEXT = 101;
    static constexpr int TABLE_TEXT = 102;
    static constexpr int BAR = 103;
    static constexpr int NOTE_TEXT = 104;
    static constexpr int STOP_BUTTON = 105;
    static constexpr const wchar_t* WINDOW_CLASS = L"QuorvexProgress";

    // Main thread. Made hidden, owned by `owner`; `tick` is called every 100 ms from then on,
    // `stop` when the person presses «Остановить», Enter or Esc, or closes the window.
    ProgressWindow(HWND owner, std::function<void()> stop, std::function<void()> tick);
    ~ProgressWindow();
    ProgressWindow(const ProgressWindow&) = delete;
    ProgressWindow& operator=(const ProgressWindow&) = delete;

    // Table `number` of `count`, and the bar's position (see progress_window::barPosition). The
    // first call shows the window at the top-left of the owner's client area, where the start
    // dialog stood.
    void present(int number, int count, const std::wstring& path, int barPosition);
    // A search for a job's tables, `found` of them so far: "Поиск таблиц: N", shown as present()
    // shows the window.
    void presentSearch(int found);
    // The stop asked for: the button is spent and the window says when the job will end.
    void stopping();

    HWND handle() const { return window_; }

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void layOut();
    // The control's text, unless it stands there already (only what changed is drawn again).
    void setText(int control, const std::wstring& text);
    void showAtOwner();

    struct FontDeleter {
        void operator()(HFONT font) const { DeleteObject(font); }
    };

    HWND owner_;
    std::function<void()> stop_;
    std::function<void()> tick_;
    std::unique_ptr<std::remove_pointer_t<HFONT>, FontDeleter> font_;
    HWND window_ = nullptr;
};

}  // namespace platform::win32
