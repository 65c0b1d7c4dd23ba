#include "qt/mainunit.h"
#include "qt/qttranslations.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    installQtTranslations(&app);
    // Lets shells match the window to its desktop entry and icon; the id comes from CMake.
    QApplication::setDesktopFileName(QStringLiteral(APP_ID));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/resistor-code-32.png")));

    TMainForm MainForm;
    // The application goes by its window's caption, as the form gives it; set before the window
    // is shown, so that the caption is not followed by the name once more.
    QApplication::setApplicationDisplayName(MainForm.windowTitle());
    MainForm.show();
    return app.exec();
}
