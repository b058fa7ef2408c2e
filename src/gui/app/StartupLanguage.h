#pragma once

#include "core/text/LanguageChoice.h"
#include "core/text/LanguageTable.h"

// The language the monitor runs in, chosen once as it starts: the Language setting, or the
// desktop's own language (QLocale::system()), with Qt's translations of its own dialogs and
// buttons for the same language. Changing the setting takes effect at the next start, since
// every window reads its texts as it is built.
class StartupLanguage {
  public:
    // Chooses the language, makes Qt speak it too and returns the table of its texts. Needs
    // the application object; call it once, before the first window.
    static LanguageTable Start();

    // The setting from the settings file, else the desktop's language.
    static UiLanguage Chosen();

    // Makes Qt's own texts (standard buttons, file dialogs) speak the language, from the
    // translations Qt installs. False where they are missing, or for English, which Qt speaks
    // by itself: its texts then stay English.
    static bool InstallQtTranslations(UiLanguage language);
};
