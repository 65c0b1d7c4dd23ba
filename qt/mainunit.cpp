#include "qt/mainunit.h"

#include "form/decimalseparator.h"
#include "form/listitems.h"
#include "form/pastepolicy.h"
#include "qt/lineeditor.h"
#include "qt/photowindow.h"
#include "ui_mainunit.h"

#include <QClipboard>
#include <QEvent>
#include <QFontInfo>
#include <QGuiApplication>
#include <QIconEngine>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QShortcut>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>

#include <algorithm>
#include <chrono>
#include <exception>

namespace {

// A small square in the band's paint colour, so the lists can be read by colour as well. It is
// painted when shown, at whatever scale, rather than kept as pixmaps made at start-up.
class SwatchEngine : public QIconEngine
{
public:
    explicit SwatchEngine(const QColor &color)
        : m_color(color)
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode, QIcon::State) override
    {
        const int side = std::min(rect.width(), rect.height()) * 3 / 4;
        QRect square(0, 0, side, side);
        square.moveCenter(rect.center());
        painter->fillRect(square, QColor(64, 64, 64));
        painter->fillRect(square.adjusted(1, 1, -1, -1), m_color);
    }

    // Lists ask again on every repaint; the last square drawn is kept for that.
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        if (m_pixmap.size() != size) {
            m_pixmap = QPixmap(size);
            m_pixmap.fill(Qt::transparent);
            QPainter painter(&m_pixmap);
            paint(&painter, m_pixmap.rect(), mode, state);
        }
        return m_pixmap;
    }

    QIconEngine *clone() const override { return new SwatchEngine(m_color); }

private:
    QColor m_color;
    QPixmap m_pixmap;
};

QIcon swatch(PaintColor color)
{
    return QIcon(new SwatchEngine(QColor(color.r, color.g, color.b)));
}

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Qt's clipboard answers at once elsewhere, from its own copy.
bool onX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// Each list is filled from the band table the form names for it.
void fillList(QComboBox *list)
{
    const std::string table = list->property("bandTable").toString().toStdString();
    for (const ListItem &item : listItemsOf(listItemsNamed(table)))
        list->addItem(swatch(item.paint), fromUtf8(item.name));
    list->setCurrentIndex(0);
}

// The form was laid out in pixels for a classic Windows sans, which Linux lacks; Liberation
// Sans has close metrics and Cyrillic letters, and the package depends on it. Naming it outright
// spares a failed look-up.
QFont formFont()
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(16);
    return font;
}

// Whether every fixed text of the form fits its control in the font: the captions, each colour
// name beside its list's swatch, the band count's digits.
bool textsFit(const QWidget *form, const QFont &font)
{
    const QFontMetrics metrics(font);
    const auto fits = [&metrics](const QString &text, const QRect &area) {
        return metrics.horizontalAdvance(text) <= area.width() && metrics.height() <= area.height();
    };
    for (const QLabel *label : form->findChildren<QLabel *>()) {
        if (!fits(label->text(), label->contentsRect()))
            return false;
    }
    for (const QComboBox *list : form->findChildren<QComboBox *>()) {
        QStyleOptionComboBox option;
        option.initFrom(list);
        // The style draws the text 1 pixel past the swatch and a gap of 4.
        const QRect area
            = list->style()
                  ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list)
                  .adjusted(list->iconSize().width() + 5, 0, 0, 0);
        for (int i = 0; i < list->count(); ++i) {
            if (!fits(list->itemText(i), area))
                return false;
        }
    }
    const auto *bandCount = form->findChild<TSpinEdit *>();
    const QLineEdit *edit = bandCount->lineEdit();
    QStyleOptionFrame frame;
    frame.initFrom(edit);
    frame.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, edit);
    // QLineEdit keeps 2 pixels beside its text and 1 above and below.
    const QRect area = edit->style()
                           ->subElementRect(QStyle::SE_LineEditContents, &frame, edit)
                           .marginsRemoved(edit->textMargins())
                           .adjusted(2, 1, -2, -1);
    for (int value = bandCount->minValue(); value <= bandCount->maxValue(); ++value) {
        if (!fits(QString::number(value), area))
            return false;
    }
    return true;
}

// A fallback for the form's font is often wider: it gets the largest size at which nothing is
// cut off, but not so small that it can no longer be read.
void fitFont(QWidget *form)
{
    QFont font = form->font();
    if (QFontInfo(font).family() == font.family())
        return; // the form's own font, which fits as laid out
    while (font.pixelSize() > 10 && !textsFit(form, font))
        font.setPixelSize(font.pixelSize() - 1);
    form->setFont(font);
}

} // namespace

TMainForm::TMainForm(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::TMainForm>())
{
    setFont(formFont());
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
        | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(size());
    // uic drops a top-level window's place, so the form gives it as a property of its own.
    move(property("openAt").toPoint());

    for (QComboBox *list : findChildren<QComboBox *>())
        fillList(list);
    fitFont(this);
    readLocale();

    // Screen readers announce the field that has the focus, which is the spin edit's text.
    ui->SpinEdit1->lineEdit()->setAccessibleName(ui->SpinEdit1->accessibleName());
    ui->SpinEdit1->lineEdit()->setAccessibleDescription(ui->SpinEdit1->accessibleDescription());

    // The form lets the line be selected with the mouse but gives it no focus: Ctrl+C stays the
    // window's and copies the whole line.
    m_lineEditor = new LineEditor(
        ui->Label1, [this](const QString &text) { enterValue(text); }, [this] { copyLine(); });
    m_clipboard = new ClipboardReader(this);
    // The text fields' own paste would read the clipboard through Qt's, on this thread.
    if (onX11()) {
        ui->SpinEdit1->lineEdit()->installEventFilter(this);
        m_lineEditor->field()->installEventFilter(this);
    }
    // The spin edit's text keeps its own copy and paste: a line edit claims those keys first.
    connect(
        new QShortcut(QKeySequence::Copy, this), &QShortcut::activated, this, &TMainForm::copyLine);
    connect(
        new QShortcut(QKeySequence::Paste, this), &QShortcut::activated, this, &TMainForm::paste);
    connect(
        new QShortcut(Qt::Key_F2, this), &QShortcut::activated, m_lineEditor, &LineEditor::open);
    // Bands read from a photo are set as a paste sets them.
    m_photo = new PhotoEntry(this, [this](const TBandSelection &bands) {
        runHandler([&] { MainFormRules::selectBands(*this, bands); });
    });
    m_lineEditor->addMenuAction(
        tr("Распознать по фото…"), QKeySequence::Open, [this] { m_photo->choose(); });

    // Bound only now, so that setting the controls up raises no change.
    for (QComboBox *list :
        { ui->ComboBox1, ui->ComboBox2, ui->ComboBox3, ui->ComboBox4, ui->ComboBox5 })
        connect(list, &QComboBox::currentIndexChanged, this,
            [this] { runHandler([this] { ComboBox1Change(); }); });
    connect(ui->SpinEdit1, &TSpinEdit::changed, this,
        [this] { runHandler([this] { SpinEdit1Change(); }); });

    runHandler([this] { FormCreate(); });
}

// Before the controls a result would go to are gone.
TMainForm::~TMainForm()
{
    m_clipboard->cancel();
}

void TMainForm::FormCreate()
{
    MainFormRules::formCreate(*this);
}

void TMainForm::ComboBox1Change()
{
    MainFormRules::update(*this);
}

void TMainForm::SpinEdit1Change()
{
    MainFormRules::bandCountChanged(*this);
}

QComboBox *TMainForm::list(Selector selector) const
{
    return findChild<QComboBox *>(QLatin1String(listName(selector)));
}

int TMainForm::bandCount() const
{
    return ui->SpinEdit1->value();
}

int TMainForm::selectedIndex(Selector selector) const
{
    return list(selector)->currentIndex();
}

// The list's own flag: before the window first appears nothing is visible yet.
bool TMainForm::isShown(Selector selector) const
{
    return !list(selector)->isHidden();
}

void TMainForm::setShown(Selector selector, bool shown)
{
    list(selector)->setVisible(shown);
}

std::string_view TMainForm::decimalSeparator() const
{
    return m_decimalSeparator;
}

void TMainForm::showResult(const ResultText &result)
{
    const QString line = fromUtf8(result.line);
    ui->Label1->setText(line);
    ui->Label1->adjustSize();
    const QString details = fromUtf8(result.details);
    ui->Label1->setToolTip(details);
    ui->Label1->setAccessibleDescription(line + QLatin1Char('\n') + details);
}

PictureSurface &TMainForm::picture()
{
    return ui->Image1->surface();
}

void TMainForm::pictureChanged(const PictureRect &area)
{
    ui->Image1->update(area.left, area.top, area.width, area.height);
}

void TMainForm::setBandCount(int count)
{
    ui->SpinEdit1->setValue(count);
}

void TMainForm::select(Selector selector, int index)
{
    list(selector)->setCurrentIndex(index);
}

// Enter in the line's field, or a paste: the bands follow the value, or a message says why not.
// No text at all is a clipboard that holds none, an image say. The text goes to the core as it
// is: what to ignore in it is the core's to say, for both windows alike.
void TMainForm::enterValue(const std::optional<QString> &text)
{
    ValueEntry entry;
    runHandler([&] {
        entry = text ? MainFormRules::enterValue(*this, text->toStdString()) : PasteWithoutText();
    });
    if (entry.accepted)
        m_lineEditor->close();
    m_lineEditor->showMessage(fromUtf8(entry.message));
}

// Ctrl+V: the bands from the clipboard's text, or a photo where it holds an image. On X it is read
// on a thread of its own, as the program that holds it may hang, die or hold megabytes; the window
// goes on meanwhile. A paste pressed again starts afresh.
void TMainForm::paste()
{
    if (onX11()) {
        m_clipboard->read(MaxPasteCharacters * 4, MaxPasteImageBytes,
            std::chrono::seconds(PasteTimeLimitSeconds),
            [this](const ClipboardRead &read) { pasted(read); });
        return;
    }
    const QMimeData *clipboard = QGuiApplication::clipboard()->mimeData();
    ClipboardRead read;
    read.status = clipboard && clipboard->hasText() ? ClipboardRead::Text : ClipboardRead::NoText;
    if (read.status == ClipboardRead::Text) {
        read.text = clipboard->text().toStdString();
    } else if (clipboard && clipboard->hasImage()) {
        m_photo->openImage(qvariant_cast<QImage>(clipboard->imageData()));
        return;
    }
    pasted(read);
}

void TMainForm::pasted(const ClipboardRead &read)
{
    if (refusedPaste(read))
        return;
    switch (read.status) {
    case ClipboardRead::Text:
        enterValue(fromUtf8(read.text));
        break;
    case ClipboardRead::NoText:
    case ClipboardRead::NoDisplay:
        enterValue(std::nullopt);
        break;
    case ClipboardRead::Image:
    case ClipboardRead::ImageTooLarge:
        m_photo->openPasted(read);
        break;
    case ClipboardRead::TooLong:
    case ClipboardRead::NoAnswer:
    case ClipboardRead::ImageNoAnswer:
        break;
    }
}

// Ctrl+V in a text field on X: the text goes in where the cursor is once it comes, if the user
// is still in that field; the field goes on taking keys meanwhile. What the window's paste
// refuses, the field's refuses alike, and an image is no text here.
void TMainForm::pasteInto(QLineEdit *field)
{
    const QPointer<QLineEdit> target(field);
    m_clipboard->read(MaxPasteCharacters * 4, 0, std::chrono::seconds(PasteTimeLimitSeconds),
        [this, target](const ClipboardRead &read) {
            if (refusedPaste(read))
                return;
            if (read.status != ClipboardRead::Text) {
                refusePaste(PasteWithoutText());
                return;
            }
            if (target && target->isVisible() && target->isEnabled()
                && target->window()->focusWidget() == target)
                target->insert(fromUtf8(read.text));
        });
}

// Whether the clipboard gave too much or nothing in time; the message says which.
bool TMainForm::refusedPaste(const ClipboardRead &read)
{
    switch (read.status) {
    case ClipboardRead::Text:
        if (fromUtf8(read.text).size() <= qsizetype(MaxPasteCharacters))
            return false;
        [[fallthrough]];
    case ClipboardRead::TooLong:
        refusePaste(TextTooLong(m_decimalSeparator));
        return true;
    case ClipboardRead::NoAnswer:
        refusePaste(PasteWithoutAnswer());
        return true;
    case ClipboardRead::ImageNoAnswer:
        refusePaste(PasteImageWithoutAnswer());
        return true;
    case ClipboardRead::NoText:
    case ClipboardRead::NoDisplay:
    case ClipboardRead::Image:
    case ClipboardRead::ImageTooLarge:
        return false;
    }
    return false;
}

void TMainForm::refusePaste(const ValueEntry &refusal)
{
    m_lineEditor->showMessage(fromUtf8(refusal.message));
}

void TMainForm::copyLine()
{
    QGuiApplication::clipboard()->setText(ui->Label1->text());
}

void TMainForm::readLocale()
{
    m_decimalSeparator = systemDecimalSeparator();
}

// The fixed size is only a hint to the window manager: another X client, or none at all, may
// resize the window anyway. It goes back to the size it is laid out at.
void TMainForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (event->size() != minimumSize() && minimumSize() == maximumSize())
        resize(minimumSize());
}

bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
    auto *field = qobject_cast<QLineEdit *>(watched);
    if (field && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste) && !field->isReadOnly()) {
        pasteInto(field);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TMainForm::changeEvent(QEvent *event)
{
    // The line already shown keeps its separator; the next update uses the new one.
    if (event->type() == QEvent::LocaleChange)
        readLocale();
    QWidget::changeEvent(event);
}

// The one place where errors stop: an exception must not travel into Qt's event loop.
void TMainForm::runHandler(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const std::exception &error) {
        QMessageBox box(QMessageBox::Critical, windowTitle(),
            QString::fromUtf8(error.what()) + QLatin1Char('.'), QMessageBox::Ok, this);
        box.exec();
    }
}
