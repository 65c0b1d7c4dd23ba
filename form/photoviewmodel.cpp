/*
 * Keeps a photo's scale and offset in a view, together with one line stored in photo pixels, so
 * that zooming and panning never change what the line lies on. Mouse and key input arrives in view
 * pixels and is converted through the current scale and offset. Each change of scale or offset
 * ends in keepInView, which settles the final offset. The fitted flag decides whether a resize
 * refits the photo or keeps the user's zoom.
 */
#include "form/photoviewmodel.h"

#include <algorithm>
#include <cmath>

namespace {

// The part of the view an arrow pans by.
constexpr double PanFraction = 1.0 / 8;
// A moved end is kept this far inside the view's edge, in view pixels, so it stays in sight.
constexpr double EndMargin = 16;
// The proposed line leaves this much of the photo's longer side free at each end.
constexpr double ProposedLineInset = 0.1;

} // namespace

// The old line is dropped because its points belong to the previous photo's pixels. Negative sizes
// count as no photo. The fit comes last, as it needs the new sizes.
void PhotoViewModel::setPhotoSize(int width, int height)
{
    m_photoWidth = std::max(0, width);
    m_photoHeight = std::max(0, height);
    m_hasLine = false;
    m_drawing = false;
    m_movingSecond = true;
    fit();
}

void PhotoViewModel::setViewSize(double width, double height)
{
    m_viewWidth = std::max(0.0, width);
    m_viewHeight = std::max(0.0, height);
    if (m_fitted) {
        fit();
        return;
    }
    // The fit scale has changed with the view. For a photo 1000 wide and limited by its width, a
    // view growing from 400 to 800 raises the minimum from 0.4 to 0.8, so a scale of 0.5 is lifted
    // to 0.8.
    m_scale = std::clamp(m_scale, fitScale(), maxScale());
    keepInView();
}

// The tighter side decides: 4000 × 3000 in an 800 × 800 view gives 0.2. Without a photo or a view
// it is 1, so the divisions by the scale stay valid.
double PhotoViewModel::fitScale() const
{
    if (!hasPhoto() || m_viewWidth <= 0 || m_viewHeight <= 0)
        return 1;
    return std::min(m_viewWidth / m_photoWidth, m_viewHeight / m_photoHeight);
}

double PhotoViewModel::maxScale() const
{
    // A tiny photo in a large view may fit at more than MaxScale; the upper bound then rises with
    // it, since std::clamp needs its bounds in order.
    return std::max(fitScale(), MaxScale);
}

PixelPoint PhotoViewModel::toView(PixelPoint photoPoint) const
{
    return { m_offset.x + photoPoint.x * m_scale, m_offset.y + photoPoint.y * m_scale };
}

PixelPoint PhotoViewModel::toPhoto(PixelPoint viewPoint) const
{
    return { (viewPoint.x - m_offset.x) / m_scale, (viewPoint.y - m_offset.y) / m_scale };
}

void PhotoViewModel::fit()
{
    m_fitted = true;
    m_scale = fitScale();
    keepInView();
}

void PhotoViewModel::zoomAt(double factor, PixelPoint viewPoint)
{
    if (!hasPhoto())
        return;
    // Taken before the scale changes, as toPhoto uses the current one. With offset 0 and scale 1,
    // zooming by 1.25 at x = 100 gives an offset of 100 - 125 = -25.
    const PixelPoint fixed = toPhoto(viewPoint);
    m_scale = std::clamp(m_scale * factor, fitScale(), maxScale());
    m_offset = { viewPoint.x - fixed.x * m_scale, viewPoint.y - fixed.y * m_scale };
    m_fitted = false;
    // Near the photo's edges this may override the fixed point, so as not to leave a gap.
    keepInView();
}

void PhotoViewModel::panBy(double dx, double dy)
{
    m_offset.x += dx;
    m_offset.y += dy;
    m_fitted = false;
    keepInView();
}

// The photo covers the view where it is large enough, and is centred where it is not.
void PhotoViewModel::keepInView()
{
    // Each axis is placed on its own. In a view of 800, a photo shown 500 wide sits at 150, and
    // one shown 1600 wide may have an offset from -800 to 0.
    const auto place = [](double offset, double photo, double view) {
        return photo <= view ? (view - photo) / 2 : std::clamp(offset, view - photo, 0.0);
    };
    m_offset = { place(m_offset.x, m_photoWidth * m_scale, m_viewWidth),
        place(m_offset.y, m_photoHeight * m_scale, m_viewHeight) };
}

// Also ends a drag in progress, so later mouse moves leave this line alone.
void PhotoViewModel::setLine(PixelPoint first, PixelPoint second)
{
    m_first = first;
    m_second = second;
    m_hasLine = true;
    m_drawing = false;
    m_movingSecond = true;
}

void PhotoViewModel::clearLine()
{
    m_hasLine = false;
    m_drawing = false;
}

void PhotoViewModel::proposeLine()
{
    const double w = m_photoWidth, h = m_photoHeight;
    if (w >= h)
        setLine({ w * ProposedLineInset, h / 2 }, { w * (1 - ProposedLineInset), h / 2 });
    else
        setLine({ w / 2, h * ProposedLineInset }, { w / 2, h * (1 - ProposedLineInset) });
}

// Replaces any earlier line at once; neither a click nor a cancelled drag brings that one back.
// Ends set by the mouse are not clamped to the photo.
void PhotoViewModel::startLine(PixelPoint viewPoint)
{
    if (!hasPhoto())
        return;
    m_first = m_second = toPhoto(viewPoint);
    m_hasLine = true;
    m_drawing = true;
    m_movingSecond = true;
}

void PhotoViewModel::dragLine(PixelPoint viewPoint)
{
    if (m_drawing)
        m_second = toPhoto(viewPoint);
}

bool PhotoViewModel::finishLine(PixelPoint viewPoint)
{
    if (!m_drawing)
        return false;
    m_drawing = false;
    m_second = toPhoto(viewPoint);
    // Measured in the view, so the threshold feels the same at any zoom: 6 across and 4 down is
    // about 7.2, a click; 6 and 6 is about 8.5, a line.
    const PixelPoint a = toView(m_first), b = toView(m_second);
    if (std::hypot(b.x - a.x, b.y - a.y) < ShortestLine)
        m_hasLine = false; // a click
    return m_hasLine;
}

void PhotoViewModel::cancelLine()
{
    // A finished line is left as it is.
    if (m_drawing)
        clearLine();
}

PixelPoint PhotoViewModel::clampedToPhoto(PixelPoint photoPoint) const
{
    return { std::clamp(photoPoint.x, 0.0, double(m_photoWidth)),
        std::clamp(photoPoint.y, 0.0, double(m_photoHeight)) };
}

// Panned as little as needs be for the point to lie inside the view's margin.
void PhotoViewModel::bringIntoView(PixelPoint photoPoint)
{
    const PixelPoint at = toView(photoPoint);
    const auto shift = [](double at, double view) {
        // Capped at half the view, so that in a very small one the two limits do not cross. In a
        // view of 400, a point at 390 is shifted by -6, to 384.
        const double margin = std::min(EndMargin, view / 2);
        return at < margin ? margin - at : at > view - margin ? view - margin - at : 0.0;
    };
    const double dx = shift(at.x, m_viewWidth), dy = shift(at.y, m_viewHeight);
    if (dx != 0 || dy != 0)
        panBy(dx, dy);
}

// By view pixels, so that a step looks the same at any zoom.
void PhotoViewModel::moveEnd(double dx, double dy)
{
    PixelPoint &end = m_movingSecond ? m_second : m_first;
    // At scale 0.25 a step of 2 view pixels moves the end 8 photo pixels. The clamp stops it at
    // the photo's edge.
    end = clampedToPhoto({ end.x + dx / m_scale, end.y + dy / m_scale });
    bringIntoView(end);
}

PhotoKeyResult PhotoViewModel::pressKey(PhotoKeyPress press)
{
    // Keys wait while the mouse draws, or they could move the line or the view under the drag.
    if (!hasPhoto() || m_drawing)
        return PhotoKeyResult::Ignored;
    const PixelPoint centre { m_viewWidth / 2, m_viewHeight / 2 };
    const bool arrow = press.key == PhotoKey::Left || press.key == PhotoKey::Right
        || press.key == PhotoKey::Up || press.key == PhotoKey::Down;
    const double dx = press.key == PhotoKey::Left ? -1 : press.key == PhotoKey::Right ? 1 : 0;
    const double dy = press.key == PhotoKey::Up ? -1 : press.key == PhotoKey::Down ? 1 : 0;

    // The line's keys come first, so that an arrow with Shift never reaches the panning below.
    if ((arrow && press.shift) || press.key == PhotoKey::SwitchEnd) {
        // The first press only proposes the line and takes no step, whichever key it was.
        if (!m_hasLine) {
            proposeLine();
            bringIntoView(m_second);
            return PhotoKeyResult::LineMoved;
        }
        if (press.key == PhotoKey::SwitchEnd) {
            m_movingSecond = !m_movingSecond;
            bringIntoView(m_movingSecond ? m_second : m_first);
            return PhotoKeyResult::ViewChanged;
        }
        const double step = press.control ? BigLineStep : LineStep;
        moveEnd(dx * step, dy * step);
        return PhotoKeyResult::LineMoved;
    }
    switch (press.key) {
    case PhotoKey::ZoomIn:
        zoomAt(ZoomStep, centre);
        return PhotoKeyResult::ViewChanged;
    case PhotoKey::ZoomOut:
        zoomAt(1 / ZoomStep, centre);
        return PhotoKeyResult::ViewChanged;
    case PhotoKey::Fit:
        fit();
        return PhotoKeyResult::ViewChanged;
    case PhotoKey::Left:
    case PhotoKey::Right:
    case PhotoKey::Up:
    case PhotoKey::Down: {
        // The view moves over the photo, as a scroll bar would: the photo the other way.
        const double step = std::min(m_viewWidth, m_viewHeight) * PanFraction;
        // In an 800 × 400 view the step is 50, and Right shifts the photo by -50.
        panBy(-dx * step, -dy * step);
        return PhotoKeyResult::ViewChanged;
    }
    default:
        return PhotoKeyResult::Ignored;
    }
}
