#pragma once

#include "colorcode/bandselection.h"
#include "form/photoform.h"
#include "form/photoviewmodel.h"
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

// The photo, fitted to the view, with the line along the resistor and the bands found on it.
// What the mouse and the keys do is the shared view model's (form/photoviewmodel.h); this
// draws it.
class PhotoView : public QWidget
{
    Q_OBJECT

public:
    explicit PhotoView(QWidget *parent = nullptr);

    // A null image lets the photo go.
    void setImage(const QImage &image);
    bool hasPhoto() const { return !m_photo.isNull(); }
    // A line given from elsewhere, not read here.
    void setLine(QPointF first, QPointF second);
    bool hasLine() const { return m_model.hasLine(); }
    void setMarks(const std::vector<PhotoBandShown> &marks, double bodyFrom, double bodyTo);

    // Between the photo's pixel coordinates (0.5 the centre of the first pixel) and the view's.
    QPointF toView(QPointF imagePoint) const;
    QPointF toImage(QPointF viewPoint) const;
    double scale() const { return m_model.scale(); }
    const PhotoViewModel &model() const { return m_model; }

signals:
    // A line to read along, dragged or moved by the keys; in the photo's pixels.
    void lineDrawn(QPointF first, QPointF second);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void viewChanged();
    void drawLine(QPainter &painter);

    PhotoViewModel m_model;
    QPixmap m_photo;
    QPixmap m_scaled; // the photo at the scale shown, while that is below 1
    bool m_panning = false;
    QPointF m_panFrom;
    std::vector<PhotoBandShown> m_marks;
    double m_bodyFrom = 0;
    double m_bodyTo = 0;
};

// The second window: a photo, what the reader found along the user's line, the readings to
// choose from, and "Применить", which hands the chosen bands to the main window. A dialog for
// its keys: Enter applies, Escape closes; it is never modal. What it says is the photo form's
// (form/photoform.h). Closed, it lets the photo go.
class PhotoWindow : public QDialog
{
    Q_OBJECT

public:
    using Apply = std::function<void(const TBandSelection &bands)>;

    explicit PhotoWindow(Apply apply, QWidget *parent = nullptr);

    // An empty name: the photo came from the clipboard. A line proposed along its resistor is
    // shown and read at once.
    // A note on the photo (one cut short) stays in the status while it is shown.
    void showPhoto(const QImage &image, const QString &name, const QString &note = {});
    // A line to start with, read at once.
    void setLine(QPointF first, QPointF second);
    PhotoView *view() const { return m_view; }
    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    RgbImage rgbImage() const; // m_rgb, as the reader takes it
    void read(QPointF first, QPointF second);
    void showResult();
    void showChoice();
    void clearChoices();
    void release();

    Apply m_apply;
    QImage m_rgb; // the photo as the reader takes it
    PhotoForm m_form;
    PhotoView *m_view;
    QLabel *m_status;
    QListWidget *m_bands;
    QVBoxLayout *m_choiceLayout;
    QButtonGroup *m_choices;
    std::vector<QLabel *> m_choiceDetails; // under each choice, wrapped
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
    void show(const QImage &image, const QString &name, const QString &note = {});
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
