#include "window/mainunit.h"

#include "colorcode/bandtables.h"
#include "window/lineeditor.h"
#include "ui_mainunit.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QIconEngine>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QShortcut>

#include <algorithm>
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

template <typename Table> void fillList(QComboBox *list, const Table &table)
{
    for (const auto &entry : table)
        list->addItem(swatch(entry.paint), fromUtf8(entry.name));
    list->setCurrentIndex(0);
}

// The form names the band table each list shows.
void fillFromBandTable(QComboBox *list)
{
    const QString table = list->property("bandTable").toString();
    if (table == QLatin1String("DigitColors"))
        fillList(list, DigitColors);
    else if (table == QLatin1String("MultiplierColors"))
        fillList(list, MultiplierColors);
    else if (table == QLatin1String("ToleranceColors"))
        fillList(list, ToleranceColors);
}

// The form was laid out in pixels for a classic Windows sans, which Linux lacks; Liberation
// Sans has close metrics and Cyrillic letters. Naming it outright spares a failed look-up.
QFont formFont()
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(16);
    return font;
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
    // The form holds the position it opens at, but uic ignores it for a top-level window.
    move(MainFormWindow.left, MainFormWindow.top);

    for (QComboBox *list : { ui->ComboBox1, ui->ComboBox2, ui->ComboBox3, ui->ComboBox4, ui->ComboBox5 })
        fillFromBandTable(list);
    readLocale();

    // Screen readers announce the field that has the focus, which is the spin edit's text.
    ui->SpinEdit1->lineEdit()->setAccessibleName(ui->SpinEdit1->accessibleName());
    ui->SpinEdit1->lineEdit()->setAccessibleDescription(ui->SpinEdit1->accessibleDescription());

    m_lineEditor = new LineEditor(
        ui->Label1, [this](const QString &text) { return enterValue(text); },
        [this] { copyLine(); });
    // The spin edit's text keeps its own copy and paste: a line edit claims those keys first.
    connect(
        new QShortcut(QKeySequence::Copy, this), &QShortcut::activated, this, &TMainForm::copyLine);
    connect(new QShortcut(QKeySequence::Paste, this), &QShortcut::activated, this,
        [this] { enterValue(QGuiApplication::clipboard()->text()); });
    connect(
        new QShortcut(Qt::Key_F2, this), &QShortcut::activated, m_lineEditor, &LineEditor::open);
    ui->Label1->installEventFilter(this);

    // Bound only now, so that setting the controls up raises no change.
    for (QComboBox *list : { ui->ComboBox1, ui->ComboBox2, ui->ComboBox3, ui->ComboBox4, ui->ComboBox5 })
        connect(list, &QComboBox::currentIndexChanged, this,
            [this] { runHandler([this] { ComboBox1Change(); }); });
    connect(ui->SpinEdit1, &TSpinEdit::changed, this,
        [this] { runHandler([this] { SpinEdit1Change(); }); });

    runHandler([this] { FormCreate(); });
}

TMainForm::~TMainForm() = default;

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
    switch (selector) {
    case Selector::FirstDigit:
        return ui->ComboBox1;
    case Selector::SecondDigit:
        return ui->ComboBox2;
    case Selector::ThirdDigit:
        return ui->ComboBox3;
    case Selector::Multiplier:
        return ui->ComboBox4;
    case Selector::Tolerance:
        break;
    }
    return ui->ComboBox5;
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
    if (!ui->Label1->underMouse())
        setLineSelectable(false);
    ui->Label1->setText(line);
    // Sized to its text from the font's metrics, which costs less than the label's size hint.
    ui->Label1->resize(ui->Label1->fontMetrics()
                          .size(Qt::TextSingleLine, line)
                          .grownBy(ui->Label1->contentsMargins()));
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
bool TMainForm::enterValue(const QString &text)
{
    ValueEntry entry;
    runHandler([&] { entry = MainFormRules::enterValue(*this, text.toStdString()); });
    if (entry.accepted)
        m_lineEditor->close();
    m_lineEditor->showMessage(fromUtf8(entry.message));
    return entry.accepted;
}

void TMainForm::copyLine()
{
    QGuiApplication::clipboard()->setText(ui->Label1->text());
}

void TMainForm::readLocale()
{
    const QString separator = QLocale().decimalPoint();
    m_decimalSeparator = separator.isEmpty() ? std::string(".") : separator.toStdString();
}

// A selectable label lays its text out as a document, several times dearer to update and
// paint; the line becomes selectable only while the pointer is over it.
void TMainForm::setLineSelectable(bool selectable)
{
    const Qt::TextInteractionFlags flags
        = selectable ? Qt::TextSelectableByMouse : Qt::NoTextInteraction;
    if (ui->Label1->textInteractionFlags() == flags)
        return;
    ui->Label1->setTextInteractionFlags(flags);
    ui->Label1->setFocusPolicy(Qt::NoFocus); // Ctrl+C stays the window's: it copies the whole line
}

bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->Label1) {
        if (event->type() == QEvent::Enter)
            setLineSelectable(true);
        else if (event->type() == QEvent::Leave && !ui->Label1->hasSelectedText())
            setLineSelectable(false);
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
        QMessageBox box(QMessageBox::Critical, QGuiApplication::applicationDisplayName(),
            QString::fromUtf8(error.what()) + QLatin1Char('.'), QMessageBox::Ok, this);
        box.exec();
    }
}
