// Start-up probes: each starts like a program, shows its first frame and quits at once, so that
// timing the whole process times the way to the first frame.
//   startup_program    the real start-up: title, icon, the main window
//   startup_minimal    the least Qt Widgets program that shows one label, for comparison

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QTimer>
#include <QWindow>

#ifdef PROBE_PROGRAM
#include "window/mainunit.h"
#endif

namespace {

// The frame is painted and flushed while the first expose is handled; quit right after it.
class QuitAfterFirstFrame : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed())
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        return false;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QuitAfterFirstFrame quitter;
#ifdef PROBE_PROGRAM
    QApplication::setApplicationDisplayName(QString::fromUtf8(ApplicationTitle));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/resistor-code-32.png")));
    TMainForm window;
#else
    QLabel window(QStringLiteral("0 Ом ±10%"));
#endif
    window.winId(); // creates the native window, so the filter can watch it
    window.windowHandle()->installEventFilter(&quitter);
    window.show();
    return app.exec();
}
