/*
 * Holds the colour tables to literal values, so a changed name, paint, power or tolerance shows up
 * as a failure. The digits are checked against a full list, and the multipliers then mostly
 * against the digits. Qt Test calls the private slots one by one and runs toleranceColors once for
 * each row that toleranceColors_data adds. The tables are only read, so no test depends on another
 * having run.
 */
#include "colorcode/bandtables.h"

#include <QTest>

class TestBandTables : public QObject
{
    Q_OBJECT

private slots:
    void digitColorsMatchTheColourCode();
    void multipliersRepeatTheDigitsAfterSilverAndGold();
    void toleranceColors_data();
    void toleranceColors();
    void sharedColoursPaintAlike();
    void namesUseTheLetterIe();
};

void TestBandTables::digitColorsMatchTheColourCode()
{
    struct Row
    {
        const char *name;
        PaintColor paint;
    };
    const Row expected[] = {
        { "Черный", { 0, 0, 0 } },
        { "Коричневый", { 118, 52, 0 } },
        { "Красный", { 255, 0, 0 } },
        { "Оранжевый", { 255, 100, 0 } },
        { "Желтый", { 255, 255, 0 } },
        { "Зеленый", { 0, 128, 0 } },
        { "Синий", { 0, 0, 255 } },
        { "Фиолетовый", { 255, 0, 255 } },
        { "Серый", { 128, 128, 128 } },
        { "Белый", { 255, 255, 255 } },
    };
    // A failed QCOMPARE returns from the test, so the loop below never indexes past `expected`.
    QCOMPARE(DigitColors.size(), std::size(expected));
    for (std::size_t digit = 0; digit < DigitColors.size(); ++digit) {
        QCOMPARE(DigitColors[digit].name, std::string_view(expected[digit].name));
        QVERIFY2(DigitColors[digit].paint == expected[digit].paint, expected[digit].name);
    }
}

void TestBandTables::multipliersRepeatTheDigitsAfterSilverAndGold()
{
    QCOMPARE(MultiplierColors.size(), std::size_t(12));
    QCOMPARE(MultiplierColors[0].name, std::string_view("Серебряный"));
    QCOMPARE(MultiplierColors[0].powerOfTen, -2);
    QVERIFY(MultiplierColors[0].paint == (PaintColor { 192, 192, 192 }));
    QCOMPARE(MultiplierColors[1].name, std::string_view("Золотой"));
    QCOMPARE(MultiplierColors[1].powerOfTen, -1);
    QVERIFY(MultiplierColors[1].paint == (PaintColor { 236, 240, 9 }));
    // Entry i repeats digit i - 2: entry 4 has the name and paint of digit 2, red, and the power
    // 2.
    for (int i = 2; i < 12; ++i) {
        const MultiplierColor &multiplier = MultiplierColors[std::size_t(i)];
        const DigitColor &digit = DigitColors[std::size_t(i - 2)];
        QCOMPARE(multiplier.powerOfTen, i - 2);
        QCOMPARE(multiplier.name, digit.name);
        QVERIFY(multiplier.paint == digit.paint);
    }
    // The loop ties the multipliers only to the digit table; the last entry is also checked
    // against literals.
    QCOMPARE(MultiplierColors[11].powerOfTen, 9);
    QVERIFY(MultiplierColors[11].paint == (PaintColor { 255, 255, 255 }));
}

void TestBandTables::toleranceColors_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("tolerance");
    // In hundredths of a percent even the smallest tolerance, 0,05%, is a whole number, 5, and
    // compares exactly.
    QTest::addColumn<int>("hundredthsOfPercent");
    QTest::addColumn<uint>("paint"); // 0xRRGGBB

    QTest::newRow("silver") << 0 << "Серебряный"
                            << "±10%" << 1000 << 0xc0c0c0u;
    QTest::newRow("gold") << 1 << "Золотой"
                          << "±5%" << 500 << 0xecf009u;
    QTest::newRow("brown") << 2 << "Коричневый"
                           << "±1%" << 100 << 0x763400u;
    QTest::newRow("red after brown") << 3 << "Красный"
                                     << "±2%" << 200 << 0xff0000u;
    QTest::newRow("green") << 4 << "Зеленый"
                           << "±0,5%" << 50 << 0x008000u;
    QTest::newRow("blue") << 5 << "Синий"
                          << "±0,25%" << 25 << 0x0000ffu;
    QTest::newRow("violet") << 6 << "Фиолетовый"
                            << "±0,1%" << 10 << 0xff00ffu;
    QTest::newRow("grey") << 7 << "Серый"
                          << "±0,05%" << 5 << 0x808080u;
}

void TestBandTables::toleranceColors()
{
    QFETCH(int, index);
    QFETCH(QString, name);
    QFETCH(QString, tolerance);
    QFETCH(int, hundredthsOfPercent);
    QFETCH(uint, paint);

    // Checked before the index is used, so that every row's index lies inside the table.
    QCOMPARE(ToleranceColors.size(), std::size_t(8));
    const ToleranceColor &entry = ToleranceColors[std::size_t(index)];
    // The length is passed along because a string_view need not end in a NUL.
    QCOMPARE(QString::fromUtf8(entry.name.data(), qsizetype(entry.name.size())), name);
    QCOMPARE(
        QString::fromUtf8(entry.tolerance.data(), qsizetype(entry.tolerance.size())), tolerance);
    QCOMPARE(entry.hundredthsOfPercent, hundredthsOfPercent);
    // Packs the channels as 0xRRGGBB: brown's 118, 52, 0 become 0x763400.
    QCOMPARE(uint(entry.paint.r << 16 | entry.paint.g << 8 | entry.paint.b), paint);
}

// A colour that stands in several tables must have one paint in all of them, although its index
// differs: brown is digit 1, multiplier 3 and tolerance 2.
void TestBandTables::sharedColoursPaintAlike()
{
    QVERIFY(MultiplierColors[1].paint == ToleranceColors[1].paint); // gold
    const PaintColor brown { 118, 52, 0 };
    QVERIFY(DigitColors[1].paint == brown);
    QVERIFY(MultiplierColors[3].paint == brown);
    QVERIFY(ToleranceColors[2].paint == brown);
    QCOMPARE(NoToleranceBandText, std::string_view("\u00b120%"));
    QVERIFY(BodyColor == (PaintColor { 240, 245, 224 }));
}

void TestBandTables::namesUseTheLetterIe()
{
    // A failed QVERIFY2 returns from the lambda only: the failure is recorded, and the loops go on
    // to the remaining names.
    const auto check = [](std::string_view text) {
        QVERIFY2(text.find("ё") == std::string_view::npos, text.data());
        QVERIFY2(text.find("Ё") == std::string_view::npos, text.data());
    };
    for (const auto &entry : DigitColors)
        check(entry.name);
    for (const auto &entry : MultiplierColors)
        check(entry.name);
    for (const auto &entry : ToleranceColors) {
        check(entry.name);
        // The sign takes two bytes in UTF-8, hence the length 2.
        QVERIFY(entry.tolerance.substr(0, 2) == "\u00b1"); // the plus-minus sign, not "+-"
    }
}

// Runs without a GUI application, so the test needs no display.
QTEST_GUILESS_MAIN(TestBandTables)
#include "tst_bandtables.moc"
