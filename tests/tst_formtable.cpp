// The form table the Windows window is built from, against the form as uic builds it from the
// same mainunit.ui: every control in the table is the control Qt made, of the same kind, in the
// same place, with the same texts and items.

#include "form/listitems.h"
#include "form/mainunit_form.h"
#include "qt/mainunit.h"
#include "qt/timage.h"
#include "qt/tspinedit.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QTest>

class TestFormTable : public QObject
{
    Q_OBJECT

private slots:
    void windowMatches();
    void everyControlIsInTheTable();
    void controlsMatch_data();
    void controlsMatch();
    void tabOrderFollowsTheForm();
};

void TestFormTable::windowMatches()
{
    TMainForm form;
    QCOMPARE(QString::fromUtf8(MainFormWindow.title), form.windowTitle());
    QCOMPARE(QSize(MainFormWindow.clientWidth, MainFormWindow.clientHeight), form.size());
    QCOMPARE(QPoint(MainFormWindow.left, MainFormWindow.top), form.pos());
}

void TestFormTable::everyControlIsInTheTable()
{
    // The form's controls are named by kind and number; the window adds helpers of its own.
    const QRegularExpression formName(QStringLiteral("^[A-Za-z]+[0-9]+$"));
    TMainForm form;
    QStringList made;
    for (const QWidget *w : form.findChildren<QWidget *>(formName, Qt::FindDirectChildrenOnly))
        made << w->objectName();
    for (const QObject *panel : form.findChildren<QFrame *>(QRegularExpression("^Panel")))
        for (const QWidget *w :
            panel->findChildren<QWidget *>(formName, Qt::FindDirectChildrenOnly))
            made << w->objectName();
    QStringList listed;
    for (const FormControl &c : MainFormControls)
        listed << QString::fromLatin1(c.name);
    made.sort();
    listed.sort();
    QCOMPARE(listed, made);
}

void TestFormTable::controlsMatch_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < int(std::size(MainFormControls)); ++i)
        QTest::newRow(MainFormControls[i].name) << i;
}

void TestFormTable::controlsMatch()
{
    QFETCH(int, index);
    const FormControl &c = MainFormControls[index];
    TMainForm form;
    const auto *w = form.findChild<QWidget *>(QString::fromLatin1(c.name));
    QVERIFY(w);

    const QString parent
        = c.parent < 0 ? form.objectName() : QString::fromLatin1(MainFormControls[c.parent].name);
    QCOMPARE(w->parentWidget()->objectName(), parent);
    if (c.kind != ControlKind::Label) // the result line sizes itself to its text
        QCOMPARE(w->geometry(), QRect(c.left, c.top, c.width, c.height));
    else
        QCOMPARE(w->pos(), QPoint(c.left, c.top));
    QCOMPARE(QString::fromUtf8(c.accessibleName), w->accessibleName());
    if (c.kind != ControlKind::Label) // the line's description is the line itself
        QCOMPARE(QString::fromUtf8(c.accessibleDescription), w->accessibleDescription());

    switch (c.kind) {
    case ControlKind::StaticText:
    case ControlKind::Label: {
        // A caption is fixed; the line is the label the user can select.
        const auto *label = qobject_cast<const QLabel *>(w);
        QVERIFY(label);
        QCOMPARE(bool(label->textInteractionFlags() & Qt::TextSelectableByMouse),
            c.kind == ControlKind::Label);
        if (c.kind == ControlKind::StaticText)
            QCOMPARE(QString::fromUtf8(c.text), label->text());
        break;
    }
    case ControlKind::List: {
        const auto *list = qobject_cast<const QComboBox *>(w);
        QVERIFY(list);
        QCOMPARE(c.items, listItemsNamed(list->property("bandTable").toString().toStdString()));
        QStringList tableItems;
        for (const ListItem &item : listItemsOf(c.items))
            tableItems << QString::fromUtf8(item.name.data(), qsizetype(item.name.size()));
        QStringList shown;
        for (int i = 0; i < list->count(); ++i)
            shown << list->itemText(i);
        QVERIFY(!shown.isEmpty());
        QCOMPARE(shown, tableItems);
        break;
    }
    case ControlKind::SpinEdit: {
        const auto *spin = qobject_cast<const TSpinEdit *>(w);
        QVERIFY(spin);
        QCOMPARE(c.minValue, spin->minValue());
        QCOMPARE(c.maxValue, spin->maxValue());
        QCOMPARE(c.value, spin->value());
        break;
    }
    case ControlKind::Panel:
        QVERIFY(qobject_cast<const QFrame *>(w));
        break;
    case ControlKind::Image:
        QVERIFY(qobject_cast<const TImage *>(w));
        break;
    }
}

// The table's tab order is the order Tab visits the controls in the Qt window.
void TestFormTable::tabOrderFollowsTheForm()
{
    std::vector<const FormControl *> stops;
    for (const FormControl &c : MainFormControls)
        if (c.tabOrder >= 0)
            stops.push_back(&c);
    std::sort(stops.begin(), stops.end(),
        [](const FormControl *a, const FormControl *b) { return a->tabOrder < b->tabOrder; });
    QCOMPARE(int(stops.size()), 6);

    TMainForm form;
    for (std::size_t i = 0; i + 1 < stops.size(); ++i) {
        QWidget *from = form.findChild<QWidget *>(QString::fromLatin1(stops[i]->name));
        QWidget *to = form.findChild<QWidget *>(QString::fromLatin1(stops[i + 1]->name));
        // A spin edit takes the focus in its text field.
        QWidget *next = from->nextInFocusChain();
        while (next->focusPolicy() == Qt::NoFocus || next->isAncestorOf(from))
            next = next->nextInFocusChain();
        QVERIFY2(next == to || to->isAncestorOf(next),
            qPrintable(
                QStringLiteral("after %1 comes %2").arg(from->objectName(), next->objectName())));
    }
}

QTEST_MAIN(TestFormTable)
#include "tst_formtable.moc"
