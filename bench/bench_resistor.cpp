#include "colorcode/resistance.h"
#include "picture/resistorpicture.h"

#include <QTest>

// Run with -median 9 (see README): each figure is the median of nine runs.
class BenchResistor : public QObject
{
    Q_OBJECT

private slots:
    void readResistance();
    void drawBands();
};

void BenchResistor::readResistance()
{
    // Cycle through selections so that no single value is measured.
    TBandSelection selection { 4, 4, 7, 0, 4, 1, false, true };
    int i = 0;
    volatile std::size_t sink = 0; // keeps the call from being optimised away
    QBENCHMARK {
        selection.m = i % 12;
        selection.d2 = i % 10;
        sink += ReadResistance(selection, ",").size();
        ++i;
    }
}

void BenchResistor::drawBands()
{
    PictureSurface surface;
    DrawResistorOutline(surface);
    TBandSelection selection;
    int i = 0;
    QBENCHMARK {
        selection.d1 = i % 10;
        selection.count = 3 + i % 3;
        DrawBands(surface, selection);
        ++i;
    }
}

QTEST_GUILESS_MAIN(BenchResistor)
#include "bench_resistor.moc"
