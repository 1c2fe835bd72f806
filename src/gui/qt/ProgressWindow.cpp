#include "gui/qt/ProgressWindow.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <qdrawutil.h>

#include "gui/ProgressTexts.h"
#include "gui/qt/DialogUnits.h"
#include "gui/qt/Resources.h"

namespace platform::qt {
namespace {

// The start dialog's template: the window takes its font.
constexpr int START_DIALOG = 106;

}  // namespace

ProgressWindow::ProgressWindow(QWidget* owner, std::function<void()> stop)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint), stop_(std::move(stop))
{
    setWindowTitle(QString::fromUtf8(progress_window::TITLE));
    setWindowModality(Qt::NonModal);
    // Without the template the window keeps the default font. The font is set before the layout
    // because margins, width and height are measured from it.
    if (const auto dialog = dialogTemplateResource(START_DIALOG))
        setFont(dialogFont(*dialog));
    count_ = new QLabel(this);
    table_ = new QLabel(this);
    table_->setTextFormat(Qt::PlainText);
    note_ = new QLabel(this);
    bar_ = new QProgressBar(this);
    bar_->setRange(0, progress_window::BAR_STEPS);
    bar_->setTextVisible(false);
    stopButton_ = new QPushButton(QString::fromUtf8(progress_window::STOP), this);
    stopButton_->setDefault(true);
    connect(stopButton_, &QPushButton::clicked, this, [this] { stop_(); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(note_, 1);
    buttons->addWidget(stopButton_);
    auto* layout = new QVBoxLayout(this);
    const int margin = fontMetrics().averageCharWidth() * 2;
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->addWidget(count_);
    layout->addWidget(table_);
    layout->addWidget(bar_);
    layout->addLayout(buttons);
    setFixedWidth(fontMetrics().averageCharWidth() * progress_window::WIDTH_IN_LETTERS);
    // The size is fixed once, so texts of changing length cannot make the window jump.
    setFixedHeight(sizeHint().height());
}

void ProgressWindow::present(int number, int count, const QString& path, int barPosition)
{
    count_->setText(QString::fromStdString(progress_window::countText(number, count)));
    const QMargins margins = layout()->contentsMargins();
    table_->setText(fontMetrics().elidedText(path, Qt::ElideMiddle, width() - margins.left() - margins.right()));
    bar_->setRange(0, progress_window::BAR_STEPS);
    bar_->setValue(barPosition);
    showAtOwner();
}

void ProgressWindow::presentSearch(int found)
{
    count_->setText(QString::fromStdString(progress_window::searchText(found)));
    table_->clear();
    bar_->setRange(0, 0);
    showAtOwner();
}

void ProgressWindow::showAtOwner()
{
    if (isVisible())
        return;
    const QPoint client = parentWidget() ? parentWidget()->mapToGlobal(QPoint(0, 0)) : QPoint(0, 0);
    move(client);
    QDialog::show();
    // It takes the keyboard from the dialog that stood there: Enter and Esc stop the job.
    raise();
    activateWindow();
    stopButton_->setFocus(Qt::OtherFocusReason);
}

void ProgressWindow::stopping()
{
    // Only the button is disabled. Esc and closing still call stop_, which may therefore run more
    // than once.
    stopButton_->setEnabled(false);
    note_->setText(QString::fromUtf8(progress_window::STOPPING));
}

QString ProgressWindow::tableText() const { return table_->text(); }

QString ProgressWindow::countText() const { return count_->text(); }

// QDialog calls this for Esc; the base version, which would hide the window, is deliberately not
// called.
void ProgressWindow::reject() { stop_(); }

void ProgressWindow::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps the window up until the job has really ended.
    event->ignore();
    stop_();
}

void ProgressWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A frameless window gets no border from the system, so a raised edge is drawn here.
    qDrawWinPanel(&painter, rect(), palette(), false);
}

}  // namespace platform::qt
