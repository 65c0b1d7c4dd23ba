/*
 * Builds the refusals for a paste that gave nothing to read. Each function sets only the message
 * of a fresh ValueEntry, so accepted keeps its default of false, which tells the caller that
 * nothing changes.
 */
#include "form/pastepolicy.h"

#include <string>

ValueEntry PasteWithoutText()
{
    ValueEntry entry;
    entry.message = "в буфере обмена нет текста";
    return entry;
}

ValueEntry PasteWithoutAnswer()
{
    ValueEntry entry;
    // The limit is taken from the constant, giving "за 2 с" now; the abbreviated unit needs no
    // case ending, so the sentence stays correct for another number.
    entry.message = "буфер обмена не ответил за " + std::to_string(PasteTimeLimitSeconds)
        + " с: программа, из которой копировали, не отдаёт текст";
    return entry;
}

ValueEntry PasteImageWithoutAnswer()
{
    ValueEntry entry;
    entry.message = "буфер обмена не ответил за " + std::to_string(PasteTimeLimitSeconds)
        + " с: программа, из которой копировали, не отдаёт изображение";
    return entry;
}

ValueEntry PasteStillWaiting()
{
    ValueEntry entry;
    entry.message = "буфер обмена всё ещё ждёт программу, из которой копировали: она не отдаёт "
                    "текст — закройте её, чтобы вставить";
    return entry;
}
