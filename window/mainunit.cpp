#include "window/mainunit.h"

#include "colorcode/bandtables.h"
#include "colorcode/resistance.h"
#include "picture/resistorpicture.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLocale>
#include <QMessageBox>

#include <exception>

namespace {

template<typename Table>
void fillNames(QComboBox *list, const Table &table)
{
    for (const auto &entry : table)
        list->addItem(QString::fromUtf8(entry.name.data(), qsizetype(entry.name.size())));
    list->setCurrentIndex(0);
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

    fillNames(ui.ComboBox1, DigitColors);
    fillNames(ui.ComboBox2, DigitColors);
    fillNames(ui.ComboBox3, DigitColors);
    fillNames(ui.ComboBox4, MultiplierColors);
    fillNames(ui.ComboBox5, ToleranceColors);
    readLocale();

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
    ui.Label1->setText(QString::fromStdString(ReadResistance(selection, m_decimalSeparator)));
    ui.Label1->adjustSize();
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
