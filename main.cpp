#include "qt/mainunit.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QString::fromUtf8(ApplicationTitle));
    // Lets shells match the window to its desktop entry and icon; the id comes from CMake.
    QApplication::setDesktopFileName(QStringLiteral(APP_ID));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/resistor-code-32.png")));

    TMainForm MainForm;
    MainForm.show();
    return app.exec();
}
