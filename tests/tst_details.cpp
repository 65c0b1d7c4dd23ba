/*
 * Checks the tolerance limits and the series note worked out for a selection of bands, and the
 * preferred-value tables that stand behind the note. A slot with a _data partner runs once for
 * each row of that partner and fetches the row's columns by name; the other slots loop over their
 * cases themselves. The helpers series and values find a table by name and copy its numbers out
 * for the tests that look into the tables directly. No slot leaves state for another, so each can
 * be run alone.
 */
#include "colorcode/bandtables.h"
#include "colorcode/details.h"
#include "colorcode/eseries.h"
#include "colorcode/rangeerror.h"
#include "colorcode/resistance.h"

#include "bandselections.h"

#include <QTest>

#include <cmath>
#include <vector>

using namespace bands;

namespace {

std::vector<int> values(const ESeries &series)
{
    // The table holds a pointer and a count, so the end is pointer plus count. The copy gives the
    // tests a vector that algorithms and indexing can work on.
    return { series.values, series.values + series.count };
}

const ESeries &series(std::string_view name)
{
    for (const ESeries &s : PreferredSeries)
        if (s.name == name)
            return s;
    // qFatal ends the program, so a misspelt name stops the run at once and no return is needed
    // after it. The %s reads up to a terminating zero, so pass a literal or a std::string, not a
    // slice of a longer text.
    qFatal("no series %s", name.data());
}

} // namespace

class TestDetails : public QObject
{
    Q_OBJECT

private slots:
    void toleranceRange_data();
    void toleranceRange();
    void rangeIsCentredOnTheNominalValue();
    void seriesTablesFollowTheStandard();
    void seriesMembers_data();
    void seriesMembers();
    void seriesNote_data();
    void seriesNote();
    void outOfRangeIndexThrows();
};

void TestDetails::toleranceRange_data()
{
    QTest::addColumn<TBandSelection>("selection");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("expected");

    QTest::newRow("4,7 кОм ±5%") << fourBands(Yellow, Violet, MRed, TGold) << ","
                                 << "от 4,465 до 4,935 кОм";
    QTest::newRow("4.7 кОм ±5%") << fourBands(Yellow, Violet, MRed, TGold) << "."
                                 << "от 4.465 до 4.935 кОм";
    QTest::newRow("no tolerance band: ±20%") << threeBands(Brown, Black, MBlack) << ","
                                             << "от 8 до 12 Ом";
    // 0.25% of 1000 is 2.5, so the lower limit is 997.5 Ом. It has to be written as 0,9975 кОм
    // because both limits share the unit of the nominal value.
    QTest::newRow("1 кОм ±0,25%: the lower limit stays in кОм")
        << fiveBands(Brown, Black, Black, MBrown, TBlue) << ","
        << "от 0,9975 до 1,0025 кОм";
    QTest::newRow("999 ГОм ±0,05%") << fiveBands(White, White, White, MWhite, TGrey) << ","
                                    << "от 998,5005 до 999,4995 ГОм";
    QTest::newRow("0,47 Ом ±2%") << fourBands(Yellow, Violet, MSilver, TRed) << ","
                                 << "от 0,4606 до 0,4794 Ом";
    // The digits 0 and 1 times 0.01 give 0.01 Ом, and 0.05% of that is 0.000005. The row needs six
    // decimals to come through without rounding.
    QTest::newRow("0,01 Ом ±0,05%") << fourBands(Black, Brown, MSilver, TGrey) << ","
                                    << "от 0,009995 до 0,010005 Ом";
    QTest::newRow("1 МОм ±10%") << fourBands(Brown, Black, MGreen, TSilver) << ","
                                << "от 0,9 до 1,1 МОм";
    // A default selection has zero digits, so both limits are zero and the unit falls back to Ом.
    QTest::newRow("zero") << TBandSelection {} << ","
                          << "от 0 до 0 Ом";
}

void TestDetails::toleranceRange()
{
    QFETCH(TBandSelection, selection);
    QFETCH(QString, separator);
    QFETCH(QString, expected);
    QCOMPARE(QString::fromStdString(ToleranceRange(selection, separator.toStdString())), expected);
}

// Goes through 10 × 10 × 10 × 12 × 8 = 96 000 five-band selections. The nominal value comes from
// ReadResistance and the limits from ToleranceRange, so the two functions are checked against each
// other through their texts.
void TestDetails::rangeIsCentredOnTheNominalValue()
{
    // Read both limits back and check them against the line, for every selection.
    for (int d1 = 0; d1 < 10; ++d1) {
        for (int d2 = 0; d2 < 10; ++d2) {
            for (int d3 = 0; d3 < 10; ++d3) {
                for (int m = 0; m < 12; ++m) {
                    for (int t = 0; t < 8; ++t) {
                        const TBandSelection selection = fiveBands(d1, d2, d3, m, t);
                        const QStringList line
                            = QString::fromStdString(ReadResistance(selection)).split(' ');
                        const QStringList range
                            = QString::fromStdString(ToleranceRange(selection)).split(' ');
                        // The text splits into "от", the low limit, "до", the high limit and the
                        // unit, which gives the indices 1, 3 and 4 used below.
                        QCOMPARE(range.size(), 5);
                        QCOMPARE(range[4], line[1]); // same unit
                        const double nominal = line[0].toDouble();
                        const double low = range[1].toDouble(), high = range[3].toDouble();
                        // The table counts in hundredths of a percent: 5% is 500, and 500 / 10000
                        // gives the fraction 0.05.
                        const double fraction
                            = ToleranceColors[std::size_t(t)].hundredthsOfPercent / 10000.0;
                        // The middle of the range must be the nominal value and half its width the
                        // tolerance. The permitted error is relative, so for a nominal value of
                        // zero it is zero too, and both limits must then be exactly zero.
                        if (std::abs((low + high) / 2 - nominal) > 1e-9 * nominal
                            || std::abs((high - low) / 2 - nominal * fraction) > 1e-9 * nominal)
                            QFAIL(qPrintable(QString::fromStdString(ReadResistance(selection))
                                + ": " + range.join(' ')));
                    }
                }
            }
        }
    }
}

void TestDetails::seriesTablesFollowTheStandard()
{
    const std::pair<const char *, std::size_t> counts[] = {
        { "E6", 6 },
        { "E12", 12 },
        { "E24", 24 },
        { "E48", 48 },
        { "E96", 96 },
        { "E192", 192 },
    };
    for (const auto &[name, count] : counts) {
        const ESeries &s = series(name);
        QCOMPARE(s.count, count);
        const std::vector<int> v = values(s);
        QVERIFY2(std::is_sorted(v.begin(), v.end()), name);
        // Sorted and without equal neighbours means strictly increasing, so a value entered twice
        // is caught here.
        QVERIFY2(std::adjacent_find(v.begin(), v.end()) == v.end(), name);
        // Each value is 10^(i/n) rounded, give or take the standard's own adjustments (27 to 43
        // and 82 in E24, which E12 and E6 inherit; 920 in E192).
        const double decade = s.digits == 2 ? 10 : 100;
        // Two-digit series run from 10 and three-digit ones from 100. The limit of 1.5 leaves room
        // for the largest adjustment: the middle value of E24 is 33, while 10 × 10^(12/24) is
        // 31.62, a difference of 1.38.
        for (std::size_t i = 0; i < v.size(); ++i) {
            const double ideal = decade * std::pow(10.0, double(i) / double(count));
            QVERIFY2(
                std::abs(v[i] - ideal) <= 1.5, qPrintable(QString("%1: %2").arg(name).arg(v[i])));
        }
    }
    // Each series is every second value of the next finer one.
    const std::pair<const char *, const char *> nested[] = {
        { "E6", "E12" },
        { "E12", "E24" },
        { "E48", "E96" },
        { "E96", "E192" },
    };
    // E24 and E48 are not paired, since one is written in two digits and the other in three. Index
    // i in the coarse table meets index 2i in the fine one: E6's third value is E12's fifth.
    for (const auto &[coarse, fine] : nested) {
        const std::vector<int> c = values(series(coarse)), f = values(series(fine));
        for (std::size_t i = 0; i < c.size(); ++i)
            QCOMPARE(c[i], f[2 * i]);
    }
}

void TestDetails::seriesMembers_data()
{
    QTest::addColumn<QString>("series");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("member");

    // The rows pick values where plain rounding and the standard part ways. The formula gives
    // 42.17 for the sixteenth value of E24, yet the series has 43; for E192 it gives 919.48 where
    // the series has 920.
    QTest::newRow("E24 has 43") << "E24" << 43 << true;
    QTest::newRow("E24 lacks 42") << "E24" << 42 << false;
    QTest::newRow("E24 has 27") << "E24" << 27 << true;
    QTest::newRow("E12 lacks 24") << "E12" << 24 << false;
    QTest::newRow("E6 has 68") << "E6" << 68 << true;
    QTest::newRow("E48 has 953") << "E48" << 953 << true;
    QTest::newRow("E48 lacks 102") << "E48" << 102 << false;
    QTest::newRow("E96 has 102") << "E96" << 102 << true;
    QTest::newRow("E192 has 920") << "E192" << 920 << true;
    QTest::newRow("E192 lacks 919") << "E192" << 919 << false;
    QTest::newRow("E192 has 988") << "E192" << 988 << true;
}

void TestDetails::seriesMembers()
{
    QFETCH(QString, series);
    QFETCH(int, value);
    QFETCH(bool, member);
    // The leading :: is needed because QFETCH has just declared a local QString called series,
    // which hides the helper function.
    const std::vector<int> v = values(::series(series.toStdString()));
    QCOMPARE(std::find(v.begin(), v.end(), value) != v.end(), member);
}

void TestDetails::seriesNote_data()
{
    QTest::addColumn<TBandSelection>("selection");
    QTest::addColumn<QString>("expected");

    const QString nonStandard = "нестандартный номинал — проверьте порядок полос";
    // 47 belongs to E6, E12 and E24 alike. The note names the coarsest of them, and the rows for
    // 27 and 4,3 кОм show the next series being named only when the coarser ones lack the value.
    QTest::newRow("4,7 кОм ±5%: E6")
        << fourBands(Yellow, Violet, MRed, TGold) << "стандартный номинал ряда E6";
    QTest::newRow("1 кОм, no band: E6")
        << threeBands(Brown, Black, MRed) << "стандартный номинал ряда E6";
    QTest::newRow("27 Ом: E12") << fourBands(Red, Violet, MBlack, TGold)
                                << "стандартный номинал ряда E12";
    QTest::newRow("4,3 кОм: E24") << fourBands(Yellow, Orange, MRed, TGold)
                                  << "стандартный номинал ряда E24";
    // 470 is read with three digits but must still be found as 47 in a two-digit series.
    QTest::newRow("470 Ом in three digits ±1%: E6")
        << fiveBands(Yellow, Violet, Black, MBlack, TBrown) << "стандартный номинал ряда E6";
    QTest::newRow("105 ±1%: E48") << fiveBands(Brown, Black, Green, MBlack, TBrown)
                                  << "стандартный номинал ряда E48";
    QTest::newRow("105 ±2%: E48") << fiveBands(Brown, Black, Green, MBlack, TRed)
                                  << "стандартный номинал ряда E48";
    // The same 105 is standard at 1% and 2% but not at 5%, so the tolerance decides which series
    // are searched, not just the digits.
    QTest::newRow("105 ±5%: not for that tolerance")
        << fiveBands(Brown, Black, Green, MBlack, TGold) << nonStandard;
    QTest::newRow("102 ±1%: E96") << fiveBands(Brown, Black, Red, MBlack, TBrown)
                                  << "стандартный номинал ряда E96";
    // 102 is an E96 value, and E96 does not count at 2%. The row before has the same digits at 1%
    // and finds it.
    QTest::newRow("102 ±2%: not in E48")
        << fiveBands(Brown, Black, Red, MBlack, TRed) << nonStandard;
    QTest::newRow("101 ±1%: not in E96")
        << fiveBands(Brown, Black, Brown, MBlack, TBrown) << nonStandard;
    QTest::newRow("101 ±0,5%: E192")
        << fiveBands(Brown, Black, Brown, MBlack, TGreen) << "стандартный номинал ряда E192";
    QTest::newRow("920 ±0,05%: E192")
        << fiveBands(White, Red, Black, MBlack, TGrey) << "стандартный номинал ряда E192";
    QTest::newRow("919 ±0,05%") << fiveBands(White, Brown, White, MBlack, TGrey) << nonStandard;
    // 47 read from the wrong end gives 74, which is in no series for 5%. This is the case the
    // note's advice about the order of bands is meant for.
    QTest::newRow("74 read backwards from 47")
        << fourBands(Violet, Yellow, MBrown, TGold) << nonStandard;
    QTest::newRow("zero has no series") << TBandSelection {} << "";
    // Zero digits stay zero under the largest multiplier, so the note is empty here as well.
    QTest::newRow("zero with a tolerance") << fourBands(Black, Black, MWhite, TBrown) << "";
}

void TestDetails::seriesNote()
{
    QFETCH(TBandSelection, selection);
    QFETCH(QString, expected);
    QCOMPARE(QString::fromStdString(SeriesNote(selection)), expected);
}

void TestDetails::outOfRangeIndexThrows()
{
    // One past the last tolerance is the nearest wrong index. The checks below move the same step
    // to the multiplier and the digit, with the other bands kept valid so that only one index can
    // cause the exception.
    TBandSelection selection = fourBands(Yellow, Violet, MRed, TGrey + 1);
    QVERIFY_THROWS_EXCEPTION(RangeCheckError, ToleranceRange(selection));
    QVERIFY_THROWS_EXCEPTION(RangeCheckError, SeriesNote(selection));
    selection = fourBands(Yellow, Violet, MWhite + 1, TGold);
    QVERIFY_THROWS_EXCEPTION(RangeCheckError, ToleranceRange(selection));
    QVERIFY_THROWS_EXCEPTION(RangeCheckError, SeriesNote(selection));
    selection = fourBands(White + 1, Violet, MRed, TGold);
    QVERIFY_THROWS_EXCEPTION(RangeCheckError, SeriesNote(selection));
}

QTEST_GUILESS_MAIN(TestDetails)
#include "tst_details.moc"
