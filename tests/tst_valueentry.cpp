/*
 * Checks EnterValue, which reads a typed resistance into a band selection, starting from the
 * current one. The accepted tables compare the resulting bands, the refused table compares the
 * message, and a loop types every line of ReadResistance back in. What the text leaves open comes
 * from the current selection: the band count, the tolerance and the positions of hidden selectors.
 * A message may accompany an accepted entry too, when the band count had to change. The last tests
 * cover the UTF-8 functions directly.
 */
#include "colorcode/bandtables.h"
#include "colorcode/rangeerror.h"
#include "colorcode/resistance.h"
#include "colorcode/utf8.h"
#include "colorcode/valueentry.h"

#include "bandselections.h"

#include <QTest>

#include <initializer_list>
#include <string>
#include <utility>

using namespace bands;

namespace {

// The bands as the window shows them: hidden selectors are left out.
QString shown(const TBandSelection &s)
{
    // The third digit and the tolerance appear only when shown, so two selections that differ in a
    // hidden position alone give the same text and compare equal.
    QString text = QString("%1 bands: %2 %3").arg(s.count).arg(s.d1).arg(s.d2);
    if (s.thirdDigitShown)
        text += QString(" %1").arg(s.d3);
    text += QString(" x m%1").arg(s.m);
    if (s.toleranceShown)
        text += QString(" t%1").arg(s.t);
    return text;
}

// Everything, hidden selectors too.
QString whole(const TBandSelection &s)
{
    // An arg call fills the lowest-numbered markers still open, so the calls must stay in the
    // order of the markers.
    return QString("%1 [third %2, tolerance %3] d %4 %5 %6 m %7 t %8")
        .arg(s.count)
        .arg(s.thirdDigitShown ? "shown" : "hidden", s.toleranceShown ? "shown" : "hidden")
        .arg(s.d1)
        .arg(s.d2)
        .arg(s.d3)
        .arg(s.m)
        .arg(s.t);
}

// The flags are compared before the positions they govern, so looking at one side's flag is enough
// afterwards.
bool sameShown(const TBandSelection &a, const TBandSelection &b)
{
    return a.count == b.count && a.thirdDigitShown == b.thirdDigitShown
        && a.toleranceShown == b.toleranceShown && a.d1 == b.d1 && a.d2 == b.d2 && a.m == b.m
        && (!a.thirdDigitShown || a.d3 == b.d3) && (!a.toleranceShown || a.t == b.t);
}

// What the hidden third-digit and tolerance selectors hold.
TBandSelection holding(TBandSelection s, int d3, int t)
{
    s.d3 = d3;
    s.t = t;
    return s;
}

// The text and separator go in as UTF-8, so one typed character may be two or three bytes long for
// the reader.
ValueEntry enter(const QString &text, const TBandSelection &current, const QString &separator)
{
    return EnterValue(text.toStdString(), current, separator.toStdString());
}

// What the user has before typing, in most rows: 4 bands, ±0,1 %, the hidden third digit grey.
const TBandSelection Before = holding(fourBands(Brown, Black, MBlack, TViolet), Grey, TViolet);

} // namespace

class TestValueEntry : public QObject
{
    Q_OBJECT

private slots:
    void everyLineReadsBack_data();
    void everyLineReadsBack();
    void acceptedFormats_data();
    void acceptedFormats();
    void invisibleCharactersAnywhere();
    void toleranceLetters_data();
    void toleranceLetters();
    void refused_data();
    void refused();
    void bandCount_data();
    void bandCount();
    void outOfRangeCurrentThrows();
    void utf8Characters_data();
    void utf8Characters();
};

// The separators run through the same full set of selections, since the reader must accept each of
// them in the lines written with it.
void TestValueEntry::everyLineReadsBack_data()
{
    QTest::addColumn<QString>("separator");
    QTest::newRow("comma") << ",";
    QTest::newRow("point") << ".";
    QTest::newRow("Arabic, two bytes") << "\u066b";
}

// The line the program shows, typed back in, gives the same bands, with the band count of a
// current selection that differs in everything else.
void TestValueEntry::everyLineReadsBack()
{
    QFETCH(QString, separator);
    const std::string sep = separator.toStdString();
    int exact = 0;
    int sameValue = 0;

    // Writes one selection as a line, reads that line back and compares. QFAIL only leaves the
    // lambda, so the loops go on after a failure, and the failed selection is missing from the
    // counts.
    const auto check = [&](const TBandSelection &selection) {
        TBandSelection current = selection;
        // The shifts are not multiples of the list lengths, so each position differs from the
        // original yet stays valid. A band wrongly carried over from the current selection
        // therefore shows up. Count and flags are left alone.
        current.d1 = (selection.d1 + 3) % 10;
        current.d2 = (selection.d2 + 5) % 10;
        current.d3 = (selection.d3 + 7) % 10;
        current.m = (selection.m + 5) % 12;
        current.t = (selection.t + 3) % 8;

        const std::string line = ReadResistance(selection, sep);
        const ValueEntry entry = EnterValue(line, current, sep);
        const TBandSelection &got = entry.selection;
        // Called only on failure, so the text is not built for the many selections that pass.
        const auto where = [&] {
            return QString("\"%1\" from %2 gave %3 (%4)")
                .arg(QString::fromStdString(line), whole(selection), whole(got),
                    QString::fromStdString(entry.message));
        };
        // A message would mean the band count was switched. The current selection already has the
        // right count, so the line must be taken silently.
        if (!entry.accepted || !entry.message.empty())
            QFAIL(qPrintable(where()));
        // A black first digit is another painting of a value with fewer digits: the value and
        // the band count must come back, the colours need not.
        if (selection.d1 != Black
                ? !sameShown(got, selection)
                : got.count != selection.count || ReadResistance(got, sep) != line)
            QFAIL(qPrintable(where()));
        // Below 5 bands the third digit is hidden, below 4 the tolerance too. These must keep what
        // the current selection held, not the values of the selection that produced the line.
        if ((got.count < 5 && got.d3 != current.d3) || (got.count < 4 && got.t != current.t))
            QFAIL(qPrintable("hidden selector changed: " + where()));
        ++(selection.d1 != Black ? exact : sameValue);
    };

    for (int d1 = 0; d1 < 10; ++d1) {
        for (int d2 = 0; d2 < 10; ++d2) {
            for (int m = 0; m < 12; ++m) {
                // The hidden positions must be real ones, as EnterValue also checks what is
                // hidden.
                check(holding(threeBands(d1, d2, m), White, TGrey));
                for (int t = 0; t < 8; ++t) {
                    // The tolerance is repeated because it is shown with four bands; only the
                    // third digit is really being set.
                    check(holding(fourBands(d1, d2, m, t), White, t));
                    for (int d3 = 0; d3 < 10; ++d3)
                        check(fiveBands(d1, d2, d3, m, t));
                }
            }
        }
    }
    // One first digit accounts for 10 x 12 = 120 selections of three bands, 120 x 8 = 960 of four
    // and 960 x 10 = 9600 of five. Nine of the ten digits are not black. Both counts together make
    // 106 800, all selections there are.
    QCOMPARE(exact, 9 * (120 + 960 + 9'600));
    QCOMPARE(sameValue, 120 + 960 + 9'600);
}

void TestValueEntry::acceptedFormats_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<TBandSelection>("expected");

    // Rows without a tolerance keep Before's ±0,1 %.
    QTest::newRow("own line, comma") << "4,7 кОм ±5%"
                                     << "," << fourBands(Yellow, Violet, MRed, TGold);
    QTest::newRow("own line, point, tolerance with its comma")
        << "4.7 кОм ±0,5%"
        << "." << fourBands(Yellow, Violet, MRed, TGreen);
    // A comma is understood even where the line is shown with a point, so a line copied from
    // elsewhere still reads.
    QTest::newRow("own line, comma typed with a point separator")
        << "4,7 кОм ±5%"
        << "." << fourBands(Yellow, Violet, MRed, TGold);
    QTest::newRow("own line without blanks") << "4,7кОм±5%"
                                             << "," << fourBands(Yellow, Violet, MRed, TGold);
    // Zero fits any multiplier; black, times one, is the one to be chosen.
    QTest::newRow("own line for zero") << "0 Ом ±10%"
                                       << "," << fourBands(Black, Black, MBlack, TSilver);
    QTest::newRow("Arabic separator as given")
        << "4\u066b7 кОм"
        << "\u066b" << fourBands(Yellow, Violet, MRed, TViolet);

    QTest::newRow("point and Latin k") << "4.7k"
                                       << "," << fourBands(Yellow, Violet, MRed, TViolet);
    QTest::newRow("comma, blank, Cyrillic к") << "4,7 к"
                                              << "," << fourBands(Yellow, Violet, MRed, TViolet);
    QTest::newRow("capital K") << "4,7K"
                               << "," << fourBands(Yellow, Violet, MRed, TViolet);
    // 1 is written with two digits as 10 x 10^5, because the first digit should not be black when
    // another painting exists.
    QTest::newRow("mega alone") << "1M"
                                << "," << fourBands(Brown, Black, MGreen, TViolet);
    QTest::newRow("Cyrillic mega and ohms in capitals")
        << "1,5 МОМ"
        << "," << fourBands(Brown, Green, MGreen, TViolet);
    // 2.2 GΩ is 22 x 10^8, whereas 22Г in the next row is 22 x 10^9: the separator only moves the
    // multiplier.
    QTest::newRow("giga with Greek omega") << "2.2 GΩ"
                                           << "," << fourBands(Red, Red, MGrey, TViolet);
    QTest::newRow("Cyrillic giga") << "22Г"
                                   << "," << fourBands(Red, Red, MWhite, TViolet);
    // The ohm sign U+2126 is a different character from the Greek omega used above, though they
    // look alike. Both must be known to the reader.
    QTest::newRow("kilo with the ohm sign") << "2,2 k\u2126"
                                            << "," << fourBands(Red, Red, MRed, TViolet);
    QTest::newRow("Latin kOhm and ohms") << "4.7 kOhm"
                                         << "," << fourBands(Yellow, Violet, MRed, TViolet);
    QTest::newRow("plain ohms in Latin") << "470 ohms"
                                         << "," << fourBands(Yellow, Violet, MBrown, TViolet);
    QTest::newRow("tenth of an ohm") << "0,1 Ом"
                                     << "," << fourBands(Brown, Black, MSilver, TViolet);
    // 0,01 is the smallest multiplier, so 10 x 0,001 is not available and the value has to be
    // painted as 01 x 0,01.
    QTest::newRow("hundredth needs a black first digit")
        << "0,01 Ом"
        << "," << fourBands(Black, Brown, MSilver, TViolet);
    QTest::newRow("plain integer") << "470"
                                   << "," << fourBands(Yellow, Violet, MBrown, TViolet);
    // Reads as 4,7 kilo-ohms, not as 4700. The trailing zeros are dropped as well, or the number
    // would count as four significant digits and be refused.
    QTest::newRow("trailing zeros after the comma are no digit group")
        << "4,700 кОм"
        << "," << fourBands(Yellow, Violet, MRed, TViolet);
    QTest::newRow("leading zeros") << "0047"
                                   << "," << fourBands(Yellow, Violet, MBlack, TViolet);
    QTest::newRow("nothing before the separator")
        << ".47"
        << "," << fourBands(Yellow, Violet, MSilver, TViolet);
    QTest::newRow("every kind of blank") << "\u00a0 4,7\u202f\u043a\tОм\u2009±\u00a05 %\r\n"
                                         << "," << fourBands(Yellow, Violet, MRed, TGold);
    // The prefix alone is no reason to refuse: 0,077 T is 77 x 10^9, within the range of the
    // bands.
    QTest::newRow("tera within range") << "0,077 T"
                                       << "," << fourBands(Violet, Violet, MWhite, TViolet);

    // The letter stands where the separator would and gives the prefix at the same time, so 4K7 is
    // 4,7 k = 47 x 10^2.
    QTest::newRow("IEC 4K7") << "4K7"
                             << "," << fourBands(Yellow, Violet, MRed, TViolet);
    QTest::newRow("IEC Cyrillic 4к7") << "4к7"
                                      << "," << fourBands(Yellow, Violet, MRed, TViolet);
    // With no digits before the letter the whole part is zero: R47 is 0,47 ohms, and K47 further
    // down is 0,47 k = 470 ohms.
    QTest::newRow("IEC R47") << "R47"
                             << "," << fourBands(Yellow, Violet, MSilver, TViolet);
    QTest::newRow("IEC 4R7") << "4R7"
                             << "," << fourBands(Yellow, Violet, MGold, TViolet);
    QTest::newRow("IEC 470R") << "470R"
                              << "," << fourBands(Yellow, Violet, MBrown, TViolet);
    QTest::newRow("IEC K47 is 470 ohms") << "K47"
                                         << "," << fourBands(Yellow, Violet, MBrown, TViolet);
    QTest::newRow("IEC 1M0") << "1M0"
                             << "," << fourBands(Brown, Black, MGreen, TViolet);
    QTest::newRow("IEC 1G0") << "1G0"
                             << "," << fourBands(Brown, Black, MGrey, TViolet);
    // The Cyrillic Е takes the place of R here and marks the ohm, so it must not be read as an
    // exponent.
    QTest::newRow("Russian marking 4Е7") << "4Е7"
                                         << "," << fourBands(Yellow, Violet, MGold, TViolet);
    // 2,25 M is 225 x 10^4. Three digits do not fit four bands, so this row ends with five and is
    // the case in which the count differs from Before.
    QTest::newRow("IEC fraction of two digits")
        << "2M25 F"
        << "," << fiveBands(Red, Red, Green, MYellow, TBrown);

    // K can mean kilo or ±10%. Directly after the number it is the prefix, so the value is 47 x
    // 10^3 and the tolerance is not touched.
    QTest::newRow("47K: K after the number is kilo")
        << "47K"
        << "," << fourBands(Yellow, Violet, MOrange, TViolet);
    QTest::newRow("47 K: after a blank too") << "47 K"
                                             << "," << fourBands(Yellow, Violet, MOrange, TViolet);
    QTest::newRow("47KJ: kilo, then J for 5 %") << "47KJ"
                                                << "," << fourBands(Yellow, Violet, MOrange, TGold);
    QTest::newRow("4K7J") << "4K7J"
                          << "," << fourBands(Yellow, Violet, MRed, TGold);
    QTest::newRow("47J: no prefix, J for 5 %") << "47J"
                                               << "," << fourBands(Yellow, Violet, MBlack, TGold);
    // Once the unit has been read no prefix can follow, so the same K now means ±10% and the value
    // stays 47 ohms.
    QTest::newRow("47 Ом K: after the unit K is 10 %")
        << "47 Ом K"
        << "," << fourBands(Yellow, Violet, MBlack, TSilver);
    // The first G is used up as the prefix, which leaves the second one as a tolerance letter.
    QTest::newRow("47 GG: giga, then 2 %") << "47 GG"
                                           << "," << fourBands(Yellow, Violet, MWhite, TRed);
    // Without the per cent sign this would have the form of 47K5, that is 47,5 k. The sign gives
    // the 5 to the tolerance, and the value is 47 k.
    QTest::newRow("47K5%: digits before a per cent are the tolerance")
        << "47K5%"
        << "," << fourBands(Yellow, Violet, MOrange, TGold);

    QTest::newRow("tolerance ±5%") << "1k ±5%"
                                   << "," << fourBands(Brown, Black, MRed, TGold);
    QTest::newRow("tolerance 5%") << "1k 5%"
                                  << "," << fourBands(Brown, Black, MRed, TGold);
    QTest::newRow("tolerance 5 %") << "1k 5 %"
                                   << "," << fourBands(Brown, Black, MRed, TGold);
    QTest::newRow("tolerance +-5%") << "1k +-5%"
                                    << "," << fourBands(Brown, Black, MRed, TGold);
    QTest::newRow("tolerance +/-5%") << "1k +/-5%"
                                     << "," << fourBands(Brown, Black, MRed, TGold);
    // The sign in front is enough to mark a tolerance. A bare 5 in this place, with neither sign
    // nor per cent, is refused.
    QTest::newRow("tolerance ±5 without per cent") << "1k ±5"
                                                   << "," << fourBands(Brown, Black, MRed, TGold);
    // The tolerance takes either a point or a comma, whatever separator the caller passed in.
    QTest::newRow("tolerance ±0.25% with a point") << "1k ±0.25%"
                                                   << "," << fourBands(Brown, Black, MRed, TBlue);
    QTest::newRow("tolerance ±5,00%") << "1k ±5,00%"
                                      << "," << fourBands(Brown, Black, MRed, TGold);

    // One blank followed by exactly three digits joins the number: 4 700 is 4700 = 47 x 10^2.
    // Other spacings and lengths are in the refused table.
    QTest::newRow("digit group after a blank") << "4 700"
                                               << "," << fourBands(Yellow, Violet, MRed, TViolet);
    QTest::newRow("digit groups after no-break spaces, as Qt's Russian locale writes")
        << "10\u00a0000 Ом"
        << "," << fourBands(Brown, Black, MOrange, TViolet);
    QTest::newRow("digit group after a narrow no-break space")
        << "2\u202f200 Ом"
        << "," << fourBands(Red, Red, MRed, TViolet);
    // The groups are joined before the prefix applies: 1 000 000 x 1000 = 10^9, painted as 10 x
    // 10^8.
    QTest::newRow("two digit groups, then a prefix")
        << "1 000 000k"
        << "," << fourBands(Brown, Black, MGrey, TViolet);
    QTest::newRow("digit group before the separator")
        << "1 000,00 Ом ±1%"
        << "," << fourBands(Brown, Black, MRed, TBrown);

    // 10 thousandths are 0,01 ohms. The small м is taken as milli only because a unit follows it;
    // alone it is refused.
    QTest::newRow("milliohms in Russian") << "10 мОм"
                                          << "," << fourBands(Black, Brown, MSilver, TViolet);
    QTest::newRow("milliohms with the omega, no blank")
        << "470mΩ"
        << "," << fourBands(Yellow, Violet, MSilver, TViolet);
    QTest::newRow("milliohms in Latin letters")
        << "470 mOhm"
        << "," << fourBands(Yellow, Violet, MSilver, TViolet);
    // The blank after m must not cut it off from its unit, or the text would fall under the
    // refusal of a lone small m.
    QTest::newRow("milliohms, blank before the unit")
        << "470 m Ω"
        << "," << fourBands(Yellow, Violet, MSilver, TViolet);

    QTest::newRow("word ом") << "47 ом"
                             << "," << fourBands(Yellow, Violet, MBlack, TViolet);
    QTest::newRow("word ома") << "22 ома"
                              << "," << fourBands(Red, Red, MBlack, TViolet);
    QTest::newRow("word омов in capitals") << "470 ОМОВ"
                                           << "," << fourBands(Yellow, Violet, MBrown, TViolet);
    // Letter case decides between two readings. All in capitals, the last letter belongs to the
    // inflected word.
    QTest::newRow("ОМА all in capitals is the word") << "22 ОМА"
                                                     << "," << fourBands(Red, Red, MBlack, TViolet);
    // After a mixed-case unit the capital А stands apart and means ±0,05%, so this row has the
    // grey tolerance and the row above keeps the old one.
    QTest::newRow("ОмА: a capital after the unit is a tolerance")
        << "47 ОмА"
        << "," << fourBands(Yellow, Violet, MBlack, TGrey);
    QTest::newRow("килоома") << "4,7 килоома"
                             << "," << fourBands(Yellow, Violet, MRed, TViolet);
    QTest::newRow("килоом, no blank, then a tolerance")
        << "4килоом ±5%"
        << "," << fourBands(Yellow, Black, MRed, TGold);
    QTest::newRow("килоомов") << "47 килоомов"
                              << "," << fourBands(Yellow, Violet, MOrange, TViolet);
    // The word starts with a small м, as milli does. The longer word must be tried first, or the
    // value would be a thousandth instead of a million ohms.
    QTest::newRow("мегаом is no milli") << "1 мегаом"
                                        << "," << fourBands(Brown, Black, MGreen, TViolet);
    QTest::newRow("Мегаома") << "2,2 Мегаома"
                             << "," << fourBands(Red, Red, MGreen, TViolet);
    QTest::newRow("гигаом") << "1 гигаом"
                            << "," << fourBands(Brown, Black, MGrey, TViolet);
    QTest::newRow("kiloohm") << "4.7 kiloohm"
                             << "," << fourBands(Yellow, Violet, MRed, TViolet);
    QTest::newRow("Megaohms is no milli") << "1 Megaohms"
                                          << "," << fourBands(Brown, Black, MGreen, TViolet);
    QTest::newRow("GIGAOHM") << "1 GIGAOHM"
                             << "," << fourBands(Brown, Black, MGrey, TViolet);
    QTest::newRow("ohm after an IEC letter code")
        << "4K7 ohm"
        << "," << fourBands(Yellow, Violet, MRed, TViolet);

    // The zero character is added as a QString, because inside a plain literal it would end the
    // text early.
    QTest::newRow("invisible characters all over")
        << "\ufeff4\u200b,\u200c7\u00ad \u200dк\u2060Ом\u200e ±\u200f5%" + QString(QChar(0)) << ","
        << fourBands(Yellow, Violet, MRed, TGold);
    // A blank there would make a digit group. The zero-width space is taken out instead, leaving
    // 4700, which gives the same value by another way.
    QTest::newRow("a zero-width space parts no digit group")
        << "4\u200b700"
        << "," << fourBands(Yellow, Violet, MRed, TViolet);
    // 3 + 249 + 4 = 256 characters, the longest accepted text. Invisible characters count towards
    // the limit although they are ignored in the reading.
    QTest::newRow("256 characters, invisible ones inside")
        << "4,7" + QString(249, QChar(0x200B)) + " кОм"
        << "," << fourBands(Yellow, Violet, MRed, TViolet);
    // The blanks take 20 000 + 40 000 bytes, as a no-break space is two bytes long in UTF-8. With
    // the value that is just over 60 000, below the 64 KiB limit, so they are trimmed before the
    // 256 characters are counted.
    QTest::newRow("blanks at the ends do not count") << QString(20'000, ' ') + "4,7 кОм"
            + QString(20'000, QChar(0xA0)) << "," << fourBands(Yellow, Violet, MRed, TViolet);
}

void TestValueEntry::acceptedFormats()
{
    QFETCH(QString, text);
    QFETCH(QString, separator);
    QFETCH(TBandSelection, expected);

    const ValueEntry entry = enter(text, Before, separator);
    QVERIFY2(entry.accepted, entry.message.c_str());
    // Compared by what is shown, since the expected rows do not carry the hidden grey third digit
    // that Before passes on.
    QCOMPARE(shown(entry.selection), shown(expected));
    // Rows that keep the count say nothing.
    if (expected.count == Before.count)
        QCOMPARE(QString::fromStdString(entry.message), QString());
}

// Wherever an invisible character stands, the text reads as it does without it.
void TestValueEntry::invisibleCharactersAnywhere()
{
    const QString invisible[] = { QString(QChar(0x200B)), QString(QChar(0x200C)),
        QString(QChar(0x200D)), QString(QChar(0x2060)), QString(QChar(0x00AD)),
        QString(QChar(0x200E)), QString(QChar(0x200F)), QString(QChar(0xFEFF)), QString(QChar(0)) };
    for (const QString &text :
        { QStringLiteral("4 700 Ом ±5%"), QStringLiteral("4K7J"), QStringLiteral("10 мОм"),
            QStringLiteral("4,7 килоома"), QStringLiteral("-47"), QStringLiteral("1234") }) {
        const ValueEntry plain = enter(text, Before, ",");
        for (const QString &mark : invisible) {
            // Runs up to and including the size, so a mark is also put after the last character.
            for (int at = 0; at <= text.size(); ++at) {
                QString marked = text;
                marked.insert(at, mark);
                const ValueEntry entry = enter(marked, Before, ",");
                const QString where = QString("U+%1 at %2 of \"%3\"")
                                          .arg(mark[0].unicode(), 4, 16, QChar('0'))
                                          .arg(at)
                                          .arg(text);
                QVERIFY2(entry.accepted == plain.accepted, qPrintable(where));
                QVERIFY2(whole(entry.selection) == whole(plain.selection), qPrintable(where));
                QVERIFY2(entry.message == plain.message,
                    qPrintable(where + ": " + QString::fromStdString(entry.message)));
            }
        }
    }
}

// Several Cyrillic capitals look just like Latin ones and sit on the keyboard the user is likely
// to have active. They must give the same tolerance as their Latin twins.
void TestValueEntry::toleranceLetters_data()
{
    QTest::addColumn<QString>("letter");
    QTest::addColumn<TBandSelection>("expected");

    const auto fourWith = [](int tolerance) { return fourBands(Yellow, Violet, MRed, tolerance); };
    QTest::newRow("F, 1 %") << "F" << fourWith(TBrown);
    QTest::newRow("G, 2 %") << "G" << fourWith(TRed);
    QTest::newRow("J, 5 %") << "J" << fourWith(TGold);
    QTest::newRow("K, 10 %") << "K" << fourWith(TSilver);
    QTest::newRow("D, 0,5 %") << "D" << fourWith(TGreen);
    QTest::newRow("C, 0,25 %") << "C" << fourWith(TBlue);
    QTest::newRow("B, 0,1 %") << "B" << fourWith(TViolet);
    QTest::newRow("A, 0,05 %") << "A" << fourWith(TGrey);
    QTest::newRow("W, 0,05 %") << "W" << fourWith(TGrey);
    QTest::newRow("Cyrillic К, 10 %") << "К" << fourWith(TSilver);
    QTest::newRow("Cyrillic С, 0,25 %") << "С" << fourWith(TBlue);
    QTest::newRow("Cyrillic В, 0,1 %") << "В" << fourWith(TViolet);
    QTest::newRow("Cyrillic А, 0,05 %") << "А" << fourWith(TGrey);
    // ±20 % has no band of its own.
    QTest::newRow("M, 20 %: three bands") << "M" << threeBands(Yellow, Violet, MRed);
    QTest::newRow("Cyrillic М, 20 %: three bands") << "М" << threeBands(Yellow, Violet, MRed);
}

void TestValueEntry::toleranceLetters()
{
    QFETCH(QString, letter);
    QFETCH(TBandSelection, expected);

    // The tolerance selector held another one before.
    const TBandSelection current = holding(Before, Grey, (expected.t + 1) % 8);
    // The unit stands before the letter, so K, G and M cannot be taken for prefixes here. The
    // message is not compared, because ±20% switches to three bands and says so.
    const ValueEntry after = enter("4,7 кОм " + letter, current, ",");
    QVERIFY2(after.accepted, after.message.c_str());
    QCOMPARE(shown(after.selection), shown(expected));
}

void TestValueEntry::refused_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("reason"); // the message, or the part of it that names the problem

    // The message repeats the value in the unit ReadResistance would choose, so 1234 ohms come
    // back as 1,234 кОм.
    QTest::newRow("four significant digits") << "1234 Ом"
                                             << ","
                                             << "1,234 кОм не записать тремя цифрами";
    // Typed with a comma but repeated with a point: the message uses the caller's separator and
    // not the typed one.
    QTest::newRow("four significant digits after a prefix")
        << "4,702k ±1%"
        << "."
        << "4.702 кОм не записать тремя цифрами";
    // Past a certain length the number is no longer repeated, and the message speaks of the value
    // in general.
    QTest::newRow("too many digits to repeat") << "1,23456789012345678901234567"
                                               << ","
                                               << "номинал не записать тремя цифрами";
    QTest::newRow("below a hundredth of an ohm")
        << "0,001 Ом"
        << ","
        << "0,001 Ом не записать: наименьший номинал 0,01 Ом";
    QTest::newRow("below a hundredth, point separator")
        << "0.001 Ом"
        << "."
        << "0.001 Ом не записать: наименьший номинал 0.01 Ом";
    // Three digits would do, but 0,125 is 12,5 x 0,01 and there is no smaller multiplier. The
    // value is above the minimum, so the message names the step instead.
    QTest::newRow("finer than a hundredth") << "0,125 Ом"
                                            << ","
                                            << "0,125 Ом не записать: полосы не дают шага "
                                               "мельче 0,01 Ом";
    QTest::newRow("milliohms finer than a hundredth") << "15 мОм"
                                                      << ","
                                                      << "0,015 Ом не записать: полосы не дают "
                                                         "шага мельче 0,01 Ом";
    // 0,0047 is both below the smallest value and finer than the step. The smallest value is the
    // reason to be given.
    QTest::newRow("milliohms below a hundredth")
        << "4,7 мОм"
        << ","
        << "0,0047 Ом не записать: наименьший номинал 0,01 Ом";
    // The message stays in ГОм, so the user can compare 2000 with the limit of 999 directly.
    QTest::newRow("two teraohms") << "2 ТОм"
                                  << ","
                                  << "2000 ГОм не записать: наибольший номинал 999 ГОм";
    QTest::newRow("one teraohm, Latin T") << "1T"
                                          << ","
                                          << "1000 ГОм не записать: наибольший номинал 999 ГОм";
    QTest::newRow("far too large to repeat") << "1" + QString(40, '0') << ","
                                             << "слишком большой номинал: наибольший 999 ГОм";
    // ±20% means three bands and therefore two digits, while 4,72 needs three digits. The two
    // demands exclude each other, so no band count can help.
    QTest::newRow("±20% with three digits")
        << "4,72 кОм ±20%"
        << ","
        << "4,72 кОм двумя цифрами не записать, а ±20% — это 3 полосы без допуска";
    // With three digits 100 x 10^9 would fit. ±20% leaves only two, and 10 x 10^10 would need a
    // multiplier beyond the last one.
    QTest::newRow("±20% above 99 GΩ") << "100 ГОм M"
                                      << ","
                                      << "100 ГОм двумя цифрами не записать";

    QTest::newRow("±3%") << "4,7 кОм ±3%"
                         << ","
                         << "допуска ±3% нет в цветовом коде";
    // The refused tolerance is repeated with the separator, unlike the tolerance in a line from
    // ReadResistance, which keeps its comma.
    QTest::newRow("±0,3% shown with the separator") << "4.7 кОм ±0,3%"
                                                    << "."
                                                    << "допуска ±0.3% нет в цветовом коде";
    QTest::newRow("±0%") << "4,7 кОм ±0%"
                         << ","
                         << "допуска ±0% нет в цветовом коде";
    QTest::newRow("an endless tolerance") << "4,7 кОм ±" + QString(60, '9') + "%"
                                          << ","
                                          << "такого допуска нет в цветовом коде";

    QTest::newRow("empty") << ""
                           << ","
                           << "пустая строка — пример: 4,7 кОм ±5%";
    QTest::newRow("only blanks, point separator") << " \t\n"
                                                  << "."
                                                  << "пустая строка — пример: 4.7 кОм ±5%";
    QTest::newRow("words") << "десять ом"
                           << ","
                           << "нет номинала";
    QTest::newRow("tolerance alone") << "±5%"
                                     << ","
                                     << "нет номинала";
    // The per cent sign claims the 5 for the tolerance, so no digits remain for the value.
    QTest::newRow("per cent alone") << "5 %"
                                    << ","
                                    << "нет номинала";
    // The 5 again belongs to the per cent sign, and a letter without digits on either side is no
    // value.
    QTest::newRow("IEC letter with no digits") << "K5%"
                                               << ","
                                               << "нет номинала";
    // A sign in front is refused rather than skipped; otherwise -4k7 would be read as a positive
    // resistance.
    QTest::newRow("minus before the number") << "-4k7"
                                             << ","
                                             << "мешает «-» перед номиналом — пример: 4,7 кОм ±5%";
    QTest::newRow("plus before the number") << "+47"
                                            << ","
                                            << "мешает «+» перед номиналом";
    QTest::newRow("quotation marks around the value") << "«4,7 кОм»"
                                                      << ","
                                                      << "мешает ««» перед номиналом";
    QTest::newRow("minus before a separator") << " −.47"
                                              << "."
                                              << "мешает «−» перед номиналом — пример: 4.7 кОм ±5%";
    // Only the first twelve characters of the disturbing text are quoted, followed by an ellipsis.
    QTest::newRow("a label before the value, cut") << "Сопротивление: 4,7 кОм"
                                                   << ","
                                                   << "мешает «Сопротивлени…» перед номиналом";
    // The literal is split because a hex escape takes in all hex digits that follow: "\x0147"
    // would be one character and not three. The control character itself is not quoted in the
    // message.
    QTest::newRow("a control character before the number") << "\x01"
                                                              "47"
                                                           << ","
                                                           << "непонятный знак — пример:";
    // Digits of other scripts are recognised as digits, so the message can say what to type
    // instead of reporting that there is no value.
    QTest::newRow("full-width digits") << "４７ кОм"
                                       << ","
                                       << "цифра «４» не читается: пишите 0–9 — пример: 4,7 кОм "
                                          "±5%";
    QTest::newRow("Arabic-Indic digits") << "٤٫٧ كΩ"
                                         << "\u066b"
                                         << "цифра «٤» не читается: пишите 0–9";
    // A lone small m could be meant as mega, which differs from milli by a factor of 10^9. The
    // entry is refused with a hint, not settled by a guess.
    QTest::newRow("small m is milli") << "4.7m"
                                      << ","
                                      << "«m» — это милли";
    QTest::newRow("small м with no unit") << "4,7 м"
                                          << ","
                                          << "«м» — это милли: мегаомы пишутся заглавной «М»";
    QTest::newRow("small m before a tolerance") << "470m ±5%"
                                                << ","
                                                << "«m» — это милли";
    QTest::newRow("IEC letter m") << "4m7"
                                  << ","
                                  << "«m» — это милли";
    QTest::newRow("words after the line") << "4,7 кОм ±5% примерно"
                                          << ","
                                          << "непонятно: «примерно» — пример: 4,7 кОм ±5%";
    QTest::newRow("long rest is cut") << "4,7 кОм ±5% abcdefghijklmnop"
                                      << ","
                                      << "непонятно: «abcdefghijkl…»";
    // 47 100 would be a proper digit group. The per cent sign comes first in the decision, so 100
    // is a tolerance, and one that does not exist.
    QTest::newRow("three digits before a per cent are a tolerance, not a group")
        << "47 100%"
        << ","
        << "допуска ±100% нет в цветовом коде";
    QTest::newRow("two separators") << "4,7,5"
                                    << ","
                                    << "непонятно: «,5»";
    // The exponent form is not read. The reader stops after 4.7 and reports the rest.
    QTest::newRow("exponent") << "4.7e3"
                              << ","
                              << "непонятно: «e3»";
    QTest::newRow("digit group of two") << "4 70"
                                        << ","
                                        << "непонятно: «70»";
    QTest::newRow("digit group of four") << "4 7000"
                                         << ","
                                         << "непонятно: «7000»";
    // The first group may have at most three digits, so 4700 is already complete and 000 is left
    // over.
    QTest::newRow("first group of four") << "4700 000"
                                         << ","
                                         << "непонятно: «000»";
    // Groups are joined only in front of the separator; after it a blank ends the number.
    QTest::newRow("digit group after the separator") << "0,470 5"
                                                     << ","
                                                     << "непонятно: «5»";
    QTest::newRow("two blanks between groups") << "4  700"
                                               << ","
                                               << "непонятно: «700»";
    QTest::newRow("a tab between groups") << "4\t700"
                                          << ","
                                          << "непонятно: «700»";
    // The group is accepted first, giving 10010. Only then is the value refused, for its four
    // significant digits, so the message shows the whole number.
    QTest::newRow("groups read, then too many digits") << "10 010"
                                                       << ","
                                                       << "10,01 кОм не записать тремя цифрами";
    QTest::newRow("second number without sign or per cent") << "4,7k 5"
                                                            << ","
                                                            << "непонятно: «5»";
    QTest::newRow("small tolerance letter") << "47kj"
                                            << ","
                                            << "непонятно: «j»";
    // The K is kilo, the first J is ±5%, and a second tolerance has no place.
    QTest::newRow("two tolerance letters") << "47KJJ"
                                           << ","
                                           << "непонятно: «J»";
    QTest::newRow("tolerance before the value") << "47 ±5% 1k"
                                                << ","
                                                << "непонятно: «1k»";
    QTest::newRow("sign with no number") << "4,7 кОм ±"
                                         << ","
                                         << "после «±» нет числа — пример: 4,7 кОм ±5%";
    QTest::newRow("+- with no number") << "4,7 кОм +-"
                                       << ","
                                       << "после «+-» нет числа";
    QTest::newRow("+/- with no number") << "4,7 кОм +/- "
                                        << ","
                                        << "после «+/-» нет числа";

    // By the other rules this would read as 1 ohm with C for ±0,25%. A zero-led marking of this
    // form is refused, as the user may be copying a code with quite another meaning. Plain 0047
    // without a letter is still accepted.
    QTest::newRow("SMD marking 01C") << "01C"
                                     << ","
                                     << "«01C» похоже на маркировку SMD (EIA-96), а не на цветовой "
                                        "код — пример: 4,7 кОм ±5%";
    QTest::newRow("SMD-like 047K") << "047K"
                                   << ","
                                   << "«047K» похоже на маркировку SMD";
    QTest::newRow("SMD-like with a fraction, Cyrillic letter")
        << "047к5 ±5%"
        << ","
        << "«047к5» похоже на маркировку SMD";

    // 3 + 250 + 4 = 257, one more than the longest accepted text.
    QTest::newRow("257 characters") << "4,7" + QString(250, QChar(0x200B)) + " кОм"
                                    << ","
                                    << "слишком длинный текст — пример: 4,7 кОм ±5%";
    QTest::newRow("10 MB") << QString(10'000'000, '4') << "."
                           << "слишком длинный текст — пример: 4.7 кОм ±5%";
    // The size in bytes is checked before the blanks are trimmed: 70 000 is above 65 536, so the
    // short value behind them is not looked at.
    QTest::newRow("over 64 KiB, even of blanks") << QString(70'000, ' ') + "4,7k"
                                                 << ","
                                                 << "слишком длинный текст";
    QTest::newRow("control character") << "4,7\x01k"
                                       << ","
                                       << "непонятный знак — пример: 4,7 кОм ±5%";
}

void TestValueEntry::refused()
{
    QFETCH(QString, text);
    QFETCH(QString, separator);
    QFETCH(QString, reason);

    const ValueEntry entry = enter(text, Before, separator);
    QVERIFY2(!entry.accepted, qPrintable(whole(entry.selection)));
    const QString message = QString::fromStdString(entry.message);
    // Only a part is looked for, because many rows leave out the example at the end of the
    // message.
    QVERIFY2(message.contains(reason), qPrintable(message));
}

void TestValueEntry::bandCount_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<TBandSelection>("current");
    QTest::addColumn<TBandSelection>("expected"); // hidden selectors included
    QTest::addColumn<QString>("note");

    // The three starting points hold different tolerances, so the expected row shows which one was
    // carried over. With three bands the gold one is hidden, and it can come into view when the
    // count grows.
    const TBandSelection three = holding(threeBands(Brown, Black, MBlack), Grey, TGold);
    const TBandSelection four = holding(fourBands(Brown, Black, MBlack, TRed), Grey, TRed);
    const TBandSelection five = fiveBands(Brown, Black, Grey, MBlack, TBlue);

    QTest::newRow("two digits stay on 3 bands, ±20%")
        << "4,7k" << three << holding(threeBands(Yellow, Violet, MRed), Grey, TGold) << "";
    // The count is kept although two digits would do: 4700 is 470 x 10 on five bands, with a black
    // third digit.
    QTest::newRow("two digits stay on 5 bands, a black last digit")
        << "4,7k ±5%" << five << fiveBands(Yellow, Violet, Black, MBrown, TGold) << "";
    // 100 x 0,001 is not available, so the digits move to the right: 010 x 0,01 = 0,1. The next
    // row needs 001 x 0,01.
    QTest::newRow("a tenth on 5 bands takes a black first digit")
        << "0,1" << five << fiveBands(Black, Brown, Black, MSilver, TBlue) << "";
    QTest::newRow("a hundredth on 5 bands")
        << "0,01" << five << fiveBands(Black, Black, Brown, MSilver, TBlue) << "";
    QTest::newRow("zero on 5 bands")
        << "0" << five << fiveBands(Black, Black, Black, MBlack, TBlue) << "";
    QTest::newRow("largest on 5 bands")
        << "999 ГОм" << five << fiveBands(White, White, White, MWhite, TBlue) << "";

    // 4720 is 472 x 10. The third digit needs its own band, and the tolerance was given, so the
    // note speaks only of the switch.
    QTest::newRow("three digits: 4 bands to 5")
        << "4,72 кОм ±1%" << four << fiveBands(Yellow, Violet, Red, MBrown, TBrown)
        << "4,72 кОм двумя цифрами не записать — переключено на 5 полос";
    // The user gave no tolerance, yet the hidden gold selector becomes visible and now counts. The
    // note therefore names ±5% as well as the new band count.
    QTest::newRow("three digits: 3 bands to 5, tolerance selector shown as it was")
        << "472" << three << fiveBands(Yellow, Violet, Red, MBlack, TGold)
        << "472 Ом двумя цифрами не записать — переключено на 5 полос, допуск ±5%";
    QTest::newRow("three digits and a tolerance: 3 bands to 5")
        << "472 F" << three << fiveBands(Yellow, Violet, Red, MBlack, TBrown)
        << "472 Ом двумя цифрами не записать — переключено на 5 полос";
    // 100 has one significant digit, but on four bands it would be 10 x 10^10, beyond the last
    // multiplier. As 100 x 10^9 it fits five bands.
    QTest::newRow("100 ГОм needs three digit bands")
        << "100 ГОм" << four << fiveBands(Brown, Black, Black, MWhite, TRed)
        << "100 ГОм двумя цифрами не записать — переключено на 5 полос";
    QTest::newRow("half a teraohm")
        << "0,5 ТОм" << four << fiveBands(Green, Black, Black, MWhite, TRed)
        << "500 ГОм двумя цифрами не записать — переключено на 5 полос";
    // Goes to four bands and not five, because two digits are enough and only the tolerance needs
    // a place.
    QTest::newRow("a tolerance: 3 bands to 4")
        << "4,7k ±1%" << three << holding(fourBands(Yellow, Violet, MRed, TBrown), Grey, TBrown)
        << "допуск задан — переключено на 4 полосы";
    // The switch only hides the tolerance selector. Its old position stays, so it is still there
    // if the band is shown again.
    QTest::newRow("±20%: 4 bands to 3, the tolerance selector keeps ±2%")
        << "4,7 кОм ±20%" << four << holding(threeBands(Yellow, Violet, MRed), Grey, TRed)
        << "±20% — без полосы допуска, переключено на 3 полосы";
    // The first M is mega and the second ±20%. Both the third digit and the tolerance are hidden
    // at once, and both keep their positions.
    QTest::newRow("±20%: 5 bands to 3, the third digit keeps its grey")
        << "1MM" << five << holding(threeBands(Brown, Black, MGreen), Grey, TBlue)
        << "±20% — без полосы допуска, переключено на 3 полосы";
    QTest::newRow("zero at ±20%: 5 bands to 3")
        << "0 Ом ±20%" << five << holding(threeBands(Black, Black, MBlack), Grey, TBlue)
        << "±20% — без полосы допуска, переключено на 3 полосы";
    // The same tolerance without a switch: three bands already mean ±20%, so there is nothing to
    // report.
    QTest::newRow("±20% on 3 bands says nothing")
        << "4,7 кОм ±20%" << three << holding(threeBands(Yellow, Violet, MRed), Grey, TGold) << "";

    // The spin edit's text may hold a count not yet pulled back into 3 to 5.
    TBandSelection seven = five;
    // Only the count changes; the flags still belong to five bands. The result carries the
    // corrected count of 5 and not the 7.
    seven.count = 7;
    QTest::newRow("count 7 counts as 5")
        << "4,7k" << seven << fiveBands(Yellow, Violet, Black, MBrown, TBlue) << "";
    TBandSelection two = three;
    two.count = 2;
    QTest::newRow("count 2 counts as 3")
        << "4,7k" << two << holding(threeBands(Yellow, Violet, MRed), Grey, TGold) << "";
}

void TestValueEntry::bandCount()
{
    QFETCH(QString, text);
    QFETCH(TBandSelection, current);
    QFETCH(TBandSelection, expected);
    QFETCH(QString, note);

    const ValueEntry entry = enter(text, current, ",");
    QVERIFY2(entry.accepted, entry.message.c_str());
    // All positions are compared here, hidden ones included, because this test is also about what
    // stays behind in a selector that disappears.
    QCOMPARE(whole(entry.selection), whole(expected));
    QCOMPARE(QString::fromStdString(entry.message), note);
}

// The text is valid and one field at a time is wrong, so the exception can only come from the
// current selection. On three bands two of the four fields are hidden, and they are refused just
// the same.
void TestValueEntry::outOfRangeCurrentThrows()
{
    // A hidden selector's position is carried into the result, so it must be a real one too.
    const std::initializer_list<std::pair<int TBandSelection::*, int>> wrong {
        { &TBandSelection::d1, 10 }, { &TBandSelection::d3, -1 }, { &TBandSelection::m, 12 },
        { &TBandSelection::t, 8 }
    };
    for (const auto &[field, value] : wrong) {
        TBandSelection current = holding(threeBands(Brown, Black, MBlack), Grey, TGold);
        current.*field = value;
        QVERIFY_THROWS_EXCEPTION(RangeCheckError, EnterValue("4,7k", current, ","));
    }
}

// For a well-formed sequence the row gives the character and its length in bytes. For instance D0
// 9E carries the bits 10000 and 011110, which make 0x41E.
void TestValueEntry::utf8Characters_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<uint>("expected");
    QTest::addColumn<int>("length");

    // Each end of each length.
    QTest::newRow("last of one byte") << QByteArray("\x7f") << 0x7Fu << 1;
    QTest::newRow("first of two bytes") << QByteArray("\xc2\x80") << 0x80u << 2;
    QTest::newRow("Cyrillic О") << QByteArray("\xd0\x9e") << 0x41Eu << 2;
    QTest::newRow("last of two bytes") << QByteArray("\xdf\xbf") << 0x7FFu << 2;
    QTest::newRow("first of three bytes") << QByteArray("\xe0\xa0\x80") << 0x800u << 3;
    QTest::newRow("last before the surrogates") << QByteArray("\xed\x9f\xbf") << 0xD7FFu << 3;
    QTest::newRow("last of three bytes") << QByteArray("\xef\xbf\xbf") << 0xFFFFu << 3;
    QTest::newRow("first of four bytes") << QByteArray("\xf0\x90\x80\x80") << 0x10000u << 4;
    QTest::newRow("last character") << QByteArray("\xf4\x8f\xbf\xbf") << 0x10FFFFu << 4;

    // Malformed: each byte on its own is read as no character.
    const uint none = NotUtf8;
    QTest::newRow("continuation byte alone") << QByteArray("\x80") << none << 1;
    // C1 BF would give 0x7F, which fits one byte. A character may have only its shortest form, so
    // the longer ones count as malformed.
    QTest::newRow("overlong in two bytes") << QByteArray("\xc1\xbf") << none << 1;
    QTest::newRow("overlong in three bytes") << QByteArray("\xe0\x9f\xbf") << none << 1;
    QTest::newRow("overlong in four bytes") << QByteArray("\xf0\x8f\xbf\xbf") << none << 1;
    // ED A0 80 would give U+D800. The surrogates belong to UTF-16 and are no characters, which is
    // why U+D7FF above is the last one before the gap.
    QTest::newRow("first surrogate") << QByteArray("\xed\xa0\x80") << none << 1;
    QTest::newRow("last surrogate") << QByteArray("\xed\xbf\xbf") << none << 1;
    QTest::newRow("past U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << none << 1;
    QTest::newRow("lead byte past F4") << QByteArray("\xf5\x80\x80\x80") << none << 1;
    // A length of 1 lets a caller step over the bad byte and try again at the next, instead of
    // skipping bytes that may begin a good character.
    QTest::newRow("cut short") << QByteArray("\xe2\x82") << none << 1;
    QTest::newRow("broken by a letter") << QByteArray("\xe2\x28\xa1") << none << 1;
    QTest::newRow("byte FF") << QByteArray("\xff") << none << 1;
}

// The reader's decoder, and the check the fuzzer holds messages to.
void TestValueEntry::utf8Characters()
{
    QFETCH(QByteArray, bytes);
    QFETCH(uint, expected);
    QFETCH(int, length);

    const Utf8Character decoded = DecodeUtf8At(bytes.toStdString(), 0);
    QCOMPARE(uint(decoded.c), expected);
    QCOMPARE(int(decoded.length), length);
    // Between other characters too, which must not be taken into it.
    QCOMPARE(IsUtf8(("4" + bytes + "7").toStdString()), expected != NotUtf8);
    // Only real characters are written again. The bytes must come back unchanged, so the writer
    // and the decoder agree on the length at each boundary.
    if (expected != NotUtf8) {
        std::string written;
        AppendUtf8(written, decoded.c);
        QCOMPARE(QByteArray::fromStdString(written), bytes);
    }
}

QTEST_GUILESS_MAIN(TestValueEntry)
#include "tst_valueentry.moc"
