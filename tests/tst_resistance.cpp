/*
 * Checks ReadResistance, which turns a band selection into one line of number, unit and tolerance.
 * Tables of selections fix the scaling, the unit changes and the tolerance text; other tests cover
 * hidden selectors, the separator and indexes that must raise RangeCheckError. One test leaves the
 * full range of selections to CoreOracle and checks both its failures and its count. A data
 * function and its test are tied only by the column names and types, which QFETCH looks up at run
 * time, so the two must be changed together.
 */
#include "colorcode/bandtables.h"
#include "colorcode/rangeerror.h"
#include "colorcode/resistance.h"

#include "bandselections.h"
#include "coreoracle.h"

#include <QTest>

#include <string>
#include <vector>

using namespace bands;

namespace {

// ReadResistance gives UTF-8 bytes. They are decoded to a QString here so that QCOMPARE prints
// readable Cyrillic when a row fails.
QString line(const TBandSelection &selection, std::string_view separator)
{
    return QString::fromStdString(ReadResistance(selection, separator));
}

} // namespace

class TestResistance : public QObject
{
    Q_OBJECT

private slots:
    void knownResistors_data();
    void knownResistors();
    void unitThresholds_data();
    void unitThresholds();
    void hiddenSelectorsDoNotCount();
    void separatorIsUsedAsGiven();
    void everySelectionMatchesExactArithmetic();
    void outOfRangeIndexThrows_data();
    void outOfRangeIndexThrows();
};

void TestResistance::knownResistors_data()
{
    QTest::addColumn<TBandSelection>("selection");
    QTest::addColumn<QString>("number"); // with a comma
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("tolerance");

    // A default selection must already read as a proper line: zero stays 0 under its multiplier,
    // and the unit stays the plain ohm.
    QTest::newRow("start-up: black black black silver silver") << TBandSelection {} << "0"
                                                               << "Ом"
                                                               << "±10%";
    QTest::newRow("yellow violet red gold") << fourBands(Yellow, Violet, MRed, TGold) << "4,7"
                                            << "кОм"
                                            << "±5%";
    QTest::newRow("brown black red gold") << fourBands(Brown, Black, MRed, TGold) << "1"
                                          << "кОм"
                                          << "±5%";
    QTest::newRow("brown black black, no tolerance band")
        << threeBands(Brown, Black, MBlack) << "10"
        << "Ом"
        << "±20%";
    // 100 x 10 = 1000 moves up a unit, and the zeros left after scaling are not shown: 1 and not
    // 1,00.
    QTest::newRow("brown black black brown brown")
        << fiveBands(Brown, Black, Black, MBrown, TBrown) << "1"
        << "кОм"
        << "±1%";
    // 999 x 10^9 is the largest value the bands can give, so the number never needs a unit above
    // ГОм.
    QTest::newRow("white white white white grey")
        << fiveBands(White, White, White, MWhite, TGrey) << "999"
        << "ГОм"
        << "±0,05%";
    // 47 x 0,01 = 0,47. Values below one ohm keep the ohm and get a leading zero, as there is no
    // smaller unit in the output.
    QTest::newRow("yellow violet silver red") << fourBands(Yellow, Violet, MSilver, TRed) << "0,47"
                                              << "Ом"
                                              << "±2%";
    // 100 x 0,1 = 10: a fractional multiplier must not leave a fraction behind when the result is
    // whole.
    QTest::newRow("brown black black gold green")
        << fiveBands(Brown, Black, Black, MGold, TGreen) << "10"
        << "Ом"
        << "±0,5%";
    QTest::newRow("red red red orange silver")
        << fiveBands(Red, Red, Red, MOrange, TSilver) << "222"
        << "кОм"
        << "±10%";
    QTest::newRow("brown black black yellow silver")
        << fiveBands(Brown, Black, Black, MYellow, TSilver) << "1"
        << "МОм"
        << "±10%";
    QTest::newRow("brown black silver blue: smallest non-zero")
        << fourBands(Brown, Black, MSilver, TBlue) << "0,1"
        << "Ом"
        << "±0,25%";
    // A black first digit adds nothing: 01 x 0,01 = 0,01, which also needs a zero filled in after
    // the separator.
    QTest::newRow("black brown silver violet")
        << fourBands(Black, Brown, MSilver, TViolet) << "0,01"
        << "Ом"
        << "±0,1%";
    QTest::newRow("yellow violet gold gold: 47 x 0.1 has no float tail")
        << fourBands(Yellow, Violet, MGold, TGold) << "4,7"
        << "Ом"
        << "±5%";
}

void TestResistance::knownResistors()
{
    QFETCH(TBandSelection, selection);
    QFETCH(QString, number);
    QFETCH(QString, unit);
    QFETCH(QString, tolerance);

    // The row's number is written with a comma and fits here unchanged. The comparison after this
    // one replaces it in a copy, because QString::replace alters the string it is called on.
    QCOMPARE(line(selection, ","), number + " " + unit + " " + tolerance);
    // Only the number follows the separator; the tolerance keeps its comma.
    QCOMPARE(
        line(selection, "."), QString(number).replace(',', '.') + " " + unit + " " + tolerance);
}

// The rows stand on both sides of each thousandfold step: 999 x 1 stays in ohms, while 100 x 10 =
// 1000 becomes 1 кОм. In the same way 99 x 10^7 stays 990 МОм and 10 x 10^8 becomes 1 ГОм.
void TestResistance::unitThresholds_data()
{
    QTest::addColumn<TBandSelection>("selection");
    QTest::addColumn<QString>("expected");

    QTest::newRow("999 Ом") << fiveBands(White, White, White, MBlack, TGold) << "999 Ом ±5%";
    QTest::newRow("1 кОм") << fiveBands(Brown, Black, Black, MBrown, TGold) << "1 кОм ±5%";
    QTest::newRow("999 кОм") << fiveBands(White, White, White, MOrange, TGold) << "999 кОм ±5%";
    QTest::newRow("1 МОм") << fourBands(Brown, Black, MGreen, TGold) << "1 МОм ±5%";
    QTest::newRow("990 МОм") << fourBands(White, White, MViolet, TGold) << "990 МОм ±5%";
    QTest::newRow("1 ГОм") << fourBands(Brown, Black, MGrey, TGold) << "1 ГОм ±5%";
    QTest::newRow("99 ГОм") << fourBands(White, White, MWhite, TGold) << "99 ГОм ±5%";
}

void TestResistance::unitThresholds()
{
    QFETCH(TBandSelection, selection);
    QFETCH(QString, expected);
    QCOMPARE(line(selection, ","), expected);
}

void TestResistance::hiddenSelectorsDoNotCount()
{
    // Hidden lists keep their positions, even nonsense ones, and the reading ignores them.
    for (int hidden : { 0, 9, -5, 1000 }) {
        // Built anew in each pass, because the pass ends with the tolerance hidden and its
        // position overwritten.
        TBandSelection selection = fourBands(Yellow, Violet, MRed, TGold);
        selection.d3 = hidden;
        QCOMPARE(line(selection, ","), QString("4,7 кОм ±5%"));
        // With no tolerance band shown the reading must fall back to ±20%, whatever position the
        // hidden list holds.
        selection.toleranceShown = false;
        selection.t = hidden;
        QCOMPARE(line(selection, ","), QString("4,7 кОм ±20%"));
    }
    // The band count is not read: what is shown decides.
    TBandSelection selection = fiveBands(Red, Red, Red, MBlack, TGold);
    // Three bands would mean two digits and ±20%. The flags set by fiveBands still show the third
    // digit and the tolerance, so the line stays 222 x 1 with ±5%.
    selection.count = 3;
    QCOMPARE(line(selection, ","), QString("222 Ом ±5%"));
}

void TestResistance::separatorIsUsedAsGiven()
{
    const TBandSelection selection = fourBands(Yellow, Violet, MRed, TGold);
    // Called without a separator, so this also fixes the default, which is a point.
    QCOMPARE(QString::fromStdString(ReadResistance(selection)), QString("4.7 кОм ±5%"));
    QCOMPARE(line(selection, "\u066b"), QString("4\u066b7 кОм ±5%")); // Arabic, two bytes
}

void TestResistance::everySelectionMatchesExactArithmetic()
{
    int checked = 0;
    // The count comes back through the argument. It is compared below because an empty failure
    // list alone would also result from checking nothing.
    const std::vector<std::string> failures = CoreOracle::checkEverySelection(checked);
    // Printed before the QVERIFY, which ends the test at the first failure and would hide the
    // details.
    for (const std::string &failure : failures)
        qWarning("%s", failure.c_str());
    QVERIFY(failures.empty());
    // Three bands give 10 x 10 x 12 = 1200 selections, a tolerance band multiplies that by 8, and
    // a third digit by 10 more.
    QCOMPARE(checked, 1'200 + 9'600 + 96'000);
}

void TestResistance::outOfRangeIndexThrows_data()
{
    QTest::addColumn<TBandSelection>("selection");

    // Five bands, so that the third digit and the tolerance are shown. Hidden ones would be
    // ignored and no error would be raised.
    TBandSelection s = fiveBands(Black, Black, Black, MBlack, TGold);
    // Takes a pointer to member and changes that one field in a copy, so a row has a single wrong
    // index and the base stays valid for the next.
    auto with = [&](auto field, int value) {
        TBandSelection copy = s;
        copy.*field = value;
        return copy;
    };
    QTest::newRow("first digit -1") << with(&TBandSelection::d1, -1);
    QTest::newRow("first digit 10") << with(&TBandSelection::d1, 10);
    QTest::newRow("second digit 10") << with(&TBandSelection::d2, 10);
    QTest::newRow("shown third digit 10") << with(&TBandSelection::d3, 10);
    QTest::newRow("multiplier -1") << with(&TBandSelection::m, -1);
    // Valid positions run from 0 to 11 here, 0 to 9 for digits and 0 to 7 for tolerances; 12, 10
    // and 8 are the first ones past the end.
    QTest::newRow("multiplier 12") << with(&TBandSelection::m, 12);
    QTest::newRow("shown tolerance 8") << with(&TBandSelection::t, 8);
    QTest::newRow("shown tolerance huge") << with(&TBandSelection::t, 1 << 30);
}

void TestResistance::outOfRangeIndexThrows()
{
    QFETCH(TBandSelection, selection);
    // Only RangeCheckError is caught. An exception of another type leaves the function and fails
    // the test too.
    try {
        ReadResistance(selection);
        QFAIL("no error raised");
    } catch (const RangeCheckError &error) {
        // QCOMPARE compares two C strings by their characters, not by their addresses.
        QCOMPARE(error.what(), "Range check error");
    }
}

QTEST_GUILESS_MAIN(TestResistance)
#include "tst_resistance.moc"
