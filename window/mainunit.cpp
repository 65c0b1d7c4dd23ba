#include "window/mainunit.h"

#include "colorcode/bandtables.h"
#include "colorcode/details.h"
#include "colorcode/resistance.h"
#include "picture/resistorpicture.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QShortcut>

#include <exception>

namespace {

constexpr int SwatchSize = 12;

// A small square in the band's paint colour, so the lists can be read by colour as well.
// Drawn for plain and doubled screens alike, so it stays sharp on both.
QIcon swatch(PaintColor color)
{
    QIcon icon;
    for (int scale : { 1, 2 }) {
        QPixmap pixmap(SwatchSize * scale, SwatchSize * scale);
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(QColor(color.r, color.g, color.b));
        QPainter painter(&pixmap);
        painter.setPen(QPen(QColor(64, 64, 64), 0));
        painter.drawRect(0, 0, SwatchSize - 1, SwatchSize - 1);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

template<typename Table>
void fillList(QComboBox *list, const Table &table)
{
    list->setIconSize(QSize(SwatchSize, SwatchSize));
    for (const auto &entry : table)
        list->addItem(swatch(entry.paint),
                      QString::fromUtf8(entry.name.data(), qsizetype(entry.name.size())));
    list->setCurrentIndex(0);
}

QString fromUtf8(const std::string &text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// The form was laid out in pixels for a classic Windows sans; Liberation Sans has close
// metrics and Cyrillic letters.
QFont formFont()
{
    static const bool substituted = [] {
        QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
        return true;
    }();
    Q_UNUSED(substituted);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(16);
    return font;
}

} // namespace

TMainForm::TMainForm(QWidget *parent) : QWidget(parent)
{
    setFont(formFont());
    ui.setupUi(this);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(size());
    move(191, 107); // where it was designed to open; the form description only gives the size

    fillList(ui.ComboBox1, DigitColors);
    fillList(ui.ComboBox2, DigitColors);
    fillList(ui.ComboBox3, DigitColors);
    fillList(ui.ComboBox4, MultiplierColors);
    fillList(ui.ComboBox5, ToleranceColors);
    readLocale();

    // Screen readers announce the field that has the focus, which is the spin edit's text.
    ui.SpinEdit1->lineEdit()->setAccessibleName(ui.SpinEdit1->accessibleName());
    ui.SpinEdit1->lineEdit()->setAccessibleDescription(ui.SpinEdit1->accessibleDescription());

    connect(new QShortcut(QKeySequence::Copy, this), &QShortcut::activated, this,
            [this] { QGuiApplication::clipboard()->setText(ui.Label1->text()); });

    // Bound only now, so that setting the controls up raises no change.
    for (QComboBox *list : { ui.ComboBox1, ui.ComboBox2, ui.ComboBox3, ui.ComboBox4, ui.ComboBox5 })
        connect(list, &QComboBox::currentIndexChanged, this,
                [this] { runHandler(&TMainForm::ComboBox1Change); });
    connect(ui.SpinEdit1, &TSpinEdit::changed, this, [this] { runHandler(&TMainForm::SpinEdit1Change); });

    runHandler(&TMainForm::FormCreate);
}

void TMainForm::FormCreate()
{
    DrawResistorOutline(ui.Image1->surface());
    ComboBox1Change();
}

void TMainForm::ComboBox1Change()
{
    const TBandSelection selection = bandSelection();
    const QString line = fromUtf8(ReadResistance(selection, m_decimalSeparator));
    ui.Label1->setText(line);
    ui.Label1->adjustSize();

    QString details = fromUtf8(ToleranceRange(selection, m_decimalSeparator));
    const std::string note = SeriesNote(selection);
    if (!note.empty())
        details += QLatin1Char('\n') + fromUtf8(note);
    ui.Label1->setToolTip(details);
    ui.Label1->setAccessibleDescription(line + QLatin1Char('\n') + details);

    DrawBands(ui.Image1->surface(), selection);
    ui.Image1->update();
}

void TMainForm::SpinEdit1Change()
{
    if (ui.SpinEdit1->value() < 5)
        ui.ComboBox3->hide();
    if (ui.SpinEdit1->value() < 4)
        ui.ComboBox5->hide();
    if (ui.SpinEdit1->value() > 3)
        ui.ComboBox5->show();
    if (ui.SpinEdit1->value() > 4)
        ui.ComboBox3->show();
    ComboBox1Change();
}

TBandSelection TMainForm::bandSelection() const
{
    // "Shown" is the list's own flag: before the window first appears nothing is visible yet.
    TBandSelection selection;
    selection.count = ui.SpinEdit1->value();
    selection.d1 = ui.ComboBox1->currentIndex();
    selection.d2 = ui.ComboBox2->currentIndex();
    selection.thirdDigitShown = !ui.ComboBox3->isHidden();
    selection.d3 = ui.ComboBox3->currentIndex();
    selection.m = ui.ComboBox4->currentIndex();
    selection.toleranceShown = !ui.ComboBox5->isHidden();
    selection.t = ui.ComboBox5->currentIndex();
    return selection;
}

void TMainForm::readLocale()
{
    const QString separator = QLocale().decimalPoint();
    m_decimalSeparator = separator.isEmpty() ? std::string(".") : separator.toStdString();
}

void TMainForm::changeEvent(QEvent *event)
{
    // The line already shown keeps its separator; the next update uses the new one.
    if (event->type() == QEvent::LocaleChange)
        readLocale();
    QWidget::changeEvent(event);
}

// The one place where errors stop: an exception must not travel into Qt's event loop.
void TMainForm::runHandler(Handler handler)
{
    try {
        (this->*handler)();
    } catch (const std::exception &error) {
        QMessageBox box(QMessageBox::Critical, QGuiApplication::applicationDisplayName(),
                        QString::fromUtf8(error.what()) + QLatin1Char('.'), QMessageBox::Ok, this);
        box.exec();
    }
}
