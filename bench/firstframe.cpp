// Linked into a program, ends it right after its first frame, so that timing the whole process
// times the way to that frame. The program's own main runs unchanged.

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWindow>

namespace {

// The frame is painted and flushed while the first expose is handled; quit right after it.
class QuitAfterFirstFrame : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose) {
            if (auto *window = qobject_cast<QWindow *>(watched); window && window->isExposed())
                QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return false;
    }
};

void installQuitAfterFirstFrame()
{
    qApp->installEventFilter(new QuitAfterFirstFrame);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installQuitAfterFirstFrame)
