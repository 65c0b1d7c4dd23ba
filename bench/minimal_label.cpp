// The least Qt Widgets program that shows one label: the yardstick for start-up.

#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("0 Ом ±10%"));
    label.show();
    return app.exec();
}
