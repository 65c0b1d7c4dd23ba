#pragma once

#include "colorcode/bandselection.h"

#include <string>
#include <string_view>

// The other direction: a typed or pasted value gives the bands that paint it.
//
// What is read, in UTF-8, with blanks (spaces, tabs, line ends, no-break and thin spaces)
// allowed between any two parts and nowhere needed, and invisible characters (zero-width
// spaces and joiners, the soft hyphen, direction marks, the byte-order mark, NUL) ignored
// wherever they stand. A text of more than 256 characters past the blanks at its ends, or of
// more than 64 KiB, is refused before it is read.
//   value      the number, then an optional prefix, then an optional unit:
//              "470", "4,7k", "4.7 кОм", "2.2 GΩ", "0,1 Ом", "1M", "1,5 MOhm", "22 ома".
//              The separator is a comma, a point or the given separator; a comma is never
//              a digit group ("4,700" is 4,7). The whole part may come in groups of three
//              parted by a space or a no-break, narrow no-break, thin or figure space
//              ("10 000 Ом"). No exponents, no signs, no digits of other scripts.
//   letter     IEC 60062's letter in place of the separator: "4K7", "4к7", "R47", "K47",
//              "470R", "1M0", "1G0", and Russian "4Е7" (Е for ohms, as marked here).
//   prefix     k K к К (kilo), M М (mega), G g Г г (giga), T t Т т (tera), R r Е е (ohms).
//              A small m or м is milli, with a unit only ("10 мОм", "470 mΩ"); alone it is
//              refused with a hint: "4,7m" is far more often a mistyped mega than a milliohm.
//   unit       Ом, Ohm, Ohms, Ω in any letter case (Cyrillic or Latin O and M alike), and
//              the words ом, ома, омов, ohm, ohms, alone or after милли, кило, мега, гига,
//              тера, milli, kilo, mega, giga, tera ("4,7 килоома", "1 megaohm").
//   tolerance  after the value: "±5%", "5%", "5 %", "+-5%", "+/-5%", "±0,5%", "±5" (a sign or
//              the per cent is needed), or one IEC capital letter, Latin or its Cyrillic twin:
//              F 1, G 2, J 5, K К 10, M М 20, D 0,5, C С 0,25, B В 0,1, A А W 0,05 %.
//              Only the tables' tolerances and ±20 % (no tolerance band) are accepted.
//
// Where a letter could be read two ways, the value takes it first: a prefix directly after
// the number belongs to the value ("47K" is 47 kΩ, "1M" 1 MΩ, "47 G" 47 GΩ), and only a single
// capital left at the very end, after the value is complete, is a tolerance ("47KJ" 47 kΩ
// ±5 %, "1MM" 1 MΩ ±20 %, "47 Ом K" 47 Ω ±10 %, "47J" 47 Ω ±5 %). Digits right after an IEC
// letter are its fraction unless a per cent sign follows them: "4K7" is 4,7 kΩ, "47K5%" is
// 47 kΩ ±5 %. A letter code whose number starts with a zero and another digit ("01C", "047K")
// is refused as an SMD marking (EIA-96).
//
// Which bands: the current band count stays when the value fits it, two significant digits
// for 3 and 4 bands, three for 5. Otherwise a value that needs three digits goes to 5 bands, a
// tolerance given with 3 bands goes to 4 (5 if three digits are needed), and ±20 % with 4 or
// 5 bands goes to 3 when two digits do. The digits are the value's significant digits from the
// first band on, the multiplier what is left; the first digit is black only where the smallest
// multiplier, 10^-2, needs it ("0,01 Ом" on 4 bands is black, brown, silver). Zero is all black
// digits with a black multiplier. A tolerance left out keeps the tolerance selector, and the
// selectors a count hides (the third digit below 5 bands, the tolerance on 3) keep their
// positions.
struct ValueEntry
{
    // false: nothing changes, and the message says why.
    bool accepted = false;
    // When accepted: 3, 4 or 5 bands, with the shown flags that count implies.
    TBandSelection selection;
    // Russian, UTF-8. Accepted: a note when the band count changed, otherwise empty.
    // Refused: the reason, numbers written with the given separator.
    std::string message;
};

// A count outside 3 to 5 (typed into the spin edit and not yet pulled back) counts as the
// nearest of them, as the shown selectors do. Throws RangeCheckError for an index of current
// outside its table, since it would be carried into the result.
ValueEntry EnterValue(
    std::string_view text, const TBandSelection &current, std::string_view decimalSeparator = ".");

// A text too long to be a value: refused unread, with an example of one.
ValueEntry TextTooLong(std::string_view decimalSeparator = ".");
