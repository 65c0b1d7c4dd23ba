// Drives the real window with long seeded runs of random user actions, all through Qt events,
// and after every action compares the window with a small model of what it should show.
//   RANDOM_ACTIONS=N      how many actions (default 3000)
//   RANDOM_SEED=S         which run (default fixed, so that a run is reproducible)

#include "colorcode/bandtables.h"
#include "colorcode/resistance.h"
#include "colorcode/valueentry.h"
#include "qt/mainunit.h"
#include "qt/timage.h"
#include "qt/tspinedit.h"

#include "paintpixels.h"
#include "testlocales.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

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
// Every run starts in the first of these, and Action::a indexes the table for a locale switch.
const SessionLocale Locales[]
    = { { "ru_RU.UTF-8", "," }, { "C", "." }, { "de_DE.UTF-8", "," }, { "en_US.UTF-8", "." } };

// describe() and Run::perform() switch over these kinds, so a new kind needs a case in both,
// besides a place in one of the random generators.
enum class Kind {
    Key,
    PickWithMouse,
    ClickSpinButton,
    TypeIntoSpin,
    Tab,
    Backtab,
    SwitchLocale,
    // Typing or pasting a value
    OpenByDoubleClick,
    OpenByF2,
    TypeIntoField,
    FieldKey,
    Paste,
    PasteIntoSpin,
    EditValue, // open the field, type, end with a key: the steps above in one
};

// Holds all that is needed to repeat a step and nothing about the random generator, so that
// replay() can run any part of a recorded list.
struct Action
{
    Kind kind;
    int a = 0; // key, list number, button (1 up, 0 down), locale
    int b = 0; // item to pick; for typing, 1 to replace the text
    QString text = {};
};

// Typing or pasting a value ------------------------------------------------------------------

QString describeValueAction(const Action &action)
{
    switch (action.kind) {
    case Kind::OpenByDoubleClick:
        return QStringLiteral("double-click the line");
    case Kind::OpenByF2:
        return QStringLiteral("F2");
    case Kind::TypeIntoField:
        return QStringLiteral("in the value field, %1type \"%2\"")
            .arg(action.b ? QStringLiteral("clear it, ") : QString(), action.text);
    case Kind::FieldKey:
        return QStringLiteral("key %1").arg(QKeySequence(action.a).toString());
    case Kind::Paste:
        return QStringLiteral("%1Ctrl+V with \"%2\" on the clipboard")
            .arg(action.b ? QStringLiteral("in a text Ctrl+A, ") : QString(), action.text);
    case Kind::PasteIntoSpin:
        return QStringLiteral("click into the band count, %1Ctrl+V with \"%2\" on the clipboard")
            .arg(action.b ? QStringLiteral("Ctrl+A, ") : QString(), action.text);
    case Kind::EditValue:
        return QStringLiteral("%1, type \"%2\", %3")
            .arg(action.b ? QStringLiteral("F2") : QStringLiteral("double-click the line"),
                action.text, QKeySequence(action.a).toString());
    // The remaining kinds are worded by describe() itself.
    default:
        return {};
    }
}

QString pick(QRandomGenerator &random, std::initializer_list<const char *> texts)
{
    // Each entry is equally likely, so an entry listed twice comes up twice as often. The list
    // must not be empty.
    return QString::fromUtf8(texts.begin()[random.bounded(int(texts.size()))]);
}

// A number of one to four significant digits, with either separator somewhere or none.
QString randomNumber(QRandomGenerator &random)
{
    // The first digit is 1 to 9, so the number never starts with a needless zero; up to three more
    // digits follow.
    QString digits = QString::number(1 + random.bounded(9));
    for (int i = random.bounded(4); i > 0; --i)
        digits += QChar(u'0' + random.bounded(10));
    // For "47" the draw is 0 to 3: 0 gives "0,47", 1 gives "4,7", and 2 and 3 both leave "47"
    // whole.
    const int point = random.bounded(digits.size() + 2); // past the end: none
    if (point == 0)
        return QStringLiteral("0") + pick(random, { ",", "." }) + digits;
    if (point < digits.size())
        digits.insert(point, pick(random, { ",", "." }));
    return digits;
}

QString randomTolerance(QRandomGenerator &random)
{
    // Three of the 24 entries are empty, so a value sometimes comes without a tolerance. The last
    // three are forms a user might try in place of the usual ones.
    return pick(random,
        { "", "", "", " ±5%", "±1%", " ±0,5%", "±0.25%", " 2%", "10 %", "±20%", " ±0,05%", "J",
            " K", "F", "G", "D", "C", "B", "A", "M", " М", "±3%", "+-1%", "+/-2%" });
}

// What a user might type or paste: mostly values the window takes, some that need another
// band count, some it refuses.
QString randomValueText(QRandomGenerator &random)
{
    // The number of cases sets the weight: three draws in ten give a complete line, two a letter
    // code, three a number put together from parts, and one each the last two kinds.
    switch (random.bounded(10)) {
    case 0:
    case 1:
    case 2: { // the program's own line for some selection, with either separator
        TBandSelection s;
        s.count = 3 + random.bounded(3);
        s.d1 = random.bounded(int(DigitColors.size()));
        s.d2 = random.bounded(int(DigitColors.size()));
        s.d3 = random.bounded(int(DigitColors.size()));
        s.m = random.bounded(int(MultiplierColors.size()));
        s.t = random.bounded(int(ToleranceColors.size()));
        // The flags follow from the count in the same way as in Model::selection(), so the line is
        // one the window itself could show.
        s.thirdDigitShown = s.count == 5;
        s.toleranceShown = s.count >= 4;
        // The separator is drawn without regard to the session's locale, so a line with the other
        // locale's separator is entered too.
        QString line = QString::fromStdString(ReadResistance(s, random.bounded(2) ? "," : "."));
        if (random.bounded(4) == 0)
            line.remove(QLatin1Char(' '));
        return line;
    }
    case 3:
    case 4: { // IEC 60062's letter in place of the separator
        // With "47" and the letter K, the position gives "K47", "4K7" or "47K".
        QString code = QString::number(random.bounded(100));
        const int at = random.bounded(code.size() + 1);
        code.insert(at, pick(random, { "R", "K", "M", "G", "к", "М", "Е", "r", "k" }));
        // The code has grown by one, so this is true when the letter went to the end. Half of
        // those get a digit after it: "47K" becomes "47K3".
        if (at == code.size() - 1 && random.bounded(2))
            code += QChar(u'0' + random.bounded(10));
        return code + randomTolerance(random);
    }
    case 5:
    case 6:
    case 7: // a number, a prefix, a unit and a tolerance, each perhaps left out
        // The gap may also be a no-break space or a thin space, and the prefixes and units come in
        // Latin and Cyrillic letters.
        return randomNumber(random) + pick(random, { "", "", " ", "\u00a0", "\u2009" })
            + pick(random, { "", "", "k", "к", "K", "M", "М", "G", "Г", "R", "m", "T" })
            + pick(random, { "", "", "Ом", " Ом", "Ω", "ohm", " Ohms", "OM" })
            + randomTolerance(random);
    case 8: // refused, or on the edge of it
        return pick(random,
            { "", " ", "1234", "0,001", "0.01", "0,01 Ом", "±3%", "5%", "2 ТОм", "999 ГОм", "1000G",
                "4,7m", "4,7 мОм", "abc", "4,7,5", "4..7", "-47", "1e3", "4K7K7", "4", "3", "5",
                "+4", "12", "47 20%", "472 20%", "0", "0 Ом", "1,05k", "9,99" });
    default: { // anything at all
        static const QString any
            = QStringLiteral("0123456789,.kKкМMGГRΩОмOhm ±%+-/JFDCBAWx#()\u00a0\u2009");
        QString text;
        for (int i = random.bounded(10); i > 0; --i)
            text += any[random.bounded(int(any.size()))];
        return text;
    }
    }
}

Action randomValueAction(QRandomGenerator &random)
{
    // Return is listed three times, so half of the edits end with it; Enter, Escape and Tab share
    // the rest evenly.
    static const int endKeys[] = { Qt::Key_Return, Qt::Key_Return, Qt::Key_Return, Qt::Key_Enter,
        Qt::Key_Escape, Qt::Key_Tab };
    // Single steps seldom happen to follow one another in a useful order, so six draws in 16 fall
    // to the default, which opens, types and ends in one action.
    switch (random.bounded(16)) {
    case 0:
        return { Kind::OpenByDoubleClick };
    case 1:
        return { Kind::OpenByF2 };
    case 2:
    case 3:
        // One time in three the field is cleared first; otherwise the text goes over the selection
        // or in at the cursor.
        return { Kind::TypeIntoField, 0, int(random.bounded(3) == 0), randomValueText(random) };
    case 4:
    case 5:
        return { Kind::FieldKey, random.bounded(4) == 0 ? Qt::Key_Enter : Qt::Key_Return };
    case 6:
        return { Kind::FieldKey, Qt::Key_Escape };
    case 7:
    case 8:
        return { Kind::Paste, 0, int(random.bounded(3) == 0), randomValueText(random) };
    case 9:
        return { Kind::PasteIntoSpin, 0, int(random.bounded(2)), randomValueText(random) };
    default:
        return { Kind::EditValue, endKeys[random.bounded(int(std::size(endKeys)))],
            int(random.bounded(2)), randomValueText(random) };
    }
}

// ---------------------------------------------------------------------------------------------

QString describe(const Action &action)
{
    // Has no default, so that a compiler can warn when a new kind is not handled.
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
    case Kind::OpenByDoubleClick:
    case Kind::OpenByF2:
    case Kind::TypeIntoField:
    case Kind::FieldKey:
    case Kind::Paste:
    case Kind::PasteIntoSpin:
    case Kind::EditValue:
        return describeValueAction(action);
    }
    return {};
}

// How many items list 1 to 5 holds.
int itemCount(int list)
{
    // Any number above 4 counts as the tolerance list, so callers must pass a list number and not
    // Model::Spin or Model::Field.
    return int(list <= 3 ? DigitColors.size()
            : list == 4  ? MultiplierColors.size()
                         : ToleranceColors.size());
}

// The order and number of draws here and in the helpers decide what a seed means: any change to
// them makes an old seed give a different run.
Action randomAction(QRandomGenerator &random)
{
    static const int keys[] = { Qt::Key_Up, Qt::Key_Down, Qt::Key_Home, Qt::Key_End };
    // The digits 3, 4 and 5 appear twice because they are the valid band counts. The signs, the
    // letter, the space and the dot are there for the validator to judge.
    static const QString typable = QStringLiteral("0123456789345+-x .");
    // One action in three is about entering a value; the 20 cases below share out the others.
    if (random.bounded(3) == 0)
        return randomValueAction(random);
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
    // The values 1 to 5 are also list numbers and index the arrays directly. nextFocus() needs
    // Spin to follow them as 6, and Field to stay outside that ring.
    enum Focus { List1 = 1, List2, List3, List4, List5, Spin, Field };

    std::array<int, 6> index {}; // per list number; [0] unused
    QString spinText = QStringLiteral("5");
    int focus = List1;
    QString separator;
    QString line; // as last written: a locale switch alone does not rewrite it
    TBandSelection drawn; // what the picture was last painted from

    // Text that is no number, such as an empty one or a lone sign, counts as 3. The result is not
    // limited to 3 to 5: while "12" is being typed it is 12.
    int value() const
    {
        bool ok = false;
        const int v = spinText.toInt(&ok);
        return ok ? v : 3;
    }
    bool shown(int list) const
    {
        // A half-typed 12 shows both optional lists, and 4 shows the tolerance without the third
        // digit. Every other control, Field included, counts as shown.
        return list == 3 ? value() >= 5 : list == 5 ? value() >= 4 : true;
    }
    TBandSelection selection() const
    {
        TBandSelection selection;
        selection.count = value();
        selection.d1 = index[1];
        selection.d2 = index[2];
        selection.d3 = index[3];
        selection.m = index[4];
        selection.t = index[5];
        selection.thirdDigitShown = shown(3);
        selection.toleranceShown = shown(5);
        return selection;
    }
    // Run after each change to a list or the band count. The line picks up the current separator
    // here, so after a locale switch it keeps the old one until the next change.
    void update()
    {
        drawn = selection();
        line = QString::fromStdString(ReadResistance(drawn, separator.toStdString()));
    }

    // Tab order: the shown lists top to bottom, then the band count, and round again.
    int nextFocus(int from, int direction) const
    {
        // Going forward from the field is like going forward from the band count, which leads to
        // the first list.
        if (from == Field) // the value field comes last, after the band count
            return direction > 0 ? nextFocus(Spin, 1) : Spin;
        int f = from;
        do
            f = (f - 1 + direction + 6) % 6 + 1;
        while (f != Spin && !shown(f));
        return f;
    }
    // A text replaced by the same text is still a change to the spin edit.
    void setSpinText(const QString &text, bool evenIfSame = false)
    {
        if (text == spinText && !evenIfSame)
            return;
        spinText = text;
        update();
        // This happens when a value pasted over a list lowers the count: from list 5 with three
        // bands the focus goes to the band count. An open field keeps it, as shown() is true for
        // Field.
        if (focus != Spin && !shown(focus)) // Qt passes the focus on from a list it hides
            focus = nextFocus(focus, 1);
    }
    void setIndex(int list, int i)
    {
        // Choosing the current item again is no change, so the line is not rewritten and keeps its
        // separator.
        if (index[std::size_t(list)] == i)
            return;
        index[std::size_t(list)] = i;
        update();
    }
    void moveFocus(int to)
    {
        // Settles "12" to 5, an empty text to 3 and "+4" to "4". This hides or shows no list,
        // since counts below 3 act like 3 and those above 5 like 5, so a target chosen beforehand
        // is still valid.
        if (focus == Spin && to != Spin) // leaving the band count settles its value
            setSpinText(QString::number(std::clamp(value(), 3, 5)));
        if (focus == Field && to != Field) // leaving the value field gives it up
            fieldOpen = false;
        focus = to;
    }
    // The limit applies after the step: from "12" down gives 5, and from an empty text, which
    // counts as 3, up gives 4.
    void step(int by) { setSpinText(QString::number(std::clamp(value() + by, 3, 5))); }
    void type(const QString &text, bool replace)
    {
        // Nine digits at most, so the text cannot overflow an int in value().
        static const QRegularExpression accepted(QStringLiteral("^[+-]?[0-9]{0,9}$"));
        // Clearing is a change of its own: for a moment the count is 3 and the optional lists are
        // hidden.
        if (replace)
            setSpinText(QString());
        // Each accepted character is a separate change, and a refused one is dropped while the
        // rest goes on: "4x5" ends as "45". Characters are added at the end, so the cursor must be
        // there.
        for (const QChar c : text)
            if (accepted.match(spinText + c).hasMatch())
                setSpinText(spinText + c);
    }
    void key(int key)
    {
        if (focus == Field) {
            fieldKey(key);
            return;
        }
        // Home and End move the cursor in the text and leave the count alone.
        if (focus == Spin) {
            if (key == Qt::Key_Up || key == Qt::Key_Down)
                step(key == Qt::Key_Up ? 1 : -1);
            return;
        }
        const int count = itemCount(focus);
        const int i = index[std::size_t(focus)];
        switch (key) {
        case Qt::Key_Up:
            // The lists do not wrap: Up on the first item and Down on the last one change nothing.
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

    // Typing or pasting a value ----------------------------------------------------------------

    bool fieldOpen = false;
    QString fieldText;
    int fieldCursor = 0;
    bool fieldAllSelected = false;
    int focusBeforeField = List1;
    QString message; // what the last entry should say beside the line; empty: nothing to say
    int entered = 0; // values taken and refused, for the run's summary
    int refused = 0;

    void openField()
    {
        if (fieldOpen)
            return;
        fieldText = line; // as shown when asked, before the band count may settle
        fieldCursor = int(fieldText.size());
        fieldAllSelected = true;
        fieldOpen = true;
        // Must be saved before moveFocus() overwrites it, as closeField() returns there.
        focusBeforeField = focus;
        moveFocus(Field);
    }
    void insertIntoField(const QString &text)
    {
        // New text replaces a full selection, even when it is empty, which is how pasting nothing
        // deletes the text.
        if (fieldAllSelected) {
            fieldText.clear();
            fieldCursor = 0;
            fieldAllSelected = false;
        }
        fieldText.insert(fieldCursor, text);
        fieldCursor += int(text.size());
    }
    void typeIntoField(const QString &text, bool clearFirst)
    {
        // Matches Ctrl+A and Backspace in the window, after which an empty text may still be
        // typed.
        if (clearFirst) {
            fieldText.clear();
            fieldCursor = 0;
            fieldAllSelected = false;
        }
        if (!text.isEmpty()) // typing nothing leaves the selection; pasting nothing deletes it
            insertIntoField(text);
    }
    void fieldKey(int key)
    {
        // Both keys drop the selection, so the next text is inserted at that end and no longer
        // replaces what is there.
        if (key == Qt::Key_Home || key == Qt::Key_End) {
            fieldCursor = key == Qt::Key_Home ? 0 : int(fieldText.size());
            fieldAllSelected = false;
        }
    }
    // Escape, or a value taken: the focus goes back where it was, or to the first list if that
    // control is hidden now.
    void closeField()
    {
        // If list 5 had the focus and the value taken has three bands, the focus goes to list 1.
        // moveFocus() also marks the field closed.
        moveFocus(shown(focusBeforeField) ? focusBeforeField : nextFocus(Field, 1));
    }
    bool enterValue(const QString &text)
    {
        // Calls the same EnterValue() as the rules it models, with the model's own selection and
        // separator. What is compared is therefore what the window does with the answer, not how a
        // text is read.
        const ValueEntry entry
            = EnterValue(text.toStdString(), selection(), separator.toStdString());
        message = QString::fromStdString(entry.message);
        ++(entry.accepted ? entered : refused);
        // A refused value leaves the selection and the focus as they were; the message remains to
        // be checked.
        if (!entry.accepted)
            return false;
        const TBandSelection &s = entry.selection;
        // Goes through the usual setters, so entering the value already shown changes nothing and
        // does not rewrite the line.
        setSpinText(QString::number(s.count));
        for (const auto &[list, i] : { std::pair(1, s.d1), std::pair(2, s.d2), std::pair(3, s.d3),
                 std::pair(4, s.m), std::pair(5, s.t) })
            setIndex(list, i);
        return true;
    }
    void fieldEnter()
    {
        // After a refusal the field stays open with its text, ready to be corrected.
        if (enterValue(fieldText))
            closeField();
    }
    // Ctrl+V: the value field and the band count paste into their text, the rest of the window
    // takes the value.
    void paste(const QString &clip, bool replace)
    {
        static const QRegularExpression accepted(QStringLiteral("^[+-]?[0-9]{0,9}$"));
        if (focus == Field) {
            // Stands for Ctrl+A before the paste.
            if (replace)
                fieldAllSelected = true;
            insertIntoField(clip);
        } else if (focus == Spin) {
            // An empty clipboard changes the text just when there is a selection for it to delete.
            const bool replaces = !clip.isEmpty() || (replace && !spinText.isEmpty());
            // The clipboard goes in at the end: "5" with "12" becomes "512", whereas "5" with
            // "4,7" is refused and stays "5".
            const QString text = (replace ? QString() : spinText) + clip;
            if (replaces && accepted.match(text).hasMatch()) // the validator takes all or nothing
                setSpinText(text, true);
        } else {
            // Nothing needs closing here, so the result is not used; the focus moves on just when
            // its list gets hidden.
            enterValue(clip);
        }
    }
};

// The window and the model side by side.
class Run
{
public:
    Run()
    {
        // Set before the form is created, so that the window's first line and the model's use the
        // same separator.
        setSessionLocale(Locales[0].lang);
        form = std::make_unique<TMainForm>();
        form->show();
        form->activateWindow();
        // Without an active window there is no focus widget to send the keys to.
        if (!QTest::qWaitForWindowActive(form.get()))
            qFatal("the window did not become active");
        model.separator = Locales[0].separator;
        model.update();
        // Element 0 stays null, so that a list number can be used as the index.
        for (int n = 1; n <= 5; ++n)
            lists[n] = form->findChild<QComboBox *>(QStringLiteral("ComboBox%1").arg(n));
        spin = form->findChild<TSpinEdit *>(QStringLiteral("SpinEdit1"));
        label = form->findChild<QLabel *>(QStringLiteral("Label1"));
        image = form->findChild<TImage *>(QStringLiteral("Image1"));
        field = form->findChild<QLineEdit *>(QStringLiteral("LineEdit"));
    }

    void perform(const Action &action);
    QString mismatch() const;
    const Model &expected() const { return model; }

private:
    QWidget *widgetFor(int focus) const
    {
        // The focus of the band count rests on the line edit inside the spin edit, not on the spin
        // edit.
        return focus == Model::Spin ? static_cast<QWidget *>(spin->lineEdit())
            : focus == Model::Field ? static_cast<QWidget *>(field)
                                    : lists[std::size_t(focus)];
    }
    void performValueAction(const Action &action);
    QString valueEntryMismatch() const;

    std::unique_ptr<TMainForm> form;
    Model model;
    std::array<QComboBox *, 6> lists {};
    TSpinEdit *spin = nullptr;
    QLabel *label = nullptr;
    TImage *image = nullptr;
    QLineEdit *field = nullptr;
};

void Run::perform(const Action &action)
{
    // Takes the widget Qt really has in focus. mismatch() has compared it with the model after the
    // previous action, so both sides receive the same key.
    QWidget *focused = QApplication::focusWidget();
    // A message is expected for one action alone; left in place, it would be demanded after the
    // next one too.
    model.message.clear();
    switch (action.kind) {
    case Kind::Key:
        QTest::keyClick(focused, Qt::Key(action.a));
        model.key(action.a);
        break;
    case Kind::Tab:
    case Kind::Backtab:
        QTest::keyClick(
            focused, Qt::Key_Tab, action.kind == Kind::Tab ? Qt::NoModifier : Qt::ShiftModifier);
        // The target is worked out from the state before the move; leaving the band count or the
        // field then takes effect inside moveFocus().
        model.moveFocus(model.nextFocus(model.focus, action.kind == Kind::Tab ? 1 : -1));
        break;
    case Kind::PickWithMouse: {
        QComboBox *list = lists[action.a];
        // Checked before the click: the window and the model both stay as they are, which lets a
        // shortened list contain picks that no longer apply.
        if (!model.shown(action.a))
            break; // nothing to click
        QTest::mouseClick(list, Qt::LeftButton);
        model.moveFocus(action.a);
        QCoreApplication::processEvents(); // lets the popup accept the pick
        QAbstractItemView *view = list->view();
        // The popup is open by now, so the item's rectangle is its real place in the view. The
        // centre avoids the borders with its neighbours.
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
        // Clicks near the right end, where the text normally leaves the cursor behind its last
        // character.
        QTest::mouseClick(
            edit, Qt::LeftButton, Qt::NoModifier, QPoint(edit->width() - 3, edit->height() / 2));
        model.moveFocus(Model::Spin);
        QTest::keyClick(edit, Qt::Key_End); // a long text may have scrolled under the click
        if (action.b) {
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(edit, Qt::Key_Backspace);
        }
        // The characters randomAction() draws for the band count are all ASCII, so keyClicks() can
        // send them.
        QTest::keyClicks(edit, action.text);
        model.type(action.text, action.b);
        break;
    }
    case Kind::SwitchLocale: {
        setSessionLocale(Locales[action.a].lang);
        QEvent change(QEvent::LocaleChange);
        // Changing the locale of the process does not notify the window; the event does. The model
        // changes its separator alone, because the line is not expected to be rewritten yet.
        QCoreApplication::sendEvent(form.get(), &change);
        model.separator = Locales[action.a].separator;
        break;
    }
    case Kind::OpenByDoubleClick:
    case Kind::OpenByF2:
    case Kind::TypeIntoField:
    case Kind::FieldKey:
    case Kind::Paste:
    case Kind::PasteIntoSpin:
    case Kind::EditValue:
        performValueAction(action);
        break;
    }
}

// QTest::keyClicks takes ASCII only.
void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(
            QTest::Click, widget, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
}

void Run::performValueAction(const Action &action)
{
    QWidget *focused = QApplication::focusWidget();
    switch (action.kind) {
    case Kind::OpenByDoubleClick:
        if (model.fieldOpen)
            break; // the line is hidden under the field
        QTest::mouseDClick(label, Qt::LeftButton);
        model.openField();
        break;
    case Kind::OpenByF2:
        // Also pressed while the field is open; openField() then returns at once, so the window
        // must change nothing either.
        QTest::keyClick(focused, Qt::Key_F2);
        model.openField();
        break;
    case Kind::TypeIntoField:
        if (!model.fieldOpen)
            break; // a list would search its items for the letters
        if (action.b) {
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(field, Qt::Key_Backspace);
        }
        typeText(field, action.text);
        model.typeIntoField(action.text, action.b);
        break;
    case Kind::FieldKey:
        // Sent even with no field open: Return or Escape on a list or in the band count is
        // expected to change nothing.
        QTest::keyClick(focused, Qt::Key(action.a));
        if (model.focus == Model::Field)
            action.a == Qt::Key_Escape ? model.closeField() : model.fieldEnter();
        break;
    case Kind::PasteIntoSpin: {
        QLineEdit *edit = spin->lineEdit();
        QTest::mouseClick(
            edit, Qt::LeftButton, Qt::NoModifier, QPoint(edit->width() - 3, edit->height() / 2));
        model.moveFocus(Model::Spin);
        // The widget was looked up before the click moved the focus, so the shared paste code
        // below needs the new one.
        focused = edit;
        [[fallthrough]];
    }
    case Kind::Paste:
        QGuiApplication::clipboard()->setText(action.text);
        if (model.focus == Model::Spin)
            QTest::keyClick(focused, Qt::Key_End); // the cursor may be anywhere in its text
        // Skipped on a list, which has no text to select. Model::paste() ignores the flag there as
        // well.
        if (action.b && (model.focus == Model::Spin || model.focus == Model::Field))
            QTest::keyClick(focused, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(focused, Qt::Key_V, Qt::ControlModifier);
        model.paste(action.text, action.b);
        break;
    case Kind::EditValue:
        // Built from the single steps, so the window and the model advance together through each
        // of them.
        performValueAction({ action.b ? Kind::OpenByF2 : Kind::OpenByDoubleClick });
        // Opening has selected the whole line, so the text replaces it. In a field that was
        // already open it may go in at the cursor instead.
        performValueAction({ Kind::TypeIntoField, 0, 0, action.text });
        if (action.a == Qt::Key_Tab) {
            QTest::keyClick(field, Qt::Key_Tab);
            // Tab gives up the typed value without entering it and goes on to the first list.
            model.moveFocus(model.nextFocus(model.focus, 1));
        } else {
            performValueAction({ Kind::FieldKey, action.a });
        }
        break;
    default:
        break;
    }
}

// Reports the first difference found and returns an empty string when there is none. The texts are
// compared before the pixels, so the report names the plainest symptom.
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
    if (const QString wrong = valueEntryMismatch(); !wrong.isEmpty())
        return wrong;

    // Every pixel across the body's middle row, and each slot top to bottom.
    const TBandSelection &s = model.drawn;
    SlotColors bands;
    bands[0] = DigitColors[std::size_t(s.d1)].paint;
    bands[1] = DigitColors[std::size_t(s.d2)].paint;
    // Any other count leaves the slots after the two digits empty, as when 12 is half typed. The
    // multiplier takes the third slot with three or four bands and the fourth with five.
    if (s.count == 3 || s.count == 4)
        bands[2] = MultiplierColors[std::size_t(s.m)].paint;
    if (s.count == 4)
        bands[3] = ToleranceColors[std::size_t(s.t)].paint;
    if (s.count == 5) {
        bands[2] = DigitColors[std::size_t(s.d3)].paint;
        bands[3] = MultiplierColors[std::size_t(s.m)].paint;
        bands[4] = ToleranceColors[std::size_t(s.t)].paint;
    }
    const QImage picture = image->image();
    // Keeps between the body's ends: column 219 is its black right edge.
    for (int x = 81; x < 219; ++x) {
        // A negative slot means a gap between bands, where the body color is expected.
        const int slot = slotAt(x);
        const std::optional<PaintColor> band = slot < 0 ? std::nullopt : bands[std::size_t(slot)];
        const QRgb expected = band ? rgb(*band) : rgb(BodyColor);
        // Takes both outline rows, the rows just inside them and one near the middle. A band runs
        // over the outline, so black is expected on the outer rows in the gaps alone.
        for (int y : { BodyTopRow, BodyTopRow + 1, 108, BodyBottomRow - 1, BodyBottomRow }) {
            const bool outline = (y == BodyTopRow || y == BodyBottomRow) && !band;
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

QString Run::valueEntryMismatch() const
{
    // Exactly one of the field and the line may be visible, so both are checked.
    if (field->isVisible() != model.fieldOpen || label->isVisible() == model.fieldOpen)
        return QStringLiteral("value field %1, line %2, expected the %3 shown")
            .arg(field->isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden"),
                label->isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden"),
                model.fieldOpen ? QStringLiteral("field") : QStringLiteral("line"));
    if (model.fieldOpen && field->text() != model.fieldText)
        return QStringLiteral("value field holds \"%1\", expected \"%2\"")
            .arg(field->text(), model.fieldText);
    // With no message expected the tooltip is not looked at, as an earlier one may still be
    // showing.
    if (!model.message.isEmpty() && QToolTip::text() != model.message)
        return QStringLiteral("message \"%1\", expected \"%2\"")
            .arg(QToolTip::text(), model.message);
    return {};
}

// Runs the actions on a fresh window; the index of the first that leaves it wrong, if any.
std::optional<std::pair<int, QString>> replay(const std::vector<Action> &actions)
{
    // A new window and a new model, so the outcome depends on the given actions and not on an
    // earlier replay.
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
    // Eight actions are tried in chunks of 4, 2 and 1; then the chunk becomes 0 and the loop ends.
    // A list of one action is returned as it is. The two minutes are checked between replays, so
    // the last one may run past them.
    for (std::size_t chunk = actions.size() / 2; chunk >= 1 && clock.elapsed() < 120'000;
         chunk /= 2) {
        for (std::size_t start = 0; start < actions.size() && clock.elapsed() < 120'000;) {
            // Copies the list without the actions from start up to start + chunk.
            std::vector<Action> fewer(actions.begin(), actions.begin() + std::ptrdiff_t(start));
            fewer.insert(fewer.end(),
                actions.begin() + std::ptrdiff_t(std::min(start + chunk, actions.size())),
                actions.end());
            // Any difference counts, not just the one first seen, so the shortened run may fail in
            // another way.
            if (const auto failure = replay(fewer)) {
                // Drops what came after the failing action. start stays put, because the next
                // chunk has moved into the gap.
                fewer.resize(std::size_t(failure->first) + 1);
                actions = fewer;
            } else {
                // These actions are needed for the failure, so they stay and the next chunk is
                // tried.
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
    // The C locale is not listed, since every system has it.
    const QStringList names { QStringLiteral("ru_RU"), QStringLiteral("de_DE"),
        QStringLiteral("en_US") };
    locales.make(names);
    for (const QString &name : names) {
        // A skip in initTestCase() skips the whole test, which cannot switch locales without them.
        if (!locales.has(name + QStringLiteral(".UTF-8")))
            QSKIP(qPrintable(
                QStringLiteral("No locale %1: the test ").arg(name) + TestLocales::Needs));
    }
}

void TestRandomActions::windowMatchesModel()
{
    // A value that is not a number reads as 0, and then just the fresh window is compared.
    const int count = qEnvironmentVariableIsSet("RANDOM_ACTIONS")
        ? qEnvironmentVariableIntValue("RANDOM_ACTIONS")
        : 3000;
    const quint32 seed = qEnvironmentVariableIsSet("RANDOM_SEED")
        ? quint32(qEnvironmentVariableIntValue("RANDOM_SEED"))
        : 20261215u;
    QRandomGenerator random(seed);

    std::vector<Action> actions;
    Run run;
    // The window is compared before any action, so a wrong start is reported as "after action 0".
    QString wrong = run.mismatch();
    for (int i = 0; i < count && wrong.isEmpty(); ++i) {
        // Recorded before it is performed, so the failing action is the last one in the list.
        actions.push_back(randomAction(random));
        run.perform(actions.back());
        wrong = run.mismatch();
    }
    if (wrong.isEmpty()) {
        qInfo("seed %u: %d actions, no difference (%d values taken, %d refused)", seed, count,
            run.expected().entered, run.expected().refused);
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
    // Replayed once more to get the shortened run's own difference, which may not be the one
    // reported at the top.
    if (const auto failure = replay(shortest))
        report += QStringLiteral("\nthen: ") + failure->second;
    QFAIL(qPrintable(report));
}

// Creates a QApplication, which the widgets, the focus and the clipboard need.
QTEST_MAIN(TestRandomActions)
#include "tst_randomactions.moc"
