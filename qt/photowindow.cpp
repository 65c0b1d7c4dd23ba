/*
 * Shows a photo, lets the user lay a line across a resistor in it, reads the bands along that line
 * and hands the chosen reading on through a callback. PhotoEntry takes a photo from a file, a drop
 * or the clipboard, has PhotoLoader read it, and passes the result to one PhotoWindow that it
 * makes on first use and then reuses. The window keeps an RGB copy for reading while its PhotoView
 * paints a pixmap. A line drawn or moved in the view goes by signal to the window's read, whose
 * result comes back to the view as marks. Line points travel between them in photo pixels, never
 * in widget ones.
 */
#include "qt/photowindow.h"

#include "form/pastepolicy.h"

#include "form/decimalseparator.h"
#include "qt/x11clipboard.h"

#include <QApplication>
#include <QButtonGroup>
#include <QColorSpace>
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
#include <QScrollArea>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

QString fromUtf8(const std::string &text)
{
    return QString::fromStdString(text);
}

QColor colorOf(PaintColor paint)
{
    return QColor(paint.r, paint.g, paint.b);
}

QIcon swatch(PaintColor paint)
{
    QPixmap square(16, 16);
    square.fill(QColor(64, 64, 64));
    // The painter is a temporary, so it is finished by the end of this statement, before the icon
    // takes the pixmap. The fill starts at 1 and is 14 wide, which leaves a one-pixel grey frame
    // that keeps a pale paint visible on a pale list.
    QPainter(&square).fillRect(1, 1, 14, 14, colorOf(paint));
    return QIcon(square);
}

QPointF pointOf(PixelPoint point)
{
    return { point.x, point.y };
}

PixelPoint pixelOf(QPointF point)
{
    return { point.x(), point.y() };
}

// The keys the view model answers, from Qt's.
PhotoKeyPress keyPress(const QKeyEvent &event)
{
    PhotoKeyPress press;
    press.shift = event.modifiers() & Qt::ShiftModifier;
    press.control = event.modifiers() & Qt::ControlModifier;
    switch (event.key()) {
    // Plus and Equal share a key on many layouts, so zooming in works with or without Shift.
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        press.key = PhotoKey::ZoomIn;
        break;
    case Qt::Key_Minus:
        press.key = PhotoKey::ZoomOut;
        break;
    case Qt::Key_0:
        press.key = PhotoKey::Fit;
        break;
    case Qt::Key_Left:
        press.key = PhotoKey::Left;
        break;
    case Qt::Key_Right:
        press.key = PhotoKey::Right;
        break;
    case Qt::Key_Up:
        press.key = PhotoKey::Up;
        break;
    case Qt::Key_Down:
        press.key = PhotoKey::Down;
        break;
    case Qt::Key_Space:
        press.key = PhotoKey::SwitchEnd;
        break;
    // Any other key leaves press.key as PhotoKeyPress initialises it. When the model answers
    // Ignored, keyPressEvent passes the key on to the dialog.
    default:
        break;
    }
    return press;
}

} // namespace

PhotoView::PhotoView(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::CrossCursor);
    setMinimumSize(200, 150);
    // Qt does not clear the background under this attribute, so paintEvent has to cover the whole
    // widget itself; it does so with its first fillRect, photo or no photo.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(QString::fromUtf8(PhotoViewName));
}

// Passing a null image is how the window empties the view: the pixmap is then null, its size goes
// to the model as 0 by 0, and paintEvent and mousePressEvent stop early on it.
void PhotoView::setImage(const QImage &image)
{
    m_photo = image.isNull() ? QPixmap() : QPixmap::fromImage(image);
    // paintEvent judges the scaled copy by its size alone, so a copy left from the last photo
    // would be painted for a new one of equal size.
    m_scaled = QPixmap();
    m_panning = false;
    m_marks.clear();
    m_model.setViewSize(width(), height());
    m_model.setPhotoSize(m_photo.width(), m_photo.height());
    viewChanged();
}

// Emits no lineDrawn, unlike a line made with the mouse or the keys: the caller sees to the
// reading. The marks go because they were measured along the line before.
void PhotoView::setLine(QPointF first, QPointF second)
{
    m_model.setLine(pixelOf(first), pixelOf(second));
    m_marks.clear();
    update();
}

// All the positions are fractions of the line, 0 at its first end and 1 at its second, so the
// marks follow zooming and panning without being set again.
void PhotoView::setMarks(const std::vector<PhotoBandShown> &marks, double bodyFrom, double bodyTo)
{
    m_marks = marks;
    m_bodyFrom = bodyFrom;
    m_bodyTo = bodyTo;
    update();
}

QPointF PhotoView::toView(QPointF imagePoint) const
{
    return pointOf(m_model.toView(pixelOf(imagePoint)));
}

QPointF PhotoView::toImage(QPointF viewPoint) const
{
    return pointOf(m_model.toPhoto(pixelOf(viewPoint)));
}

void PhotoView::viewChanged()
{
    // A screen reader learns the zoom from the name, so whatever changes the zoom by wheel or key
    // comes through here rather than calling update alone.
    setAccessibleName(fromUtf8(PhotoViewNameWithZoom(m_model.zoom())));
    update();
}

void PhotoView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_model.setViewSize(width(), height());
    update();
}

void PhotoView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(48, 48, 48));
    if (m_photo.isNull())
        return;

    // Scaling a large photo down smoothly on every repaint would make the line lag the mouse;
    // zoomed in, the pixels are left square, so the line can be put between them.
    const double scale = m_model.scale();
    const QPointF offset = pointOf(m_model.offset());
    // The smooth copy is remade only when its rounded size changes. A 4000 by 3000 photo at scale
    // 0.2 needs one of 800 by 600, and panning or dragging a line at that scale paints the same
    // copy again.
    if (scale < 1) {
        const QSize size = (QSizeF(m_photo.size()) * scale).toSize();
        if (m_scaled.size() != size)
            m_scaled = m_photo.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        painter.drawPixmap(offset, m_scaled);
    } else {
        // From scale 1 up the photo itself is painted, so the reduced copy is let go rather than
        // held in memory.
        m_scaled = QPixmap();
        painter.drawPixmap(
            QRectF(offset, QSizeF(m_photo.size()) * scale), m_photo, QRectF(m_photo.rect()));
    }
    if (m_model.hasLine())
        drawLine(painter);
}

void PhotoView::drawLine(QPainter &painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF first = pointOf(m_model.toView(m_model.first()));
    const QPointF second = pointOf(m_model.toView(m_model.second()));
    const QPointF along = second - first;
    const double length = std::hypot(along.x(), along.y());
    // A unit vector at right angles to the line: for a line from (0, 0) to (30, 40) the length is
    // 50 and this is (-0.8, 0.6). Multiplied by a number it gives that many widget pixels, so
    // ticks and circles keep their size at any zoom. A line of no length gets a zero vector
    // instead of a division by zero.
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
    // The end the keys move, while they can.
    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Qt::white, 2, Qt::DotLine));
        painter.drawEllipse(m_model.movingSecond() ? second : first, 9, 9);
    }
    // While the line is being drawn there is no reading for it yet, so only the line and its ends
    // are painted.
    if (m_model.drawing() || m_marks.empty())
        return;

    // Grey ticks, 14 pixels to each side, bound the body; the shorter ones below, 9 to each side,
    // bound each band.
    for (const double end : { m_bodyFrom, m_bodyTo })
        stroke(at(end) - across * 14, at(end) + across * 14, QColor(160, 160, 160));
    QFont font = painter.font();
    font.setBold(true);
    painter.setFont(font);
    for (const PhotoBandShown &mark : m_marks) {
        const QColor color = colorOf(mark.paint);
        for (const double edge : { mark.from, mark.to })
            stroke(at(edge) - across * 9, at(edge) + across * 9,
                mark.doubtful ? QColor(255, 64, 64) : QColor(Qt::white));
        // The number beside the band, on its paint, every other one on the other side: bands
        // lie close together.
        const QPointF centre
            = at((mark.from + mark.to) / 2) + across * (mark.number % 2 ? 24 : -24);
        painter.setPen(QPen(mark.doubtful ? QColor(255, 64, 64) : QColor(Qt::black), 1.5));
        painter.setBrush(color);
        painter.drawEllipse(centre, 10, 10);
        // Black on light paint and white on dark, so the number can be read on any band's colour.
        painter.setPen(color.lightnessF() > 0.55 ? Qt::black : Qt::white);
        painter.drawText(QRectF(centre - QPointF(10, 10), QSizeF(20, 20)), Qt::AlignCenter,
            QString::number(mark.number));
    }
}

void PhotoView::mousePressEvent(QMouseEvent *event)
{
    if (m_photo.isNull())
        return;
    if (event->button() == Qt::LeftButton) {
        m_model.startLine(pixelOf(event->position()));
        // The marks belong to the line being replaced, and would otherwise be laid along the new
        // one at the old fractions.
        m_marks.clear();
        update();
    } else if (event->button() == Qt::RightButton || event->button() == Qt::MiddleButton) {
        m_panning = true;
        m_panFrom = event->position();
        setCursor(Qt::ClosedHandCursor);
    }
}

void PhotoView::mouseMoveEvent(QMouseEvent *event)
{
    // Drawing comes before panning: while a line is drawn, moving the mouse drags its end even if
    // the other button has set m_panning.
    if (m_model.drawing()) {
        m_model.dragLine(pixelOf(event->position()));
        update();
    } else if (m_panning) {
        const QPointF step = event->position() - m_panFrom;
        m_model.panBy(step.x(), step.y());
        // Each move pans by the step since the last one, so the starting point has to move along
        // with it; otherwise the steps would add up and the photo would run ahead of the mouse.
        m_panFrom = event->position();
        update();
    }
}

void PhotoView::mouseReleaseEvent(QMouseEvent *event)
{
    m_panning = false;
    setCursor(Qt::CrossCursor);
    if (!m_model.drawing())
        return;
    // The model decides whether the drag made a line. When it did not, nothing is emitted and no
    // reading is started.
    const bool line = m_model.finishLine(pixelOf(event->position()));
    update();
    if (line)
        emit lineDrawn(pointOf(m_model.first()), pointOf(m_model.second()));
}

void PhotoView::wheelEvent(QWheelEvent *event)
{
    const int steps = event->angleDelta().y();
    if (steps != 0) {
        // One notch of a common wheel is 120, and gives one ZoomStep. The power makes small steps
        // add up to the same: two of 60 each zoom by the root of ZoomStep, together by one whole
        // step, and a negative delta undoes a positive one. The point under the mouse is passed as
        // the centre of the zoom.
        m_model.zoomAt(
            std::pow(PhotoViewModel::ZoomStep, steps / 120.0), pixelOf(event->position()));
        viewChanged();
    }
    // Accepted even when there is no vertical movement, so the event does not go on to a parent
    // widget.
    event->accept();
}

void PhotoView::keyPressEvent(QKeyEvent *event)
{
    // During a drag Escape gives up only the line. It must be caught here, before the dialog sees
    // it, since there it closes the window.
    if (event->key() == Qt::Key_Escape && m_model.drawing()) {
        m_model.cancelLine();
        update();
        event->accept();
        return;
    }
    switch (m_model.pressKey(keyPress(*event))) {
    case PhotoKeyResult::Ignored:
        QWidget::keyPressEvent(event); // the dialog's: Enter applies, Escape closes
        return;
    case PhotoKeyResult::ViewChanged:
        viewChanged();
        break;
    case PhotoKeyResult::LineMoved:
        // Cleared before the signal, not after: the window's slot is called directly, reads the
        // moved line and sets new marks before emit returns, and a later clear would wipe them.
        m_marks.clear();
        viewChanged();
        emit lineDrawn(pointOf(m_model.first()), pointOf(m_model.second()));
        break;
    }
    event->accept();
}

void PhotoView::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // drawLine rings the end the keys move only while the view has focus, so gaining or losing
    // focus needs a repaint.
    update();
}

void PhotoView::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

PhotoWindow::PhotoWindow(Apply apply, QWidget *parent)
    : QDialog(parent, Qt::Window)
    , m_apply(std::move(apply))
    , m_view(new PhotoView(this))
    , m_status(new QLabel(this))
    , m_bands(new QListWidget(this))
    , m_choices(new QButtonGroup(this))
    , m_applyButton(new QPushButton(QString::fromUtf8(PhotoApplyText), this))
    , m_applied(new QLabel(this))
{
    setObjectName(QStringLiteral("PhotoWindow"));
    setWindowTitle(QString::fromUtf8(PhotoWindowCaption));

    auto *hint = new QLabel(fromUtf8(PhotoHintText()), this);
    hint->setObjectName(QStringLiteral("Hint"));
    hint->setWordWrap(true);
    m_view->setObjectName(QStringLiteral("Photo"));
    m_view->setAccessibleDescription(hint->text());

    m_status->setObjectName(QStringLiteral("Status"));
    m_status->setWordWrap(true);
    m_status->setAccessibleName(tr("Итог распознавания"));

    auto *bandsCaption = new QLabel(QString::fromUtf8(PhotoBandsCaption), this);
    bandsCaption->setObjectName(QStringLiteral("BandsCaption"));
    bandsCaption->setBuddy(m_bands);
    m_bands->setObjectName(QStringLiteral("Bands"));
    m_bands->setAccessibleName(fromUtf8(PhotoAccessibleName(PhotoBandsCaption)));
    m_bands->setSelectionMode(QAbstractItemView::NoSelection);

    auto *choiceBox = new QGroupBox(QString::fromUtf8(PhotoChoicesCaption), this);
    choiceBox->setObjectName(QStringLiteral("Choices"));
    choiceBox->setAccessibleName(QString::fromUtf8(PhotoChoicesCaption));
    m_choiceLayout = new QVBoxLayout(choiceBox);

    m_applyButton->setObjectName(QStringLiteral("Apply"));
    m_applyButton->setAccessibleName(fromUtf8(PhotoAccessibleName(PhotoApplyText)));
    m_applyButton->setAccessibleDescription(QString::fromUtf8(PhotoApplyDescription));
    // Enter pressed in the view is ignored there and reaches the dialog, which clicks its default
    // button.
    m_applyButton->setDefault(true);
    m_applyButton->setAutoDefault(true);
    auto *closeButton = new QPushButton(QString::fromUtf8(PhotoCloseText), this);
    closeButton->setObjectName(QStringLiteral("Close"));
    closeButton->setAccessibleName(QString::fromUtf8(PhotoCloseText));
    m_applied->setObjectName(QStringLiteral("Applied"));
    m_applied->setWordWrap(true);

    // What was found scrolls where the screen is too low for it; the buttons stay in sight.
    auto *found = new QVBoxLayout;
    found->setContentsMargins(0, 0, 0, 0);
    found->addWidget(m_status);
    found->addWidget(bandsCaption);
    found->addWidget(m_bands);
    found->addWidget(choiceBox);
    found->addStretch();
    found->addWidget(m_applied);
    auto *foundWidget = new QWidget;
    foundWidget->setLayout(found);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("Found"));
    scroll->setWidget(foundWidget);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_applyButton);
    buttons->addWidget(closeButton);
    auto *panel = new QVBoxLayout;
    panel->setContentsMargins(0, 0, 0, 0);
    panel->addWidget(scroll, 1);
    panel->addLayout(buttons);
    auto *panelWidget = new QWidget(this);
    panelWidget->setObjectName(QStringLiteral("Panel"));
    panelWidget->setLayout(panel);

    // The hint under the photo, as wide as it.
    auto *photo = new QVBoxLayout;
    photo->addWidget(m_view, 1);
    photo->addWidget(hint);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(photo, 1);
    layout->addWidget(panelWidget);

    connect(m_view, &PhotoView::lineDrawn, this, &PhotoWindow::read);
    // A change of choice toggles two buttons, one off and one on; only the one going on is acted
    // upon. showChoice is called and not showResult, because showResult deletes the buttons, and
    // this runs inside a signal that one of them set off.
    connect(m_choices, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked) {
            m_form.choose(id);
            showChoice();
        }
    });
    connect(m_applyButton, &QPushButton::clicked, this, [this] {
        if (!m_form.canApply())
            return;
        m_apply(m_form.chosenSelection());
        m_applied->setText(QString::fromUtf8(PhotoAppliedText));
    });
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    showResult();
}

// The panel is as wide as its widest fixed line in the window's font, which the main window
// sets; the readings' texts wrap within it.
void PhotoWindow::showEvent(QShowEvent *event)
{
    // Measured on showing and not in the constructor, since PhotoEntry sets the font after the
    // window is made. With a widest line of 300 and a scroll bar of 16, the panel is 340 + 16 =
    // 356 wide; a widest line of 400 gives 416.
    QWidget *panel = findChild<QWidget *>(QStringLiteral("Panel"));
    const QFontMetrics metrics(font());
    const int listLine = metrics.horizontalAdvance(fromUtf8(PhotoWidestBandLine()))
        + m_bands->iconSize().width() + 4 * metrics.averageCharWidth();
    // The scroll bar's room is kept, lest the texts wrap anew when it shows.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    panel->setFixedWidth(std::max(340, listLine) + bar);
    // Five bands' rows, each as tall as the style makes a row with its swatch.
    auto *probe = new QListWidgetItem(swatch({}), QStringLiteral("X"), m_bands);
    const int row = m_bands->sizeHintForRow(m_bands->row(probe));
    delete probe;
    m_bands->setFixedHeight(row * 5 + 2 * m_bands->frameWidth() + 4);
    QDialog::showEvent(event);
}

// Where a line is proposed, it is shown and read at once: a few milliseconds, on this thread.
void PhotoWindow::showPhoto(const QImage &image, const QString &name, const QString &note)
{
    m_rgb = image.convertToFormat(QImage::Format_RGB888); // in sRGB: the loader made it so
    m_view->setImage(image);
    setWindowTitle(fromUtf8(PhotoWindowTitle({ name.toStdString() })));
    const PhotoLineProposal line
        = m_form.open(rgbImage(), systemDecimalSeparator(), note.toStdString());
    // The view's setLine, not the window's: that one would call read and put a new result over
    // what open has just set up.
    if (line.proposed)
        m_view->setLine(pointOf(line.first), pointOf(line.second));
    // Has to follow setLine, which clears the marks that showResult puts on the view.
    showResult();
    m_view->setFocus(Qt::OtherFocusReason);
}

void PhotoWindow::setLine(QPointF first, QPointF second)
{
    m_view->setLine(first, second);
    // The view stays silent about a line set from code, so the reading is asked for here.
    read(first, second);
}

// Closed, by the button, Escape or the window's frame: the photo and what was read go.
void PhotoWindow::done(int result)
{
    release();
    QDialog::done(result);
}

// The window itself lives on for the next photo, so the pixels and the readings are dropped by
// hand, and showResult then brings the panel in line with the emptied form.
void PhotoWindow::release()
{
    m_rgb = QImage();
    m_view->setImage(QImage());
    m_form.clear();
    showResult();
}

void PhotoWindow::clearChoices()
{
    // buttons() returns a list of its own, so taking buttons out of the group does not disturb the
    // loop. Deleting a button or a label also takes it out of its layout.
    for (QAbstractButton *button : m_choices->buttons()) {
        m_choices->removeButton(button);
        delete button;
    }
    for (QLabel *details : m_choiceDetails)
        delete details;
    m_choiceDetails.clear();
}

RgbImage PhotoWindow::rgbImage() const
{
    // Points into m_rgb's own pixels, so the result must not be kept past a change of m_rgb. The
    // row length is passed apart from the width because QImage pads rows to four bytes: 5 pixels
    // take 15 bytes, but a row takes 16.
    return { m_rgb.constBits(), m_rgb.width(), m_rgb.height(), m_rgb.bytesPerLine() };
}

// Reads along the line and shows what was found, with the proposal chosen.
void PhotoWindow::read(QPointF first, QPointF second)
{
    if (m_rgb.isNull())
        return;
    m_form.setResult(
        ReadBandsFromPhoto(rgbImage(), pixelOf(first), pixelOf(second)), systemDecimalSeparator());
    showResult();
}

// Each reading a choice: its title on the button, the colours wrapped below it.
void PhotoWindow::showResult()
{
    // Rebuilds the buttons from nothing, so it must not be called from a handler of one of them or
    // of a label below them; showChoice serves there.
    clearChoices();
    m_applied->clear();
    const int indent = style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth)
        + style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing);
    for (const PhotoChoice &choice : m_form.choices()) {
        auto *button = new QRadioButton(fromUtf8(choice.title));
        button->setAccessibleName(fromUtf8(choice.title + ' ' + choice.details));
        auto *details = new QLabel(fromUtf8(choice.details));
        details->setObjectName(QStringLiteral("ChoiceDetails"));
        details->setWordWrap(true);
        details->setContentsMargins(indent, 0, 0, 0);
        // A label has no click of its own; the window's eventFilter turns a mouse release on it
        // into a click on its button.
        details->installEventFilter(this);
        m_choiceLayout->addWidget(button);
        m_choiceLayout->addWidget(details);
        // The id is the count before the label is added: 0, 1, 2 and so on. The same number is the
        // place of the label in m_choiceDetails and what m_form.choose receives, so the three have
        // to stay in the same order.
        m_choices->addButton(button, int(m_choiceDetails.size()));
        m_choiceDetails.push_back(details);
    }
    m_applyButton->setEnabled(m_form.canApply());
    if (m_form.canApply()) {
        // Without the blocker, checking the button would call choose and showChoice, and the
        // showChoice below would do the same work again. When canApply holds, chosen() has to be
        // the id of a button made above, since the pointer is used unchecked.
        QSignalBlocker quiet(m_choices);
        m_choices->button(m_form.chosen())->setChecked(true);
    }
    showChoice();
}

// The bands listed and marked in the chosen reading's order, and the status, whose doubt
// names a band by that order too.
void PhotoWindow::showChoice()
{
    m_status->setText(fromUtf8(m_form.status()));
    m_bands->clear();
    const std::vector<PhotoBandShown> bands = m_form.bands();
    for (const PhotoBandShown &band : bands) {
        auto *item = new QListWidgetItem(swatch(band.paint), fromUtf8(band.line), m_bands);
        item->setData(Qt::AccessibleTextRole, item->text());
    }
    m_view->setMarks(bands, m_form.bodyFrom(), m_form.bodyTo());
    // The note that a reading was applied goes as soon as another is chosen, as it no longer
    // speaks of the one shown.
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
    // An empty range makes Qt show a busy bar: how much is left to read is not known here.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    auto *cancel = new QPushButton(PhotoEntry::tr("Отменить"), dialog);
    // The button, Escape and the window's frame all end in the dialog's rejected signal, which
    // PhotoEntry takes as giving up the read.
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(label);
    layout->addWidget(bar);
    layout->addWidget(cancel, 0, Qt::AlignRight);
    return dialog;
}

} // namespace

// A click on a reading's colours chooses it, as one on its title does.
bool PhotoWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto at = std::find(m_choiceDetails.begin(), m_choiceDetails.end(), watched);
        if (at != m_choiceDetails.end()) {
            // The place in m_choiceDetails is the button's id. The click goes the usual way
            // through idToggled; on a reading already chosen nothing toggles, so nothing changes.
            if (QAbstractButton *button = m_choices->button(int(at - m_choiceDetails.begin())))
                button->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

PhotoEntry::PhotoEntry(QWidget *form, PhotoWindow::Apply apply)
    : QObject(form)
    , m_form(form)
    , m_apply(std::move(apply))
    , m_loader(new PhotoLoader(this))
    , m_loadingDelay(new QTimer(this))
    , m_cancelKey(new QShortcut(Qt::Key_Escape, form))
{
    form->setAcceptDrops(true);
    // Drops on the form are handled in eventFilter here, so the form's own class needs no code for
    // them.
    form->installEventFilter(this);
    connect(
        new QShortcut(QKeySequence::Open, form), &QShortcut::activated, this, &PhotoEntry::choose);
    // Escape gives the read up wherever the user is, but in a modal dialog; meanwhile it is not
    // the photo window's, which it would close.
    m_cancelKey->setContext(Qt::ApplicationShortcut);
    // Enabled only from startLoading to stopLoading. Left on, an application-wide Escape would
    // keep the key from the photo window and from the drag in its view.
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
    // Comes after the load is asked for, so loaded must arrive later, from the event loop: emitted
    // within loadFile, it would stop the wait before this line starts it, and nothing would end
    // that wait.
    startLoading(PhotoLoader::sourceOf(path));
}

void PhotoEntry::openImage(const QImage &image)
{
    m_loader->loadImage(image);
    startLoading(PhotoSource());
}

void PhotoEntry::openPasted(const ClipboardRead &read)
{
    // Only this status is dealt with here; with any other the bytes go to the loader as they are.
    // A refusal leaves a read already going on untouched.
    if (read.status == ClipboardRead::ImageTooLarge) {
        refuse(tr("Изображение в буфере обмена больше %1 МБ: сохраните его в файл и откройте "
                  "через Ctrl+O.")
                   .arg(MaxPasteImageBytes / (1024 * 1024)));
        return;
    }
    // Built from a pointer and a size, the QByteArray copies the bytes, so the loader does not
    // depend on how long the caller keeps its ClipboardRead.
    m_loader->loadEncoded(QByteArray(read.image.data(), qsizetype(read.image.size())));
    startLoading(PhotoSource());
}

// A read superseded is told no more: the text follows the photo asked for last.
void PhotoEntry::startLoading(const PhotoSource &source)
{
    m_loadingText = QString::fromStdString(PhotoLoadingText(source));
    // With the dialog already up only its text changes, and it is found as the dialog's first
    // QLabel. Otherwise start sets a running timer back to zero, so the delay is counted from the
    // photo asked for last.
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
        // Disconnected first, so nothing the old dialog still emits can reach cancelLoading and
        // cancel a newer read. It is deleted later and not at once, because this can run inside
        // that dialog's own rejected signal.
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
    // Nothing is handed over after a cancel, so loaded will not come to put the dialog and the
    // Escape key away.
    stopLoading();
}

void PhotoEntry::loaded(const LoadedPhoto &photo)
{
    // Done before any window or message opens, so that Escape is theirs again and the delayed
    // loading dialog cannot appear over them.
    stopLoading();
    if (photo.refusal != PhotoRefusal::None) {
        refuse(QString::fromStdString(PhotoRefusalText(
            photo.refusal, photo.source, photo.size.width(), photo.size.height())));
        return;
    }
    show(photo.image, QString::fromStdString(photo.source.fileName),
        photo.truncated ? QString::fromStdString(PhotoTruncatedText(photo.source)) : QString());
}

void PhotoEntry::show(const QImage &image, const QString &name, const QString &note)
{
    const bool made = !m_window;
    if (made) {
        m_window = new PhotoWindow(m_apply, m_form);
        m_window->setFont(m_form->font()); // the main window's, for which the texts are sized
        m_window->setAcceptDrops(true);
        m_window->installEventFilter(this);
        connect(new QShortcut(QKeySequence::Open, m_window), &QShortcut::activated, this,
            &PhotoEntry::choose);
    }
    const QScreen *screen = m_form->screen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1100, 770);
    // Each side is bounded by itself: on a free area of 1280 by 720, nine tenths are 1152 by 648,
    // and the window gets 1100 by 648. Only a new window is sized and placed; later photos leave
    // it where the user put it.
    if (made) // a size for the photo beside the panel, within the screen
        m_window->resize(QSize(1100, 700).boundedTo(area.size() * 9 / 10));
    m_window->showPhoto(image, name, note);
    m_window->show();
    if (made) {
        // Over the main window, and whole on the screen at the size its layout gave it.
        QRect place = m_window->frameGeometry();
        place.moveCenter(m_form->frameGeometry().center());
        const auto inside = [](int at, int length, int from, int room) {
            // Holds one side within the screen. A window 1100 wide that would start at 350 on a
            // screen 1280 wide is moved to 180; one that would start at -40 is moved to 0. One
            // longer than the screen starts at the screen's edge, so its title stays in reach.
            return std::max(from, std::min(at, from + room - length));
        };
        m_window->move(inside(place.left(), place.width(), area.left(), area.width()),
            inside(place.top(), place.height(), area.top(), area.height()));
    }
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
    // open() returns at once and nothing here keeps the pointer, so the box frees itself when
    // closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

// A file or an image dropped on either window.
bool PhotoEntry::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
        // Drag enter and drag move events both derive from QDropEvent, so one cast serves the two.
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
        // A local file comes before image data, so the file's own bytes are read when a drop
        // offers both. Of several files only the first is opened, and a drop whose first address
        // is not local falls back to the image it carries, if there is one.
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
