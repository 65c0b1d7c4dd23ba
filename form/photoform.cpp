#include "form/photoform.h"

#include "colorcode/bandtables.h"
#include "colorcode/resistance.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

// Every colour is in the multiplier table, with its name and paint.
const MultiplierColor &tableColor(BandColor color)
{
    return MultiplierColors[std::size_t(TableIndexesOf(color).multiplier)];
}

std::string percent(double fraction)
{
    return std::to_string(std::lround(std::clamp(fraction, 0.0, 1.0) * 100)) + '%';
}

std::string bandCount(int count)
{
    return std::to_string(count) + (count >= 5 ? " полос" : " полосы");
}

// Empty where the colours read as no value: they then say it alone.
std::string valueOf(const TBandSelection &selection, std::string_view separator)
{
    try {
        return ReadResistance(selection, separator);
    } catch (const std::exception &) {
        return {};
    }
}

std::string bandLine(int number, std::string_view color, double confidence, bool doubtful)
{
    return std::to_string(number) + ". " + std::string(color) + " — " + percent(confidence)
        + (doubtful ? ", под сомнением" : "");
}

} // namespace

std::string PhotoWindowTitle(const PhotoSource &source)
{
    return std::string(PhotoWindowCaption) + " — "
        + (source.fromClipboard() ? std::string("из буфера обмена") : source.fileName);
}

std::string PhotoHintText()
{
    return "Проведите мышью линию вдоль резистора от одного вывода до другого. С клавиатуры: "
           "Shift+стрелки двигают конец линии (с Ctrl — крупнее), пробел — другой конец. "
           "Масштаб — колесо мыши или + и −, вся фотография — 0, сдвиг — правая кнопка мыши "
           "или стрелки.";
}

std::string PhotoAccessibleName(std::string_view caption)
{
    std::string name;
    for (const char c : caption)
        if (c != '&')
            name += c;
    if (!name.empty() && name.back() == ':')
        name.pop_back();
    return name;
}

std::string PhotoWidestBandLine()
{
    std::string_view longest;
    for (const MultiplierColor &color : MultiplierColors)
        if (color.name.size() > longest.size())
            longest = color.name;
    return bandLine(5, longest, 1.0, true);
}

std::string PhotoViewNameWithZoom(double zoom)
{
    return std::string(PhotoViewName) + ", масштаб " + std::to_string(std::lround(zoom * 100))
        + '%';
}

void PhotoForm::clear()
{
    clearReading();
    m_photoNote.clear();
}

void PhotoForm::clearReading()
{
    m_hasResult = false;
    m_lineProposed = false;
    m_result = PhotoResult();
    m_choices.clear();
    m_chosen = -1;
}

PhotoLineProposal PhotoForm::open(
    const RgbImage &photo, std::string_view decimalSeparator, const std::string &photoNote)
{
    clear();
    m_photoNote = photoNote;
    const PhotoLineProposal line = ProposePhotoLine(photo);
    if (line.proposed) {
        setResult(ReadBandsFromPhoto(photo, line.first, line.second), decimalSeparator);
        m_lineProposed = true;
    }
    return line;
}

void PhotoForm::setResult(const PhotoResult &result, std::string_view decimalSeparator)
{
    clearReading(); // the photo's note stays: it is the photo's, not the line's
    m_hasResult = true;
    m_result = result;
    if (!result.found)
        return;
    offer("Предложение", result.reading, decimalSeparator);
    if (!result.sure)
        offer("С другого конца", result.otherDirection, decimalSeparator);
    // Named by its place in its own reading, which runs the proposal's way.
    if (result.hasNextBest && result.doubtfulBand >= 0) {
        const int place = lineIndex(result.doubtfulBand, result.nextBest);
        if (place >= 0 && place < int(result.nextBest.colors.size()))
            offer("Полоса " + std::to_string(place + 1) + " — "
                    + std::string(tableColor(result.nextBest.colors[std::size_t(place)]).name),
                result.nextBest, decimalSeparator);
    }
    m_chosen = 0;
}

void PhotoForm::offer(
    const std::string &title, const PhotoReading &reading, std::string_view separator)
{
    PhotoChoice choice;
    const std::string value = valueOf(reading.selection, separator);
    choice.title = value.empty() ? title : title + ": " + value;
    choice.details = bandCount(reading.selection.count)
        + (reading.fromFirstPoint ? ", с начала линии: " : ", с конца линии: ");
    for (std::size_t k = 0; k < reading.colors.size(); ++k)
        choice.details += (k ? ", " : "") + std::string(tableColor(reading.colors[k]).name);
    choice.reading = reading;
    m_choices.push_back(std::move(choice));
}

// Reading order and the line's order are the same or reversed: the map is its own inverse.
int PhotoForm::lineIndex(int place, const PhotoReading &reading) const
{
    const int count = int(m_result.bands.size());
    return reading.fromFirstPoint ? place : count - 1 - place;
}

void PhotoForm::choose(int choice)
{
    if (choice >= 0 && choice < int(m_choices.size()))
        m_chosen = choice;
}

const TBandSelection &PhotoForm::chosenSelection() const
{
    return m_choices[std::size_t(m_chosen)].reading.selection;
}

std::string PhotoForm::status() const
{
    const std::string note = m_photoNote.empty() ? std::string() : ' ' + m_photoNote;
    if (!m_hasResult)
        return "Здесь появятся полосы, найденные вдоль линии." + note;
    if (m_result.lineRefused)
        return "Линия не лежит на фото. Проведите её вдоль корпуса от одного вывода до другого."
            + note;
    if (!m_result.found)
        return std::string("Резистор на ") + (m_lineProposed ? "предложенной " : "")
            + "линии не найден. Проведите линию вдоль корпуса от одного вывода до другого." + note;
    std::string status = std::string("Корпус: ")
        + (m_result.body == BodyPaint::Blue ? "голубой" : "бежевый")
        + ". Полос: " + std::to_string(m_result.bands.size()) + '.';
    // The margin over the next reading is shown only for a sure reading: beside "не уверен" a
    // high figure (a reading far ahead of the next, but with a band far from its paint) misleads.
    if (m_result.sure)
        status += " Уверенность: " + percent(m_result.confidence) + '.';
    if (!m_result.sure && (m_result.doubtfulBand < 0 || m_chosen < 0)) {
        status += " Не уверен: сверьте с фото направление чтения.";
    } else if (!m_result.sure) {
        const int number
            = lineIndex(m_result.doubtfulBand, m_choices[std::size_t(m_chosen)].reading) + 1;
        status += " Не уверен: сверьте с фото полосу " + std::to_string(number)
            + " и направление чтения.";
    }
    if (m_lineProposed)
        status += " Линия проведена автоматически; её можно провести заново.";
    return status + note;
}

std::vector<PhotoBandShown> PhotoForm::bands() const
{
    std::vector<PhotoBandShown> shown;
    if (m_chosen < 0)
        return shown;
    const PhotoReading &reading = m_choices[std::size_t(m_chosen)].reading;
    const int count = int(m_result.bands.size());
    for (int place = 0; place < count; ++place) {
        const int index = lineIndex(place, reading);
        const PhotoBand &band = m_result.bands[std::size_t(index)];
        // The colour applied, which the place may make another than the nearest paint.
        const BandColor color
            = place < int(reading.colors.size()) ? reading.colors[std::size_t(place)] : band.color;
        PhotoBandShown item;
        item.number = place + 1;
        item.doubtful = !m_result.sure && index == m_result.doubtfulBand;
        item.line = bandLine(item.number, tableColor(color).name, band.confidence, item.doubtful);
        item.paint = tableColor(color).paint;
        item.from = band.from;
        item.to = band.to;
        shown.push_back(std::move(item));
    }
    return shown;
}
