/*
 * Loads Qt's base catalogue and installs it on the application, undoing the attempt if either step
 * fails.
 */
#include "qt/qttranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

QTranslator *installQtTranslations(QCoreApplication *app)
{
    // Russian whatever the system's language: the program speaks nothing else.
    auto *translator = new QTranslator(app);
    // The locale, name and prefix combine into file names such as qtbase_ru; installing is tried
    // only once loading succeeds.
    if (!translator->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"),
            QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return nullptr;
    }
    return translator;
}
