#pragma once

class QCoreApplication;
class QTranslator;

// Puts Qt's own texts (the file dialog, the edit fields' context menus, the standard buttons)
// into Russian, as the rest of the window is. The translations come from where Qt is installed
// (Debian: qt6-translations-l10n). Returns the translator, owned by the application, or null
// when Qt's Russian translations are not there: Qt then speaks English, the window still works.
QTranslator *installQtTranslations(QCoreApplication *app);
