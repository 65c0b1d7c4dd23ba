/*
 * Carries the form's state both ways through MainFormView: the controls are gathered into a
 * TBandSelection, from which the result text and the bands are made anew, and the bands of an
 * entered value are written back into the controls. Nothing is kept here between calls.
 */
#include "form/mainformrules.h"

#include "colorcode/details.h"
#include "colorcode/resistance.h"
#include "picture/resistorpicture.h"

namespace MainFormRules {

void formCreate(MainFormView &controls)
{
    // The outline must come first, since update() draws just the bands.
    DrawResistorOutline(controls.picture());
    update(controls);
}

void update(MainFormView &controls)
{
    const TBandSelection selection = gatherSelection(controls);
    const std::string_view separator = controls.decimalSeparator();

    ResultText result;
    result.line = ReadResistance(selection, separator);
    result.details = ToleranceRange(selection, separator);
    const std::string note = SeriesNote(selection);
    if (!note.empty())
        result.details += '\n' + note;
    controls.showResult(result);

    DrawBands(controls.picture(), selection);
    controls.pictureChanged(BandsArea);
}

void bandCountChanged(MainFormView &controls)
{
    const int count = controls.bandCount(); // as typed: may lie outside 3 to 5 for now
    // Both flags are set before update(), because gatherSelection reads them back from the view. A
    // count of 5 shows both selectors, 4 the tolerance alone, 3 neither.
    controls.setShown(Selector::ThirdDigit, thirdDigitShown(count));
    controls.setShown(Selector::Tolerance, toleranceShown(count));
    update(controls);
}

ValueEntry enterValue(MainFormView &controls, std::string_view text)
{
    const ValueEntry entry
        = EnterValue(text, gatherSelection(controls), controls.decimalSeparator());
    // A refused entry leaves the controls as they were, and the caller gets the reason in the
    // message.
    if (entry.accepted)
        selectBands(controls, entry.selection);
    return entry;
}

// Writes hidden selectors too, so their positions follow the given selection. It does not call
// update() directly.
void selectBands(MainFormView &controls, const TBandSelection &bands)
{
    if (controls.bandCount() != bands.count)
        controls.setBandCount(bands.count);
    controls.select(Selector::FirstDigit, bands.d1);
    controls.select(Selector::SecondDigit, bands.d2);
    controls.select(Selector::ThirdDigit, bands.d3);
    controls.select(Selector::Multiplier, bands.m);
    controls.select(Selector::Tolerance, bands.t);
}

TBandSelection gatherSelection(const MainFormView &controls)
{
    TBandSelection selection;
    selection.count = controls.bandCount();
    selection.d1 = controls.selectedIndex(Selector::FirstDigit);
    selection.d2 = controls.selectedIndex(Selector::SecondDigit);
    selection.thirdDigitShown = controls.isShown(Selector::ThirdDigit);
    selection.d3 = controls.selectedIndex(Selector::ThirdDigit);
    selection.m = controls.selectedIndex(Selector::Multiplier);
    selection.toleranceShown = controls.isShown(Selector::Tolerance);
    selection.t = controls.selectedIndex(Selector::Tolerance);
    return selection;
}

bool thirdDigitShown(int bandCount)
{
    return bandCount > 4;
}

bool toleranceShown(int bandCount)
{
    return bandCount > 3;
}

} // namespace MainFormRules
