#include "window/mainunit.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QString::fromUtf8(ApplicationTitle));
    QIcon icon(QStringLiteral(":/icons/resistor-code-32.png"));
    icon.addFile(QStringLiteral(":/icons/resistor-code-64.png"));
    QApplication::setWindowIcon(icon);

    TMainForm MainForm;
    MainForm.show();
    return app.exec();
}
