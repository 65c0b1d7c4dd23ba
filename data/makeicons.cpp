// Draws the program's icon at every size it is installed in, and as SVG, from one design: a
// resistor on a blue ground with black caps, leads to both edges, a body edged in black at top
// and bottom and see-through between, and bands green, black, red and grey.
//   makeicons OUTPUT_DIR

#include <QColor>
#include <QFile>
#include <QImage>
#include <QString>
#include <QTextStream>

#include <cmath>
#include <cstdio>

namespace {

struct Box
{
    int x1, y1, x2, y2; // on the 32 × 32 grid, x2 and y2 excluded
    QRgb color;
};

const QRgb Ground = qRgb(0, 0, 192);
const QRgb Black = qRgb(0, 0, 0);

const Box Design[] = {
    { 0, 15, 5, 17, Black },
    { 27, 15, 32, 17, Black }, // leads
    { 5, 9, 9, 23, Black },
    { 23, 9, 27, 23, Black }, // end caps
    { 9, 11, 23, 12, Black },
    { 9, 20, 23, 21, Black }, // body edges
    { 10, 11, 12, 21, qRgb(0, 128, 0) },
    { 13, 11, 15, 21, Black },
    { 16, 11, 18, 21, qRgb(255, 0, 0) },
    { 19, 11, 21, 21, qRgb(128, 128, 128) },
};

// Edges land on whole pixels at every size, so the icon stays sharp.
QImage render(int size)
{
    const auto at = [size](int v) { return int(std::lround(v * size / 32.0)); };
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(Ground);
    for (const Box &box : Design) {
        for (int y = at(box.y1); y < at(box.y2); ++y)
            for (int x = at(box.x1); x < at(box.x2); ++x)
                image.setPixel(x, y, box.color);
    }
    // A palette image: the design has five colours, well within sixteen.
    return image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
}

QString svg()
{
    QString text;
    QTextStream out(&text);
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\" "
           "viewBox=\"0 0 32 32\" shape-rendering=\"crispEdges\">\n";
    out << "  <rect width=\"32\" height=\"32\" fill=\"" << QColor(Ground).name() << "\"/>\n";
    for (const Box &box : Design)
        out << "  <rect x=\"" << box.x1 << "\" y=\"" << box.y1 << "\" width=\"" << box.x2 - box.x1
            << "\" height=\"" << box.y2 - box.y1 << "\" fill=\"" << QColor(box.color).name()
            << "\"/>\n";
    out << "</svg>\n";
    return text;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: makeicons OUTPUT_DIR\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    for (int size : { 32, 48, 64, 128, 256 }) {
        const QString path = QStringLiteral("%1/resistor-code-%2.png").arg(dir).arg(size);
        if (!render(size).save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    QFile file(dir + QStringLiteral("/resistor-code.svg"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
        return 1;
    }
    file.write(svg().toUtf8());
    return 0;
}
