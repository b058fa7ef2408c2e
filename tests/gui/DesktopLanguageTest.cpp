/*
 * Runs each language case in a child process and compares what the child prints with the row's
 * expected texts. The parent writes a settings folder, sets the locale and the probe variable, and
 * starts its own executable. main() sees the probe variable and calls Probe() instead of running
 * the tests. The answers come back over standard output as tab-separated lines.
 */
#include <QAccessible>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

#include "MonitorTestSupport.h"
#include "MonitorWindowFixture.h"
#include "gui/app/CMainDlg.h"
#include "gui/app/StartupLanguage.h"

// The monitor's language as a user's desktop sets it. QLocale::system() is read once per
// process, so each desktop is a process of its own: this program started again with the
// desktop's variables, which opens the window as the monitor does and says what the
// accessibility tree reads of it.

namespace {

// Only its presence counts, not its value. It also keeps the started copy from running the tests
// and starting copies of its own.
constexpr char kProbeVariable[] = "QUOLMAR_LANGUAGE_PROBE";

// The names of every push button under `node`, as assistive tools read them.
void CollectButtonNames(QAccessibleInterface* node, QStringList& names) {
    // Covers a missing root as well as a child index without an interface, so callers need no
    // check.
    if (!node) return;
    if (node->role() == QAccessible::Button) names << node->text(QAccessible::Name);
    for (int i = 0; i < node->childCount(); ++i) CollectButtonNames(node->child(i), names);
}

QStringList ButtonNames(QWidget& root) {
    QStringList names;
    CollectButtonNames(QAccessible::queryAccessibleInterface(&root), names);
    return names;
}

// In the started copy: the window in the language chosen at start, and one of Qt's own
// standard buttons, each line "what<TAB>text".
int Probe() {
    // Comes before any widget is built: the window takes the table when it is made, and Qt's
    // Cancel button gets its text when the box below creates it.
    const LanguageTable table = StartupLanguage::Start();
    CMainDlg window(table, NoRouters());
    window.show();
    // The non-zero exit code fails the parent's check before it reads any output.
    if (!QTest::qWaitForWindowExposed(&window)) return 1;
    QDialogButtonBox qtButtons(QDialogButtonBox::Cancel);
    std::printf(
        "title\t%s\n",
        qPrintable(QAccessible::queryAccessibleInterface(&window)->text(QAccessible::Name)));
    // The names share one line, and the parent splits them at the same '|'.
    std::printf("buttons\t%s\n", qPrintable(ButtonNames(window).join('|')));
    std::printf("qt\t%s\n", qPrintable(ButtonNames(qtButtons).join('|')));
    return 0;
}

}  // namespace

class DesktopLanguageTest : public QObject {
    Q_OBJECT

  private slots:
    void theWindowSpeaksTheDesktopsLanguageUnlessSetOtherwise_data() {
        QTest::addColumn<QString>("locale");
        // Empty means that no Language setting is written, so the locale alone decides.
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("setupButton");
        QTest::addColumn<QString>("qtCancel");
        QTest::newRow("French desktop") << "fr_FR.UTF-8"
                                        << ""
                                        << "Olvex Syslog"
                                        << "Configuration"
                                        << "Annuler";
        QTest::newRow("German desktop") << "de_DE.UTF-8"
                                        << ""
                                        << "Marlune Syslog"
                                        << "Einstellungen"
                                        << "Abbrechen";
        // A locale with neither French nor German texts falls back to the English ones.
        QTest::newRow("other desktop") << "es_ES.UTF-8"
                                       << ""
                                       << "Quolmar Syslog"
                                       << "Setup"
                                       << "Cancel";
        // The setting wins over the locale, for Qt's own button too: Cancel here, not Annuler.
        QTest::newRow("English set on a French desktop") << "fr_FR.UTF-8"
                                                         << "english"
                                                         << "Quolmar Syslog"
                                                         << "Setup"
                                                         << "Cancel";
        QTest::newRow("German set on an English desktop") << "en_US.UTF-8"
                                                          << "german"
                                                          << "Marlune Syslog"
                                                          << "Einstellungen"
                                                          << "Abbrechen";
    }

    void theWindowSpeaksTheDesktopsLanguageUnlessSetOtherwise() {
        QFETCH(QString, locale);
        QFETCH(QString, setting);
        QFETCH(QString, title);
        QFETCH(QString, setupButton);
        QFETCH(QString, qtCancel);

        QTemporaryDir config;
        QVERIFY(QDir().mkpath(config.path() + "/Halvane"));
        SettingTexts texts;
        // Kept in a named variable so that the bytes behind constData() live until the settings
        // are written.
        const QByteArray stored = setting.toLatin1();
        if (!setting.isEmpty()) texts.push_back({"Language", stored.constData()});
        QVERIFY(WriteMonitorSettings(config, {{"Port", FreePort()}}, texts));

        // Starts from the test's own environment, so the copy finds the same display and
        // libraries.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(kProbeVariable, "1");
        // Points the copy at this row's settings, so that those of the user running the test have
        // no say.
        environment.insert("XDG_CONFIG_HOME", config.path());
        // LANGUAGE and the categories would outrank LANG; LC_ALL outranks them all.
        for (const char* name : {"LANGUAGE", "LC_MESSAGES", "LC_ALL"}) environment.remove(name);
        environment.insert("LANG", locale);
        environment.insert("LC_ALL", locale);
        QProcess probe;
        probe.setProcessEnvironment(environment);
        // Warnings go to the test's own error output and stay out of the lines parsed below.
        probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        probe.start(QCoreApplication::applicationFilePath(), {});
        // False when the copy could not start as well as when it runs longer than a minute.
        QVERIFY(probe.waitForFinished(60000));
        QCOMPARE(probe.exitCode(), 0);

        QMap<QString, QString> read;
        for (const QString& line : QString::fromUtf8(probe.readAllStandardOutput()).split('\n')) {
            // Splits at the first tab: "title<TAB>Marlune Syslog" has it at 5, giving the key
            // "title". The empty piece after the last line break has none and is passed over.
            const qsizetype tab = line.indexOf('\t');
            if (tab > 0) read.insert(line.left(tab), line.mid(tab + 1));
        }
        QCOMPARE(read.value("title"), title);
        // The window has other buttons too, so one match is enough. The Qt box has a single
        // button, so its line is compared whole.
        QVERIFY2(read.value("buttons").split('|').contains(setupButton),
                 qPrintable(read.value("buttons")));
        QCOMPARE(read.value("qt"), qtCancel);
    }
};

// Written out instead of QTEST_MAIN because the choice between probe and tests falls here. The
// application object comes first, since both ways need it for their widgets or events.
int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    if (qEnvironmentVariableIsSet(kProbeVariable)) return Probe();
    DesktopLanguageTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "DesktopLanguageTest.moc"
