#include "qt/qttranslations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>

#include <memory>

namespace {

// A text of Qt's that reads as Russian: Cyrillic letters and no Latin ones (an untranslated
// "Cancel", or a "&File name:" left over, would have them).
bool readsAsRussian(const QString &text)
{
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    static const QRegularExpression cyrillic(QStringLiteral("\\p{Cyrillic}"));
    return text.contains(cyrillic) && !text.contains(latin);
}

} // namespace

// Qt's own dialogs and menus, with the translations installed as the program installs them.
class TestQtTranslations : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fileDialogSpeaksRussian_data();
    void fileDialogSpeaksRussian();
    void editMenuSpeaksRussian();
};

void TestQtTranslations::initTestCase()
{
    QVERIFY2(installQtTranslations(qApp),
        qPrintable("no qtbase_ru.qm in " + QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
}

void TestQtTranslations::fileDialogSpeaksRussian_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("look in") << "lookInLabel";
    QTest::newRow("file name") << "fileNameLabel";
    QTest::newRow("file type") << "fileTypeLabel";
}

// Qt's own file dialog, the one the program opens photos with where the desktop offers none:
// its labels and both buttons.
void TestQtTranslations::fileDialogSpeaksRussian()
{
    QFETCH(QString, name);

    QFileDialog dialog(nullptr, QStringLiteral("Открыть фото резистора"), QDir::tempPath(),
        QStringLiteral("Изображения (*.jpg *.png)"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    auto *label = dialog.findChild<QLabel *>(name);
    QVERIFY(label);
    QVERIFY2(readsAsRussian(label->text()), qPrintable(label->text()));

    auto *buttons = dialog.findChild<QDialogButtonBox *>();
    QVERIFY(buttons);
    QCOMPARE(buttons->buttons().size(), 2);
    for (QAbstractButton *button : buttons->buttons())
        QVERIFY2(readsAsRussian(button->text()), qPrintable(button->text()));
}

// The right-click menu of an edit field, as the value field shows it.
void TestQtTranslations::editMenuSpeaksRussian()
{
    QLineEdit edit(QStringLiteral("4,7 кОм"));
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    int named = 0;
    for (const QAction *action : menu->actions()) {
        if (action->isSeparator())
            continue;
        ++named;
        // The shortcut after the tab is the key's name, Latin in every language.
        const QString text = action->text().section(QLatin1Char('\t'), 0, 0);
        QVERIFY2(readsAsRussian(text), qPrintable(text));
    }
    QVERIFY(named >= 5); // undo, redo, cut, copy, paste, delete, select all
}

QTEST_MAIN(TestQtTranslations)
#include "tst_qttranslations.moc"
