// The message-box service: asked for on the program's thread, shown on the GUI thread, answered
// by a person.
#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "QtTestSupport.h"
#include "gui/qt/Desktop.h"

using namespace platform::qt;

// Checks platform::messageBox from both sides: a test queues on a Person what to do with the next
// box, then starts a ProgramThread that makes the blocking call, and after waitFinished compares
// the returned answer with what the box showed. The answer has to be queued before the thread
// starts, or the box would come up with nobody to press its button. The metatype declarations let
// the table-driven test carry the QMessageBox enums in its columns.
Q_DECLARE_METATYPE(QMessageBox::Icon)
Q_DECLARE_METATYPE(QMessageBox::StandardButton)
Q_DECLARE_METATYPE(QMessageBox::StandardButtons)

class MessageBoxTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void boxIsShownAsTheStyleSaysAndReturnsTheAnswer_data();
    void boxIsShownAsTheStyleSaysAndReturnsTheAnswer();
    void enterAnswersYes();
    void buttonsAreRussian();

private:
    std::unique_ptr<Desktop> desktop_;
};

void MessageBoxTest::init()
{
    // QtTest calls init before each test and each data row, so no row sees the desktop of the row
    // before.
    desktop_ = std::make_unique<Desktop>();
    qttest::createFrame(*desktop_);
}

void MessageBoxTest::cleanup() { desktop_.reset(); }

void MessageBoxTest::boxIsShownAsTheStyleSaysAndReturnsTheAnswer_data()
{
    QTest::addColumn<unsigned>("style");
    QTest::addColumn<QMessageBox::Icon>("icon");
    QTest::addColumn<QMessageBox::StandardButtons>("buttons");
    QTest::addColumn<QMessageBox::StandardButton>("pressed");
    QTest::addColumn<int>("answer");
    using namespace platform;
    const QMessageBox::StandardButtons yesNo = QMessageBox::Yes | QMessageBox::No;
    // Values go in column order and must match the column types exactly. A lone Ok is a
    // StandardButton, so it is wrapped to fit the StandardButtons column.
    QTest::newRow("information") << (BOX_OK | BOX_ICONINFORMATION) << QMessageBox::Information
                                 << QMessageBox::StandardButtons(QMessageBox::Ok) << QMessageBox::Ok << ANSWER_OK;
    QTest::newRow("hand") << (BOX_OK | BOX_ICONHAND) << QMessageBox::Critical
                          << QMessageBox::StandardButtons(QMessageBox::Ok) << QMessageBox::Ok << ANSWER_OK;
    QTest::newRow("exclamation") << (BOX_OK | BOX_ICONEXCLAMATION) << QMessageBox::Warning
                                 << QMessageBox::StandardButtons(QMessageBox::Ok) << QMessageBox::Ok << ANSWER_OK;
    QTest::newRow("yes/no, yes") << (BOX_YESNO | BOX_ICONINFORMATION) << QMessageBox::Information << yesNo
                                 << QMessageBox::Yes << ANSWER_YES;
    QTest::newRow("yes/no, no") << (BOX_YESNO | BOX_ICONEXCLAMATION) << QMessageBox::Warning << yesNo << QMessageBox::No
                                << ANSWER_NO;
    // A style without an icon bit must give NoIcon, and the system-modal bit must still end in the
    // application modality the test expects of every row.
    QTest::newRow("system-modal, no icon")
        << (BOX_OK | BOX_SYSTEMMODAL) << QMessageBox::NoIcon << QMessageBox::StandardButtons(QMessageBox::Ok)
        << QMessageBox::Ok << ANSWER_OK;
}

void MessageBoxTest::boxIsShownAsTheStyleSaysAndReturnsTheAnswer()
{
    QFETCH(unsigned, style);
    QFETCH(QMessageBox::Icon, icon);
    QFETCH(QMessageBox::StandardButtons, buttons);
    QFETCH(QMessageBox::StandardButton, pressed);
    QFETCH(int, answer);

    // The real box may be gone once the call returns, so its looks are copied into this box, which
    // is never shown, and compared afterwards.
    QMessageBox seen;
    qttest::Person person;
    person.willAnswer<QMessageBox>([&](QMessageBox& box) {
        seen.setWindowTitle(box.windowTitle());
        seen.setText(box.text());
        seen.setIcon(box.icon());
        seen.setStandardButtons(box.standardButtons());
        seen.setWindowModality(box.windowModality());
        seen.setProperty("owner", QVariant::fromValue<QObject*>(box.parentWidget()));
        // An OK box has no Yes button and button() gives null for it, so this flag means something
        // only in the yes/no rows; its check below is guarded for that reason.
        seen.setProperty("yesIsDefault", box.defaultButton() == box.button(QMessageBox::Yes));
        box.button(pressed)->click();
    });
    // Written on the program's thread and read on this one, hence atomic. It is declared before
    // the thread object and so outlives it.
    std::atomic<int> result = 0;
    qttest::ProgramThread program(
        [&] { result = platform::messageBox("Задание выполнено\r\nс ошибками: 1\r\n\r\nКонец", style); });
    QVERIFY(program.waitFinished());
    QVERIFY(person.idle());
    QCOMPARE(result.load(), answer);
    QCOMPARE(seen.windowTitle(), QStringLiteral("Quorvex"));
    QCOMPARE(seen.text(), QStringLiteral("Задание выполнено\nс ошибками: 1\n\nКонец"));
    QCOMPARE(seen.icon(), icon);
    QCOMPARE(seen.standardButtons(), buttons);
    QCOMPARE(seen.windowModality(), Qt::ApplicationModal);
    QCOMPARE(seen.property("owner").value<QObject*>(), desktop_->shell.frame());
    if (buttons.testFlag(QMessageBox::Yes))
        QVERIFY(seen.property("yesIsDefault").toBool());
}

void MessageBoxTest::enterAnswersYes()
{
    qttest::Person person;
    // The key goes to the box and not to a button, so the answer depends on Yes being the default
    // button.
    person.willAnswer<QMessageBox>([](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); });
    std::atomic<int> result = 0;
    qttest::ProgramThread program([&] {
        result = platform::messageBox("ПОКАЗАТЬ ПРОТОКОЛ РАБОТЫ?", platform::BOX_YESNO | platform::BOX_ICONINFORMATION);
    });
    QVERIFY(program.waitFinished());
    QCOMPARE(result.load(), platform::ANSWER_YES);
}

void MessageBoxTest::buttonsAreRussian()
{
    QStringList texts;
    qttest::Person person;
    // Runs once for each of the two boxes and gathers their captions in one list, without the
    // mnemonic marks. Which button it presses does not matter, as no answer is checked.
    const auto read = [&texts](QMessageBox& box) {
        for (const QAbstractButton* button : box.buttons())
            texts << button->text().remove(u'&');
        box.buttons().front()->click();
    };
    person.willAnswer<QMessageBox>(read);
    person.willAnswer<QMessageBox>(read);
    qttest::ProgramThread program([] {
        platform::messageBox("ПОКАЗАТЬ ПРОТОКОЛ РАБОТЫ?", platform::BOX_YESNO | platform::BOX_ICONINFORMATION);
        platform::messageBox("Файл отконвертирован", platform::BOX_OK | platform::BOX_ICONINFORMATION);
    });
    QVERIFY(program.waitFinished());
    // Sorting frees the check from the button order. It goes by character code, so "ОК" comes last
    // as Cyrillic; in Latin letters it would come first.
    texts.sort();
    QCOMPARE(texts, QStringList({QStringLiteral("Да"), QStringLiteral("Нет"), QStringLiteral("ОК")}));
}

QTEST_MAIN(MessageBoxTest)
#include "MessageBoxTest.moc"
