#include "form/decimalseparator.h"

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QString>
#include <QStringDecoder>

#include <langinfo.h>
#include <locale.h>

// From the C library, which reads the settings as they are now: Qt's own tables disagree with it
// for several languages.
std::string systemDecimalSeparator()
{
    // "" reads LC_ALL, LC_NUMERIC and LANG as they are now, as setlocale() does at start-up.
    const locale_t numbers = newlocale(LC_NUMERIC_MASK, "", locale_t(0));
    if (numbers == locale_t(0))
        return ".";
    const QByteArray separator = nl_langinfo_l(RADIXCHAR, numbers);
    freelocale(numbers);

    // A locale in another encoding may give bytes that are no UTF-8 text.
    QStringDecoder toUtf16(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QList<uint> characters = QString(toUtf16(separator)).toUcs4();
    if (separator.isEmpty() || toUtf16.hasError() || characters.size() > MaxSeparatorLength)
        return ".";
    for (const uint c : characters)
        if (QChar::isLetterOrNumber(char32_t(c)) || isSignCharacter(char32_t(c)))
            return ".";
    return separator.toStdString();
}
