// Dialog templates kept as text: a header line and one line per control, in tab order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::qt {

// Window style bits, with their Windows values.
constexpr std::uint32_t WS_POPUP = 0x80000000;
constexpr std::uint32_t WS_CHILD = 0x40000000;
constexpr std::uint32_t WS_VISIBLE = 0x10000000;
constexpr std::uint32_t WS_BORDER = 0x00800000;
constexpr std::uint32_t WS_GROUP = 0x00020000;
constexpr std::uint32_t WS_TABSTOP = 0x00010000;
constexpr std::uint32_t DS_SETFONT = 0x0040;
constexpr std::uint32_t DS_MODALFRAME = 0x0080;
constexpr std::uint32_t DS_SETFOREGROUND = 0x0200;
constexpr std::uint32_t SS_LEFT = 0x0000;
constexpr std::uint32_t SS_CENTER = 0x0001;
constexpr std::uint32_t SS_BITMAP = 0x000E;
constexpr std::uint32_t SS_TYPEMASK = 0x001F;
constexpr std::uint32_t SS_NOPREFIX = 0x0080;
constexpr std::uint32_t SS_PATHELLIPSIS = 0x8000;
constexpr std::uint32_t SS_ELLIPSISMASK = 0xC000;
constexpr std::uint32_t BS_PUSHBUTTON = 0x0000;
constexpr std::uint32_t BS_DEFPUSHBUTTON = 0x0001;
constexpr std::uint32_t BS_GROUPBOX = 0x0007;
constexpr std::uint32_t BS_AUTORADIOBUTTON = 0x0009;
constexpr std::uint32_t BS_TYPEMASK = 0x000F;
constexpr std::uint32_t BS_FLAT = 0x8000;

enum class ControlKind { LeftText, CentredText, Bitmap, GroupBox, AutoRadioButton, PushButton, DefaultPushButton };

struct DialogUnitRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct ControlTemplate {
    int id = -1;
    ControlKind kind = ControlKind::LeftText;
    std::uint32_t style = 0;
    std::string text;  // for a bitmap: empty, see bitmapId
    int bitmapId = 0;  // the bitmap resource a bitmap static shows
    DialogUnitRect rect;

    bool visible() const { return (style & WS_VISIBLE) != 0; }
    bool startsGroup() const { return (style & WS_GROUP) != 0; }
    bool tabStop() const { return (style & WS_TABSTOP) != 0; }
    bool bordered() const { return (style & WS_BORDER) != 0; }
    // A text drawn on one line, shortened in the middle as a path is.
    bool pathEllipsis() const
    {
        return (kind == ControlKind::LeftText || kind == ControlKind::CentredText)
               && (style & SS_ELLIPSISMASK) == SS_PATHELLIPSIS;
    }
};

struct DialogTemplate {
    std::uint32_t style = 0;
    DialogUnitRect rect;
    int fontPoints = 8;
    std::string fontFace;
    std::vector<ControlTemplate> controls;
};

// Reads a template; nothing when a line cannot be used. Lines starting with "#" are comments.
std::optional<DialogTemplate> parseDialogTemplate(std::string_view text);

}  // namespace platform::qt
