#pragma once

#include "colorcode/bandselection.h"
#include "colorcode/valueentry.h"

#include <string>
#include <string_view>

class PictureSurface;
struct PictureRect;

// The five colour lists, top to bottom.
enum class Selector { FirstDigit, SecondDigit, ThirdDigit, Multiplier, Tolerance };

// The list a selector is, by its name in the form.
constexpr const char *listName(Selector selector)
{
    constexpr const char *names[]
        = { "ComboBox1", "ComboBox2", "ComboBox3", "ComboBox4", "ComboBox5" };
    return names[static_cast<int>(selector)];
}

// The result line and what its tooltip adds, as UTF-8.
struct ResultText
{
    std::string line;
    std::string details;
};

// What the handlers need of a window's controls. Each window implements it over its own
// toolkit; the rules below are the same for both.
class MainFormView
{
public:
    virtual int bandCount() const = 0; // the spin edit's value as it reads now
    virtual int selectedIndex(Selector selector) const = 0;
    virtual bool isShown(Selector selector) const = 0;
    virtual void setShown(Selector selector, bool shown) = 0;
    virtual std::string_view decimalSeparator() const = 0;
    virtual void showResult(const ResultText &result) = 0;
    virtual PictureSurface &picture() = 0;
    // Part of the picture was painted and must be shown again.
    virtual void pictureChanged(const PictureRect &area) = 0;
    // Set as the user would set them: each change raises the control's handler.
    virtual void setBandCount(int count) = 0;
    virtual void select(Selector selector, int index) = 0;

protected:
    ~MainFormView() = default;
};

// The handler rules, written once for every window.
namespace MainFormRules {

// The window was created: the outline, then the first update.
void formCreate(MainFormView &controls);
// The one update: the line first, then the picture.
void update(MainFormView &controls);
// The band count changed: show the lists it has, then update.
void bandCountChanged(MainFormView &controls);

// A typed or pasted value: its bands are set through the controls, the band count first, so
// the lists show and hide as they do for the spin edit. Nothing changes when it is refused;
// the result's message is for the user either way.
ValueEntry enterValue(MainFormView &controls, std::string_view text);
// Bands from elsewhere, a photo say, set the same way.
void selectBands(MainFormView &controls, const TBandSelection &bands);

// The selection the controls hold; a hidden list keeps its position but does not count.
TBandSelection gatherSelection(const MainFormView &controls);

// Which lists a band count shows: the third digit from 5 bands, the tolerance from 4.
bool thirdDigitShown(int bandCount);
bool toleranceShown(int bandCount);

} // namespace MainFormRules
