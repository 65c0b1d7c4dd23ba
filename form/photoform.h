#pragma once

#include "colorcode/paintcolor.h"
#include "form/photoopening.h"
#include "photo/bandreader.h"
#include "photo/lineproposal.h"

#include <string>
#include <string_view>
#include <vector>

// What the photo window shows, the same in both windows: its texts, the readings offered, the
// bands listed and marked on the photo. Plain C++, UTF-8 texts; each window only shows them.
// Bands are numbered in the order of the reading chosen, 1 the band read first, in the list, on
// the photo and in the doubt the status names.

inline constexpr const char PhotoWindowCaption[] = "Распознавание по фото";
// The window's caption with the photo's file name, or where else the photo came from.
std::string PhotoWindowTitle(const PhotoSource &source);
// What to do in the window, with the mouse and with the keys (see PhotoViewModel::pressKey).
std::string PhotoHintText();
inline constexpr const char PhotoViewName[] = "Фото резистора";
// A caption as a screen reader names its control: no "&", no colon.
std::string PhotoAccessibleName(std::string_view caption);
// The view's accessible name with its zoom, 1 the whole photo.
std::string PhotoViewNameWithZoom(double zoom);
// Captions with "&" before the letter that Alt takes, as both toolkits mark it.
inline constexpr const char PhotoBandsCaption[] = "Найденные &полосы:";
inline constexpr const char PhotoChoicesCaption[] = "Прочтение";
inline constexpr const char PhotoApplyText[] = "П&рименить";
inline constexpr const char PhotoApplyDescription[] = "Установить выбранные полосы в главном окне";
inline constexpr const char PhotoCloseText[] = "Закрыть";
inline constexpr const char PhotoAppliedText[] = "Полосы установлены в главном окне.";

// One reading offered: its title with the value, and the band count, direction and colours.
struct PhotoChoice
{
    std::string title; // "Предложение: 5,1 кОм ±5%"
    std::string details; // "4 полосы, с начала линии: Зеленый, Коричневый, Красный, Золотой"
    PhotoReading reading;
    int doubtfulBand = -1; // the band it reads otherwise than the proposal, if it is one
    // Or the tolerance band it adds where none was seen, and where that would lie on the line.
    bool addsUnseen = false;
    double unseenFrom = 0;
    double unseenTo = 0;
    std::string text() const { return title + '\n' + details; } // one control's two lines
};

// A band as the list and the photo show it, in the chosen reading's order.
struct PhotoBandShown
{
    // "1. Зеленый — 80%", and ", под сомнением" for the band in doubt; "4. Золотой — не видна"
    // for a tolerance band taken to be where none stands out
    std::string line;
    PaintColor paint; // the colour the reading gives it
    double from = 0; // its place along the line, as fractions
    double to = 0;
    int number = 0;
    bool doubtful = false;
    bool seen = true;
};

// The widest line the bands' list is given, for the list's width: the longest colour name, a
// percentage of three digits and the doubt.
std::string PhotoWidestBandLine();

class PhotoForm
{
public:
    // A new photo, or the window closed: nothing read yet.
    void clear();
    // A new photo: where a line is proposed along its one resistor, what was read along it, as
    // along a dragged one; else nothing read yet. The line returned is for the view to show.
    // A note on the photo itself (one cut short, say) stays in the status while it is shown.
    PhotoLineProposal open(const RgbImage &photo, std::string_view decimalSeparator,
        const std::string &photoNote = {});
    // What the reader found along the user's line; the proposal is chosen. Values are written
    // with the separator the user's settings give now.
    void setResult(const PhotoResult &result, std::string_view decimalSeparator);

    bool hasResult() const { return m_hasResult; }
    // What was read came along the line proposed on opening, not along one of the user's.
    bool lineProposed() const { return m_lineProposed; }
    const PhotoResult &result() const { return m_result; }
    // Before a line, what was found along it, or why nothing was.
    std::string status() const;
    const std::vector<PhotoChoice> &choices() const { return m_choices; }
    // The reading chosen, an index into choices(); -1 when there is none.
    int chosen() const { return m_chosen; }
    void choose(int choice);
    bool canApply() const { return m_chosen >= 0; }
    // The chosen reading's bands, for the main window. Only when canApply().
    const TBandSelection &chosenSelection() const;
    // The found bands, in the chosen reading's order; none without a reading.
    std::vector<PhotoBandShown> bands() const;
    // The body's ends along the line, as fractions; equal when no body was found.
    double bodyFrom() const { return m_hasResult && m_result.found ? m_result.bodyFrom : 0; }
    double bodyTo() const { return m_hasResult && m_result.found ? m_result.bodyTo : 0; }

private:
    void clearReading();
    void offer(const std::string &title, const PhotoReading &reading, std::string_view separator,
        int doubtfulBand = -1);
    void offerDoubt(const BandDoubt &doubt, std::string_view decimalSeparator);
    int doubtfulBand() const;
    bool isSeen(int index) const;
    // The line's indexes of the bands a reading reads, in its order.
    std::vector<int> readingOrder(const PhotoReading &reading) const;
    // Where the band of the line's `index` is read in a reading; -1 where it is not.
    int placeOf(int index, const PhotoReading &reading) const;

    bool m_hasResult = false;
    bool m_lineProposed = false;
    std::string m_photoNote;
    PhotoResult m_result;
    std::vector<PhotoChoice> m_choices;
    int m_chosen = -1;
};
