// Drives the real window with long seeded runs of random user actions, all through Qt events,
// and after every action compares the window with a small model of what it should show.
//   RANDOM_ACTIONS=N      how many actions (default 3000)
//   RANDOM_SEED=S         which run (default fixed, so that a run is reproducible)

#include "colorcode/bandtables.h"
#include "colorcode/resistance.h"
#include "window/mainunit.h"
#include "window/timage.h"
#include "window/tspinedit.h"

#include "paintpixels.h"
#include "testlocales.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace {

// A session's locale, and the decimal separator the C library gives for it.
struct SessionLocale
{
    const char *lang;
    const char *separator;
};
const SessionLocale Locales[]
    = { { "ru_RU.UTF-8", "," }, { "C", "." }, { "de_DE.UTF-8", "," }, { "en_US.UTF-8", "." } };

enum class Kind { Key, PickWithMouse, ClickSpinButton, TypeIntoSpin, Tab, Backtab, SwitchLocale };

struct Action
{
    Kind kind;
    int a = 0; // key, list number, button (1 up, 0 down), locale
    int b = 0; // item to pick; for typing, 1 to replace the text
    QString text = {};
};

QString describe(const Action &action)
{
    switch (action.kind) {
    case Kind::Key:
        return QStringLiteral("key %1").arg(QKeySequence(action.a).toString());
    case Kind::PickWithMouse:
        return QStringLiteral("pick item %1 of ComboBox%2 with the mouse")
            .arg(action.b)
            .arg(action.a);
    case Kind::ClickSpinButton:
        return action.a ? QStringLiteral("click the up button")
                        : QStringLiteral("click the down button");
    case Kind::TypeIntoSpin:
        return QStringLiteral("click into the band count, %1type \"%2\"")
            .arg(action.b ? QStringLiteral("clear it, ") : QString(), action.text);
    case Kind::Tab:
        return QStringLiteral("Tab");
    case Kind::Backtab:
        return QStringLiteral("Shift+Tab");
    case Kind::SwitchLocale:
        return QStringLiteral("switch the locale to %1").arg(Locales[action.a].lang);
    }
    return {};
}

// How many items list 1 to 5 holds.
int itemCount(int list)
{
    return int(list <= 3 ? DigitColors.size()
            : list == 4  ? MultiplierColors.size()
                         : ToleranceColors.size());
}

Action randomAction(QRandomGenerator &random)
{
    static const int keys[] = { Qt::Key_Up, Qt::Key_Down, Qt::Key_Home, Qt::Key_End };
    static const QString typable = QStringLiteral("0123456789345+-x .");
    switch (random.bounded(20)) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
        return { Kind::Key, keys[random.bounded(4)] };
    case 6:
    case 7:
    case 8:
    case 9: {
        const int list = 1 + random.bounded(5);
        return { Kind::PickWithMouse, list, int(random.bounded(itemCount(list))) };
    }
    case 10:
    case 11:
    case 12:
        return { Kind::ClickSpinButton, int(random.bounded(2)) };
    case 13:
    case 14: {
        QString text = {};
        for (int i = random.bounded(4); i > 0; --i)
            text += typable[random.bounded(typable.size())];
        return { Kind::TypeIntoSpin, 0, int(random.bounded(2)), text };
    }
    case 15:
    case 16:
        return { Kind::Tab };
    case 17:
    case 18:
        return { Kind::Backtab };
    default:
        return { Kind::SwitchLocale, int(random.bounded(int(std::size(Locales)))) };
    }
}

// What the window should hold, worked out without looking at it.
struct Model
{
    enum Focus { List1 = 1, List2, List3, List4, List5, Spin };

    std::array<int, 6> index {}; // per list number; [0] unused
    QString spinText = QStringLiteral("5");
    int focus = List1;
    QString separator;
    QString line; // as last written: a locale switch alone does not rewrite it
    TBandSelection drawn; // what the picture was last painted from

    int value() const
    {
        bool ok = false;
        const int v = spinText.toInt(&ok);
        return ok ? v : 3;
    }
    bool shown(int list) const
    {
        return list == 3 ? value() >= 5 : list == 5 ? value() >= 4 : true;
    }
    TBandSelection selection() const
    {
        return { value(), index[1], index[2], index[3], index[4], index[5], shown(3), shown(5) };
    }
    void update()
    {
        drawn = selection();
        line = QString::fromStdString(ReadResistance(drawn, separator.toStdString()));
    }

    // Tab order: the shown lists top to bottom, then the band count, and round again.
    int nextFocus(int from, int direction) const
    {
        int f = from;
        do
            f = (f - 1 + direction + 6) % 6 + 1;
        while (f != Spin && !shown(f));
        return f;
    }
    void setSpinText(const QString &text)
    {
        if (text == spinText)
            return;
        spinText = text;
        update();
        if (focus != Spin && !shown(focus)) // Qt passes the focus on from a list it hides
            focus = nextFocus(focus, 1);
    }
    void setIndex(int list, int i)
    {
        if (index[std::size_t(list)] == i)
            return;
        index[std::size_t(list)] = i;
        update();
    }
    void moveFocus(int to)
    {
        if (focus == Spin && to != Spin) // leaving the band count settles its value
            setSpinText(QString::number(std::clamp(value(), 3, 5)));
        focus = to;
    }
    void step(int by) { setSpinText(QString::number(std::clamp(value() + by, 3, 5))); }
    void type(const QString &text, bool replace)
    {
        static const QRegularExpression accepted(QStringLiteral("^[+-]?[0-9]{0,9}$"));
        if (replace)
            setSpinText(QString());
        for (const QChar c : text)
            if (accepted.match(spinText + c).hasMatch())
                setSpinText(spinText + c);
    }
    void key(int key)
    {
        if (focus == Spin) {
            if (key == Qt::Key_Up || key == Qt::Key_Down)
                step(key == Qt::Key_Up ? 1 : -1);
            return;
        }
        const int count = itemCount(focus);
        const int i = index[std::size_t(focus)];
        switch (key) {
        case Qt::Key_Up:
            setIndex(focus, std::max(i - 1, 0));
            break;
        case Qt::Key_Down:
            setIndex(focus, std::min(i + 1, count - 1));
            break;
        case Qt::Key_Home:
            setIndex(focus, 0);
            break;
        case Qt::Key_End:
            setIndex(focus, count - 1);
            break;
        }
    }
};

// The window and the model side by side.
class Run
{
public:
    Run()
    {
        setSessionLocale(Locales[0].lang);
        form = std::make_unique<TMainForm>();
        form->show();
        form->activateWindow();
        if (!QTest::qWaitForWindowActive(form.get()))
            qFatal("the window did not become active");
        model.separator = Locales[0].separator;
        model.update();
        for (int n = 1; n <= 5; ++n)
            lists[n] = form->findChild<QComboBox *>(QStringLiteral("ComboBox%1").arg(n));
        spin = form->findChild<TSpinEdit *>(QStringLiteral("SpinEdit1"));
        label = form->findChild<QLabel *>(QStringLiteral("Label1"));
        image = form->findChild<TImage *>(QStringLiteral("Image1"));
    }

    void perform(const Action &action);
    QString mismatch() const;

private:
    QWidget *widgetFor(int focus) const
    {
        return focus == Model::Spin ? static_cast<QWidget *>(spin->lineEdit())
                                    : lists[std::size_t(focus)];
    }

    std::unique_ptr<TMainForm> form;
    Model model;
    std::array<QComboBox *, 6> lists {};
    TSpinEdit *spin = nullptr;
    QLabel *label = nullptr;
    TImage *image = nullptr;
};

void Run::perform(const Action &action)
{
    QWidget *focused = QApplication::focusWidget();
    switch (action.kind) {
    case Kind::Key:
        QTest::keyClick(focused, Qt::Key(action.a));
        model.key(action.a);
        break;
    case Kind::Tab:
    case Kind::Backtab:
        QTest::keyClick(
            focused, Qt::Key_Tab, action.kind == Kind::Tab ? Qt::NoModifier : Qt::ShiftModifier);
        model.moveFocus(model.nextFocus(model.focus, action.kind == Kind::Tab ? 1 : -1));
        break;
    case Kind::PickWithMouse: {
        QComboBox *list = lists[action.a];
        if (!model.shown(action.a))
            break; // nothing to click
        QTest::mouseClick(list, Qt::LeftButton);
        model.moveFocus(action.a);
        QCoreApplication::processEvents(); // lets the popup accept the pick
        QAbstractItemView *view = list->view();
        const QPoint at = view->visualRect(list->model()->index(action.b, 0)).center();
        QTest::mouseMove(view->viewport(), at);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        model.setIndex(action.a, action.b);
        break;
    }
    case Kind::ClickSpinButton:
        QTest::mouseClick(action.a ? spin->upButton() : spin->downButton(), Qt::LeftButton);
        model.moveFocus(Model::Spin); // the press gives the band count the focus
        model.step(action.a ? 1 : -1);
        break;
    case Kind::TypeIntoSpin: {
        QLineEdit *edit = spin->lineEdit();
        QTest::mouseClick(
            edit, Qt::LeftButton, Qt::NoModifier, QPoint(edit->width() - 3, edit->height() / 2));
        model.moveFocus(Model::Spin);
        QTest::keyClick(edit, Qt::Key_End); // a long text may have scrolled under the click
        if (action.b) {
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(edit, Qt::Key_Backspace);
        }
        QTest::keyClicks(edit, action.text);
        model.type(action.text, action.b);
        break;
    }
    case Kind::SwitchLocale: {
        setSessionLocale(Locales[action.a].lang);
        QEvent change(QEvent::LocaleChange);
        QCoreApplication::sendEvent(form.get(), &change);
        model.separator = Locales[action.a].separator;
        break;
    }
    }
}

QString Run::mismatch() const
{
    if (label->text() != model.line)
        return QStringLiteral("line \"%1\", expected \"%2\"").arg(label->text(), model.line);
    if (spin->lineEdit()->text() != model.spinText)
        return QStringLiteral("band count \"%1\", expected \"%2\"")
            .arg(spin->lineEdit()->text(), model.spinText);
    for (int n = 1; n <= 5; ++n) {
        if (lists[n]->isVisible() != model.shown(n))
            return QStringLiteral("ComboBox%1 visible %2").arg(n).arg(lists[n]->isVisible());
        if (lists[n]->currentIndex() != model.index[std::size_t(n)])
            return QStringLiteral("ComboBox%1 at %2, expected %3")
                .arg(n)
                .arg(lists[n]->currentIndex())
                .arg(model.index[std::size_t(n)]);
    }
    if (QApplication::focusWidget() != widgetFor(model.focus)) {
        const auto name = [](QWidget *w) {
            return !w                       ? QStringLiteral("nothing")
                : w->objectName().isEmpty() ? w->parentWidget()->objectName()
                                            : w->objectName();
        };
        return QStringLiteral("focus on %1, expected %2")
            .arg(name(QApplication::focusWidget()), name(widgetFor(model.focus)));
    }

    // Every pixel across the body's middle row, and each slot top to bottom.
    const TBandSelection &s = model.drawn;
    std::array<std::optional<PaintColor>, 5> bands;
    bands[0] = DigitColors[std::size_t(s.d1)].paint;
    bands[1] = DigitColors[std::size_t(s.d2)].paint;
    if (s.count == 3 || s.count == 4)
        bands[2] = MultiplierColors[std::size_t(s.m)].paint;
    if (s.count == 4)
        bands[3] = ToleranceColors[std::size_t(s.t)].paint;
    if (s.count == 5) {
        bands[2] = DigitColors[std::size_t(s.d3)].paint;
        bands[3] = MultiplierColors[std::size_t(s.m)].paint;
        bands[4] = ToleranceColors[std::size_t(s.t)].paint;
    }
    const QImage &picture = image->surface().image();
    for (int x = 81; x < 219; ++x) {
        const int slot = (x - 85) / 20;
        const bool inSlot = x >= 85 && x < 175 && (x - 85) % 20 < 10;
        const QRgb expected
            = inSlot && bands[std::size_t(slot)] ? rgb(*bands[std::size_t(slot)]) : rgb(BodyColor);
        for (int y : { 54, 55, 108, 160, 161 }) {
            const bool outline = (y == 54 || y == 161) && !(inSlot && bands[std::size_t(slot)]);
            const QRgb want = outline ? qRgb(0, 0, 0) : expected;
            if (picture.pixel(x, y) != want)
                return QStringLiteral("pixel %1,%2 is %3, expected %4")
                    .arg(x)
                    .arg(y)
                    .arg(picture.pixel(x, y), 0, 16)
                    .arg(want, 0, 16);
        }
    }
    return {};
}

// Runs the actions on a fresh window; the index of the first that leaves it wrong, if any.
std::optional<std::pair<int, QString>> replay(const std::vector<Action> &actions)
{
    Run run;
    for (std::size_t i = 0; i < actions.size(); ++i) {
        run.perform(actions[i]);
        if (const QString wrong = run.mismatch(); !wrong.isEmpty())
            return std::make_pair(int(i), wrong);
    }
    return std::nullopt;
}

// Drops chunks of the failing list, halving the chunk each round, while it still fails.
std::vector<Action> shrink(std::vector<Action> actions)
{
    QElapsedTimer clock;
    clock.start();
    for (std::size_t chunk = actions.size() / 2; chunk >= 1 && clock.elapsed() < 120'000;
         chunk /= 2) {
        for (std::size_t start = 0; start < actions.size() && clock.elapsed() < 120'000;) {
            std::vector<Action> fewer(actions.begin(), actions.begin() + std::ptrdiff_t(start));
            fewer.insert(fewer.end(),
                actions.begin() + std::ptrdiff_t(std::min(start + chunk, actions.size())),
                actions.end());
            if (const auto failure = replay(fewer)) {
                fewer.resize(std::size_t(failure->first) + 1);
                actions = fewer;
            } else {
                start += chunk;
            }
        }
    }
    return actions;
}

} // namespace

class TestRandomActions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void windowMatchesModel();

private:
    TestLocales locales;
};

void TestRandomActions::initTestCase()
{
    // A popup ignores the release of the click that opened it for a double-click interval.
    QApplication::setDoubleClickInterval(0);
    const QStringList names { QStringLiteral("ru_RU"), QStringLiteral("de_DE"),
        QStringLiteral("en_US") };
    locales.make(names);
    for (const QString &name : names) {
        if (!locales.has(name + QStringLiteral(".UTF-8")))
            QSKIP(qPrintable(
                QStringLiteral("No locale %1: the test ").arg(name) + TestLocales::Needs));
    }
}

void TestRandomActions::windowMatchesModel()
{
    const int count = qEnvironmentVariableIsSet("RANDOM_ACTIONS")
        ? qEnvironmentVariableIntValue("RANDOM_ACTIONS")
        : 3000;
    const quint32 seed = qEnvironmentVariableIsSet("RANDOM_SEED")
        ? quint32(qEnvironmentVariableIntValue("RANDOM_SEED"))
        : 20261215u;
    QRandomGenerator random(seed);

    std::vector<Action> actions;
    Run run;
    QString wrong = run.mismatch();
    for (int i = 0; i < count && wrong.isEmpty(); ++i) {
        actions.push_back(randomAction(random));
        run.perform(actions.back());
        wrong = run.mismatch();
    }
    if (wrong.isEmpty()) {
        qInfo("seed %u: %d actions, no difference", seed, count);
        return;
    }

    const std::vector<Action> shortest = shrink(actions);
    QString report
        = QStringLiteral("seed %1, after action %2: %3\nshortest failing run found (%4 actions):")
              .arg(seed)
              .arg(actions.size())
              .arg(wrong)
              .arg(shortest.size());
    for (const Action &action : shortest)
        report += QStringLiteral("\n  ") + describe(action);
    if (const auto failure = replay(shortest))
        report += QStringLiteral("\nthen: ") + failure->second;
    QFAIL(qPrintable(report));
}

QTEST_MAIN(TestRandomActions)
#include "tst_randomactions.moc"
