// Russian for Qt's own words (the buttons of message boxes, the file dialog's labels, tooltips,
// column headers, menus and warnings), whatever translations the system has installed.
#pragma once

#include <QTranslator>

namespace platform::qt {

class QtTexts final : public QTranslator {
public:
    bool isEmpty() const override { return false; }
    // The program's own Russian text, or a null string for words it has none for.
    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
};

}  // namespace platform::qt
