#pragma once

#include "colorcode/bandselection.h"
#include "photo/bandreader.h"
#include "qt/photoloader.h"

#include <QDialog>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class QButtonGroup;
class QLabel;
class QListWidget;
class QPushButton;
class QShortcut;
class QTimer;
class QVBoxLayout;
struct ClipboardRead;

// The photo, fitted to the view, with the line the user drags along the resistor and the bands
// found on it. The wheel or + and - zoom, 0 fits the whole photo again, the right button or
// the arrows pan.
class PhotoView : public QWidget
{
    Q_OBJECT

public:
    // A band as marked on the line: its place along it, its paint and its number in reading.
    struct Mark
    {
        double from = 0;
        double to = 0;
        QColor color;
        int number = 0;
    };

    explicit PhotoView(QWidget *parent = nullptr);

    void setImage(const QImage &image);
    void setMarks(const std::vector<Mark> &marks, double bodyFrom, double bodyTo);

    // Between the photo's pixel coordinates (0.5 the centre of the first pixel) and the view's.
    QPointF toView(QPointF imagePoint) const;
    QPointF toImage(QPointF viewPoint) const;
    double scale() const { return m_scale; }

signals:
    void lineDrawn(QPointF first, QPointF second); // in the photo's pixels

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void fit();
    void zoomAt(double factor, QPointF viewPoint);
    void moveBy(QPointF step);
    void keepInView();

    QPixmap m_photo;
    QPixmap m_scaled; // the photo at the scale shown, while that is below 1
    double m_scale = 1; // view pixels a photo pixel
    QPointF m_offset; // where the photo's corner is in the view
    bool m_fitted = true; // follows the view's size until zoomed or panned
    enum class Drag { None, Line, Pan } m_drag = Drag::None;
    bool m_hasLine = false;
    QPointF m_first; // in the photo's pixels
    QPointF m_second;
    QPointF m_panFrom;
    std::vector<Mark> m_marks;
    double m_bodyFrom = 0;
    double m_bodyTo = 0;
};

// The second window: a photo, what the reader found along the user's line, the readings to
// choose from, and "Применить", which hands the chosen bands to the main window. A dialog for
// its keys: Enter applies, Escape closes; it is never modal.
class PhotoWindow : public QDialog
{
    Q_OBJECT

public:
    using Apply = std::function<void(const TBandSelection &bands)>;

    explicit PhotoWindow(Apply apply, QWidget *parent = nullptr);

    void showPhoto(const QImage &image, const QString &name);
    void showStatus(const QString &text); // beside the photo, until a line is drawn
    PhotoView *view() const { return m_view; }

private:
    void read(QPointF first, QPointF second);
    void showChoice();
    void clearReadings();
    void addReading(const QString &title, const PhotoReading &reading);

    Apply m_apply;
    QImage m_rgb; // the photo as the reader takes it
    PhotoResult m_result;
    std::vector<PhotoReading> m_readings; // one for each choice shown
    PhotoView *m_view;
    QLabel *m_status;
    QListWidget *m_bands;
    QVBoxLayout *m_choiceLayout;
    QButtonGroup *m_choices;
    QPushButton *m_applyButton;
    QLabel *m_applied;
};

// The main window's ways to a photo: Ctrl+O, a file or an image dropped on it, an image
// pasted. One photo window serves them all. The photo is read off the window's thread; while it
// is, a dialog says so after a moment, and Escape in any of the windows gives the read up.
class PhotoEntry : public QObject
{
    Q_OBJECT

public:
    PhotoEntry(QWidget *form, PhotoWindow::Apply apply);

    void choose(); // the file dialog
    void openFile(const QString &path);
    void openImage(const QImage &image);
    void openPasted(const ClipboardRead &read); // an image, or one too large, off X's clipboard

    PhotoWindow *window() const { return m_window; }
    PhotoLoader *loader() const { return m_loader; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void startLoading(const PhotoSource &source);
    void loaded(const LoadedPhoto &photo);
    void cancelLoading();
    void stopLoading();
    void show(const QImage &image, const QString &name);
    void refuse(const QString &text);

    QWidget *m_form;
    PhotoWindow::Apply m_apply;
    QPointer<PhotoWindow> m_window;
    QString m_folder; // where the last photo came from
    PhotoLoader *m_loader;
    QTimer *m_loadingDelay; // until the loading dialog shows
    QString m_loadingText;
    QPointer<QDialog> m_loadingDialog;
    QShortcut *m_cancelKey; // Escape, anywhere in the program, while a photo is read
};
