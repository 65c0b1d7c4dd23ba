#include "qt/photowindow.h"

#include "form/pastepolicy.h"

#include "colorcode/bandtables.h"
#include "colorcode/resistance.h"
#include "form/decimalseparator.h"
#include "qt/x11clipboard.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

// Every colour is in the multiplier table, with its name and paint.
const MultiplierColor &tableColor(BandColor color)
{
    return MultiplierColors[std::size_t(TableIndexesOf(color).multiplier)];
}

QString colorName(BandColor color)
{
    const std::string_view name = tableColor(color).name;
    return QString::fromUtf8(name.data(), qsizetype(name.size()));
}

QColor paintOf(BandColor color)
{
    const PaintColor paint = tableColor(color).paint;
    return QColor(paint.r, paint.g, paint.b);
}

QIcon swatch(BandColor color)
{
    QPixmap square(16, 16);
    square.fill(QColor(64, 64, 64));
    QPainter(&square).fillRect(1, 1, 14, 14, paintOf(color));
    return QIcon(square);
}

QString percent(double fraction)
{
    return QString::number(std::lround(fraction * 100)) + QLatin1Char('%');
}

QString bandCountText(int count)
{
    return count == 5 ? PhotoWindow::tr("5 полос") : PhotoWindow::tr("%1 полосы").arg(count);
}

QString valueText(const TBandSelection &selection)
{
    try {
        return QString::fromStdString(ReadResistance(selection, systemDecimalSeparator()));
    } catch (const std::exception &) {
        return QString(); // the colours alone then say it
    }
}

// The bands' number in reading: 1 is the band read first.
int readingNumber(int lineIndex, int count, bool fromFirstPoint)
{
    return fromFirstPoint ? lineIndex + 1 : count - lineIndex;
}

// The mouse has to travel this far, in view pixels, to make a line rather than a click.
constexpr double ShortestLine = 8;

} // namespace

PhotoView::PhotoView(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::CrossCursor);
    setMinimumSize(320, 240);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PhotoView::setImage(const QImage &image)
{
    m_photo = QPixmap::fromImage(image);
    m_scaled = QPixmap();
    m_hasLine = false;
    m_drag = Drag::None;
    m_marks.clear();
    fit();
}

void PhotoView::setMarks(const std::vector<Mark> &marks, double bodyFrom, double bodyTo)
{
    m_marks = marks;
    m_bodyFrom = bodyFrom;
    m_bodyTo = bodyTo;
    update();
}

QPointF PhotoView::toView(QPointF imagePoint) const
{
    return m_offset + imagePoint * m_scale;
}

QPointF PhotoView::toImage(QPointF viewPoint) const
{
    return (viewPoint - m_offset) / m_scale;
}

void PhotoView::fit()
{
    m_fitted = true;
    if (m_photo.isNull() || width() <= 0 || height() <= 0)
        return;
    m_scale = std::min(double(width()) / m_photo.width(), double(height()) / m_photo.height());
    m_offset = QPointF(
        (width() - m_photo.width() * m_scale) / 2, (height() - m_photo.height() * m_scale) / 2);
    update();
}

// From the whole photo in view up to 16 view pixels a photo pixel, for a small part in a
// large photo.
void PhotoView::zoomAt(double factor, QPointF viewPoint)
{
    if (m_photo.isNull())
        return;
    const double whole
        = std::min(double(width()) / m_photo.width(), double(height()) / m_photo.height());
    const double scale = std::clamp(m_scale * factor, whole, std::max(whole, 16.0));
    const QPointF fixed = toImage(viewPoint);
    m_scale = scale;
    m_offset = viewPoint - fixed * m_scale;
    m_fitted = false;
    keepInView();
}

void PhotoView::moveBy(QPointF step)
{
    m_offset += step;
    m_fitted = false;
    keepInView();
}

// The photo covers the view where it is large enough, and is centred where it is not.
void PhotoView::keepInView()
{
    const QSizeF shown = QSizeF(m_photo.size()) * m_scale;
    const auto place = [](double offset, double photo, double view) {
        return photo <= view ? (view - photo) / 2 : std::clamp(offset, view - photo, 0.0);
    };
    m_offset = QPointF(
        place(m_offset.x(), shown.width(), width()), place(m_offset.y(), shown.height(), height()));
    update();
}

void PhotoView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_fitted)
        fit();
    else
        keepInView();
}

void PhotoView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(48, 48, 48));
    if (m_photo.isNull())
        return;

    // Scaling a large photo down smoothly on every repaint would make the line lag the mouse;
    // zoomed in, the pixels are left square, so the line can be put between them.
    if (m_scale < 1) {
        const QSize size = (QSizeF(m_photo.size()) * m_scale).toSize();
        if (m_scaled.size() != size)
            m_scaled = m_photo.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        painter.drawPixmap(m_offset, m_scaled);
    } else {
        m_scaled = QPixmap();
        painter.drawPixmap(
            QRectF(m_offset, QSizeF(m_photo.size()) * m_scale), m_photo, QRectF(m_photo.rect()));
    }
    if (!m_hasLine)
        return;

    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF first = toView(m_first);
    const QPointF second = toView(m_second);
    const QPointF along = second - first;
    const double length = std::hypot(along.x(), along.y());
    const QPointF across = length > 0 ? QPointF(-along.y(), along.x()) / length : QPointF();
    const auto at = [&](double fraction) { return first + along * fraction; };
    // Light strokes on a dark edge: seen on any photo.
    const auto stroke = [&painter](const QPointF &from, const QPointF &to, const QColor &color) {
        painter.setPen(QPen(Qt::black, 4, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(from, to);
        painter.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(from, to);
    };

    stroke(first, second, QColor(255, 230, 0));
    painter.setPen(QPen(Qt::black, 1.5));
    painter.setBrush(QColor(255, 230, 0));
    painter.drawEllipse(first, 4, 4);
    painter.setBrush(Qt::white);
    painter.drawEllipse(second, 4, 4);
    if (m_drag == Drag::Line || m_marks.empty())
        return;

    for (const double end : { m_bodyFrom, m_bodyTo })
        stroke(at(end) - across * 14, at(end) + across * 14, QColor(160, 160, 160));
    QFont font = painter.font();
    font.setBold(true);
    painter.setFont(font);
    for (const Mark &mark : m_marks) {
        for (const double edge : { mark.from, mark.to })
            stroke(at(edge) - across * 9, at(edge) + across * 9, Qt::white);
        // The number beside the band, on its paint.
        const QPointF centre = at((mark.from + mark.to) / 2) + across * 24;
        painter.setPen(QPen(Qt::black, 1.5));
        painter.setBrush(mark.color);
        painter.drawEllipse(centre, 10, 10);
        painter.setPen(mark.color.lightnessF() > 0.55 ? Qt::black : Qt::white);
        painter.drawText(QRectF(centre - QPointF(10, 10), QSizeF(20, 20)), Qt::AlignCenter,
            QString::number(mark.number));
    }
}

void PhotoView::mousePressEvent(QMouseEvent *event)
{
    if (m_photo.isNull())
        return;
    if (event->button() == Qt::LeftButton) {
        m_drag = Drag::Line;
        m_hasLine = true;
        m_first = m_second = toImage(event->position());
        m_marks.clear();
        update();
    } else if (event->button() == Qt::RightButton || event->button() == Qt::MiddleButton) {
        m_drag = Drag::Pan;
        m_panFrom = event->position();
        setCursor(Qt::ClosedHandCursor);
    }
}

void PhotoView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_drag == Drag::Line) {
        m_second = toImage(event->position());
        update();
    } else if (m_drag == Drag::Pan) {
        moveBy(event->position() - m_panFrom);
        m_panFrom = event->position();
    }
}

void PhotoView::mouseReleaseEvent(QMouseEvent *event)
{
    const Drag drag = m_drag;
    m_drag = Drag::None;
    setCursor(Qt::CrossCursor);
    if (drag != Drag::Line)
        return;
    m_second = toImage(event->position());
    const QPointF travel = toView(m_second) - toView(m_first);
    if (std::hypot(travel.x(), travel.y()) < ShortestLine) {
        m_hasLine = false; // a click
        update();
        return;
    }
    update();
    emit lineDrawn(m_first, m_second);
}

void PhotoView::wheelEvent(QWheelEvent *event)
{
    const int steps = event->angleDelta().y();
    if (steps != 0)
        zoomAt(std::pow(1.25, steps / 120.0), event->position());
    event->accept();
}

void PhotoView::keyPressEvent(QKeyEvent *event)
{
    const QPointF centre(width() / 2.0, height() / 2.0);
    const double step = std::min(width(), height()) / 8.0;
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        zoomAt(1.25, centre);
        break;
    case Qt::Key_Minus:
        zoomAt(1 / 1.25, centre);
        break;
    case Qt::Key_0:
        fit();
        break;
    // The arrows move the view over the photo, as a scroll bar would.
    case Qt::Key_Left:
        moveBy(QPointF(step, 0));
        break;
    case Qt::Key_Right:
        moveBy(QPointF(-step, 0));
        break;
    case Qt::Key_Up:
        moveBy(QPointF(0, step));
        break;
    case Qt::Key_Down:
        moveBy(QPointF(0, -step));
        break;
    case Qt::Key_Escape:
        if (m_drag != Drag::Line) {
            QWidget::keyPressEvent(event); // the dialog's, which closes
            return;
        }
        m_drag = Drag::None;
        m_hasLine = false;
        update();
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

PhotoWindow::PhotoWindow(Apply apply, QWidget *parent)
    : QDialog(parent, Qt::Window)
    , m_apply(std::move(apply))
    , m_view(new PhotoView(this))
    , m_status(new QLabel(this))
    , m_bands(new QListWidget(this))
    , m_choices(new QButtonGroup(this))
    , m_applyButton(new QPushButton(tr("Применить"), this))
    , m_applied(new QLabel(this))
{
    setObjectName(QStringLiteral("PhotoWindow"));
    setWindowTitle(tr("Распознавание по фото"));

    auto *hint = new QLabel(tr("Проведите мышью линию вдоль резистора от одного вывода до "
                               "другого. Масштаб — колесо мыши или клавиши + и −, вся "
                               "фотография — 0, сдвиг — правая кнопка мыши или стрелки."),
        this);
    hint->setWordWrap(true);
    m_view->setObjectName(QStringLiteral("Photo"));
    m_view->setAccessibleName(tr("Фото резистора"));
    m_view->setAccessibleDescription(hint->text());

    m_status->setObjectName(QStringLiteral("Status"));
    m_status->setWordWrap(true);
    m_status->setAccessibleName(tr("Итог распознавания"));

    auto *bandsCaption = new QLabel(tr("Найденные &полосы:"), this);
    bandsCaption->setBuddy(m_bands);
    m_bands->setObjectName(QStringLiteral("Bands"));
    m_bands->setAccessibleName(tr("Найденные полосы"));
    m_bands->setSelectionMode(QAbstractItemView::NoSelection);
    m_bands->setMaximumHeight(m_bands->fontMetrics().height() * 6 + 8);

    auto *choiceBox = new QGroupBox(tr("Прочтение"), this);
    choiceBox->setAccessibleName(tr("Прочтение"));
    m_choiceLayout = new QVBoxLayout(choiceBox);

    m_applyButton->setObjectName(QStringLiteral("Apply"));
    m_applyButton->setAccessibleName(tr("Применить"));
    m_applyButton->setAccessibleDescription(tr("Установить выбранные полосы в главном окне"));
    m_applyButton->setDefault(true);
    m_applyButton->setAutoDefault(true);
    auto *closeButton = new QPushButton(tr("Закрыть"), this);
    closeButton->setAccessibleName(tr("Закрыть"));
    m_applied->setObjectName(QStringLiteral("Applied"));

    auto *panel = new QVBoxLayout;
    panel->addWidget(hint);
    panel->addWidget(m_status);
    panel->addWidget(bandsCaption);
    panel->addWidget(m_bands);
    panel->addWidget(choiceBox);
    panel->addStretch();
    panel->addWidget(m_applied);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_applyButton);
    buttons->addWidget(closeButton);
    panel->addLayout(buttons);

    auto *panelWidget = new QWidget(this);
    panelWidget->setLayout(panel);
    panelWidget->setFixedWidth(340);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_view, 1);
    layout->addWidget(panelWidget);

    connect(m_view, &PhotoView::lineDrawn, this, &PhotoWindow::read);
    connect(m_choices, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            showChoice();
    });
    connect(m_applyButton, &QPushButton::clicked, this, [this] {
        const int chosen = m_choices->checkedId();
        if (chosen < 0 || std::size_t(chosen) >= m_readings.size())
            return;
        m_apply(m_readings[std::size_t(chosen)].selection);
        m_applied->setText(tr("Полосы установлены в главном окне."));
    });
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    clearReadings();
}

void PhotoWindow::showPhoto(const QImage &image, const QString &name)
{
    m_rgb = image.convertToFormat(QImage::Format_RGB888); // in sRGB: the loader made it so
    m_view->setImage(image);
    setWindowTitle(
        name.isEmpty() ? tr("Распознавание по фото") : tr("Распознавание по фото — %1").arg(name));
    m_status->clear();
    clearReadings();
    m_view->setFocus(Qt::OtherFocusReason);
}

void PhotoWindow::showStatus(const QString &text)
{
    m_status->setText(text);
}

void PhotoWindow::clearReadings()
{
    for (QAbstractButton *button : m_choices->buttons()) {
        m_choices->removeButton(button);
        delete button;
    }
    m_readings.clear();
    m_bands->clear();
    m_applied->clear();
    m_applyButton->setEnabled(false);
}

void PhotoWindow::addReading(const QString &title, const PhotoReading &reading)
{
    QStringList colors;
    for (const BandColor color : reading.colors)
        colors << colorName(color);
    const QString value = valueText(reading.selection);
    const QString text = (value.isEmpty() ? title : tr("%1: %2").arg(title, value))
        + QLatin1Char('\n')
        + (reading.fromFirstPoint ? tr("%1, с начала линии:") : tr("%1, с конца линии:"))
              .arg(bandCountText(reading.selection.count))
        + QLatin1Char('\n') + colors.join(QStringLiteral(", "));
    auto *button = new QRadioButton(text);
    button->setAccessibleName(QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    m_choiceLayout->addWidget(button);
    m_choices->addButton(button, int(m_readings.size()));
    m_readings.push_back(reading);
}

// Reads along the line and shows what was found, with the proposal chosen.
void PhotoWindow::read(QPointF first, QPointF second)
{
    clearReadings();
    const RgbImage image { m_rgb.constBits(), m_rgb.width(), m_rgb.height(), m_rgb.bytesPerLine() };
    m_result = ReadBandsFromPhoto(image, { first.x(), first.y() }, { second.x(), second.y() });
    if (!m_result.found) {
        m_status->setText(m_result.lineRefused
                ? tr("Линия не лежит на фото. Проведите её вдоль корпуса от одного вывода до "
                     "другого.")
                : tr("Резистор на линии не найден. Проведите линию вдоль корпуса от "
                     "одного вывода до другого."));
        m_view->setMarks({}, 0, 0);
        return;
    }

    const PhotoReading &proposal = m_result.reading;
    const int count = int(m_result.bands.size());
    QString status = tr("Корпус: %1. Полос: %2. Уверенность: %3.")
                         .arg(m_result.body == BodyPaint::Blue ? tr("голубой") : tr("бежевый"))
                         .arg(count)
                         .arg(percent(m_result.confidence));
    if (!m_result.sure) {
        status += QLatin1Char(' ');
        status += m_result.doubtfulBand >= 0
            ? tr("Не уверен: сверьте с фото полосу %1 и направление чтения.")
                  .arg(readingNumber(m_result.doubtfulBand, count, proposal.fromFirstPoint))
            : tr("Не уверен: сверьте с фото направление чтения.");
    }
    m_status->setText(status);

    addReading(tr("Предложение"), proposal);
    if (!m_result.sure)
        addReading(tr("С другого конца"), m_result.otherDirection);
    if (m_result.hasNextBest && m_result.doubtfulBand >= 0) {
        const int place
            = proposal.fromFirstPoint ? m_result.doubtfulBand : count - 1 - m_result.doubtfulBand;
        if (place < int(m_result.nextBest.colors.size()))
            addReading(tr("Полоса %1 — %2")
                           .arg(place + 1)
                           .arg(colorName(m_result.nextBest.colors[std::size_t(place)])),
                m_result.nextBest);
    }
    m_applyButton->setEnabled(true);
    m_choices->button(0)->setChecked(true);
}

// The bands listed and marked in the chosen reading's order.
void PhotoWindow::showChoice()
{
    const int chosen = m_choices->checkedId();
    if (chosen < 0)
        return;
    const PhotoReading &reading = m_readings[std::size_t(chosen)];
    const int count = int(m_result.bands.size());
    std::vector<PhotoView::Mark> marks;
    m_bands->clear();
    for (int n = 0; n < count; ++n) {
        const int index = reading.fromFirstPoint ? n : count - 1 - n;
        const PhotoBand &band = m_result.bands[std::size_t(index)];
        auto *item = new QListWidgetItem(swatch(band.color),
            tr("%1. %2 — %3").arg(n + 1).arg(colorName(band.color), percent(band.confidence)),
            m_bands);
        item->setData(Qt::AccessibleTextRole, item->text());
        marks.push_back({ band.from, band.to, paintOf(band.color), n + 1 });
    }
    m_view->setMarks(marks, m_result.bodyFrom, m_result.bodyTo);
    m_applied->clear();
}

namespace {

// A photo read quicker than this shows no loading dialog, which would only flash.
constexpr int ShowLoadingAfterMs = 500;

// While a photo is read: what, a bar that runs, and a button that gives it up, as Escape does.
QDialog *loadingDialog(QWidget *parent, const QString &text)
{
    auto *dialog
        = new QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    dialog->setObjectName(QStringLiteral("PhotoLoading"));
    dialog->setWindowTitle(QGuiApplication::applicationDisplayName());
    // The keys stay where the user is: Escape gives the read up from there too.
    dialog->setAttribute(Qt::WA_ShowWithoutActivating);
    auto *label = new QLabel(text, dialog);
    auto *bar = new QProgressBar(dialog);
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    auto *cancel = new QPushButton(PhotoEntry::tr("Отменить"), dialog);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(label);
    layout->addWidget(bar);
    layout->addWidget(cancel, 0, Qt::AlignRight);
    return dialog;
}

} // namespace

PhotoEntry::PhotoEntry(QWidget *form, PhotoWindow::Apply apply)
    : QObject(form)
    , m_form(form)
    , m_apply(std::move(apply))
    , m_loader(new PhotoLoader(this))
    , m_loadingDelay(new QTimer(this))
    , m_cancelKey(new QShortcut(Qt::Key_Escape, form))
{
    form->setAcceptDrops(true);
    form->installEventFilter(this);
    connect(
        new QShortcut(QKeySequence::Open, form), &QShortcut::activated, this, &PhotoEntry::choose);
    // Escape gives the read up wherever the user is, but in a modal dialog; meanwhile it is not
    // the photo window's, which it would close.
    m_cancelKey->setContext(Qt::ApplicationShortcut);
    m_cancelKey->setEnabled(false);
    connect(m_cancelKey, &QShortcut::activated, this, &PhotoEntry::cancelLoading);
    connect(m_loader, &PhotoLoader::loaded, this, &PhotoEntry::loaded);
    m_loadingDelay->setSingleShot(true);
    m_loadingDelay->setInterval(ShowLoadingAfterMs);
    connect(m_loadingDelay, &QTimer::timeout, this, [this] {
        QWidget *parent = m_window && m_window->isVisible() ? m_window.data() : m_form;
        m_loadingDialog = loadingDialog(parent, m_loadingText);
        connect(m_loadingDialog, &QDialog::rejected, this, &PhotoEntry::cancelLoading);
        m_loadingDialog->show();
    });
}

void PhotoEntry::choose()
{
    QStringList patterns;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    QWidget *parent = m_window && m_window->isActiveWindow() ? m_window.data() : m_form;
    const QString path = QFileDialog::getOpenFileName(parent, tr("Открыть фото резистора"),
        m_folder, tr("Изображения (%1);;Все файлы (*)").arg(patterns.join(QLatin1Char(' '))));
    if (!path.isEmpty())
        openFile(path);
}

void PhotoEntry::openFile(const QString &path)
{
    m_folder = QFileInfo(path).absolutePath();
    m_loader->loadFile(path);
    startLoading(PhotoLoader::sourceOf(path));
}

void PhotoEntry::openImage(const QImage &image)
{
    m_loader->loadImage(image);
    startLoading(PhotoSource());
}

void PhotoEntry::openPasted(const ClipboardRead &read)
{
    if (read.status == ClipboardRead::ImageTooLarge) {
        refuse(tr("Изображение в буфере обмена больше %1 МБ: сохраните его в файл и откройте "
                  "через Ctrl+O.")
                   .arg(MaxPasteImageBytes / (1024 * 1024)));
        return;
    }
    m_loader->loadEncoded(QByteArray(read.image.data(), qsizetype(read.image.size())));
    startLoading(PhotoSource());
}

// A read superseded is told no more: the text follows the photo asked for last.
void PhotoEntry::startLoading(const PhotoSource &source)
{
    m_loadingText = QString::fromStdString(PhotoLoadingText(source));
    if (m_loadingDialog)
        m_loadingDialog->findChild<QLabel *>()->setText(m_loadingText);
    else
        m_loadingDelay->start();
    m_cancelKey->setEnabled(true);
}

void PhotoEntry::stopLoading()
{
    m_loadingDelay->stop();
    if (m_loadingDialog) {
        m_loadingDialog->disconnect(this);
        m_loadingDialog->hide();
        m_loadingDialog->deleteLater();
        m_loadingDialog = nullptr; // a read asked for at once has a dialog of its own
    }
    m_cancelKey->setEnabled(false);
}

void PhotoEntry::cancelLoading()
{
    m_loader->cancel();
    stopLoading();
}

void PhotoEntry::loaded(const LoadedPhoto &photo)
{
    stopLoading();
    if (photo.refusal != PhotoRefusal::None) {
        refuse(QString::fromStdString(PhotoRefusalText(
            photo.refusal, photo.source, photo.size.width(), photo.size.height())));
        return;
    }
    show(photo.image, QString::fromStdString(photo.source.fileName));
    if (photo.truncated)
        m_window->showStatus(QString::fromStdString(PhotoTruncatedText(photo.source)));
}

void PhotoEntry::show(const QImage &image, const QString &name)
{
    if (!m_window) {
        m_window = new PhotoWindow(m_apply, m_form);
        m_window->setAcceptDrops(true);
        m_window->installEventFilter(this);
        connect(new QShortcut(QKeySequence::Open, m_window), &QShortcut::activated, this,
            &PhotoEntry::choose);
        // A size for the photo beside the panel, within the screen.
        const QScreen *screen = m_form->screen();
        const QSize room = screen ? screen->availableSize() * 9 / 10 : QSize(1000, 700);
        m_window->resize(QSize(1100, 700).boundedTo(room));
    }
    m_window->showPhoto(image, name);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

// Window-modal and left open: the main window's events go on.
void PhotoEntry::refuse(const QString &text)
{
    QWidget *parent = m_window && m_window->isVisible() ? m_window.data() : m_form;
    auto *box = new QMessageBox(QMessageBox::Warning, QGuiApplication::applicationDisplayName(),
        text, QMessageBox::Ok, parent);
    box->setObjectName(QStringLiteral("PhotoMessage"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

// A file or an image dropped on either window.
bool PhotoEntry::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
        auto *drag = static_cast<QDropEvent *>(event);
        const QMimeData *data = drag->mimeData();
        const bool file
            = data->hasUrls() && !data->urls().isEmpty() && data->urls().first().isLocalFile();
        if (file || data->hasImage())
            drag->acceptProposedAction();
        return file || data->hasImage();
    }
    if (event->type() == QEvent::Drop) {
        auto *drop = static_cast<QDropEvent *>(event);
        const QMimeData *data = drop->mimeData();
        if (data->hasUrls() && !data->urls().isEmpty() && data->urls().first().isLocalFile())
            openFile(data->urls().first().toLocalFile());
        else if (data->hasImage())
            openImage(qvariant_cast<QImage>(data->imageData()));
        else
            return false;
        drop->acceptProposedAction();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
