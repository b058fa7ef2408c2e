/*
 * Settles the interface language at startup and brings Qt's own texts in line with it. The stored
 * setting and the desktop's language list go into one choice, and that result selects both the Qt
 * translation and the returned text table. Start ignores whether the translation was installed, so
 * a failure there leaves the table as chosen.
 */
#include "gui/app/StartupLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <string>
#include <vector>

#include "core/settings/PlatformSettingsBackends.h"
#include "core/settings/SettingsStore.h"

namespace {

// Points into `text` without copying, so the characters must outlive the result.
QLatin1String LatinText(std::string_view text) {
    return QLatin1String(text.data(), static_cast<qsizetype>(text.size()));
}

LanguageSetting StoredSetting() {
    // Only read here; the launch entry's name matters only when it is written.
    PlatformSettingsBackends backends{std::string()};
    SettingsStore settings(backends.Registry(), backends.LaunchEntry());
    settings.Load();
    return LanguageChoice::SettingNamed(settings.language);
}

// The desktop's languages in its order of preference (LANGUAGE, then LC_ALL, LC_MESSAGES or
// LANG on Linux).
std::vector<std::string> DesktopLanguages() {
    std::vector<std::string> names;
    for (const QString& name : QLocale::system().uiLanguages()) names.push_back(name.toStdString());
    return names;
}

}  // namespace

LanguageTable StartupLanguage::Start() {
    const UiLanguage language = Chosen();
    InstallQtTranslations(language);
    return LanguageChoice::TableOf(language);
}

UiLanguage StartupLanguage::Chosen() {
    return LanguageChoice::Choose(StoredSetting(), DesktopLanguages());
}

bool StartupLanguage::InstallQtTranslations(UiLanguage language) {
    if (language == UiLanguage::English) return false;
    // Qt does not own an installed translator; the application as parent keeps it alive after this
    // function returns. A code of `de` would load `qt_de`.
    auto* translator = new QTranslator(QCoreApplication::instance());
    const QString name = QStringLiteral("qt_") + LatinText(LanguageChoice::CodeOf(language));
    if (!translator->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}
