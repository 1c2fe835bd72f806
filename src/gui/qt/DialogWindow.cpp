/*
 * Builds a dialog's widgets from a template and gives them the behaviour of Windows dialog
 * controls. Button clicks, Esc and closing lead to activate(), which either passes a reported
 * click to the sink and leaves input off until takeInput(true), or hides the window and sends an
 * activation that ends the run. While takingInput_ is false the event filter holds input back and
 * keeps keys for later. The group numbers given in the constructor decide which radio buttons
 * exclude each other and how the arrow keys and Tab move.
 */
#include "gui/qt/DialogWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <utility>
#include <qdrawutil.h>

#include "platform/UserInterface.h"
#include "gui/qt/PathLabel.h"
#include "gui/qt/Resources.h"

namespace platform::qt {
namespace {

// A click selects the button and never clears it, as a Windows auto radio button behaves.
class AutoRadioButton final : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

protected:
    // With auto-exclusion off, the inherited version would toggle, and a second click would clear
    // the button.
    void nextCheckState() override { setChecked(true); }
};

// A group box drawn as Windows draws one: the frame's top line runs through the middle of the
// caption, which stands on it a few pixels from the left; flat boxes have a single line.
class WindowsGroupBox final : public QGroupBox {
public:
    WindowsGroupBox(const QString& title, bool flat, QWidget* parent) : QGroupBox(title, parent), flat_(flat) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QFontMetrics metrics(font());
        // With a font height of 16 the frame starts 7 pixels down; the lower bound of 0 keeps it
        // inside the widget for a very small font.
        const QRect frame = rect().adjusted(0, std::max(metrics.height() / 2 - 1, 0), 0, 0);
        if (flat_) {
            painter.setPen(palette().color(QPalette::Dark));
            // A one-pixel pen draws the right and bottom lines just outside the rectangle given,
            // so it is made one pixel smaller to keep them within the widget.
            painter.drawRect(frame.adjusted(0, 0, -1, -1));
        } else {
            qDrawShadeRect(&painter, frame, palette(), true, 1, 0);
        }
        if (title().isEmpty())
            return;
        // The caption's area has a spare pixel on either side and is filled with the window
        // colour, which breaks the frame's line behind the text.
        const QRect caption(CAPTION_LEFT - 1, 0, metrics.horizontalAdvance(title()) + 2, metrics.height());
        painter.fillRect(caption, palette().window());
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(caption, Qt::AlignCenter | Qt::TextSingleLine, title());
    }

private:
    static constexpr int CAPTION_LEFT = 7;
    bool flat_;
};

bool isPushButton(ControlKind kind)
{
    return kind == ControlKind::PushButton || kind == ControlKind::DefaultPushButton;
}
bool isButton(ControlKind kind) { return isPushButton(kind) || kind == ControlKind::AutoRadioButton; }
bool isArrow(int key)
{
    return key == Qt::Key_Down || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Left;
}

bool isInput(const QEvent& event)
{
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    // Qt sends this ahead of a key press to ask about shortcuts. It is held back too, but not
    // kept: only presses and releases are.
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

}  // namespace

// Loads the bitmaps before any widget is made, so one that cannot be had gives null and no
// half-built dialog. The vector runs parallel to the template's controls, with a null pixmap for
// each one of another kind.
std::unique_ptr<DialogWindow> DialogWindow::create(const DialogTemplate& dialog, QWidget* owner, ActivationSink sink)
{
    std::vector<QPixmap> bitmaps(dialog.controls.size());
    for (std::size_t i = 0; i < dialog.controls.size(); ++i) {
        if (dialog.controls[i].kind != ControlKind::Bitmap)
            continue;
        bitmaps[i] = bitmapResource(dialog.controls[i].bitmapId);
        if (bitmaps[i].isNull())
            return nullptr;
    }
    return std::make_unique<DialogWindow>(dialog, std::move(bitmaps), owner, std::move(sink));
}

DialogWindow::DialogWindow(const DialogTemplate& dialog, std::vector<QPixmap> bitmaps, QWidget* owner,
                           ActivationSink sink)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint), sink_(std::move(sink))
{
    // The font must be set first: its base units turn the dialog's and the controls' dialog units
    // into pixels.
    setFont(dialogFont(dialog));
    units_ = baseUnits(font());
    const QRect area = toPixels(dialog.rect, units_);
    origin_ = area.topLeft();
    setFixedSize(area.size());
    setWindowModality(Qt::ApplicationModal);
    installEventFilter(this);

    int group = 0;
    for (std::size_t i = 0; i < dialog.controls.size(); ++i) {
        const ControlTemplate& entry = dialog.controls[i];
        // A control with WS_GROUP opens a group that lasts until the next such control. The first
        // control is in group 0 with or without the style: with it on the first and third of four
        // controls, the groups are 0, 0, 1, 1.
        if (entry.startsGroup() && i > 0)
            ++group;
        controls_.push_back({entry, makeWidget(entry, bitmaps[i]), group});
    }
    // Group boxes are drawn beneath the controls they frame and let clicks through to them.
    for (const Control& control : controls_) {
        if (control.entry.kind == ControlKind::GroupBox)
            control.widget->lower();
    }
}

// The widgets go before the window: each leaves its parent as it is destroyed.
DialogWindow::~DialogWindow() { controls_.clear(); }

std::unique_ptr<QWidget> DialogWindow::makeWidget(const ControlTemplate& entry, const QPixmap& bitmap)
{
    const QString text = QString::fromStdString(entry.text);
    QRect geometry = toPixels(entry.rect, units_);
    std::unique_ptr<QWidget> widget;
    switch (entry.kind) {
    case ControlKind::Bitmap: {
        auto label = std::make_unique<QLabel>(this);
        label->setPixmap(bitmap);
        geometry.setSize(bitmap.size());  // a bitmap static takes the size of its picture
        widget = std::move(label);
        break;
    }
    case ControlKind::LeftText:
    case ControlKind::CentredText: {
        std::unique_ptr<QLabel> label;
        if (entry.pathEllipsis()) {
            label = std::make_unique<PathLabel>(this);
        } else {
            label = std::make_unique<QLabel>(this);
            // Left to itself, QLabel guesses the format and would render a text that looks like
            // markup as rich text.
            label->setTextFormat(Qt::PlainText);
            label->setWordWrap(true);
        }
        label->setAlignment(Qt::AlignTop | (entry.kind == ControlKind::CentredText ? Qt::AlignHCenter : Qt::AlignLeft));
        if (entry.bordered())
            label->setFrameStyle(QFrame::Box | QFrame::Plain);
        label->setText(text);
        widget = std::move(label);
        break;
    }
    case ControlKind::GroupBox: {
        auto box = std::make_unique<WindowsGroupBox>(text, (entry.style & BS_FLAT) != 0, this);
        box->setAttribute(Qt::WA_TransparentForMouseEvents);
        widget = std::move(box);
        break;
    }
    case ControlKind::AutoRadioButton: {
        auto radio = std::make_unique<AutoRadioButton>(text, this);
        // Qt's own exclusion would take in the radio buttons of the whole parent, that is, of the
        // dialog. Here selectRadio() keeps it within the template's group.
        radio->setAutoExclusive(false);
        // The control is looked up at the click, not captured: it is not in controls_ yet, and a
        // pointer into the vector would not survive its growth.
        connect(radio.get(), &QAbstractButton::clicked, this, [this, button = radio.get()] {
            if (const Control* control = find(button)) {
                selectRadio(*control);
                activate(control->entry.id);
            }
        });
        widget = std::move(radio);
        break;
    }
    case ControlKind::PushButton:
    case ControlKind::DefaultPushButton: {
        auto button = std::make_unique<QPushButton>(text, this);
        // An auto-default button becomes the default while it has the focus, so Enter presses the
        // focused push button, and otherwise the template's default one.
        button->setAutoDefault(true);
        button->setDefault(entry.kind == ControlKind::DefaultPushButton);
        connect(button.get(), &QAbstractButton::clicked, this, [this, id = entry.id] { activate(id); });
        widget = std::move(button);
        break;
    }
    }
    widget->setGeometry(geometry);
    // Texts, bitmaps and group boxes take no focus. A button without WS_TABSTOP can still get it
    // from a click, from the arrow keys, or from Tab as the selected radio button of its group.
    widget->setFocusPolicy(!isButton(entry.kind) ? Qt::NoFocus : entry.tabStop() ? Qt::StrongFocus : Qt::ClickFocus);
    // A child hidden explicitly stays hidden when the window is shown.
    if (!entry.visible())
        widget->hide();
    widget->installEventFilter(this);
    return widget;
}

const DialogWindow::Control* DialogWindow::find(int id) const
{
    for (const Control& control : controls_) {
        if (control.entry.id == id)
            return &control;
    }
    return nullptr;
}

const DialogWindow::Control* DialogWindow::find(const QObject* widget) const
{
    for (const Control& control : controls_) {
        if (control.widget.get() == widget)
            return &control;
    }
    return nullptr;
}

QWidget* DialogWindow::control(int id) const
{
    const Control* control = find(id);
    return control ? control->widget.get() : nullptr;
}

void DialogWindow::setControlText(int id, const QString& text)
{
    QWidget* widget = control(id);
    // An unknown id gives a null widget, for which each cast fails, so the call does nothing.
    if (auto* label = qobject_cast<QLabel*>(widget))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
        button->setText(text);
    else if (auto* box = qobject_cast<QGroupBox*>(widget))
        box->setTitle(text);
}

// setChecked() does not emit clicked(), so nothing reaches the sink. The group's other buttons
// keep their state too, unlike in selectRadio().
void DialogWindow::setRadio(int id, bool selected)
{
    const Control* control = find(id);
    if (control && control->entry.kind == ControlKind::AutoRadioButton)
        static_cast<QAbstractButton*>(control->widget.get())->setChecked(selected);
}

bool DialogWindow::radio(int id) const
{
    const Control* control = find(id);
    return control && control->entry.kind == ControlKind::AutoRadioButton
           && static_cast<const QAbstractButton*>(control->widget.get())->isChecked();
}

void DialogWindow::reportClicks(int id) { reporting_.insert(id); }

void DialogWindow::present()
{
    // The template's position counts from the owner's client area: an owner at (100, 80) and an
    // origin of (20, 10) put the dialog at (120, 90).
    const QPoint client = parentWidget() ? parentWidget()->mapToGlobal(QPoint(0, 0)) : QPoint(0, 0);
    move(client + origin_);
    show();
    raise();
    activateWindow();
    // The first tab stop takes the focus, as in a Windows dialog.
    if (const Control* first = tabStopAfter(nullptr, true))
        first->widget->setFocus(Qt::TabFocusReason);
    takingInput_ = true;
}

void DialogWindow::dismiss()
{
    // A hidden dialog has no run to end. A visible one is cancelled whatever takingInput_ says, so
    // also while a callback runs.
    if (!isVisible())
        return;
    takingInput_ = false;
    hide();
    sink_({ANSWER_CANCEL, true});
}

// A click on a control with a callback goes to the program, which turns input back on when it has
// answered; a push button without one, Enter (ANSWER_OK) and Esc (ANSWER_CANCEL) end the run.
void DialogWindow::activate(int id)
{
    if (!takingInput_)
        return;
    // Tested before the ending case, so a callback on ANSWER_OK or ANSWER_CANCEL takes the click
    // and the dialog stays up.
    if (reporting_.contains(id)) {
        takingInput_ = false;
        sink_({id, false});
        return;
    }
    const Control* control = find(id);
    // A radio button without a callback stops here: it is selected and the run goes on. The two
    // answers need no control with their id, so Esc works in a dialog without a cancel button.
    if (id != ANSWER_OK && id != ANSWER_CANCEL && !(control && isPushButton(control->entry.kind)))
        return;
    takingInput_ = false;
    // Hidden before the sink is told, since the program's thread may go on as soon as the
    // activation is queued.
    hide();
    sink_({id, true});
}

void DialogWindow::selectRadio(const Control& radio)
{
    static_cast<QAbstractButton*>(radio.widget.get())->setChecked(true);
    for (const Control& other : controls_) {
        if (other.group == radio.group && &other != &radio && other.entry.kind == ControlKind::AutoRadioButton)
            static_cast<QAbstractButton*>(other.widget.get())->setChecked(false);
    }
}

// The arrow keys move the focus round the buttons of a group; a radio button reached is clicked.
void DialogWindow::moveInGroup(const Control& from, bool forward)
{
    std::vector<const Control*> members;
    for (const Control& control : controls_) {
        if (control.group == from.group && focusable(control))
            members.push_back(&control);
    }
    std::size_t position = 0;
    while (position < members.size() && members[position] != &from)
        ++position;
    // Nothing moves when the group has no other button to go to, or when the control the key came
    // from is not itself focusable.
    if (members.size() < 2 || position == members.size())
        return;
    // Adding the size before taking 1 keeps the unsigned value from wrapping: back from position 0
    // of 3 gives (0 + 3 - 1) % 3 = 2, the last member.
    const std::size_t next = forward ? (position + 1) % members.size()
                                     : (position + members.size() - 1) % members.size();
    QWidget* target = members[next]->widget.get();
    target->setFocus(Qt::OtherFocusReason);
    // click() emits clicked() as the mouse does, so the move also clears the group's other radio
    // buttons and runs a callback set for this one. A push button only gets the focus.
    if (members[next]->entry.kind == ControlKind::AutoRadioButton)
        static_cast<QAbstractButton*>(target)->click();
}

bool DialogWindow::focusable(const Control& control) const
{
    // isVisibleTo(this) leaves out whether the window itself is up and asks only whether the
    // control would show with it.
    return isButton(control.entry.kind) && control.widget->isVisibleTo(this) && control.widget->isEnabled();
}

// Tab goes from tab stop to tab stop in template order, round the end; a radio button that is a
// tab stop stands for its group's radio buttons, and Tab lands on the selected one of them.
const DialogWindow::Control* DialogWindow::tabStopAfter(const Control* from, bool forward) const
{
    const int count = controlCount();
    // Without a control to start from, the search begins just outside the list: -1 makes the first
    // step forward land on 0, and count makes the first step back land on the last control.
    const int start = from ? static_cast<int>(from - controls_.data()) : (forward ? -1 : count);
    const bool fromRadio = from && from->entry.kind == ControlKind::AutoRadioButton;
    for (int step = 1; step <= count; ++step) {
        // The remainder of a negative number is negative, hence the second addition: of 5
        // controls, three steps back from 1 give -2, then 3.
        const int index = ((start + (forward ? step : -step)) % count + count) % count;
        const Control& stop = controls_[static_cast<std::size_t>(index)];
        if (!stop.entry.tabStop() || !focusable(stop))
            continue;
        if (stop.entry.kind != ControlKind::AutoRadioButton)
            return &stop;
        // Tab leaves a radio group at once; otherwise it would land on the group's selected button
        // again.
        if (fromRadio && from->group == stop.group)
            continue;
        for (const Control& member : controls_) {
            if (member.group == stop.group && member.entry.kind == ControlKind::AutoRadioButton && focusable(member)
                && static_cast<const QAbstractButton*>(member.widget.get())->isChecked())
                return &member;
        }
        // With no radio button of the group selected, the tab stop itself takes the focus,
        // unselected.
        return &stop;
    }
    return nullptr;
}

bool DialogWindow::focusNextPrevChild(bool next)
{
    // When none of the controls has the focus, find() gives null and the search starts from the
    // end of the list that suits the direction.
    const Control* target = tabStopAfter(find(focusWidget()), next);
    if (!target)
        return false;
    target->widget->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void DialogWindow::takeInput(bool on)
{
    takingInput_ = on;
    if (!on)
        return;
    // The list is emptied before the keys are posted, and Qt owns each event from then on. Posted
    // keys pass the event filter again, so if one of them starts a callback, those after it are
    // kept once more.
    for (auto& [target, key] : std::exchange(keptKeys_, {})) {
        if (target)
            QCoreApplication::postEvent(target, key.release());
    }
}

bool DialogWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (isInput(*event) && !takingInput_) {
        // A key is kept for when the dialog takes input again; Esc stops what keeps it from it.
        const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
        // Esc is not kept, so a press meant to stop the work cannot also cancel the dialog once
        // input is back.
        if (key && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            if (event->type() == QEvent::KeyPress && escapeWhileBusy_)
                escapeWhileBusy_();
        } else if (key && isVisible()) {
            // The event belongs to its sender and may be gone after this call, so a copy is kept
            // with the widget it was for. Keys that reach a hidden dialog are dropped.
            keptKeys_.emplace_back(watched, std::unique_ptr<QEvent>(event->clone()));
        }
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // The arrow keys stay within the control's group, whatever Qt would do with them.
        if (isArrow(key)) {
            if (const Control* control = find(watched)) {
                moveInGroup(*control, key == Qt::Key_Down || key == Qt::Key_Right);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// QDialog calls this for Esc. Its own version would hide the dialog without telling the sink, and
// runModal would go on waiting.
void DialogWindow::reject() { activate(ANSWER_CANCEL); }

void DialogWindow::closeEvent(QCloseEvent* event)
{
    // The close itself is refused, because activate() decides: it hides the window, or leaves it
    // up when ANSWER_CANCEL has a callback.
    event->ignore();
    activate(ANSWER_CANCEL);
}

void DialogWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The window is frameless, so it draws its own raised edge.
    qDrawWinPanel(&painter, rect(), palette(), false);
}

}  // namespace platform::qt
