// A dialog built from a template: its widgets, Windows' keyboard rules, and the switch that
// keeps it from taking input while the program answers a click.
#pragma once

#include <QDialog>
#include <QPointer>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "gui/qt/DialogTemplate.h"
#include "gui/qt/DialogUnits.h"

class QAbstractButton;

namespace platform::qt {

class DialogWindow final : public QDialog {
    Q_OBJECT

public:
    // A control the person worked: either a click for the program to answer, or the end of the run.
    struct Activation {
        int controlId = 0;
        bool ends = false;
    };
    using ActivationSink = std::function<void(const Activation&)>;

    // Null when a picture the template names cannot be loaded. Hidden until present().
    static std::unique_ptr<DialogWindow> create(const DialogTemplate& dialog, QWidget* owner, ActivationSink sink);
    DialogWindow(const DialogTemplate& dialog, std::vector<QPixmap> bitmaps, QWidget* owner, ActivationSink sink);
    ~DialogWindow() override;

    // The widgets in template order, and the template entry each was built from.
    int controlCount() const { return static_cast<int>(controls_.size()); }
    QWidget* widget(int index) const { return controls_[index].widget.get(); }
    const ControlTemplate& entry(int index) const { return controls_[index].entry; }
    // The first control with the id, or null.
    QWidget* control(int id) const;
    BaseUnits units() const { return units_; }

    void setControlText(int id, const QString& text);
    void setRadio(int id, bool selected);
    bool radio(int id) const;
    // From now on a click of the control is handed to the program instead of ending the run.
    void reportClicks(int id);

    // Shows the dialog at the top-left of the owner's client area, modal, taking input.
    void present();
    // Input back on hands the dialog the keys pressed meanwhile, in their order.
    void takeInput(bool on);
    bool takingInput() const { return takingInput_; }
    // Ends the run as Esc would; for when the owner goes away.
    void dismiss();
    // Called for Esc pressed while the dialog takes no input (the program answers a click):
    // it stops what the program does, and does not end the run.
    void onEscapeWhileBusy(std::function<void()> action) { escapeWhileBusy_ = std::move(action); }

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    struct Control {
        ControlTemplate entry;
        std::unique_ptr<QWidget> widget;
        int group = 0;  // controls from one WS_GROUP control up to the next share a group
    };

    std::unique_ptr<QWidget> makeWidget(const ControlTemplate& entry, const QPixmap& bitmap);
    const Control* find(int id) const;
    const Control* find(const QObject* widget) const;
    void activate(int id);
    void selectRadio(const Control& radio);
    void moveInGroup(const Control& from, bool forward);
    bool focusable(const Control& control) const;
    // The control Tab (forward) or Shift+Tab reaches from `from`; from null, the first or last.
    const Control* tabStopAfter(const Control* from, bool forward) const;

    ActivationSink sink_;
    BaseUnits units_;
    QPoint origin_;
    std::vector<Control> controls_;
    std::set<int> reporting_;
    bool takingInput_ = false;
    std::function<void()> escapeWhileBusy_;
    // Keys pressed while the dialog took no input, each with the widget it was for.
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> keptKeys_;
};

}  // namespace platform::qt
