// The start dialog's template as the program carries it, and the reading of templates.
#include <QtTest>

#include "job/StartDialog.h"
#include "gui/qt/DialogTemplate.h"
#include "gui/qt/Resources.h"

using namespace platform::qt;

// Checks the template from two sides: the built-in resource, field by field, and the parser, fed
// with small texts that each break one rule.
class DialogTemplateTest : public QObject {
    Q_OBJECT

private slots:
    void startDialogIsTheTemplateOfTheDocument();
    void unusableTemplatesAreRefused_data();
    void unusableTemplatesAreRefused();
    void unknownTemplateIdIsRefused();
};

void DialogTemplateTest::startDialogIsTheTemplateOfTheDocument()
{
    const auto dialog = dialogTemplateResource(START_DIALOG_TEMPLATE);
    // Has to pass before the result is dereferenced; a failed QVERIFY returns from the test
    // function.
    QVERIFY(dialog);
    // Compared as a whole, so a style bit too many fails just like a missing one.
    QCOMPARE(dialog->style, WS_POPUP | DS_MODALFRAME | DS_SETFOREGROUND | DS_SETFONT);
    QCOMPARE(dialog->rect.x, 0);
    QCOMPARE(dialog->rect.y, 0);
    QCOMPARE(dialog->rect.width, 427);
    QCOMPARE(dialog->rect.height, 171);
    QCOMPARE(dialog->fontPoints, 8);
    QCOMPARE(dialog->fontFace, std::string("MS Sans Serif"));

    using K = ControlKind;
    // Rows stand in the order of the template's controls and are matched by position, not by id,
    // since several controls share the id -1. Moving a control in the template means moving its
    // row here.
    const struct {
        int id;
        K kind;
        std::uint32_t style;  // besides WS_CHILD, WS_VISIBLE and the kind's own bits
        const char* text;     // nullptr: the maker's, free
        DialogUnitRect rect;
        bool visible;
    } expected[] = {
        {-1, K::Bitmap, 0, "", {17, 11, 80, 103}, true},
        {-1, K::GroupBox, BS_FLAT, "ПЕРЕКОДИРОВКА dBASE ФАЙЛОВ", {102, 7, 307, 45}, true},
        {-1, K::LeftText, WS_GROUP, nullptr, {21, 119, 68, 10}, true},
        {-1, K::LeftText, WS_GROUP, nullptr, {21, 129, 60, 9}, true},
        {-1, K::LeftText, WS_GROUP, nullptr, {81, 129, 17, 9}, true},
        {-1, K::CentredText, WS_GROUP, "Версия 1.0", {14, 143, 84, 8}, true},
        {1037, K::AutoRadioButton, WS_GROUP | WS_TABSTOP, "Windows ---> DOS", {114, 23, 75, 10}, true},
        {1038, K::AutoRadioButton, 0, "DOS ---> Windows", {114, 36, 75, 10}, true},
        {1039, K::PushButton, WS_GROUP | WS_TABSTOP, "Указать обрабатываемый объект", {109, 66, 129, 12}, true},
        {1044, K::CentredText, WS_BORDER | WS_GROUP, nullptr, {109, 83, 293, 15}, true},
        {-1, K::LeftText, WS_GROUP, "Число файлов для перекодировки :", {110, 101, 125, 8}, true},
        {1041, K::CentredText, WS_GROUP, "0", {234, 102, 38, 8}, true},
        {1042, K::AutoRadioButton, WS_GROUP | WS_TABSTOP, "Обработка одного файла", {209, 23, 101, 10}, true},
        {1043, K::AutoRadioButton, 0, "Массовая обработка файлов", {209, 36, 115, 10}, true},
        {-1, K::GroupBox, WS_GROUP, "", {103, 55, 306, 59}, true},
        {1, K::DefaultPushButton, WS_TABSTOP, "Выполнить конвертацию", {284, 119, 124, 14}, true},
        {2, K::PushButton, WS_TABSTOP, "Выйти из программы", {283, 138, 124, 14}, true},
        {-1, K::GroupBox, 0, "", {105, 15, 91, 33}, false},
        {-1, K::GroupBox, 0, "", {199, 18, 128, 31}, false},
    };
    // Compared first: on a mismatch the test returns here, so the loop can't index past the end of
    // the controls.
    QCOMPARE(dialog->controls.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const ControlTemplate& control = dialog->controls[i];
        const auto& want = expected[i];
        // Counts from 1, so the row at index 0 is reported as "control #1".
        const QByteArray where = "control #" + QByteArray::number(static_cast<int>(i + 1));
        QVERIFY2(control.id == want.id, where);
        QVERIFY2(control.kind == want.kind, where);
        QVERIFY2((control.style & WS_CHILD) != 0, where);
        QVERIFY2(control.visible() == want.visible, where);
        // These four bits are the ones compared with the row. For id 1037 exactly WS_GROUP and
        // WS_TABSTOP must remain after the mask; WS_CHILD and visibility have their own checks,
        // and other bits don't matter.
        const std::uint32_t extra = WS_GROUP | WS_TABSTOP | WS_BORDER | BS_FLAT;
        QVERIFY2((control.style & extra) == want.style, where);
        // A null text leaves the control's text unchecked.
        if (want.text)
            QVERIFY2(control.text == want.text, where);
        QVERIFY2(control.rect.x == want.rect.x && control.rect.y == want.rect.y && control.rect.width == want.rect.width
                     && control.rect.height == want.rect.height,
                 where);
    }
    // The first control is the bitmap. Its number must also lead to a picture in the resources, in
    // pixels of at least 24 bits.
    QCOMPARE(dialog->controls[0].bitmapId, 109);
    QVERIFY(!bitmapResource(109).isNull());
    QCOMPARE(bitmapResource(109).size(), QSize(120, 167));
    QCOMPARE(bitmapResource(109).depth() >= 24, true);
}

// Qt calls this before the test of the same name and then runs that test once for each row.
void DialogTemplateTest::unusableTemplatesAreRefused_data()
{
    QTest::addColumn<QByteArray>("text");
    // A header the parser should accept, with eight fields parted by tabs. Rows built on it are
    // wrong in their control line alone, so a refusal can't come from the header.
    const QByteArray header = "DIALOG\tWS_POPUP\t0\t0\t10\t10\t8\tSans\n";
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("only comments") << QByteArray("# nothing\n");
    // Ends after the height: the font size and face are left out.
    QTest::newRow("header without font") << QByteArray("DIALOG\tWS_POPUP\t0\t0\t10\t10\n");
    QTest::newRow("header with unknown style") << QByteArray("DIALOG\tWS_SPARKLE\t0\t0\t10\t10\t8\tSans\n");
    QTest::newRow("header with no font size") << QByteArray("DIALOG\tWS_POPUP\t0\t0\t10\t10\t0\tSans\n");
    // The control line is the one the later rows vary, but no header stands before it.
    QTest::newRow("control before header") << QByteArray("1\tBUTTON\tWS_CHILD\tOK\t0\t0\t1\t1\n");
    QTest::newRow("unknown class") << header + "1\tEDIT\tWS_CHILD\tOK\t0\t0\t1\t1\n";
    QTest::newRow("unknown button kind") << header + "1\tBUTTON\tWS_CHILD|0x3\tOK\t0\t0\t1\t1\n";
    // Seven fields in place of eight: the last number, the height, is left out.
    QTest::newRow("missing field") << header + "1\tBUTTON\tWS_CHILD\tOK\t0\t0\t1\n";
    QTest::newRow("id not a number") << header + "one\tBUTTON\tWS_CHILD\tOK\t0\t0\t1\t1\n";
    QTest::newRow("negative width") << header + "1\tBUTTON\tWS_CHILD\tOK\t0\t0\t-1\t1\n";
    // For a bitmap the text field carries the number of the picture, so a word there is refused.
    QTest::newRow("bitmap without number") << header + "-1\tSTATIC\tWS_CHILD|SS_BITMAP\tpicture\t0\t0\t1\t1\n";
}

void DialogTemplateTest::unusableTemplatesAreRefused()
{
    QFETCH(QByteArray, text);
    // The view borrows the bytes of `text`, which lives until the function ends, and takes its
    // length from size(), so no terminator is needed.
    QVERIFY(!parseDialogTemplate(std::string_view(text.constData(), static_cast<std::size_t>(text.size()))));
}

// The resource lookup must come back empty for an id without a template, instead of failing in
// another way.
void DialogTemplateTest::unknownTemplateIdIsRefused() { QVERIFY(!dialogTemplateResource(107)); }

QTEST_MAIN(DialogTemplateTest)
#include "DialogTemplateTest.moc"
