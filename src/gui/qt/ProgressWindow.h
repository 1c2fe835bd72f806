// The small window that shows a running job: the table being recoded, "k из N", a bar, and the
// button that asks the job to stop; or a search for a job's tables and its count.
#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace platform::qt {

class ProgressWindow final : public QDialog {
public:
    // Frameless, not modal, at the top-left of the owner's client area where the start dialog
    // stands. `stop` is called when the person presses «Остановить», Esc or closes the window.
    ProgressWindow(QWidget* owner, std::function<void()> stop);

    // Table `number` of `count`, and the bar's position (see progress_window::barPosition).
    void present(int number, int count, const QString& path, int barPosition);
    // A search for a job's tables, `found` of them so far: "Поиск таблиц: N", the bar busy.
    void presentSearch(int found);
    // The stop asked for: the button is spent and the window says when the job will end.
    void stopping();

    // What the window shows: the path (shortened in its middle to fit) and "... k из N".
    QString tableText() const;
    QString countText() const;
    QPushButton* stopButton() const { return stopButton_; }
    QProgressBar* bar() const { return bar_; }

protected:
    void reject() override;
    // Shown where the start dialog stands, taking the keyboard.
    void showAtOwner();
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<void()> stop_;
    QLabel* count_;
    QLabel* table_;
    QLabel* note_;
    QProgressBar* bar_;
    QPushButton* stopButton_;
};

}  // namespace platform::qt
