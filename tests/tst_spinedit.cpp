/*
 * Drives a TSpinEdit with key, focus and mouse events and watches its text, its value and its
 * changed signal. A new fixture is built and shown before each test row and destroyed after it, so
 * each starts at 5 in a range of 3 to 5. Typed text may leave the range until focus moves away,
 * while keys and buttons step within it. Where a spy is created matters: changes made before that
 * point are not counted.
 */
#include "qt/tspinedit.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <vector>

// A band-count field (3 to 5, at 5) and a second control to move the focus to.
class SpinFixture : public QWidget
{
public:
    // The layout and both controls are children of the fixture, so deleting the fixture deletes
    // them as well.
    SpinFixture()
    {
        auto *layout = new QVBoxLayout(this);
        spin = new TSpinEdit(this);
        spin->setMinValue(3);
        spin->setMaxValue(5);
        spin->setValue(5);
        // Created after the spin edit because Qt's default tab order follows creation; the focus
        // test relies on Tab leading here.
        other = new QLineEdit(this);
        layout->addWidget(spin);
        layout->addWidget(other);
    }

    QLineEdit *edit() const { return spin->lineEdit(); }

    // Clears the field with one Delete, then types character by character, so the text changes
    // once for the deletion and once for each accepted character. An empty text leaves the field
    // empty. Focus stays in the field, so nothing is settled yet.
    void retype(const QString &text)
    {
        edit()->setFocus();
        edit()->selectAll();
        QTest::keyClick(edit(), Qt::Key_Delete);
        QTest::keyClicks(edit(), text);
    }

    TSpinEdit *spin;
    QLineEdit *other;
};

class TestSpinEdit : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void typedTextIsSettledWhenFocusLeaves_data();
    void typedTextIsSettledWhenFocusLeaves();
    void everyTextChangeSignals();
    void deactivatingTheWindowSettlesNothing();
    void keysStepWithinRange_data();
    void keysStepWithinRange();
    void buttonStepsOnRelease();
    void heldButtonRepeats();

private:
    SpinFixture *fixture = nullptr;
};

void TestSpinEdit::init()
{
    fixture = new SpinFixture;
    fixture->show();
    fixture->activateWindow();
    // Focus is only given inside an active window. Without this wait setFocus could have no effect
    // yet and Tab would not move it.
    QVERIFY(QTest::qWaitForWindowActive(fixture));
}

void TestSpinEdit::cleanup()
{
    delete fixture;
    fixture = nullptr;
}

// The value follows the text as typed, even outside the range; only leaving the field pulls it in.
// So 7 reads as 7 at first and becomes 5 afterwards.
void TestSpinEdit::typedTextIsSettledWhenFocusLeaves_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("valueWhileTyping");
    QTest::addColumn<QString>("textAfterFocusLeaves");

    QTest::newRow("in range") << "4" << 4 << "4";
    QTest::newRow("above the range") << "7" << 7 << "5";
    QTest::newRow("below the range") << "2" << 2 << "3";
    QTest::newRow("negative") << "-12" << -12 << "3";
    QTest::newRow("large") << "123456789" << 123456789 << "5";
    QTest::newRow("empty reads as the minimum") << "" << 3 << "3";
    QTest::newRow("a lone sign reads as the minimum") << "-" << 3 << "3";
    QTest::newRow("explicit plus") << "+4" << 4 << "4";
    QTest::newRow("letters are refused") << "4x" << 4 << "4";
    // The tenth digit is not taken, which leaves 123456789 in the field. That is then pulled down
    // to 5 like the row for large numbers.
    QTest::newRow("ten digits are refused") << "1234567891" << 123456789 << "5";
}

void TestSpinEdit::typedTextIsSettledWhenFocusLeaves()
{
    QFETCH(QString, typed);
    QFETCH(int, valueWhileTyping);
    QFETCH(QString, textAfterFocusLeaves);

    fixture->retype(typed);
    QCOMPARE(fixture->spin->value(), valueWhileTyping);

    // Read back from the field rather than taken from the row, because refused characters never
    // get in: "4x" leaves "4", and no change is due. "+4" does become "4", which counts as one
    // change although the value is the same.
    const QString before = fixture->edit()->text();
    QSignalSpy changes(fixture->spin, &TSpinEdit::changed);
    QTest::keyClick(fixture->edit(), Qt::Key_Tab);
    QVERIFY(fixture->other->hasFocus());
    QCOMPARE(fixture->edit()->text(), textAfterFocusLeaves);
    QCOMPARE(fixture->spin->value(), textAfterFocusLeaves.toInt());
    // Settling is a change of its own, and only when the text really changes.
    QCOMPARE(changes.count(), before == textAfterFocusLeaves ? 0 : 1);
}

void TestSpinEdit::everyTextChangeSignals()
{
    QSignalSpy changes(fixture->spin, &TSpinEdit::changed);
    fixture->retype("45");
    // Delete, "4", "45"
    QCOMPARE(changes.count(), 3);
    // Still 45 with a maximum of 5, since the focus has not left the field.
    QCOMPARE(fixture->spin->value(), 45);
}

void TestSpinEdit::deactivatingTheWindowSettlesNothing()
{
    fixture->retype("9");
    // The reason marks the focus loss as one of the whole window, unlike Tab. The event is sent
    // directly, so the window itself stays active and the result does not depend on the desktop.
    QFocusEvent deactivated(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(fixture->edit(), &deactivated);
    QCOMPARE(fixture->edit()->text(), QString("9"));
    QCOMPARE(fixture->spin->value(), 9);
}

// A step starts from the current value and the result is then pulled into the range: down from 7
// gives 6 and so 5, not 4. An empty field counts as 3, so up gives 4, and down gives 3, which
// still changes the text.
void TestSpinEdit::keysStepWithinRange_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("changes");

    QTest::newRow("down from 5") << "5" << int(Qt::Key_Down) << "4" << 1;
    QTest::newRow("up from 3") << "3" << int(Qt::Key_Up) << "4" << 1;
    QTest::newRow("up at the top") << "5" << int(Qt::Key_Up) << "5" << 0;
    QTest::newRow("down at the bottom") << "3" << int(Qt::Key_Down) << "3" << 0;
    QTest::newRow("up from a typed 7") << "7" << int(Qt::Key_Up) << "5" << 1;
    QTest::newRow("down from a typed 7") << "7" << int(Qt::Key_Down) << "5" << 1;
    QTest::newRow("up from empty") << "" << int(Qt::Key_Up) << "4" << 1;
    QTest::newRow("down from empty") << "" << int(Qt::Key_Down) << "3" << 1;
}

void TestSpinEdit::keysStepWithinRange()
{
    QFETCH(QString, start);
    QFETCH(int, key);
    QFETCH(QString, after);
    QFETCH(int, changes);

    fixture->retype(start);
    // Created after the typing, so only the change made by the key is counted.
    QSignalSpy spy(fixture->spin, &TSpinEdit::changed);
    QTest::keyClick(fixture->edit(), Qt::Key(key));
    QCOMPARE(fixture->edit()->text(), after);
    QCOMPARE(spy.count(), changes);
}

void TestSpinEdit::buttonStepsOnRelease()
{
    QSignalSpy changes(fixture->spin, &TSpinEdit::changed);
    QToolButton *down = fixture->spin->downButton();

    QTest::mousePress(down, Qt::LeftButton);
    QCOMPARE(changes.count(), 0);
    QTest::mouseRelease(down, Qt::LeftButton);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(fixture->spin->value(), 4);

    // Starting from 4, the first click reaches 3 and the second has nowhere to go, so the total is
    // two changes after three clicks.
    QTest::mouseClick(down, Qt::LeftButton);
    QTest::mouseClick(down, Qt::LeftButton); // at the minimum: nothing
    QCOMPARE(fixture->spin->value(), 3);
    QCOMPARE(changes.count(), 2);
    // A button that took the focus would pull it out of the field and so settle the typed text
    // before the step.
    QVERIFY(!down->hasFocus());
}

void TestSpinEdit::heldButtonRepeats()
{
    // Room enough that the repeats cannot reach the maximum and stop signalling.
    fixture->spin->setMaxValue(1000);
    fixture->spin->setValue(3);
    QSignalSpy changes(fixture->spin, &TSpinEdit::changed);
    QToolButton *up = fixture->spin->upButton();

    // The clock starts before the press, so a slow or stalled run can make a step only look
    // later, never earlier: the lower bound holds however loaded the machine is.
    QElapsedTimer held;
    std::vector<qint64> stepTimes;
    const QMetaObject::Connection timing = connect(
        fixture->spin, &TSpinEdit::changed, this, [&] { stepTimes.push_back(held.elapsed()); });
    // The lambda refers to local variables while the spin edit outlives this function. The guard
    // cuts the connection on every way out, including a failed check that returns early.
    const auto disconnect = qScopeGuard([&] { QObject::disconnect(timing); });

    held.start();
    QTest::mousePress(up, Qt::LeftButton);
    // Runs the event loop while waiting, which lets the repeat timer fire. Three steps show that
    // it goes on after the first.
    QTRY_VERIFY_WITH_TIMEOUT(stepTimes.size() >= 3, 20000);
    // The first repeat waits 400 ms; Qt's coarse timers may fire up to 5 % early.
    QVERIFY2(stepTimes.front() >= 400 * 95 / 100,
        qPrintable(QStringLiteral("first repeat after %1 ms").arg(stepTimes.front())));

    // There may be more than three by now. The release adds one more step, so with three repeats
    // the value ends at 3 + 3 + 1 = 7.
    const int repeated = changes.count();
    QTest::mouseRelease(up, Qt::LeftButton);
    QCOMPARE(changes.count(), repeated + 1);
    QCOMPARE(fixture->spin->value(), 3 + repeated + 1);
}

QTEST_MAIN(TestSpinEdit)
#include "tst_spinedit.moc"
