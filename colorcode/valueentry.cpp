#include "colorcode/valueentry.h"

#include "colorcode/bandtables.h"
#include "colorcode/decimal.h"
#include "colorcode/rangeerror.h"
#include "colorcode/units.h"
#include "colorcode/utf8.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace {

// What web pages and documents carry unseen: zero-width spaces and joiners, the soft hyphen,
// direction marks and isolates, the byte-order mark; and NUL, which a clipboard may hold.
bool isInvisible(char32_t c)
{
    return c == 0 || c == U'\u00AD' || c == U'\u061C' || c == U'\u180E'
        || (c >= U'\u200B' && c <= U'\u200F') || (c >= U'\u202A' && c <= U'\u202E')
        || (c >= U'\u2060' && c <= U'\u2064') || (c >= U'\u2066' && c <= U'\u206F')
        || c == U'\uFEFF';
}

// Invisible characters are left out here, so that nothing further on sees or quotes them.
std::u32string decodeUtf8(std::string_view text)
{
    std::u32string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Character next = DecodeUtf8At(text, i);
        if (!isInvisible(next.c))
            result += next.c;
        i += next.length;
    }
    return result;
}

bool isDigit(char32_t c)
{
    return c >= U'0' && c <= U'9';
}

bool isBlank(char32_t c)
{
    return c == U' ' || (c >= U'\t' && c <= U'\r') || c == U'\u00A0' || c == U'\u2007'
        || c == U'\u2009' || c == U'\u202F';
}

// A blank that parts digit groups, as Russian software writes "10 000": not a tab or a line end,
// which part cells and lines.
bool isGroupBlank(char32_t c)
{
    return c == U' ' || c == U'\u00A0' || c == U'\u2007' || c == U'\u2009' || c == U'\u202F';
}

bool isIgnoredAtEnds(char32_t c)
{
    return isBlank(c) || isInvisible(c);
}

// The longest text read, in characters, blanks at either end aside; and, since trimming a huge
// run of blanks takes long too, the most bytes looked at all.
constexpr std::size_t LongestText = 256;
constexpr std::size_t LongestRawText = 64 * 1024;

// Looks at no more than LongestText characters past the blanks, so that any paste is quick.
bool isTooLong(std::string_view text)
{
    if (text.size() > LongestRawText)
        return true;
    std::size_t begin = 0;
    while (begin < text.size()) {
        const Utf8Character next = DecodeUtf8At(text, begin);
        if (!isIgnoredAtEnds(next.c))
            break;
        begin += next.length;
    }
    std::size_t end = text.size();
    while (end > begin) {
        std::size_t start = end - 1;
        while (start > begin && end - start < 4
            && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
            --start;
        const Utf8Character last = DecodeUtf8At(text, start);
        if (start + last.length != end || !isIgnoredAtEnds(last.c))
            break;
        end = start;
    }
    std::size_t characters = 0;
    for (std::size_t i = begin; i < end; i += DecodeUtf8At(text, i).length) {
        if (++characters > LongestText)
            return true;
    }
    return false;
}

// A decimal digit of another script, full-width or Arabic-Indic, say: these are not read.
bool isOtherDigit(char32_t c)
{
    constexpr char32_t Zeros[] = { 0x0660, 0x06F0, 0x07C0, 0x0966, 0x09E6, 0x0A66, 0x0AE6, 0x0B66,
        0x0BE6, 0x0C66, 0x0CE6, 0x0D66, 0x0DE6, 0x0E50, 0x0ED0, 0x0F20, 0x1040, 0x1090, 0x17E0,
        0x1810, 0xFF10, 0x1D7CE, 0x1D7D8, 0x1D7E2, 0x1D7EC, 0x1D7F6 };
    for (const char32_t zero : Zeros) {
        if (c >= zero && c <= zero + 9)
            return true;
    }
    return false;
}

// Lower case for the Latin and Cyrillic letters the unit words use.
char32_t folded(char32_t c)
{
    if ((c >= U'A' && c <= U'Z') || (c >= U'А' && c <= U'Я'))
        return c + 0x20;
    return c == U'Ё' ? U'ё' : c;
}

bool isUpper(char32_t c)
{
    return folded(c) != c;
}

// Longer numbers are left out of the messages rather than written out in full.
constexpr std::size_t LongestNumberText = 24;

// digits × 10^exponent in plain notation, or nothing when that would be too long to read.
std::optional<std::string> plainNumber(
    const Decimal &value, std::int64_t exponent, std::string_view separator)
{
    const auto length = std::int64_t(value.digits.size());
    const std::int64_t textLength
        = exponent >= 0 ? length + exponent : std::max(length, -exponent + 1) + 1;
    if (!value.isZero() && textLength > std::int64_t(LongestNumberText))
        return std::nullopt;
    return DecimalText({ value.digits, exponent }, separator);
}

// The value as the result line would write it, in the line's units: "1,234 кОм".
std::optional<std::string> valueText(const Decimal &value, std::string_view separator)
{
    const UnitScale scale = unitFor(value);
    auto text = plainNumber(value, inUnit(value, scale).exponent, separator);
    if (text) {
        *text += ' ';
        *text += scale.unit;
    }
    return text;
}

// Tolerances in hundredths of a per cent, as the tables count them; -1 for none of them.
int toleranceHundredths(const Decimal &percent)
{
    if (percent.isZero() || percent.exponent < -2 || percent.top() > 3)
        return -1;
    const int hundredths = std::stoi(percent.digits) * int(PowerOfTen(int(percent.exponent) + 2));
    if (hundredths == NoToleranceBandHundredthsOfPercent)
        return hundredths;
    for (const ToleranceColor &entry : ToleranceColors) {
        if (entry.hundredthsOfPercent == hundredths)
            return hundredths;
    }
    return -1;
}

int toleranceIndex(int hundredths)
{
    for (std::size_t i = 0; i < ToleranceColors.size(); ++i) {
        if (ToleranceColors[i].hundredthsOfPercent == hundredths)
            return int(i);
    }
    return -1;
}

struct Letter
{
    char32_t letter;
    int value;
};

// Letters in a value's prefix place, with their power of ten. R and Russian Е mark plain ohms.
constexpr Letter PrefixLetters[] = {
    { U'R', 0 },
    { U'r', 0 },
    { U'Е', 0 },
    { U'е', 0 },
    { U'k', 3 },
    { U'K', 3 },
    { U'к', 3 },
    { U'К', 3 },
    { U'M', 6 },
    { U'М', 6 },
    { U'G', 9 },
    { U'g', 9 },
    { U'Г', 9 },
    { U'г', 9 },
    { U'T', 12 },
    { U't', 12 },
    { U'Т', 12 },
    { U'т', 12 },
};

// IEC 60062's tolerance letters in hundredths of a per cent, with the Cyrillic capitals that
// look the same, since a Russian keyboard layout gives those.
constexpr Letter ToleranceLetters[] = {
    { U'F', 100 },
    { U'G', 200 },
    { U'J', 500 },
    { U'K', 1000 },
    { U'К', 1000 },
    { U'M', 2000 },
    { U'М', 2000 },
    { U'D', 50 },
    { U'C', 25 },
    { U'С', 25 },
    { U'B', 10 },
    { U'В', 10 },
    { U'A', 5 },
    { U'А', 5 },
    { U'W', 5 },
};

template <std::size_t N> const Letter *findLetter(const Letter (&letters)[N], char32_t c)
{
    for (const Letter &entry : letters) {
        if (entry.letter == c)
            return &entry;
    }
    return nullptr;
}

bool isMilli(char32_t c)
{
    return c == U'm' || c == U'м';
}

bool isOneOf(char32_t c, std::u32string_view set)
{
    return set.find(c) != std::u32string_view::npos;
}

// The unit written as a word, in lower case, with the power of ten its prefix gives.
struct UnitWord
{
    std::u32string_view word;
    int power;
};

constexpr UnitWord UnitWords[] = {
    { U"миллиом", -3 },
    { U"килоом", 3 },
    { U"мегаом", 6 },
    { U"гигаом", 9 },
    { U"тераом", 12 },
    { U"ом", 0 },
    { U"milliohm", -3 },
    { U"kiloohm", 3 },
    { U"megaohm", 6 },
    { U"gigaohm", 9 },
    { U"teraohm", 12 },
    { U"ohm", 0 },
};

// What the text says before the bands are chosen. An error ends the reading.
struct Reading
{
    Decimal value;
    std::optional<Decimal> tolerancePercent;
    std::string error;
};

class Reader
{
public:
    Reader(std::string_view text, std::string_view separator)
        : m_text(decodeUtf8(text))
        , m_separator(decodeUtf8(separator))
        , m_example(std::string("4") + std::string(separator) + "7 кОм ±5%")
    {
    }

    Reading read()
    {
        skipBlanks();
        if (atEnd()) {
            fail("пустая строка — пример: " + m_example);
        } else if (readValue() && readTolerance()) {
            skipBlanks();
            if (!atEnd())
                unreadable();
        }
        return std::move(m_reading);
    }

private:
    struct Found
    {
        int power;
        std::size_t length;
    };

    bool atEnd() const { return m_pos >= m_text.size(); }
    char32_t at(std::size_t pos) const { return pos < m_text.size() ? m_text[pos] : 0; }
    char32_t peek() const { return at(m_pos); }

    std::size_t afterBlanks(std::size_t pos) const
    {
        while (pos < m_text.size() && isBlank(m_text[pos]))
            ++pos;
        return pos;
    }

    void skipBlanks() { m_pos = afterBlanks(m_pos); }

    std::u32string_view digitsAt(std::size_t pos) const
    {
        std::size_t end = pos;
        while (end < m_text.size() && isDigit(m_text[end]))
            ++end;
        return std::u32string_view(m_text).substr(std::min(pos, m_text.size()), end - pos);
    }

    // The length of a decimal separator at pos, 0 if there is none.
    std::size_t separatorAt(std::size_t pos) const
    {
        if (at(pos) == U',' || at(pos) == U'.')
            return 1;
        if (!m_separator.empty() && pos < m_text.size()
            && m_text.compare(pos, m_separator.size(), m_separator) == 0)
            return m_separator.size();
        return 0;
    }

    // "4", "4,7", ",5" or "4.": digits with at most one separator; empty if none is there.
    // A value's whole part may come in groups of three: "4 700", "10 000,5".
    std::optional<Decimal> readNumber(bool grouped)
    {
        std::u32string whole(digitsAt(m_pos));
        std::size_t pos = m_pos + whole.size();
        if (grouped && !whole.empty() && whole.size() <= 3) {
            // "47 100%" is 47 with a tolerance, not 47 100.
            while (isGroupBlank(at(pos)) && digitsAt(pos + 1).size() == 3
                && !percentFollows(pos + 1)) {
                whole += digitsAt(pos + 1);
                pos += 4;
            }
        }
        const std::size_t separator = separatorAt(pos);
        const bool fraction = separator > 0 && (!whole.empty() || isDigit(at(pos + separator)));
        if (whole.empty() && !fraction)
            return std::nullopt;
        m_pos = pos;
        std::u32string_view decimals;
        if (fraction) {
            m_pos += separator;
            decimals = digitsAt(m_pos);
            m_pos += decimals.size();
        }
        return decimal(whole, decimals, 0);
    }

    static Decimal decimal(std::u32string_view whole, std::u32string_view fraction, int power)
    {
        std::string digits;
        for (char32_t c : whole)
            digits += char(c);
        for (char32_t c : fraction)
            digits += char(c);
        return MakeDecimal(digits, std::int64_t(power) - std::int64_t(fraction.size()));
    }

    bool foldedMatch(std::size_t pos, std::u32string_view word) const
    {
        for (std::size_t i = 0; i < word.size(); ++i) {
            if (folded(at(pos + i)) != word[i])
                return false;
        }
        return true;
    }

    // A unit word at pos, in any letter case, with a Russian ending or the English plural.
    std::optional<Found> unitWordAt(std::size_t pos) const
    {
        for (const UnitWord &entry : UnitWords) {
            if (!foldedMatch(pos, entry.word))
                continue;
            std::size_t length = entry.word.size();
            if (entry.word[0] < 0x80) {
                if (folded(at(pos + length)) == U's')
                    ++length;
                return Found { entry.power, length };
            }
            // An ending in the other case than the word's last letter is a tolerance letter
            // of its own: "47 ОмА" is ±0,05 %, "22 ОМА" and "22 Ома" are 22 ohms.
            const bool upper = isUpper(at(pos + length - 1));
            for (const std::u32string_view ending :
                { std::u32string_view(U"ов"), std::u32string_view(U"а") }) {
                bool same = foldedMatch(pos + length, ending);
                for (std::size_t i = 0; same && i < ending.size(); ++i)
                    same = isUpper(at(pos + length + i)) == upper;
                if (same) {
                    length += ending.size();
                    break;
                }
            }
            return Found { entry.power, length };
        }
        return std::nullopt;
    }

    // The length of a unit without a prefix at pos, 0 if there is none: Ом, Ohm, Ohms and Ω,
    // either alphabet's O and M, the Russian words' endings.
    std::size_t unitAt(std::size_t pos) const
    {
        if (isOneOf(at(pos), U"\u03A9\u2126"))
            return 1;
        if (const auto word = unitWordAt(pos); word && word->power == 0)
            return word->length;
        if (!isOneOf(at(pos), U"OoОо"))
            return 0;
        if (isOneOf(at(pos + 1), U"MmМм"))
            return 2;
        if (isOneOf(at(pos + 1), U"Hh") && isOneOf(at(pos + 2), U"Mm"))
            return isOneOf(at(pos + 3), U"Ss") ? 4 : 3;
        return 0;
    }

    std::optional<Found> prefixedUnitAt(std::size_t pos) const
    {
        const auto word = unitWordAt(pos);
        return word && word->power != 0 ? word : std::nullopt;
    }

    bool readValue()
    {
        const std::size_t start = m_pos;
        const auto whole = digitsAt(m_pos);
        const std::size_t letterAt = m_pos + whole.size();
        const char32_t letter = at(letterAt);
        const bool prefixLetter = findLetter(PrefixLetters, letter) || isMilli(letter);
        // "4kOhm", "470мОм", "4 килоома": a prefix and a unit, not a letter code.
        const bool unitFollows
            = prefixedUnitAt(letterAt) || (prefixLetter && unitAt(afterBlanks(letterAt + 1)) > 0);
        // EIA-96 marks SMD parts with two digits and a letter: "01C" is 10 kΩ, not 1 Ω ±0,25 %.
        if (whole.size() > 1 && whole[0] == U'0' && !unitFollows
            && (prefixLetter || findLetter(ToleranceLetters, letter)))
            return smdMarking(start, letterAt + 1 + digitsAt(letterAt + 1).size());

        const bool letterCode = separatorAt(letterAt) == 0 && prefixLetter && !unitFollows
            && (!whole.empty() || isDigit(at(m_pos + 1)));
        if (letterCode) {
            // The IEC letter stands where the separator would: "4K7", "R47", "470R".
            m_pos += whole.size() + 1;
            if (isMilli(letter))
                return milli(letter);
            std::u32string_view fraction;
            if (!percentFollows(m_pos)) {
                fraction = digitsAt(m_pos);
                m_pos += fraction.size();
            }
            if (whole.empty() && fraction.empty())
                return fail("нет номинала — пример: " + m_example);
            m_reading.value = decimal(whole, fraction, findLetter(PrefixLetters, letter)->value);
            skipBlanks();
            readUnit();
            return true;
        }

        const auto number = readNumber(true);
        if (!number)
            return noValue(start);
        skipBlanks();
        if (peek() == U'%')
            return fail("нет номинала — пример: " + m_example);
        int power = 0;
        if (const auto word = prefixedUnitAt(m_pos)) {
            power = word->power;
            m_pos += word->length;
        } else {
            if (isMilli(peek())) {
                // Milliohms with their unit only: "4,7m" alone is far more often a mistyped mega.
                const std::size_t unit = afterBlanks(m_pos + 1);
                if (unitAt(unit) == 0)
                    return milli(peek());
                power = -3;
                m_pos = unit;
            } else if (const Letter *prefix = findLetter(PrefixLetters, peek())) {
                power = prefix->value;
                ++m_pos;
                skipBlanks();
            }
            readUnit();
        }
        m_reading.value = *number;
        m_reading.value.exponent += power;
        return true;
    }

    // Digits, perhaps with a fraction, then "%": a tolerance rather than an IEC fraction.
    bool percentFollows(std::size_t pos) const
    {
        const auto digits = digitsAt(pos);
        if (digits.empty())
            return false;
        pos += digits.size();
        if (const std::size_t separator = separatorAt(pos))
            pos += separator + digitsAt(pos + separator).size();
        return at(afterBlanks(pos)) == U'%';
    }

    void readUnit() { m_pos += unitAt(m_pos); }

    bool readTolerance()
    {
        skipBlanks();
        if (atEnd())
            return true;
        const std::size_t start = m_pos;
        bool sign = false;
        if (peek() == U'±') {
            sign = true;
            m_pos += 1;
        } else if (peek() == U'+' && at(m_pos + 1) == U'-') {
            sign = true;
            m_pos += 2;
        } else if (peek() == U'+' && at(m_pos + 1) == U'/' && at(m_pos + 2) == U'-') {
            sign = true;
            m_pos += 3;
        }
        const std::size_t signEnd = m_pos;
        skipBlanks();
        if (const auto number = readNumber(false)) {
            skipBlanks();
            const bool percent = peek() == U'%';
            if (percent)
                ++m_pos;
            if (!sign && !percent) {
                m_pos = start;
                return unreadable();
            }
            m_reading.tolerancePercent = *number;
            return true;
        }
        if (sign) {
            if (atEnd())
                return fail(
                    "после «" + quoted(start, signEnd) + "» нет числа — пример: " + m_example);
            return unreadable();
        }
        if (const Letter *letter = findLetter(ToleranceLetters, peek())) {
            ++m_pos;
            m_reading.tolerancePercent = MakeDecimal(letter->value, -2);
            return true;
        }
        return unreadable();
    }

    bool fail(std::string message)
    {
        m_reading.error = std::move(message);
        return false;
    }

    bool milli(char32_t letter)
    {
        const bool cyrillic = letter == U'м';
        std::string message = cyrillic ? "«м»" : "«m»";
        message += " — это милли: мегаомы пишутся заглавной ";
        message += cyrillic ? "«М»" : "«M»";
        message += ", доли ома — в омах";
        return fail(std::move(message));
    }

    bool smdMarking(std::size_t from, std::size_t to)
    {
        return fail("«" + quoted(from, to)
            + "» похоже на маркировку SMD (EIA-96), а не на цветовой код — пример: " + m_example);
    }

    // No number where the value starts. When one stands a little further on, say what is in
    // its way: "-4k7", "«4,7 кОм»".
    bool noValue(std::size_t start)
    {
        std::size_t digit = start;
        while (digit < m_text.size() && !isDigit(m_text[digit]) && !isOtherDigit(m_text[digit]))
            ++digit;
        if (digit < m_text.size() && digit == start) {
            std::string shown;
            AppendUtf8(shown, m_text[digit]);
            return fail("цифра «" + shown + "» не читается: пишите 0–9 — пример: " + m_example);
        }
        if (digit == m_text.size() || isOtherDigit(m_text[digit]))
            return fail("нет номинала — пример: " + m_example);
        for (const std::size_t length : { std::size_t(1), m_separator.size() }) {
            if (length > 0 && digit >= start + length && separatorAt(digit - length) == length) {
                digit -= length;
                break;
            }
        }
        // "±5%" is a tolerance alone: there is no value for anything to stand before.
        m_pos = digit;
        readNumber(true);
        skipBlanks();
        std::size_t end = digit;
        while (end > start && isBlank(m_text[end - 1]))
            --end;
        const std::string obstacle = quoted(start, end);
        if (peek() == U'%')
            return fail("нет номинала — пример: " + m_example);
        if (obstacle.empty())
            return fail("непонятный знак — пример: " + m_example);
        return fail("мешает «" + obstacle + "» перед номиналом — пример: " + m_example);
    }

    // A dozen characters of [from, to) at most, blanks at the end left out, "…" where cut:
    // only printable ones, so empty if the first is not.
    std::string quoted(std::size_t from, std::size_t to) const
    {
        constexpr std::size_t QuotedCharacters = 12;
        std::size_t end = from;
        while (end < to && end - from < QuotedCharacters) {
            const char32_t c = m_text[end];
            if (c == NotUtf8 || c < 0x20 || (c >= 0x7F && c < 0xA0))
                break;
            ++end;
        }
        const bool cut = end < to;
        while (end > from && isBlank(m_text[end - 1]))
            --end;
        std::string text;
        for (std::size_t i = from; i < end; ++i)
            AppendUtf8(text, m_text[i]);
        if (cut && !text.empty())
            text += "…";
        return text;
    }

    // Quotes what could not be read.
    bool unreadable()
    {
        const std::string rest = quoted(m_pos, m_text.size());
        if (rest.empty())
            return fail("непонятный знак — пример: " + m_example);
        return fail("непонятно: «" + rest + "» — пример: " + m_example);
    }

    std::u32string m_text;
    std::u32string m_separator;
    std::string m_example;
    std::size_t m_pos = 0;
    Reading m_reading;
};

constexpr std::int64_t LargestTop = 11; // 999 × 10^9
constexpr std::int64_t SmallestPower = -2; // the silver multiplier

// The value on k digit bands: the significant digits from the first band on, unless the
// smallest multiplier leaves leading zeros.
void paint(const Decimal &value, int digitBands, TBandSelection &selection)
{
    int power = 0;
    if (!value.isZero())
        power = int(std::max(value.top() + 1 - digitBands, SmallestPower));
    const int top = power + digitBands - 1;
    selection.d1 = value.digitAt(top);
    selection.d2 = value.digitAt(top - 1);
    if (digitBands == 3)
        selection.d3 = value.digitAt(top - 2);
    selection.m = power - MultiplierColors[0].powerOfTen;
}

std::string toleranceText(const Decimal &percent, std::string_view separator)
{
    const auto number = plainNumber(percent, percent.exponent, separator);
    return number ? "±" + *number + "%" : std::string();
}

} // namespace

ValueEntry EnterValue(
    std::string_view text, const TBandSelection &current, std::string_view decimalSeparator)
{
    checkedAt(DigitColors, current.d1);
    checkedAt(DigitColors, current.d2);
    checkedAt(DigitColors, current.d3);
    checkedAt(MultiplierColors, current.m);
    checkedAt(ToleranceColors, current.t);
    const int count = std::clamp(current.count, 3, 5);

    ValueEntry entry;
    if (isTooLong(text))
        return TextTooLong(decimalSeparator);
    Reading reading = Reader(text, decimalSeparator).read();
    if (!reading.error.empty()) {
        entry.message = std::move(reading.error);
        return entry;
    }

    const Decimal &value = reading.value;
    const auto named = [&](const char *withValue, const char *without) {
        const auto number = valueText(value, decimalSeparator);
        return number ? *number + withValue : std::string(without);
    };
    const auto refuse = [&](std::string reason) {
        entry.message = std::move(reason);
        return entry;
    };
    const std::string smallest = "0" + std::string(decimalSeparator) + "01 Ом";
    if (!value.isZero()) {
        if (value.top() > LargestTop)
            return refuse(named(" не записать: наибольший номинал 999 ГОм",
                "слишком большой номинал: наибольший 999 ГОм"));
        if (value.top() < SmallestPower)
            return refuse(
                named(" не записать: наименьший номинал ", "слишком малый номинал: наименьший ")
                + smallest);
        if (value.digits.size() > 3)
            return refuse(named(" не записать тремя цифрами", "номинал не записать тремя цифрами"));
        if (value.exponent < SmallestPower)
            return refuse(
                named(" не записать: полосы не дают шага мельче ", "полосы не дают шага мельче ")
                + smallest);
    }

    int hundredths = -1;
    if (reading.tolerancePercent) {
        hundredths = toleranceHundredths(*reading.tolerancePercent);
        if (hundredths < 0) {
            const std::string shown = toleranceText(*reading.tolerancePercent, decimalSeparator);
            return refuse(shown.empty() ? "такого допуска нет в цветовом коде"
                                        : "допуска " + shown + " нет в цветовом коде");
        }
    }

    // Two digit bands paint up to 99 × 10^9 and two significant digits; three always do here.
    const bool twoDigits
        = value.isZero() || (value.digits.size() <= 2 && value.top() <= LargestTop - 1);
    const bool noToleranceBand = hundredths == NoToleranceBandHundredthsOfPercent;

    int bands = count;
    std::string note;
    if (noToleranceBand) {
        if (!twoDigits)
            return refuse(named(" двумя цифрами не записать, а ±20% — это 3 полосы без допуска",
                "±20% — это 3 полосы без допуска, а двух цифр мало"));
        bands = 3;
        if (count != 3)
            note = "±20% — без полосы допуска, переключено на 3 полосы";
    } else if (!twoDigits && count != 5) {
        bands = 5;
        note = named(" двумя цифрами не записать", "двух цифр мало") + " — переключено на 5 полос";
        if (count == 3 && hundredths < 0)
            note += ", допуск " + std::string(ToleranceColors[std::size_t(current.t)].tolerance);
    } else if (hundredths >= 0 && count == 3) {
        bands = 4;
        note = "допуск задан — переключено на 4 полосы";
    }

    entry.accepted = true;
    entry.selection = current;
    entry.selection.count = bands;
    entry.selection.thirdDigitShown = bands == 5;
    entry.selection.toleranceShown = bands >= 4;
    paint(value, bands == 5 ? 3 : 2, entry.selection);
    if (hundredths >= 0 && !noToleranceBand)
        entry.selection.t = toleranceIndex(hundredths);
    entry.message = std::move(note);
    return entry;
}

ValueEntry TextTooLong(std::string_view decimalSeparator)
{
    ValueEntry entry;
    entry.message
        = "слишком длинный текст — пример: 4" + std::string(decimalSeparator) + "7 кОм ±5%";
    return entry;
}
