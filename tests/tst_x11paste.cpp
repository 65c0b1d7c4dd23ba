// Pasting on X against real owners of the clipboard, on a private X display: xclip, and a
// program that holds the clipboard as a hung, dying or large-handed one would
// (x11_clipboard_owner, named by CLIPBOARD_OWNER). The reader on its own, then the window.

#include "form/pastepolicy.h"
#include "qt/lineeditor.h"
#include "qt/mainunit.h"
#include "qt/tspinedit.h"
#include "qt/x11clipboard.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

// The window that owns the clipboard now, asked over a connection of its own.
xcb_window_t clipboardOwner()
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    xcb_window_t owner = XCB_NONE;
    xcb_intern_atom_reply_t *clipboard = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, 9, "CLIPBOARD"), nullptr);
    if (clipboard) {
        xcb_get_selection_owner_reply_t *reply = xcb_get_selection_owner_reply(
            connection, xcb_get_selection_owner(connection, clipboard->atom), nullptr);
        if (reply)
            owner = reply->owner;
        std::free(reply);
    }
    std::free(clipboard);
    xcb_disconnect(connection);
    return owner;
}

int threadCount()
{
    return int(QDir(QStringLiteral("/proc/self/task"))
                   .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                   .size());
}

// QTest::keyClicks takes ASCII only.
void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(
            QTest::Click, widget, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
}

// A new window, active: the window's Ctrl+V is its shortcut.
TMainForm *showForm(std::unique_ptr<TMainForm> &form)
{
    form = std::make_unique<TMainForm>();
    form->show();
    form->activateWindow();
    return QTest::qWaitForWindowActive(form.get()) ? form.get() : nullptr;
}

QMessageBox *photoMessage()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("PhotoMessage"))
            return qobject_cast<QMessageBox *>(widget);
    }
    return nullptr;
}

QWidget *shownWindowTitled(const QString &title)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->windowTitle().startsWith(title))
            return widget;
    }
    return nullptr;
}

} // namespace

// A row's owner: "xclip" or the test owner, with its arguments; %png stands for the photo.
using Owner = QStringList;

class TestX11Paste : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void readerTakesWhatTheOwnerOffers_data();
    void readerTakesWhatTheOwnerOffers();
    void windowPasteSaysWhatFailed_data();
    void windowPasteSaysWhatFailed();
    void fieldPasteKeepsTheWindowAnswering_data();
    void fieldPasteKeepsTheWindowAnswering();
    void fieldPasteInsertsTheText_data();
    void fieldPasteInsertsTheText();
    void windowEndsItsReadWithIt();

private:
    bool own(const Owner &owner, const QByteArray &input = {});
    QLineEdit *openField(const QString &which);

    QString m_ownerProgram;
    QString m_xclip;
    QTemporaryDir m_dir;
    QString m_png;
    QByteArray m_pngBytes;
    std::unique_ptr<QProcess> m_owner;
    std::unique_ptr<TMainForm> m_form;
};

void TestX11Paste::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X display (run on one of its own with QT_QPA_PLATFORM=xcb)");
    m_ownerProgram = qEnvironmentVariable("CLIPBOARD_OWNER");
    QVERIFY2(QFile::exists(m_ownerProgram), "CLIPBOARD_OWNER names no program");
    m_xclip = QStandardPaths::findExecutable(QStringLiteral("xclip"));
    if (m_xclip.isEmpty())
        QSKIP("needs xclip");
    QVERIFY(m_dir.isValid());
    m_png = m_dir.filePath(QStringLiteral("photo.png"));
    QImage photo(QFINDTESTDATA("data/photo-beige-4-bands.jpg"));
    QVERIFY(!photo.isNull());
    // Uncompressed: large enough to go in parts.
    QVERIFY(photo.save(m_png, "PNG", 100));
    QFile file(m_png);
    QVERIFY(file.open(QIODevice::ReadOnly));
    m_pngBytes = file.readAll();
    QVERIFY(m_pngBytes.size() > 256 * 1024);
}

// The owner ends, and with it its hold on the clipboard, before the next case.
void TestX11Paste::cleanup()
{
    m_form.reset();
    QToolTip::hideText();
    if (m_owner) {
        m_owner->kill();
        m_owner->waitForFinished();
        m_owner.reset();
        QTRY_COMPARE(clipboardOwner(), xcb_window_t(XCB_NONE));
    }
}

// Starts the owner and waits until it holds the clipboard.
bool TestX11Paste::own(const Owner &owner, const QByteArray &input)
{
    QStringList arguments = owner;
    arguments.replaceInStrings(QStringLiteral("%png"), m_png);
    m_owner = std::make_unique<QProcess>();
    m_owner->start(
        arguments.takeFirst() == QLatin1String("xclip") ? m_xclip : m_ownerProgram, arguments);
    if (!m_owner->waitForStarted())
        return false;
    if (!input.isEmpty())
        m_owner->write(input);
    m_owner->closeWriteChannel();
    return QTest::qWaitFor([] { return clipboardOwner() != XCB_NONE; }, 10000);
}

void TestX11Paste::readerTakesWhatTheOwnerOffers_data()
{
    QTest::addColumn<Owner>("owner");
    QTest::addColumn<QByteArray>("input"); // xclip's, on its standard input
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("imageWhole"); // the image is the PNG file, byte for byte

    const QByteArray value = QStringLiteral("4,7 кОм ±5%").toUtf8();
    const Owner xclip { "xclip", "-quiet", "-selection", "clipboard" };
    QTest::newRow("no owner") << Owner() << QByteArray() << int(ClipboardRead::NoText)
                              << QByteArray() << false;
    QTest::newRow("xclip, text") << xclip << value << int(ClipboardRead::Text) << value << false;
    // xclip gives the PNG's bytes to whatever it is asked for, text included.
    QTest::newRow("xclip, a PNG image")
        << (xclip + Owner { "-t", "image/png", "-i", "%png" }) << QByteArray()
        << int(ClipboardRead::Image) << QByteArray() << true;
    QTest::newRow("xclip, text as STRING")
        << (xclip + Owner { "-t", "STRING" }) << QByteArray("4K7 \xb1") << int(ClipboardRead::Text)
        << QStringLiteral("4K7 ±").toUtf8() << false;
    QTest::newRow("image viewer, in parts")
        << Owner { "owner", "image", "%png" } << QByteArray() << int(ClipboardRead::Image)
        << QByteArray() << true;
    QTest::newRow("hung owner") << Owner { "owner", "hang" } << QByteArray()
                                << int(ClipboardRead::NoAnswer) << QByteArray() << false;
    QTest::newRow("owner dies mid-way") << Owner { "owner", "die" } << QByteArray()
                                        << int(ClipboardRead::NoAnswer) << QByteArray() << false;
    QTest::newRow("image stalls mid-way")
        << Owner { "owner", "stall", "%png" } << QByteArray() << int(ClipboardRead::ImageNoAnswer)
        << QByteArray() << false;
    QTest::newRow("text over the limit")
        << Owner { "owner", "big", "1" } << QByteArray() << int(ClipboardRead::TooLong)
        << QByteArray() << false;
    QTest::newRow("image one byte over the limit")
        << Owner { "owner", "bigimage", QString::number(MaxPasteImageBytes + 1) } << QByteArray()
        << int(ClipboardRead::ImageTooLarge) << QByteArray() << false;
}

void TestX11Paste::readerTakesWhatTheOwnerOffers()
{
    QFETCH(Owner, owner);
    QFETCH(QByteArray, input);
    QFETCH(int, status);
    QFETCH(QByteArray, text);
    QFETCH(bool, imageWhole);

    if (!owner.isEmpty())
        QVERIFY(own(owner, input));
    const ClipboardRead read = readX11Clipboard({}, MaxPasteCharacters * 4,
        std::chrono::seconds(PasteTimeLimitSeconds), MaxPasteImageBytes);
    QCOMPARE(int(read.status), status);
    QCOMPARE(QByteArray::fromStdString(read.text), text);
    if (imageWhole)
        QVERIFY(QByteArray::fromStdString(read.image) == m_pngBytes);
    else
        QVERIFY(read.image.empty());
    // What is refused for its size is not fetched first.
    if (owner.value(1) == QLatin1String("bigimage") || owner.value(1) == QLatin1String("big")) {
        m_owner->kill();
        m_owner->waitForFinished();
        QCOMPARE(m_owner->readAllStandardOutput(), QByteArray("ready\n"));
    }
}

// The window's own Ctrl+V: what went wrong is said, naming what did not come; an image opens
// the photo window.
void TestX11Paste::windowPasteSaysWhatFailed_data()
{
    QTest::addColumn<Owner>("owner");
    QTest::addColumn<QString>("message"); // in the line's tooltip, or the photo window's box

    QTest::newRow("hung owner") << Owner { "owner", "hang" }
                                << QString::fromStdString(PasteWithoutAnswer().message);
    QTest::newRow("image stalls mid-way")
        << Owner { "owner", "stall", "%png" }
        << QString::fromStdString(PasteImageWithoutAnswer().message);
    QTest::newRow("image one byte over the limit")
        << Owner { "owner", "bigimage", QString::number(MaxPasteImageBytes + 1) }
        << QStringLiteral("больше 64 МБ");
    QTest::newRow("xclip, a PNG image")
        << Owner { "xclip", "-quiet", "-selection", "clipboard", "-t", "image/png", "-i", "%png" }
        << QString();
}

void TestX11Paste::windowPasteSaysWhatFailed()
{
    QFETCH(Owner, owner);
    QFETCH(QString, message);

    QVERIFY(own(owner));
    QVERIFY(showForm(m_form));
    QTest::keyClick(m_form.get(), Qt::Key_V, Qt::ControlModifier);
    if (owner.value(1) == QLatin1String("bigimage")) {
        QTRY_VERIFY(photoMessage());
        QVERIFY2(photoMessage()->text().contains(message), qPrintable(photoMessage()->text()));
    } else if (message.isEmpty()) {
        QTRY_VERIFY_WITH_TIMEOUT(shownWindowTitled(QStringLiteral("Распознавание по фото")), 10000);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(QToolTip::text(), message, 10000);
    }
}

// A new window, active, and the text field named, with the focus and its text selected.
QLineEdit *TestX11Paste::openField(const QString &which)
{
    if (!showForm(m_form))
        return nullptr;
    if (which == QLatin1String("band count")) {
        QLineEdit *field = m_form->findChild<TSpinEdit *>()->lineEdit();
        field->setFocus();
        field->selectAll();
        return field;
    }
    QTest::keyClick(m_form.get(), Qt::Key_F2);
    auto *field = m_form->findChild<QLineEdit *>(QStringLiteral("LineEdit"));
    return field && field->hasFocus() ? field : nullptr;
}

// A hung owner and Ctrl+V in a text field: the key typed next lands while the read still
// waits, and the read's failure is said once it gives up. Qt's own paste would have held the
// window until its own time limits ran out, and said nothing.
void TestX11Paste::fieldPasteKeepsTheWindowAnswering_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");

    QTest::newRow("band count") << "band count" << "5";
    QTest::newRow("value field") << "value field" << "1";
}

void TestX11Paste::fieldPasteKeepsTheWindowAnswering()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);

    QVERIFY(own({ "owner", "hang" }));
    QLineEdit *edit = openField(field);
    QVERIFY(edit);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    typeText(edit, typed);
    QCOMPARE(edit->text(), typed);
    QVERIFY2(QToolTip::text().isEmpty(), qPrintable(QToolTip::text()));
    QTRY_COMPARE_WITH_TIMEOUT(
        QToolTip::text(), QString::fromStdString(PasteWithoutAnswer().message), 10000);
    QCOMPARE(edit->text(), typed);
}

void TestX11Paste::fieldPasteInsertsTheText_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("clip");
    QTest::addColumn<QString>("text"); // the field's after the paste; empty: as it was

    QTest::newRow("band count") << "band count" << "3" << "3";
    QTest::newRow("band count, no number") << "band count" << "пять" << "";
    QTest::newRow("value field") << "value field" << "2,2 МОм ±10%" << "2,2 МОм ±10%";
}

void TestX11Paste::fieldPasteInsertsTheText()
{
    QFETCH(QString, field);
    QFETCH(QString, clip);
    QFETCH(QString, text);

    QVERIFY(own({ "xclip", "-quiet", "-selection", "clipboard" }, clip.toUtf8()));
    QLineEdit *edit = openField(field);
    QVERIFY(edit);
    const QString before = edit->text();
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    if (text.isEmpty()) {
        QTRY_VERIFY_WITH_TIMEOUT(!m_form->findChild<ClipboardReader *>()->isReading(), 10000);
        QCOMPARE(edit->text(), before);
    } else {
        QVERIFY(text != before);
        QTRY_COMPARE_WITH_TIMEOUT(edit->text(), text, 10000);
    }
    QVERIFY2(QToolTip::text().isEmpty(), qPrintable(QToolTip::text()));
}

// The window closed while its paste still waits on a hung owner: the read ends with it,
// rather than living on to hand its result to nothing.
void TestX11Paste::windowEndsItsReadWithIt()
{
    QVERIFY(own({ "owner", "hang" }));
    QVERIFY(showForm(m_form));
    const int before = threadCount();
    QTest::keyClick(m_form.get(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(threadCount(), before + 1);
    m_form.reset();
    QCOMPARE(threadCount(), before);
}

QTEST_MAIN(TestX11Paste)
#include "tst_x11paste.moc"
