/*
 * Saves a window as a PNG just as the screen shows it, and uses that to picture the program's
 * start dialog. The window's rectangle is copied from the screen again and again until no painting
 * is pending and two copies in a row are equal; the last copy is then encoded by GDI+. Since the
 * pixels come from the screen and not from the window, anything lying over it is in the picture as
 * well. GDI handles and the GDI+ session are held by small owners, so a Failure on the way still
 * releases them.
 */
#include "Screenshot.h"

#include <windows.h>
// The build leaves the COM headers out of <windows.h>; GDI+ wants them.
#include <objidl.h>
#include <gdiplus.h>

#include <memory>
#include <vector>

#include "DesktopProgram.h"
#include "WindowProbe.h"
#include "platform/win32/Wide.h"

namespace gui_test {
namespace {

// GDI+'s PNG encoder.
constexpr CLSID PNG_ENCODER = {0x557cf406, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};

// A DC from GetDC goes back through ReleaseDC, while the memory DC made below is ended by
// DeleteDC; the two must not be mixed up.
struct ScreenDc {
    HDC dc = GetDC(nullptr);
    ~ScreenDc() { ReleaseDC(nullptr, dc); }
};
struct DeleteBitmap {
    void operator()(HBITMAP bitmap) const { DeleteObject(bitmap); }
};
using Bitmap = std::unique_ptr<std::remove_pointer_t<HBITMAP>, DeleteBitmap>;
struct DeleteDc {
    void operator()(HDC dc) const { DeleteDC(dc); }
};
using MemoryDc = std::unique_ptr<std::remove_pointer_t<HDC>, DeleteDc>;

class GdiPlus {
public:
    GdiPlus()
    {
        const Gdiplus::GdiplusStartupInput input;
        if (Gdiplus::GdiplusStartup(&token_, &input, nullptr) != Gdiplus::Ok)
            throw Failure("GDI+ cannot start");
    }
    ~GdiPlus() { Gdiplus::GdiplusShutdown(token_); }
    GdiPlus(const GdiPlus&) = delete;
    GdiPlus& operator=(const GdiPlus&) = delete;

private:
    ULONG_PTR token_ = 0;
};

// What the screen shows inside the window's rectangle, and its pixels for comparison.
struct Picture {
    Bitmap bitmap;
    std::vector<std::uint32_t> pixels;
};

Picture capture(HWND window)
{
    RECT area{};
    GetWindowRect(window, &area);
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    const ScreenDc screen;
    const MemoryDc memory(CreateCompatibleDC(screen.dc));
    Picture picture{Bitmap(CreateCompatibleBitmap(screen.dc, width, height)), {}};
    const HGDIOBJ previous = SelectObject(memory.get(), picture.bitmap.get());
    BitBlt(memory.get(), 0, 0, width, height, screen.dc, area.left, area.top, SRCCOPY);
    // The bitmap must be out of the DC before GetDIBits reads it, and before its owner deletes it.
    SelectObject(memory.get(), previous);

    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = width;
    // A negative height asks for the rows from the top down. At 32 bits a pixel the rows need no
    // padding, so width times height elements hold them all.
    format.bmiHeader.biHeight = -height;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    picture.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    GetDIBits(memory.get(), picture.bitmap.get(), 0, static_cast<UINT>(height), picture.pixels.data(), &format,
              DIB_RGB_COLORS);
    return picture;
}

bool waitingToBePainted(HWND window)
{
    // FALSE leaves the background alone: the question must not itself change what is drawn. Only
    // direct children are asked.
    if (GetUpdateRect(window, nullptr, FALSE))
        return true;
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (IsWindowVisible(child) && GetUpdateRect(child, nullptr, FALSE))
            return true;
    return false;
}

}  // namespace

void writePicture(HWND window, const std::filesystem::path& output)
{
    // Drawn: nothing left to paint, and the screen the same in two looks one after the other.
    Picture picture = capture(window);
    waitUntil("the window to be drawn", [&] {
        if (waitingToBePainted(window))
            return false;
        Picture again = capture(window);
        const bool settled = again.pixels == picture.pixels;
        // Each look is kept for the next comparison, so a window still changing is measured
        // against its latest state, not its first.
        picture = std::move(again);
        return settled;
    });

    // Declared before the image, and so destroyed after it: GDI+ objects must be gone before the
    // shutdown.
    const GdiPlus gdiPlus;
    Gdiplus::Bitmap image(picture.bitmap.get(), nullptr);
    if (image.Save(output.c_str(), &PNG_ENCODER, nullptr) != Gdiplus::Ok)
        throw Failure("cannot write " + platform::win32::utf8(output.wstring()));
}

void drawStartDialog(const std::filesystem::path& program, const std::filesystem::path& output)
{
    wchar_t temporary[MAX_PATH];
    GetTempPathW(MAX_PATH, temporary);
    const DesktopProgram desktop(program, temporary);
    const HWND dialog = desktop.startDialog();
    writePicture(dialog, output);

    pressKey(dialog, VK_ESCAPE);
    if (const DWORD status = desktop.waitForEnd(); status != 0)
        throw Failure("after Esc the program ended with status " + std::to_string(status));
}

}  // namespace gui_test
