// Typing or pasting a value: the result line's edit field, its context menu, F2 and Ctrl+V,
// through real key and mouse events in the window.

#include "qt/mainunit.h"
#include "qt/tspinedit.h"

#include "bandselections.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <cstdlib>

using namespace bands;

namespace {

// QTest::keyClicks takes ASCII only.
void typeText(QWidget *widget, const QString &text)
{
    // The key code of a Latin letter is that of its capital, hence toUpper, while the text
    // argument carries the character that is really inserted. Cyrillic letters and signs go
    // through by that text.
    for (const QChar c : text)
        QTest::sendKeyEvent(
            QTest::Click, widget, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
}

} // namespace

// Each test, and each data row, gets a window of its own from init, so bands, focus and an open
// field never carry over. The clipboard belongs to the application and does carry over, so the
// tests that read or paste it set or clear it first.
class TestLineEditor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void doubleClickAndF2OpenTheLineForEditing_data();
    void doubleClickAndF2OpenTheLineForEditing();
    void enterSetsTheBands();
    void enterMovesTheBandCountAndSaysSo();
    void refusedValueKeepsTheFieldAndChangesNothing();
    void escapeAndLeavingPutTheLineBack_data();
    void escapeAndLeavingPutTheLineBack();
    void escapeAndEnterGiveTheFocusBack_data();
    void escapeAndEnterGiveTheFocusBack();
    void contextMenuCopiesAndOpens();
    void pasteSetsTheBandsFromAnyList();
    void pasteInTheBandCountIsTheSpinEditsOwn();
    void pasteHandsTheClipboardToTheCore_data();
    void pasteHandsTheClipboardToTheCore();

private:
    // Lists 1 to 3 are the digits, 4 the multiplier and 5 the tolerance. The controls are looked
    // up by object name, so renaming one in the form makes these helpers return null.
    QComboBox *list(int number) const
    {
        return form->findChild<QComboBox *>(QStringLiteral("ComboBox%1").arg(number));
    }
    QLabel *line() const { return form->findChild<QLabel *>(QStringLiteral("Label1")); }
    QLineEdit *field() const { return form->findChild<QLineEdit *>(QStringLiteral("LineEdit")); }
    TSpinEdit *bandCount() const
    {
        return form->findChild<TSpinEdit *>(QStringLiteral("SpinEdit1"));
    }
    // Takes in hidden lists as well, so a comparison before and after also notices a change the
    // user could not see.
    QList<int> indices() const
    {
        QList<int> result;
        for (int n = 1; n <= 5; ++n)
            result << list(n)->currentIndex();
        return result;
    }
    void openField();

    // Owned by the fixture: made in init, deleted in cleanup and null in between.
    TMainForm *form = nullptr;
};

// Runs once before the first window is made. LC_ALL outranks LANG and LC_NUMERIC, so the expected
// texts can be written with a point on a machine set to Russian too.
void TestLineEditor::initTestCase()
{
    // A point as the separator, whatever the machine's settings.
    qputenv("LC_ALL", "C");
    QLocale::setDefault(QLocale::c());
}

void TestLineEditor::init()
{
    form = new TMainForm;
    form->show();
    form->activateWindow();
    // hasFocus is true only in the active window, so the focus checks would fail if the test went
    // on before activation.
    QVERIFY(QTest::qWaitForWindowActive(form));
}

void TestLineEditor::cleanup()
{
    delete form;
    form = nullptr;
}

void TestLineEditor::openField()
{
    QTest::mouseDClick(line(), Qt::LeftButton);
    // The focus may arrive only after further events, so this polls instead of checking once.
    // Typing must wait for it, or leaving the field could be mistaken for the user's doing.
    QTRY_VERIFY(field()->hasFocus());
}

void TestLineEditor::doubleClickAndF2OpenTheLineForEditing_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::newRow("double-click") << false;
    QTest::newRow("F2 from a list") << true;
}

void TestLineEditor::doubleClickAndF2OpenTheLineForEditing()
{
    QFETCH(bool, byKey);
    // Moves the line away from its starting text, so the field must have taken over the current
    // reading.
    list(1)->setCurrentIndex(Yellow);
    const QString shown = line()->text();
    if (byKey) {
        list(2)->setFocus();
        QTest::keyClick(list(2), Qt::Key_F2);
    } else {
        QTest::mouseDClick(line(), Qt::LeftButton);
    }
    QTRY_VERIFY(field()->hasFocus());
    QVERIFY(field()->isVisible());
    QVERIFY(!line()->isVisible());
    QCOMPARE(field()->text(), shown);
    QCOMPARE(field()->selectedText(), shown); // typing replaces it
}

void TestLineEditor::enterSetsTheBands()
{
    bandCount()->setValue(4);
    openField();
    // K stands for the decimal point and the thousands, and J is the letter code for 5%, so this
    // is 4.7 кОм ±5%.
    typeText(field(), QStringLiteral("4K7J"));
    QTest::keyClick(field(), Qt::Key_Return);

    QVERIFY(!field()->isVisible());
    QVERIFY(line()->isVisible());
    QCOMPARE(line()->text(), QStringLiteral("4.7 кОм ±5%"));
    QCOMPARE(bandCount()->value(), 4);
    // The third list is left out on purpose: it is hidden with four bands and has no part in the
    // value.
    QCOMPARE(indices().mid(0, 2), QList<int>({ Yellow, Violet }));
    QCOMPARE(list(4)->currentIndex(), int(MRed));
    QCOMPARE(list(5)->currentIndex(), int(TGold));
}

void TestLineEditor::enterMovesTheBandCountAndSaysSo()
{
    // Three bands hide the third digit and the tolerance. The value 472 needs three digits and 1%
    // needs a tolerance band, so taking it has to raise the count to five.
    bandCount()->setValue(3);
    QVERIFY(list(3)->isHidden() && list(5)->isHidden());
    openField();
    typeText(field(), QStringLiteral("472 1%"));
    QTest::keyClick(field(), Qt::Key_Return);

    QCOMPARE(bandCount()->value(), 5);
    QVERIFY(!list(3)->isHidden() && !list(5)->isHidden()); // shown as for the spin edit
    QCOMPARE(line()->text(), QStringLiteral("472 Ом ±1%"));
    QVERIFY2(QToolTip::text().contains(QStringLiteral("5 полос")), qPrintable(QToolTip::text()));
}

void TestLineEditor::refusedValueKeepsTheFieldAndChangesNothing()
{
    list(2)->setCurrentIndex(Red);
    const QString shown = line()->text();
    const QList<int> before = indices();
    openField();
    // Four significant digits do not fit the three digit bands, so the value must be refused as a
    // whole and not shortened to 123.
    typeText(field(), QStringLiteral("1234"));
    QTest::keyClick(field(), Qt::Key_Return);

    QVERIFY(field()->isVisible());
    QCOMPARE(field()->text(), QStringLiteral("1234")); // for the user to mend
    QCOMPARE(indices(), before);
    QCOMPARE(line()->text(), shown);
    QVERIFY2(
        QToolTip::text().contains(QStringLiteral("не записать")), qPrintable(QToolTip::text()));
}

void TestLineEditor::escapeAndLeavingPutTheLineBack_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Escape") << int(Qt::Key_Escape);
    // Tab leaves the field without Enter, which must drop the typed value just as Escape does.
    QTest::newRow("Tab to the next control") << int(Qt::Key_Tab);
}

void TestLineEditor::escapeAndLeavingPutTheLineBack()
{
    QFETCH(int, key);
    list(1)->setCurrentIndex(Brown);
    const QString shown = line()->text();
    const QList<int> before = indices();
    openField();
    typeText(field(), QStringLiteral("4K7"));
    QTest::keyClick(field(), Qt::Key(key));

    QTRY_VERIFY(!field()->isVisible());
    QVERIFY(line()->isVisible());
    QCOMPARE(line()->text(), shown);
    QCOMPARE(indices(), before);
}

void TestLineEditor::escapeAndEnterGiveTheFocusBack_data()
{
    // Controls by list number, 0 for the band count.
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("focusAfter");
    QTest::newRow("Escape: back to the list") << 4 << "4K7" << int(Qt::Key_Escape) << 4;
    QTest::newRow("value taken: back to the list") << 4 << "4K7" << int(Qt::Key_Return) << 4;
    QTest::newRow("value taken: back to the band count") << 0 << "472" << int(Qt::Key_Return) << 0;
    // 20% is what a missing tolerance band means, so this value leads to three bands and hides
    // list 5, where the focus came from. It cannot go back there and lands on list 1.
    QTest::newRow("the list hidden by the value: the first list")
        << 5 << "47 20%" << int(Qt::Key_Return) << 1;
}

void TestLineEditor::escapeAndEnterGiveTheFocusBack()
{
    QFETCH(int, from);
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(int, focusAfter);
    // The spin edit takes the focus in its inner text field, so that field is what focusWidget
    // reports. The cast gives both branches of the conditional one type.
    QWidget *start = from ? static_cast<QWidget *>(list(from)) : bandCount()->lineEdit();
    start->setFocus();
    QTest::keyClick(start, Qt::Key_F2);
    QTRY_VERIFY(field()->hasFocus());
    typeText(field(), typed);
    QTest::keyClick(field(), Qt::Key(key));

    QVERIFY(!field()->isVisible());
    QWidget *expected
        = focusAfter ? static_cast<QWidget *>(list(focusAfter)) : bandCount()->lineEdit();
    QCOMPARE(QApplication::focusWidget(), expected);
}

void TestLineEditor::contextMenuCopiesAndOpens()
{
    list(1)->setCurrentIndex(Green);
    QStringList seen;
    const auto pick = [&](const QString &wanted) {
        // The timer has to be set before the event is sent, because sendEvent returns only after
        // the menu has closed. The timer fires inside the menu's own event loop, notes the
        // entries, triggers the wanted one and closes the menu. The wanted text is copied into the
        // lambda, which runs later.
        QTimer::singleShot(0, this, [&seen, wanted] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            QVERIFY(menu);
            seen.clear();
            for (QAction *action : menu->actions()) {
                seen << action->text() + QLatin1Char('\t') + action->shortcut().toString();
                if (action->text() == wanted)
                    action->trigger();
            }
            menu->close();
        });
        QContextMenuEvent event(
            QContextMenuEvent::Mouse, QPoint(2, 2), line()->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(line(), &event);
    };

    // Without this, text left by an earlier test could pass for the copied line.
    QApplication::clipboard()->clear();
    pick(QStringLiteral("Копировать"));
    QCOMPARE(seen,
        QStringList({ QStringLiteral("Копировать\tCtrl+C"), QStringLiteral("Ввести номинал…\tF2"),
            QStringLiteral("Распознать по фото…\tCtrl+O") }));
    QCOMPARE(QApplication::clipboard()->text(), line()->text());

    pick(QStringLiteral("Ввести номинал…"));
    QTRY_VERIFY(field()->isVisible());
    QCOMPARE(field()->text(), line()->text());
}

void TestLineEditor::pasteSetsTheBandsFromAnyList()
{
    // The comma is accepted although this session writes a point; the line then shows the value
    // with the point.
    QApplication::clipboard()->setText(QStringLiteral("2,2 МОм ±10%"));
    list(4)->setFocus();
    QTest::keyClick(list(4), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(line()->text(), QStringLiteral("2.2 МОм ±10%"));
    // Five bands are in use, so 2.2 МОм is 220 × 10 000: red, red, black and the yellow
    // multiplier.
    QCOMPARE(indices(), QList<int>({ Red, Red, Black, MYellow, TSilver }));
}

void TestLineEditor::pasteInTheBandCountIsTheSpinEditsOwn()
{
    QApplication::clipboard()->setText(QStringLiteral("4"));
    QLineEdit *text = bandCount()->lineEdit();
    text->setFocus();
    // With the text selected, the paste replaces the 5 instead of adding to it.
    text->selectAll();
    const QList<int> before = indices();
    QTest::keyClick(text, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(text->text(), QStringLiteral("4"));
    QCOMPARE(bandCount()->value(), 4);
    QCOMPARE(indices(), before); // not read as 4 ohms
    QVERIFY(list(3)->isHidden());
}

void TestLineEditor::pasteHandsTheClipboardToTheCore_data()
{
    // A flag of its own is needed because an empty QString cannot tell a cleared clipboard from
    // one that holds empty text, and the two lead to different messages.
    QTest::addColumn<bool>("empty"); // nothing on the clipboard (an image opens the photo window)
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("line"); // the line after, or empty where nothing changes
    QTest::addColumn<QString>("message");

    // With the space inside the number skipped, 4 700 reads as 4700 and is shown as 4.7 кОм.
    QTest::newRow("digit groups with a no-break space")
        << false << QStringLiteral("4\u00a0700 Ом ±5%") << QStringLiteral("4.7 кОм ±5%") << "";
    // Nothing may drop or stop at what the core ignores: "2,2" alone would be ohms.
    QTest::newRow("a byte-order mark, a zero-width space and a NUL inside")
        << false
        << QString(QChar(0xFEFF)) + QStringLiteral("2,2\u200b") + QChar(0)
            + QStringLiteral("МОм ±10%")
        << QStringLiteral("2.2 МОм ±10%") << "";
    QTest::newRow("nothing on the clipboard")
        << true << QString() << QString() << QStringLiteral("в буфере обмена нет текста");
    QTest::newRow("empty text is text")
        << false << QString() << QString() << QStringLiteral("пустая строка — пример: 4.7 кОм ±5%");
}

void TestLineEditor::pasteHandsTheClipboardToTheCore()
{
    QFETCH(bool, empty);
    QFETCH(QString, text);
    QFETCH(QString, line);
    QFETCH(QString, message);

    if (empty) {
        QApplication::clipboard()->clear();
    } else {
        QApplication::clipboard()->setText(text);
    }
    // QFETCH has declared a local called line, which hides the helper, so the helper is reached
    // through this.
    const QString shown = this->line()->text();
    const QList<int> before = indices();
    list(4)->setFocus();
    QTest::keyClick(list(4), Qt::Key_V, Qt::ControlModifier);
    if (line.isEmpty()) {
        QCOMPARE(indices(), before);
        QCOMPARE(this->line()->text(), shown);
        // Only the rows where nothing changes compare the message; in the others that column is
        // left unread.
        QTRY_COMPARE(QToolTip::text(), message);
    } else {
        QCOMPARE(this->line()->text(), line);
    }
}

QTEST_MAIN(TestLineEditor)
#include "tst_lineeditor.moc"
