/*
 * Turns the text of a dialog template into a DialogTemplate, refusing the whole text at the first
 * line it cannot use. parseDialogTemplate cuts the text into lines and each line into
 * tab-separated fields; the first usable line must be the header, and later ones go through
 * control, which gathers the number, style, rect and kind checks. The pieces are views into the
 * caller's text until they are copied into the result, which does not depend on that text
 * afterwards.
 */
#include "gui/qt/DialogTemplate.h"

#include <charconv>
#include <map>

namespace platform::qt {
namespace {

const std::map<std::string_view, std::uint32_t> STYLE_NAMES = {
    {"WS_POPUP", WS_POPUP},
    {"WS_CHILD", WS_CHILD},
    {"WS_VISIBLE", WS_VISIBLE},
    {"WS_BORDER", WS_BORDER},
    {"WS_GROUP", WS_GROUP},
    {"WS_TABSTOP", WS_TABSTOP},
    {"DS_SETFONT", DS_SETFONT},
    {"DS_MODALFRAME", DS_MODALFRAME},
    {"DS_SETFOREGROUND", DS_SETFOREGROUND},
    {"SS_LEFT", SS_LEFT},
    {"SS_CENTER", SS_CENTER},
    {"SS_BITMAP", SS_BITMAP},
    {"BS_PUSHBUTTON", BS_PUSHBUTTON},
    {"BS_DEFPUSHBUTTON", BS_DEFPUSHBUTTON},
    {"BS_GROUPBOX", BS_GROUPBOX},
    {"BS_AUTORADIOBUTTON", BS_AUTORADIOBUTTON},
    {"BS_FLAT", BS_FLAT},
};

// Empty pieces are kept, so field positions hold: "a||b" cut at '|' gives "a", "" and "b", and an
// empty text gives one empty piece.
std::vector<std::string_view> split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t end = text.find(separator);
        parts.push_back(text.substr(0, end));
        if (end == std::string_view::npos)
            return parts;
        text.remove_prefix(end + 1);
    }
}

// The whole text must be a decimal int: "-5" is read as -5, while "", "+5", " 5", "12x" and values
// out of int's range give nothing.
std::optional<int> number(std::string_view text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<std::uint32_t> style(std::string_view text)
{
    std::uint32_t bits = 0;
    for (const std::string_view name : split(text, '|')) {
        const auto found = STYLE_NAMES.find(name);
        // An unknown name refuses the style, and so does an empty field, which split returns as
        // one empty name.
        if (found == STYLE_NAMES.end())
            return std::nullopt;
        bits |= found->second;
    }
    return bits;
}

// Four fields from `first` on: x, y, width, height; the sizes not negative.
std::optional<DialogUnitRect> rect(const std::vector<std::string_view>& fields, std::size_t first)
{
    const auto x = number(fields[first]);
    const auto y = number(fields[first + 1]);
    const auto width = number(fields[first + 2]);
    const auto height = number(fields[first + 3]);
    if (!x || !y || !width || !height || *width < 0 || *height < 0)
        return std::nullopt;
    return DialogUnitRect{*x, *y, *width, *height};
}

// The type is a number in the low bits, not a set of flags, so it is masked out before comparing.
// BS_AUTORADIOBUTTON|WS_TABSTOP is 0x00010009, and masked with 0x000F gives 9; a style without a
// type name gives 0, a left text or a push button.
std::optional<ControlKind> kind(std::string_view windowClass, std::uint32_t bits)
{
    if (windowClass == "STATIC") {
        switch (bits & SS_TYPEMASK) {
        case SS_LEFT:
            return ControlKind::LeftText;
        case SS_CENTER:
            return ControlKind::CentredText;
        case SS_BITMAP:
            return ControlKind::Bitmap;
        default:
            return std::nullopt;
        }
    }
    if (windowClass == "BUTTON") {
        switch (bits & BS_TYPEMASK) {
        case BS_PUSHBUTTON:
            return ControlKind::PushButton;
        case BS_DEFPUSHBUTTON:
            return ControlKind::DefaultPushButton;
        case BS_GROUPBOX:
            return ControlKind::GroupBox;
        case BS_AUTORADIOBUTTON:
            return ControlKind::AutoRadioButton;
        default:
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<ControlTemplate> control(const std::vector<std::string_view>& fields)
{
    // Fields are id, class, style, text, x, y, width, height. The count is checked before any is
    // indexed; a tab inside the text would make a ninth field and refuse the line.
    if (fields.size() != 8)
        return std::nullopt;
    ControlTemplate result;
    const auto id = number(fields[0]);
    const auto bits = style(fields[2]);
    const auto area = rect(fields, 4);
    if (!id || !bits || !area)
        return std::nullopt;
    const auto controlKind = kind(fields[1], *bits);
    if (!controlKind)
        return std::nullopt;
    result.id = *id;
    result.kind = *controlKind;
    result.style = *bits;
    result.rect = *area;
    if (result.kind == ControlKind::Bitmap) {
        const std::string_view text = fields[3];
        // A bitmap's text field must be '#' and a resource number: "#12" gives 12, "12" gives
        // nothing.
        const auto bitmap = text.starts_with('#') ? number(text.substr(1)) : std::nullopt;
        if (!bitmap)
            return std::nullopt;
        result.bitmapId = *bitmap;
    } else {
        result.text = std::string(fields[3]);
    }
    return result;
}

}  // namespace

std::optional<DialogTemplate> parseDialogTemplate(std::string_view text)
{
    DialogTemplate result;
    bool header = false;
    for (std::string_view line : split(text, '\n')) {
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (line.empty() || line.starts_with('#'))
            continue;
        const std::vector<std::string_view> fields = split(line, '\t');
        if (!header) {
            // Header fields are DIALOG, style, x, y, width, height, font points, font face.
            if (fields.size() != 8 || fields[0] != "DIALOG")
                return std::nullopt;
            const auto bits = style(fields[1]);
            const auto area = rect(fields, 2);
            const auto points = number(fields[6]);
            if (!bits || !area || !points || *points <= 0 || fields[7].empty())
                return std::nullopt;
            result.style = *bits;
            result.rect = *area;
            result.fontPoints = *points;
            result.fontFace = std::string(fields[7]);
            header = true;
            continue;
        }
        auto entry = control(fields);
        if (!entry)
            return std::nullopt;
        result.controls.push_back(std::move(*entry));
    }
    // True when the text holds only blank and comment lines; a header without controls is
    // accepted.
    if (!header)
        return std::nullopt;
    return result;
}

}  // namespace platform::qt
