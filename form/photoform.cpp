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

// A band taken to be where none was seen has no confidence to tell, only that.
std::string bandLine(
    int number, std::string_view color, double confidence, bool doubtful, bool seen = true)
{
    const std::string head = std::to_string(number) + ". " + std::string(color) + " — ";
    if (!seen)
        return head + "не видна";
    return head + percent(confidence) + (doubtful ? ", под сомнением" : "");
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
    for (const BandDoubt &doubt : result.doubts)
        offerDoubt(doubt, decimalSeparator);
    m_chosen = 0;
}

// Named by the band's place in its own reading, which runs the proposal's way; a band that
// went unseen by its place in the proposal, the other reading being the one without it.
void PhotoForm::offerDoubt(const BandDoubt &doubt, std::string_view decimalSeparator)
{
    // The tolerance band added is the last band read, beyond those found.
    if (doubt.addsUnseen) {
        if (doubt.reading.colors.size() != m_result.bands.size() + 1)
            return;
        offer("С полосой " + std::to_string(doubt.reading.colors.size()) + " — "
                + std::string(tableColor(doubt.reading.colors.back()).name),
            doubt.reading, decimalSeparator);
        m_choices.back().addsUnseen = true;
        m_choices.back().unseenFrom = doubt.from;
        m_choices.back().unseenTo = doubt.to;
        return;
    }
    const int place = placeOf(doubt.band, doubt.reading);
    const int unseenPlace = placeOf(doubt.band, m_result.reading);
    if (!isSeen(doubt.band) && unseenPlace >= 0 && place < 0)
        offer("Без полосы " + std::to_string(unseenPlace + 1), doubt.reading, decimalSeparator,
            doubt.band);
    else if (place >= 0 && place < int(doubt.reading.colors.size()))
        offer("Полоса " + std::to_string(place + 1) + " — "
                + std::string(tableColor(doubt.reading.colors[std::size_t(place)]).name),
            doubt.reading, decimalSeparator, doubt.band);
}

void PhotoForm::offer(const std::string &title, const PhotoReading &reading,
    std::string_view separator, int doubtfulBand)
{
    PhotoChoice choice;
    choice.doubtfulBand = doubtfulBand;
    const std::string value = valueOf(reading.selection, separator);
    choice.title = value.empty() ? title : title + ": " + value;
    choice.details = bandCount(reading.selection.count)
        + (reading.fromFirstPoint ? ", с начала линии: " : ", с конца линии: ");
    for (std::size_t k = 0; k < reading.colors.size(); ++k)
        choice.details += (k ? ", " : "") + std::string(tableColor(reading.colors[k]).name);
    choice.reading = reading;
    m_choices.push_back(std::move(choice));
}

// The band in doubt the status names and the list marks: the one the chosen reading reads
// otherwise than the proposal, else the most doubtful.
int PhotoForm::doubtfulBand() const
{
    if (m_chosen >= 0) {
        const PhotoChoice &choice = m_choices[std::size_t(m_chosen)];
        if (choice.doubtfulBand >= 0)
            return choice.doubtfulBand;
        if (choice.addsUnseen)
            return -1; // the band in doubt is the one it adds
    }
    for (const BandDoubt &doubt : m_result.doubts)
        if (doubt.band >= 0)
            return doubt.band;
    return -1;
}

bool PhotoForm::isSeen(int index) const
{
    return index < 0 || index >= int(m_result.bands.size())
        || m_result.bands[std::size_t(index)].seen;
}

// A reading of fewer bands than were found leaves out the one that went unseen.
std::vector<int> PhotoForm::readingOrder(const PhotoReading &reading) const
{
    const int count = int(m_result.bands.size());
    const bool all = int(reading.colors.size()) >= count;
    std::vector<int> order;
    for (int k = 0; k < count; ++k) {
        const int index = reading.fromFirstPoint ? k : count - 1 - k;
        if (all || isSeen(index))
            order.push_back(index);
    }
    return order;
}

int PhotoForm::placeOf(int index, const PhotoReading &reading) const
{
    const std::vector<int> order = readingOrder(reading);
    const auto at = std::find(order.begin(), order.end(), index);
    return at == order.end() ? -1 : int(at - order.begin());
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
    const PhotoChoice *chosen = m_chosen >= 0 ? &m_choices[std::size_t(m_chosen)] : nullptr;
    const int doubtful = doubtfulBand();
    const int number = doubtful < 0 || !chosen ? 0 : placeOf(doubtful, chosen->reading) + 1;
    // The band the chosen reading takes to be where none stands out, by its number there: one
    // found so, or one it adds.
    int unseen = isSeen(doubtful) ? 0 : number;
    if (chosen && chosen->addsUnseen)
        unseen = int(chosen->reading.colors.size());
    // Three bands read as three, the likeliest doubt is a tolerance band that went unseen.
    const bool toleranceMayBeUnseen = chosen && chosen->doubtfulBand < 0 && !chosen->addsUnseen
        && !m_result.doubts.empty() && m_result.doubts.front().addsUnseen;
    if (!m_result.sure) {
        if (unseen > 0)
            // The band taken to be unseen is the tolerance band after the others or the
            // multiplier before it.
            status += " Не уверен: полоса " + std::to_string(unseen) + " не видна, сверьте с фото "
                + (unseen == int(chosen->reading.colors.size()) ? "допуск" : "множитель")
                + " и направление чтения.";
        else if (toleranceMayBeUnseen)
            status += " Не уверен: полоса допуска может быть не видна, сверьте с фото допуск и "
                      "направление чтения.";
        else if (number == 0)
            status += " Не уверен: сверьте с фото направление чтения.";
        else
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
    const int doubtful = doubtfulBand();
    const std::vector<int> order = readingOrder(reading);
    const auto show = [&](const PhotoBand &band, BandColor color, bool inDoubt) {
        PhotoBandShown item;
        item.number = int(shown.size()) + 1;
        item.doubtful = inDoubt;
        item.seen = band.seen;
        item.line
            = bandLine(item.number, tableColor(color).name, band.confidence, inDoubt, band.seen);
        item.paint = tableColor(color).paint;
        item.from = band.from;
        item.to = band.to;
        shown.push_back(std::move(item));
    };
    for (std::size_t place = 0; place < order.size(); ++place) {
        const int index = order[place];
        const PhotoBand &band = m_result.bands[std::size_t(index)];
        // The colour applied, which the place may make another than the nearest paint.
        show(band, place < reading.colors.size() ? reading.colors[place] : band.color,
            !m_result.sure && index == doubtful);
    }
    const PhotoChoice &choice = m_choices[std::size_t(m_chosen)];
    if (choice.addsUnseen) {
        PhotoBand added;
        added.from = choice.unseenFrom;
        added.to = choice.unseenTo;
        added.seen = false;
        show(added, reading.colors.back(), !m_result.sure);
    }
    return shown;
}
