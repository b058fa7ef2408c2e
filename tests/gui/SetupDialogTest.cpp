/*
 * Drives the setup dialog through its named controls, as a user would, and checks two things: what
 * the dialog takes for this run, and what a settings store loaded afresh finds for the next one.
 * Before a test, init() points the configuration folders at a new temporary folder and opens a
 * dialog over it; cleanup() drops both. Tests prepare a case by typing into boxes or by writing
 * the settings file and reopening the dialog, then press a button and look at the result, the
 * message boxes and the files. The certificates are made once and shared by the tests.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>

#include "ControlByName.h"
#include "FileSizeLimit.h"
#include "MonitorTestSupport.h"
#include "ThrowAwayCertificates.h"
#include "UnnamedControls.h"
#include "core/files/PathKind.h"
#include "core/settings/PlatformSettingsBackends.h"
#include "core/settings/SettingsStore.h"
#include "core/text/LanguageTable.h"
#include "gui/app/StartupLanguage.h"
#include "gui/dialogs/CSetupDlg.h"

// Qt Test calls the private slots by itself: initTestCase once, then init, a test and cleanup in
// turn. A slot whose name ends in _data fills the table for the test of the same name, which then
// runs once per row, with init and cleanup around that row too.
class SetupDialogTest : public QObject {
    Q_OBJECT

    const LanguageTable table = LanguageTable::FromEnglishFile();
    // Holds the configuration of the current test. The dialog works on files below it, so the
    // folder has to outlive the dialog.
    std::unique_ptr<QTemporaryDir> home;
    // Replaced by ReopenDialog() and by init(), so a pointer to a control or message box is good
    // only until the next replacement.
    std::unique_ptr<CSetupDlg> dialog;
    // Must stay declared before "made", whose initializer already asks for this folder's path;
    // members are initialized in the order of declaration.
    QTemporaryDir pemFolder;
    ThrowAwayCertificates made{pemFolder.path()};

    // Looks in the dialog of the moment, so after ReopenDialog() the same name leads to the new
    // dialog's control.
    template <typename Widget>
    Widget* Find(const char* name) const {
        return ControlByName<Widget>(*dialog, name);
    }
    QLineEdit* Box(const char* name) const { return Find<QLineEdit>(name); }
    // click() runs the connected handlers before it returns, so a test can check the outcome on
    // the next line. A disabled button ignores it.
    void Press(const char* button) const { Find<QPushButton>(button)->click(); }

    // open() returns at once, unlike exec(), so the test keeps control while the dialog is up. The
    // wait lets layout and focus settle before a test measures or types.
    void OpenDialog() const {
        dialog->open();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    }

    // The settings as a later run of the monitor finds them.
    static std::unique_ptr<SettingsStore> Stored(PlatformSettingsBackends& backends) {
        // A store of its own, loaded from what is on disk now, cannot see what the dialog merely
        // holds in memory. A value found here was really saved.
        auto store = std::make_unique<SettingsStore>(backends.Registry(), backends.LaunchEntry());
        store->Load();
        return store;
    }

    // The desktop's log-in entry, below the XDG_CONFIG_HOME that init() sets. Its mere existence
    // stands for "launch at log-in is on" in these tests.
    QString AutostartEntry() const {
        return home->path() + "/config/autostart/com.halvane.QuolmarSyslog.desktop";
    }
    // Where the tests place a settings file for the dialog to read, and where they look for what
    // it wrote. It has to agree with the path the settings backend uses, or prepared files go
    // unnoticed.
    QString SettingsPath() const { return home->path() + "/config/Halvane/SysLog.reg"; }

    // Replaces the whole file, since WriteOnly truncates, so values saved earlier in a test are
    // gone. The file is closed when the function returns, which puts the bytes on disk before a
    // dialog reads them. mkpath() also succeeds when the folder is already there.
    void WriteSettingsFile(const QByteArray& bytes) const {
        QVERIFY(QDir().mkpath(home->path() + "/config/Halvane"));
        QFile file(SettingsPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Gives empty bytes for a missing file as for an empty one, so compare the result with content
    // that is not empty.
    QByteArray SettingsFileBytes() const {
        QFile file(SettingsPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Expected reasons are built from the error number rather than spelled out, so the tests hold
    // whatever the system's wording is.
    static QString SystemReason(int error) {
        return QString::fromStdString(SystemErrorText(error));
    }

    // The warning the dialog shows, apart from its question about replacing the file.
    QMessageBox* Warning() const {
        // Goes by the icon and returns the first match. findChildren() also lists boxes that are
        // hidden or waiting to be deleted, so a result does not prove that the user sees the box;
        // tests that care check isVisible() as well.
        for (QMessageBox* box : dialog->findChildren<QMessageBox*>()) {
            if (box->icon() == QMessageBox::Warning) return box;
        }
        return nullptr;
    }

    // OK was refused: the warning names the value, the dialog stays open at its field, and
    // nothing was taken or stored (the port typed with it included).
    void ExpectRefusedAt(const QString& field, const QString& named) const {
        // The caller must type a port other than 514 before OK. 514 is the default, so with the
        // box untouched the two port checks at the end would hold even if the entries had been
        // taken.
        QMessageBox* box = Warning();
        QVERIFY(box != nullptr);
        QVERIFY(box->isVisible());
        QVERIFY2(box->text().contains(named), qPrintable(box->text()));
        QVERIFY(dialog->isVisible());
        // The dialog's focusWidget() is the child last given the focus inside it, which can be
        // told even while the message box is the active window. Looking the field up as a plain
        // QWidget lets it be of whatever control type.
        QCOMPARE(dialog->focusWidget(), Find<QWidget>(field.toLatin1().constData()));
        QCOMPARE(dialog->Settings().port, 514);
        PlatformSettingsBackends backends("test");
        QCOMPARE(Stored(backends)->port, 514);
    }

    // Picks the entry by the word kept as its data, not by the text shown, so translations do not
    // matter. findData() gives -1 for an unknown word. Setting the index from code emits the
    // change signal, and works on a disabled combo too.
    void Choose(const char* combo, const char* word) const {
        auto* box = Find<QComboBox>(combo);
        const int index = box->findData(QString(word));
        QVERIFY(index >= 0);
        box->setCurrentIndex(index);
    }

    // Each forwarding field with the label that names it.
    QList<QWidget*> Labelled(const QList<QWidget*>& fields) const {
        // The result starts as a copy and grows, while the search goes on in the list handed in.
        // Two boxes with a label each give 4 widgets; a button that no label points to adds only
        // itself.
        QList<QWidget*> labelled = fields;
        for (QLabel* label : dialog->findChildren<QLabel*>()) {
            if (fields.contains(label->buddy())) labelled << label;
        }
        return labelled;
    }

    // Not the opposite of NoneEnabled(): a mixture fails both, which is how a single field left
    // behind is noticed. An empty list passes both, so check the size of the list first.
    static bool AllEnabled(const QList<QWidget*>& widgets) {
        return std::all_of(widgets.begin(), widgets.end(),
                           [](QWidget* w) { return w->isEnabled(); });
    }

    // isEnabled() is also false when a parent widget is disabled, so it does not matter whether
    // the dialog disables fields singly or as a group.
    static bool NoneEnabled(const QList<QWidget*>& widgets) {
        return std::none_of(widgets.begin(), widgets.end(),
                            [](QWidget* w) { return w->isEnabled(); });
    }

    // A new dialog over the settings as they now are, as at the monitor's next start.
    void ReopenDialog() {
        // The new dialog is built before the old one is destroyed by the assignment. Pointers into
        // the old dialog dangle from here on, so look the controls up again.
        dialog = std::make_unique<CSetupDlg>(table);
        OpenDialog();
    }

  private slots:
    // Two separate key pairs are made so that a test can offer the key of one with the certificate
    // of the other. The third file exists and can be read but holds no PEM, which is a different
    // case from a missing file.
    void initTestCase() {
        QVERIFY(pemFolder.isValid());
        QVERIFY(made.Make("server-ca", "rsa:2048"));
        QVERIFY(made.Make("client", "rsa:2048"));
        QFile notPem(pemFolder.path() + "/not-pem.pem");
        QVERIFY(notPem.open(QIODevice::WriteOnly));
        notPem.write("no certificate here\n");
    }

    // Every test gets configuration folders of its own, set before anything reads them.
    void init() {
        home = std::make_unique<QTemporaryDir>();
        QVERIFY(home->isValid());
        // The configuration folder is named here but not created, so the dialog starts without a
        // settings file. HOME moves as well, which keeps whatever falls back to it out of the real
        // home folder.
        qputenv("XDG_CONFIG_HOME", (home->path() + "/config").toLocal8Bit());
        qputenv("HOME", (home->path() + "/home").toLocal8Bit());
        dialog = std::make_unique<CSetupDlg>(table);
        OpenDialog();
    }

    void cleanup() {
        // The dialog goes first, while its folder still exists. Qt Test calls this after a failed
        // test too, so the next one starts clean either way.
        dialog.reset();
        home.reset();
    }

    // No settings file was prepared, so the values shown are the built-in ones. Other tests lean
    // on them, above all on port 514, to tell "unchanged" from "taken".
    void aFreshMachineShowsTheDefaults() {
        QCOMPARE(Box("port")->text(), QString("514"));
        QCOMPARE(Box("maxMessages")->text(), QString("1000"));
        QVERIFY(!Find<QCheckBox>("relay")->isChecked());
        QCOMPARE(Box("relayIP")->text(), QString());
        QCOMPARE(Box("relayPort")->text(), QString("514"));
        QCOMPARE(Box("trustedRelays")->text(), QString());
        QVERIFY(!Find<QCheckBox>("launchOnStartup")->isChecked());
    }

    void numberBoxesSkipBlanksAndKeepTheOldValueForOtherText() {
        // "5 140" becomes 5140 and an empty box becomes 0, while "12x" is no number and leaves the
        // relay port at 514 without a word. setText() is not held back by an input validator, so
        // such text can be put in a box at all.
        Box("port")->setText("5 140");
        Box("maxMessages")->setText("");
        Box("relayPort")->setText("12x");
        Press("ok");
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QCOMPARE(dialog->Settings().port, 5140);
        QCOMPARE(dialog->Settings().maxMessages, 0);
        QCOMPARE(dialog->Settings().relayPort, 514);
    }

    void theRelayFieldsFollowTheRelayBox() {
        // Collects the fields anew at each call. The loop runs over the dialog's labels, so
        // appending to "fields" inside it does not disturb the iteration.
        const auto relayFields = [this] {
            QList<QWidget*> fields{Box("relayIP"), Box("relayPort")};
            for (QLabel* label : dialog->findChildren<QLabel*>()) {
                if (fields.contains(label->buddy())) fields << label;
            }
            return fields;
        };
        // Two boxes and the label of each. Without this count, a label that lost its buddy would
        // drop out of the checks below unnoticed.
        QCOMPARE(relayFields().size(), 4);
        for (QWidget* field : relayFields()) QVERIFY(!field->isEnabled());
        // Whom to trust concerns incoming messages, so this box does not follow the relay tick.
        QVERIFY(Box("trustedRelays")->isEnabled());

        Find<QCheckBox>("relay")->click();
        for (QWidget* field : relayFields()) QVERIFY(field->isEnabled());
        Find<QCheckBox>("relay")->click();
        for (QWidget* field : relayFields()) QVERIFY(!field->isEnabled());
    }

    void okSavesEverythingForTheNextRun() {
        Box("port")->setText("1514");
        // The tick comes before the typing: a disabled box ignores key events, so the address
        // would stay empty.
        Find<QCheckBox>("relay")->click();
        QTest::keyClicks(Box("relayIP"), "192.168.1.20");
        Box("relayPort")->setText("2514");
        Box("trustedRelays")->setText("10.0.0.1 , 10.0.0.2");
        Find<QCheckBox>("launchOnStartup")->click();
        Press("ok");
        QCOMPARE(dialog->result(), int(QDialog::Accepted));

        PlatformSettingsBackends backends("test");
        const std::unique_ptr<SettingsStore> stored = Stored(backends);
        QCOMPARE(stored->port, 1514);
        QCOMPARE(stored->relay, 1);
        QCOMPARE(stored->relayIP, std::string("192.168.1.20"));
        QCOMPARE(stored->relayPort, 2514);
        QCOMPARE(stored->trustedRelays, std::string("10.0.0.1,10.0.0.2"));
        QVERIFY(QFile::exists(AutostartEntry()));
        QCOMPARE(dialog->TrustedRelayAddresses(),
                 (std::vector<std::string>{"10.0.0.1", "10.0.0.2"}));

        // The settings are checked before the dialog is opened, since the constructor alone must
        // have loaded them.
        dialog = std::make_unique<CSetupDlg>(table);
        QCOMPARE(dialog->Settings().port, 1514);
        OpenDialog();
        QVERIFY(Find<QCheckBox>("launchOnStartup")->isChecked());
        // Switching off has to remove the entry written above, not just store a different value.
        Find<QCheckBox>("launchOnStartup")->click();
        Press("ok");
        QVERIFY(!QFile::exists(AutostartEntry()));
    }

    void theLanguageIsTakenAtTheNextStart() {
        auto* combo = Find<QComboBox>("language");
        QCOMPARE(combo->currentData().toString(), QString("automatic"));
        // Each language by its own name.
        QStringList shown;
        // The texts are compared in order, which also fixes the order of the list.
        for (int i = 0; i < combo->count(); ++i) shown << combo->itemText(i);
        QCOMPARE(shown, QStringList({"Automatic (the desktop's language)", "English",
                                     QString::fromUtf8("Fran\u00e7ais"), "Deutsch"}));
        QCOMPARE(Find<QLabel>("languageNote")->text(), QString("Takes effect at the next start."));

        Choose("language", "german");
        Press("ok");
        PlatformSettingsBackends backends("test");
        QCOMPARE(Stored(backends)->language, std::string("german"));
        // The stored word has to be one that the startup code understands, so the choice is
        // followed through to the language it would pick.
        QCOMPARE(StartupLanguage::Chosen(), UiLanguage::German);
        // This run's texts stay as they were.
        QCOMPARE(dialog->windowTitle(), QString("Setup"));
        // "combo" dies with the old dialog here, hence the new lookup. The new dialog is built
        // over the same English table, so the stored choice is what gets checked, not the
        // translated texts.
        ReopenDialog();
        QCOMPARE(Find<QComboBox>("language")->currentData().toString(), QString("german"));
    }

    // The rules are edited in a dialog of their own and saved, like the rest, at OK.
    void rulesAreEditedInTheirDialogAndSavedAtOk() {
        const auto editRules = [this](const QString& text, bool accept) {
            // The timer has to be set before the button is pressed. Press("rules") returns only
            // when the rules dialog is closed, so the steps inside must already be queued for its
            // event loop; set afterwards, they would never get to run and the test would hang.
            QTimer::singleShot(0, this, [text, accept] {
                // The rules dialog is reached as the active modal window. The cast gives null if
                // something else, or nothing, is modal at that moment.
                auto* rules = qobject_cast<RulesDialog*>(QApplication::activeModalWidget());
                QVERIFY(rules);
                rules->Editor().setText(text);
                ControlByName<QPushButton>(*rules, "add")->click();
                ControlByName<QPushButton>(*rules, accept ? "ok" : "cancel")->click();
            });
            Press("rules");
        };
        // A rule added and then cancelled must leave no trace: the stored list below holds the
        // second rule alone.
        editRules("dropped when message has x", false);
        editRules("\"WAN down\" when status wan-down do notify", true);
        Press("ok");
        PlatformSettingsBackends backends("test");
        QCOMPARE(Stored(backends)->rules,
                 std::vector<std::string>{"\"WAN down\" when status wan-down do notify"});
        QCOMPARE(dialog->Settings().rules, Stored(backends)->rules);
    }

    void cancelChangesAndSavesNothing() {
        Box("port")->setText("1514");
        Find<QCheckBox>("launchOnStartup")->click();
        Press("cancel");
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
        QCOMPARE(dialog->Settings().port, 514);
        QVERIFY(!QFile::exists(AutostartEntry()));
        // The same dialog is opened again, not a new one, so opening has to refill the boxes from
        // the settings. Otherwise the cancelled 1514 and the tick would still show.
        OpenDialog();
        QCOMPARE(Box("port")->text(), QString("514"));
        QVERIFY(!Find<QCheckBox>("launchOnStartup")->isChecked());
    }

    void aMalformedTrustedRelayIsNamedAndNothingIsSaved() {
        Box("port")->setText("1514");
        // One good address and one bad, since 256 is beyond 255. The message has to quote the bad
        // entry itself, and the good one must not be saved by halves.
        Box("trustedRelays")->setText("10.0.0.1, 10.0.0.256");
        Press("ok");
        auto* box = dialog->findChild<QMessageBox*>();
        QVERIFY(box != nullptr);
        QVERIFY(box->isVisible());
        QVERIFY(box->text().contains("\"10.0.0.256\""));
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->Settings().port, 514);
        PlatformSettingsBackends backends("test");
        QCOMPARE(Stored(backends)->port, 514);
        // Dismisses the message so that the dialog can be used again. The 1514 typed before the
        // refusal is still in its box, and the second OK takes it.
        box->accept();

        Box("trustedRelays")->setText("10.0.0.1, 10.0.0.2");
        Press("ok");
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QCOMPARE(dialog->Settings().port, 1514);
        QCOMPARE(dialog->Settings().trustedRelays, std::string("10.0.0.1,10.0.0.2"));
    }

    void storedNumbersLongerThanTheTypingLimitAreShownAndSavedWhole() {
        // SettingsFile() builds the bytes of a settings file, with the numbers in the first list
        // and the texts in the second. 250000 has six digits, one more than a user can type, and
        // must not be cut to 25000 on its way through the box.
        WriteSettingsFile(SettingsFile({{"Messages", 250000}}, {}));
        ReopenDialog();
        QCOMPARE(Box("maxMessages")->text(), QString("250000"));
        Press("ok");
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        PlatformSettingsBackends backends("test");
        QCOMPARE(Stored(backends)->maxMessages, 250000);
        // A user still types no more than five characters.
        Box("port")->clear();
        QTest::keyClicks(Box("port"), "1234567");
        QCOMPARE(Box("port")->text(), QString("12345"));
    }

    // The monitor listens and relays on the defaults, and says which stored ports it passed
    // over until the settings are saved again.
    void storedPortsOutsideTheUdpRangeGiveWayToTheDefaults() {
        // 70000 lies above the range and 0 below it, so both ends are covered. Each bad value gets
        // its own sentence, joined by a middle dot.
        WriteSettingsFile(SettingsFile({{"Port", 70000}, {"RelayPort", 0}}, {}));
        ReopenDialog();
        QCOMPARE(dialog->Settings().port, 514);
        QCOMPARE(Box("port")->text(), QString("514"));
        QCOMPARE(Box("relayPort")->text(), QString("514"));
        QCOMPARE(dialog->FileProblemText(),
                 QString("Syslog port (Port) 70000 in the settings file is not a port number "
                         "(1-65535); 514 is used \u00b7 Port (RelayPort) 0 in the settings file "
                         "is not a port number (1-65535); 514 is used"));
        Press("ok");
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        // The boxes held the defaults, so OK wrote 514 for both ports. With the bad values gone
        // from the file, the complaint has to go too.
        QVERIFY(dialog->FileProblemText().isEmpty());
        PlatformSettingsBackends backends("test");
        QCOMPARE(Stored(backends)->port, 514);
        QCOMPARE(Stored(backends)->relayPort, 514);
    }

    // Column names and types must match the QFETCH lines of the test below, and rows give their
    // values in the order of the columns. The full sentences are expected here, since the two
    // ports are told apart only by their labels.
    void portsOutsideTheUdpRangeAreRefusedAtTheirField_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("relaying");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal");
        const QString syslog("Syslog port must be a number from 1 to 65535.");
        const QString relay("Port must be a number from 1 to 65535.");
        QTest::newRow("syslog port 70000") << "port" << false << "70000" << syslog;
        QTest::newRow("syslog port emptied") << "port" << false << "" << syslog;
        QTest::newRow("relay port 99999") << "relayPort" << true << "99999" << relay;
        QTest::newRow("relay port 0") << "relayPort" << true << "0" << relay;
        // Saved for the day the relay is switched on, so refused as well.
        QTest::newRow("relay port 99999, relaying off") << "relayPort" << false << "99999" << relay;
    }

    void portsOutsideTheUdpRangeAreRefusedAtTheirField() {
        QFETCH(QString, field);
        QFETCH(bool, relaying);
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        // The telltale of this test: a valid change made together with the bad port. It must be
        // dropped with it, so the checks at the end expect the default 1000, not 50.
        Box("maxMessages")->setText("50");
        // Relaying is switched on while the fields are filled and then set as the row asks. The
        // address is a good one, so with relaying on the port is the only thing left to refuse.
        Find<QCheckBox>("relay")->setChecked(true);
        Box("relayIP")->setText("127.0.0.1");
        Box(field.toLatin1().constData())->setText(typed);
        Find<QCheckBox>("relay")->setChecked(relaying);
        Press("ok");

        QMessageBox* box = Warning();
        QVERIFY(box != nullptr);
        QVERIFY(box->isVisible());
        QCOMPARE(box->text(), refusal);
        QVERIFY(dialog->isVisible());
        QWidget* refused = Box(field.toLatin1().constData());
        // In the row with relaying off the box was disabled when OK was pressed. It has to be
        // enabled by the refusal, or the user could neither get the focus there nor correct the
        // value.
        QVERIFY(refused->isEnabled());
        QCOMPARE(dialog->focusWidget(), refused);
        QCOMPARE(dialog->Settings().maxMessages, 1000);
        PlatformSettingsBackends backends("test");
        QCOMPARE(Stored(backends)->maxMessages, 1000);
    }

    void aShortRelayAddressIsRefused() {
        Find<QCheckBox>("relay")->click();
        QTest::keyClicks(Box("relayIP"), "192.168.1");
        Press("ok");
        auto* box = dialog->findChild<QMessageBox*>();
        QVERIFY(box != nullptr);
        QVERIFY(box->text().contains("four numbers"));
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->focusWidget(), Box("relayIP"));
        // The tick is on in the dialog, but a refused OK must not carry it into the settings.
        QCOMPARE(dialog->Settings().relay, 0);
        box->accept();
        // The typing goes on where it stopped, so the refusal has to leave the text and the cursor
        // as they were: "192.168.1" and ".7" make 192.168.1.7.
        QTest::keyClicks(Box("relayIP"), ".7");
        Press("ok");
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QCOMPARE(dialog->Settings().relayIP, std::string("192.168.1.7"));
    }

    // Nothing is relayed, so the address is not looked at: what was left in the disabled box,
    // or a host name the settings file holds, does not stand in the way of other changes.
    void theRelayAddressIsLookedAtOnlyWhileRelaying() {
        // Ticked just long enough to type, as a disabled box takes no keys. The half address then
        // stays behind in the box, and it is stored as it is.
        Find<QCheckBox>("relay")->click();
        QTest::keyClicks(Box("relayIP"), "192.168");
        Find<QCheckBox>("relay")->click();
        Box("port")->setText("1514");
        Press("ok");
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QVERIFY(Warning() == nullptr);
        QCOMPARE(dialog->Settings().port, 1514);
        QCOMPARE(dialog->Settings().relayIP, std::string("192.168"));

        // This replaces the file saved above, so the second half starts from the default port
        // again. A host name could not pass as four numbers, yet it must come through OK
        // unchanged.
        WriteSettingsFile(SettingsFile({{"Relay", 0}}, {{"RelayIP", "relay.example.lan"}}));
        ReopenDialog();
        Box("port")->setText("2514");
        Press("ok");
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QCOMPARE(dialog->Settings().port, 2514);
        QCOMPARE(dialog->Settings().relayIP, std::string("relay.example.lan"));
    }

    // Reported like a save that fails; the switch shows off again, as the system has it.
    void aLaunchEntryThatCannotBeWrittenIsReported() {
        // mkpath() makes a folder of the entry's own name, not only the folders above it.
        QVERIFY(QDir().mkpath(AutostartEntry()));  // even root cannot write over a folder
        Box("port")->setText("1514");
        Find<QCheckBox>("launchOnStartup")->click();
        Press("ok");
        // A failed launch entry does not hold up the rest: the dialog closes as accepted and the
        // port is saved, with the warning shown besides.
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QMessageBox* box = Warning();
        QVERIFY(box != nullptr);
        QCOMPARE(box->text(), "\"Launch at log-in\" could not be switched on: " + AutostartEntry() +
                                  " could not be written (" + SystemReason(EINVAL) + ").");
        PlatformSettingsBackends backends("test");
        QCOMPARE(Stored(backends)->port, 1514);
        box->accept();
        // The failed switch must not be remembered as on. Opening the dialog again shows the state
        // of the system, where no entry was written.
        OpenDialog();
        QVERIFY(!Find<QCheckBox>("launchOnStartup")->isChecked());
    }

    void aSaveThatFailsIsReportedAndTheFileKept() {
        // A file size limit stands in for a full disk.
        const QByteArray original = SettingsFile({{"Port", 600}}, {});
        WriteSettingsFile(original);
        ReopenDialog();
        Box("port")->setText("1514");
        {
            // The limit is the old file's length, so the old content would fit but the longer new
            // one does not. The inner block lifts the limit before the checks go on.
            FileSizeLimit full(original.size());
            Press("ok");
        }
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QCOMPARE(dialog->Settings().port, 1514);  // for this run
        auto* box = dialog->findChild<QMessageBox*>();
        QVERIFY(box != nullptr);
        QVERIFY(box->text().contains("could not be saved"));
        QVERIFY(box->text().contains(QString::fromStdString(SystemErrorText(EFBIG))));
        // Byte for byte the same, so a save must not cut or overwrite the old file before the new
        // one is known to be complete.
        QCOMPARE(SettingsFileBytes(), original);
    }

    // As when the user clears the configuration folder while the monitor runs.
    void aSettingsFileRemovedWhileTheDialogIsOpenIsWrittenAnew() {
        QVERIFY(QFile::remove(SettingsPath()));  // written when the dialog first opened
        Box("port")->setText("1514");
        Press("ok");
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QVERIFY(Warning() == nullptr);
        PlatformSettingsBackends backends("test");
        QCOMPARE(Stored(backends)->port, 1514);
    }

    void anUnreadableFileIsReplacedOnlyWhenTheUserAgrees() {
        // Begins with two bytes that are not valid UTF-8, so the file has to be carried around as
        // bytes for the copy to match later.
        const QByteArray garbage("\xff\xfe not a registry file");
        WriteSettingsFile(garbage);
        ReopenDialog();
        QVERIFY(dialog->FileProblemText().contains("not a registry file"));
        Box("port")->setText("1514");
        Press("ok");
        // Looked up by its object name, which tells this question apart from a warning that may
        // also be a child of the dialog.
        auto* question = dialog->findChild<QMessageBox*>("replaceSettingsFile");
        QVERIFY(question != nullptr);
        QVERIFY(question->text().contains(SettingsPath() + ".bad"));
        QCOMPARE(SettingsFileBytes(), garbage);  // nothing written while the question stands
        ControlByName<QPushButton>(*question, "replace")->click();
        // OK alone did not finish the dialog; the answer to the question does. Then the old bytes
        // are in the ".bad" file, the new settings are in place, and nothing is left to complain
        // about.
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QFile kept(SettingsPath() + ".bad");
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), garbage);
        PlatformSettingsBackends backends("test");
        QCOMPARE(Stored(backends)->port, 1514);
        QVERIFY(dialog->FileProblemText().isEmpty());
    }

    void aSettingsPathThatIsNotAFileIsRefusedWithoutBlocking() {
        // mkfifo() fails if the name is taken, so the file has to go first.
        QVERIFY(QFile::remove(SettingsPath()));  // written when the dialog first opened
        // Opening a FIFO to read normally waits for a writer, and here there is none. The kind of
        // the path therefore has to be found out before it is opened.
        QVERIFY(mkfifo(SettingsPath().toLocal8Bit().constData(), 0600) == 0);
        ReopenDialog();  // would block for good reading the FIFO
        QVERIFY(dialog->FileProblemText().contains("not a regular file"));
        Press("ok");
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        auto* box = dialog->findChild<QMessageBox*>();
        QVERIFY(box != nullptr);
        QVERIFY(box->text().contains("not a regular file"));
        // The FIFO is still there after OK: the save was refused, not carried out by putting a
        // file in its place.
        QCOMPARE(KindOfPath(SettingsPath().toStdString()), PathKind::NotARegularFile);
    }

    // The defaults hold, and the user learns which file and why, before and when saving.
    void aFileThatCannotBeReadIsNamedWithItsReason_data() {
        QTest::addColumn<bool>("unreadable");
        QTest::addColumn<QString>("reason");
        // 100 << 20 is 104857600 bytes, the 100 MB of the row's name. truncate() extends the file
        // with a hole, so on common file systems the test needs hardly any disk space.
        QTest::newRow("grown to 100 MB") << false << QString("too large for a settings file");
        QTest::newRow("unreadable to its user") << true << SystemReason(EACCES);
    }

    void aFileThatCannotBeReadIsNamedWithItsReason() {
        QFETCH(bool, unreadable);
        QFETCH(QString, reason);
        WriteSettingsFile(SettingsFile({{"Port", 600}}, {}));
        const QByteArray path = SettingsPath().toLocal8Bit();
        if (unreadable) {
            QVERIFY(chmod(path.constData(), 0) == 0);
            // Root can read a file whatever its mode, and then there is no failure to look at. The
            // skip concerns this row alone.
            if (access(path.constData(), R_OK) == 0) QSKIP("this user may read any file");
        } else {
            QVERIFY(truncate(path.constData(), 100 << 20) == 0);
        }
        ReopenDialog();
        // The file says 600, but it could not be read, so the default shows.
        QCOMPARE(Box("port")->text(), QString("514"));
        QVERIFY(dialog->FileProblemText().contains(SettingsPath()));
        QVERIFY2(dialog->FileProblemText().contains(reason), qPrintable(dialog->FileProblemText()));
        Press("ok");
        // The question is left unanswered, since its text is all that matters here; cleanup()
        // destroys it along with the dialog.
        auto* question = dialog->findChild<QMessageBox*>("replaceSettingsFile");
        QVERIFY(question != nullptr);
        QVERIFY(question->text().contains(reason));
    }

    // A replace can fail in turn. The user hears the system's reason for what failed, not the
    // file's problem again, and the entries hold for this run as after any save that fails.
    void aReplaceThatFailsIsReportedWithItsReason_data() {
        QTest::addColumn<bool>("fullDisk");
        QTest::addColumn<QString>("reason");
        // EISDIR is what the system reports when a file is to be renamed onto a folder.
        QTest::newRow("a folder where the old file is to be kept") << false << SystemReason(EISDIR);
        QTest::newRow("a full disk") << true << SystemReason(EFBIG);
    }

    void aReplaceThatFailsIsReportedWithItsReason() {
        QFETCH(bool, fullDisk);
        QFETCH(QString, reason);
        const QByteArray garbage("not a registry file");
        WriteSettingsFile(garbage);
        // Creating "kept" inside makes ".bad" a folder, and one that is not empty, so the old file
        // cannot take that name.
        if (!fullDisk) QVERIFY(QDir().mkpath(SettingsPath() + ".bad/kept"));
        ReopenDialog();
        Box("port")->setText("1514");
        Press("ok");
        auto* question = dialog->findChild<QMessageBox*>("replaceSettingsFile");
        QVERIFY(question != nullptr);
        {
            // A file size limit stands in for a full disk.
            std::optional<FileSizeLimit> full;
            if (fullDisk) full.emplace(garbage.size());
            ControlByName<QPushButton>(*question, "replace")->click();
        }
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QCOMPARE(dialog->Settings().port, 1514);
        QMessageBox* box = Warning();
        QVERIFY(box != nullptr);
        QVERIFY(box->text().contains(SettingsPath()));
        QVERIFY2(box->text().contains(reason), qPrintable(box->text()));
        // The two rows fail at different steps. On a full disk the old file has already been moved
        // aside when writing fails, so the settings path is empty; with the folder in the way the
        // move itself fails, and the old file stays where it was.
        if (fullDisk) {
            // Kept aside; nothing half-written took its place.
            QFile kept(SettingsPath() + ".bad");
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QCOMPARE(kept.readAll(), garbage);
            QVERIFY(!QFile::exists(SettingsPath()));
        } else {
            QCOMPARE(SettingsFileBytes(), garbage);
        }
    }

    void theForwardingFieldsFollowTheTickAndTheTransport() {
        const QList<QWidget*> common =
            Labelled({Box("forwardHost"), Box("forwardPort"), Find<QComboBox>("forwardTransport"),
                      Find<QComboBox>("forwardFormat")});
        const QList<QWidget*> files =
            Labelled({Box("forwardCaFile"), Box("forwardCertFile"), Box("forwardKeyFile"),
                      Find<QWidget>("forwardCaFileChoose"), Find<QWidget>("forwardCertFileChoose"),
                      Find<QWidget>("forwardKeyFileChoose")});
        // Four controls with a label each make 8. The files come to 9: three boxes, their three
        // labels, and three choose buttons that have no label of their own.
        QCOMPARE(common.size(), 8);
        QCOMPARE(files.size(), 9);
        const QList<QWidget*> all = common + files;

        QVERIFY(NoneEnabled(all));
        Choose("forwardTransport", "tls");  // not while forwarding is off
        QVERIFY(NoneEnabled(all));
        Find<QCheckBox>("forward")->click();
        QVERIFY(AllEnabled(all));
        // The files belong to TLS, so another transport disables them while the common fields stay
        // usable.
        Choose("forwardTransport", "tcp");
        QVERIFY(AllEnabled(common));
        QVERIFY(NoneEnabled(files));
        Choose("forwardTransport", "tls");
        // TLS is chosen again first, so that the file fields are enabled at the moment the tick
        // goes. They have to follow it as well.
        Find<QCheckBox>("forward")->click();
        QVERIFY(NoneEnabled(all));
        // The tick must not disable itself along with its fields, or forwarding could not be
        // switched on again.
        QVERIFY(Find<QCheckBox>("forward")->isEnabled());
    }

    void thePortFollowsTheTransportWhileItHoldsTheUsualOne() {
        QCOMPARE(Box("forwardPort")->text(), QString("514"));
        Choose("forwardTransport", "tls");
        QCOMPARE(Box("forwardPort")->text(), QString("6514"));
        Choose("forwardTransport", "tcp");
        QCOMPARE(Box("forwardPort")->text(), QString("514"));
        // 1514 is not the usual port of a transport, so it counts as the user's own choice and
        // stays when the transport changes.
        Box("forwardPort")->setText("1514");
        Choose("forwardTransport", "tls");
        QCOMPARE(Box("forwardPort")->text(), QString("1514"));

        // A stored 0 is the stored transport's usual port.
        WriteSettingsFile(SettingsFile({{"ForwardPort", 0}}, {{"ForwardTransport", "tls"}}));
        ReopenDialog();
        QCOMPARE(Find<QComboBox>("forwardTransport")->currentData().toString(), QString("tls"));
        QCOMPARE(Box("forwardPort")->text(), QString("6514"));
        // A port filled in for a stored 0 still counts as the usual one: 6514 gives way to 514
        // when the transport changes.
        Choose("forwardTransport", "udp");
        QCOMPARE(Box("forwardPort")->text(), QString("514"));
    }

    // Each row has one thing wrong, so it is clear which check refuses it. "field" is where the
    // focus must land and "named" what the message must contain: the setting, the value typed, or
    // the path of the file.
    void forwardingValuesThatCannotServeAreRefusedAtTheirField_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("transport");
        QTest::addColumn<QString>("ca");
        QTest::addColumn<QString>("cert");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("named");  // in the box's text

        const QString client = made.Certificate("client");
        const QString key = made.Key("client");
        QTest::newRow("empty server") << ""
                                      << "514"
                                      << "udp"
                                      << ""
                                      << ""
                                      << ""
                                      << "forwardHost"
                                      << "Server (ForwardHost)";
        QTest::newRow("port beyond 65535") << "127.0.0.1"
                                           << "70000"
                                           << "tcp"
                                           << ""
                                           << ""
                                           << ""
                                           << "forwardPort"
                                           << "\"70000\"";
        QTest::newRow("port not digits") << "127.0.0.1"
                                         << "abc"
                                         << "udp"
                                         << ""
                                         << ""
                                         << ""
                                         << "forwardPort"
                                         << "\"abc\"";
        QTest::newRow("missing CA file") << "127.0.0.1"
                                         << "6514"
                                         << "tls" << pemFolder.path() + "/absent.pem"
                                         << ""
                                         << ""
                                         << "forwardCaFile" << pemFolder.path() + "/absent.pem";
        QTest::newRow("CA file not PEM") << "127.0.0.1"
                                         << "6514"
                                         << "tls" << pemFolder.path() + "/not-pem.pem"
                                         << ""
                                         << ""
                                         << "forwardCaFile" << pemFolder.path() + "/not-pem.pem";
        // The empty box is the one at fault: a key was given, so the focus goes to the missing
        // certificate and not to the key.
        QTest::newRow("key without certificate") << "127.0.0.1"
                                                 << "6514"
                                                 << "tls"
                                                 << ""
                                                 << "" << key << "forwardCertFile"
                                                 << "Client certificate (ForwardCertFile)";
        // Both files are good PEM by themselves but come from different pairs, so this is noticed
        // only by comparing the certificate with the key.
        QTest::newRow("another certificate's key")
            << "127.0.0.1"
            << "6514"
            << "tls"
            << "" << client << made.Key("server-ca") << "forwardKeyFile" << made.Key("server-ca");
    }

    void forwardingValuesThatCannotServeAreRefusedAtTheirField() {
        QFETCH(QString, host);
        QFETCH(QString, port);
        QFETCH(QString, transport);
        QFETCH(QString, ca);
        QFETCH(QString, cert);
        QFETCH(QString, key);
        QFETCH(QString, field);
        QFETCH(QString, named);
        // Typed for ExpectRefusedAt(), which checks that this port was not taken.
        Box("port")->setText("1514");
        Find<QCheckBox>("forward")->click();
        Box("forwardHost")->setText(host);
        // The transport is chosen before the port is typed, because choosing one may rewrite a
        // port box that holds the usual port. The other way round, the row's text might not
        // survive.
        Choose("forwardTransport", transport.toLatin1().constData());
        Box("forwardPort")->setText(port);
        Box("forwardCaFile")->setText(ca);
        Box("forwardCertFile")->setText(cert);
        Box("forwardKeyFile")->setText(key);
        Press("ok");

        ExpectRefusedAt(field, named);
        QCOMPARE(dialog->Settings().forward, 0);
        PlatformSettingsBackends backends("test");
        QCOMPARE(Stored(backends)->forward, 0);
    }

    // Off, forwarding is not looked at; its port box keeps the old rule of the number boxes.
    void forwardingOffRefusesNothing() {
        Box("forwardHost")->setText("not a host!");
        Box("forwardPort")->setText("abc");
        Press("ok");
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QVERIFY(Warning() == nullptr);
        // "abc" leaves the old value in place, and that is 0, not the 514 seen in the box: 0
        // stands for the usual port of the transport, and the box shows that port instead.
        QCOMPARE(dialog->Settings().forwardPort, 0);
        QCOMPARE(dialog->Settings().forwardHost, std::string("not a host!"));
    }

    void aGoodTlsEntryIsSavedForTheNextRun() {
        Find<QCheckBox>("forward")->click();
        Box("forwardHost")->setText("logs.example.org");
        Choose("forwardTransport", "tls");
        // Again after the transport, and not a usual port, so what is stored must be this number
        // itself rather than 0.
        Box("forwardPort")->setText("16514");
        Choose("forwardFormat", "rfc3164");
        Box("forwardCaFile")->setText(made.Certificate("server-ca"));
        Box("forwardCertFile")->setText(made.Certificate("client"));
        Box("forwardKeyFile")->setText(made.Key("client"));
        Press("ok");
        QCOMPARE(dialog->result(), int(QDialog::Accepted));

        PlatformSettingsBackends backends("test");
        const std::unique_ptr<SettingsStore> stored = Stored(backends);
        QCOMPARE(stored->forward, 1);
        QCOMPARE(stored->forwardHost, std::string("logs.example.org"));
        QCOMPARE(stored->forwardPort, 16514);
        QCOMPARE(stored->forwardTransport, std::string("tls"));
        QCOMPARE(stored->forwardFormat, std::string("rfc3164"));
        QCOMPARE(stored->forwardCaFile, made.Certificate("server-ca").toStdString());
        QCOMPARE(stored->forwardCertFile, made.Certificate("client").toStdString());
        QCOMPARE(stored->forwardKeyFile, made.Key("client").toStdString());

        ReopenDialog();
        QVERIFY(Find<QCheckBox>("forward")->isChecked());
        QCOMPARE(Box("forwardPort")->text(), QString("16514"));
        QCOMPARE(Find<QComboBox>("forwardTransport")->currentData().toString(), QString("tls"));
        QCOMPARE(Find<QComboBox>("forwardFormat")->currentData().toString(), QString("rfc3164"));
        QCOMPARE(Box("forwardKeyFile")->text(), made.Key("client"));
        // A dialog opened with forwarding and TLS stored has to enable the file fields by itself,
        // without a click to set it off.
        QVERIFY(Box("forwardKeyFile")->isEnabled());
    }

    void theServerIsAtLeastAsWideAsItsPort() {
        // Widths mean something only once the layout has run, which init() sees to by waiting for
        // the window. On failure both numbers are printed.
        QVERIFY2(Box("forwardHost")->width() >= Box("forwardPort")->width(),
                 qPrintable(QString("%1 < %2")
                                .arg(Box("forwardHost")->width())
                                .arg(Box("forwardPort")->width())));
    }

    // The history's part: on by default for 30 days and 2 GB, its boxes follow the tick, and
    // what OK takes is what the next run reads.
    void theHistoryPartShowsItsDefaultsAndSavesForTheNextRun() {
        auto* keep = Find<QCheckBox>("history");
        QVERIFY(keep->isChecked());
        QCOMPARE(Box("historyDays")->text(), QString("30"));
        QCOMPARE(Box("historyMB")->text(), QString("2048"));
        const QList<QWidget*> fields = Labelled({Box("historyDays"), Box("historyMB")});
        QCOMPARE(fields.size(), 4);
        QVERIFY(AllEnabled(fields));
        keep->click();
        QVERIFY(NoneEnabled(fields));

        // The boxes are disabled by now, but setText() still fills them. The limits are to be
        // stored even while the history is off, ready for when it is switched on.
        Box("historyDays")->setText("7");
        Box("historyMB")->setText("1048576");  // the most: seven digits fit
        QCOMPARE(Box("historyMB")->text(), QString("1048576"));
        Press("ok");
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        PlatformSettingsBackends backends("test");
        const std::unique_ptr<SettingsStore> stored = Stored(backends);
        QCOMPARE(stored->history, 0);
        QCOMPARE(stored->historyDays, 7);
        QCOMPARE(stored->historyMB, 1048576u);
        // "keep" belongs to the dialog that goes away here, so the tick is looked up anew.
        ReopenDialog();
        QVERIFY(!Find<QCheckBox>("history")->isChecked());
        QCOMPARE(Box("historyDays")->text(), QString("7"));
    }

    void aRetentionTheHistoryCannotKeepIsRefusedAtItsField() {
        const struct {
            const char* box;
            const char* text;
            const char* said;
        } cases[] = {{"historyDays", "0", "Keep days must be a number from 1 to 36500."},
                     {"historyMB", "0", "At most megabytes must be a number from 1 to 1048576."}};
        for (const auto& c : cases) {
            Box(c.box)->setText(c.text);
            Press("ok");
            QVERIFY(dialog->isVisible());
            QMessageBox* box = Warning();
            QVERIFY(box);
            QCOMPARE(box->text(), QString(c.said));
            QCOMPARE(dialog->focusWidget(), Box(c.box));
            box->close();
            // A closed box may still be waiting for its deletion, which normally happens in the
            // event loop. Carrying it out here keeps Warning() from finding the first case's box
            // in the second round.
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            // Puts a valid value in, so the next round is refused for its own box and not for this
            // one again.
            Box(c.box)->setText("10");
        }
        PlatformSettingsBackends backends("test");
        // OK was refused in both rounds, so neither the 0 nor the 10 typed for the days may have
        // reached the file.
        QCOMPARE(Stored(backends)->historyDays, 30);
    }

    // The listeners' part: TCP on the syslog port and TLS on its own, waiting for its files;
    // what OK takes is what the next run reads.
    void theStreamsPartShowsItsDefaultsAndSavesForTheNextRun() {
        QCOMPARE(Box("tcpPort")->text(), QString("514"));
        QCOMPARE(Box("tlsPort")->text(), QString("6514"));
        QCOMPARE(Box("maxConnections")->text(), QString("256"));
        const QList<QWidget*> fields =
            Labelled({Box("tcpPort"), Box("tlsPort"), Box("maxConnections"), Box("tlsCertFile"),
                      Box("tlsKeyFile"), Box("tlsCaFile"), Find<QWidget>("tlsCertFileChoose"),
                      Find<QWidget>("tlsKeyFileChoose"), Find<QWidget>("tlsCaFileChoose")});
        // Six text boxes with a label each make 12, and the three choose buttons bring it to 15.
        QCOMPARE(fields.size(), 15);
        QVERIFY(AllEnabled(fields));

        // 0 is a valid entry here and means the listener is off, unlike in the syslog port box,
        // where 0 is refused.
        Box("tcpPort")->setText("0");
        Box("tlsPort")->setText("514");  // free once TCP is off
        Box("tlsCertFile")->setText(made.Certificate("client"));
        Box("tlsKeyFile")->setText(made.Key("client"));
        Box("tlsCaFile")->setText(made.Certificate("server-ca"));
        // The highest number allowed, so the upper end of the range is shown to be accepted and
        // stored.
        Box("maxConnections")->setText("4096");
        Press("ok");
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        PlatformSettingsBackends backends("test");
        const std::unique_ptr<SettingsStore> stored = Stored(backends);
        QCOMPARE(stored->tcpPort, 0);
        QCOMPARE(stored->tlsPort, 514);
        QCOMPARE(stored->tlsCertFile, made.Certificate("client").toStdString());
        QCOMPARE(stored->tlsKeyFile, made.Key("client").toStdString());
        QCOMPARE(stored->tlsCaFile, made.Certificate("server-ca").toStdString());
        QCOMPARE(stored->maxConnections, 4096);
        ReopenDialog();
        QCOMPARE(Box("tcpPort")->text(), QString("0"));
        QCOMPARE(Box("tlsPort")->text(), QString("514"));
        QCOMPARE(Box("tlsCaFile")->text(), made.Certificate("server-ca"));
        QCOMPARE(Box("maxConnections")->text(), QString("4096"));
    }

    void listenerValuesThatCannotServeAreRefusedAtTheirField_data() {
        QTest::addColumn<QString>("tcp");
        QTest::addColumn<QString>("tls");
        QTest::addColumn<QString>("cert");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("ca");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("named");  // in the box's text

        const QString cert = made.Certificate("client");
        const QString key = made.Key("client");
        const QString notPem = pemFolder.path() + "/not-pem.pem";
        const QString absent = pemFolder.path() + "/absent.pem";
        QTest::newRow("TCP port beyond 65535") << "70000"
                                               << "6514"
                                               << ""
                                               << ""
                                               << ""
                                               << "tcpPort"
                                               << "TCP port (TcpPort) \"70000\"";
        QTest::newRow("TLS port not digits") << "514"
                                             << "x1"
                                             << ""
                                             << ""
                                             << ""
                                             << "tlsPort"
                                             << "TLS port (TlsPort) \"x1\"";
        // Certificate and key are good in this row, so the clash of the two ports is all that can
        // be refused. The TLS port gets the blame, not the TCP port.
        QTest::newRow("TLS on the TCP port") << "1514"
                                             << "1514" << cert << key << ""
                                             << "tlsPort"
                                             << "is the TCP port too";
        // Leaving both files empty is accepted, as other tests press OK with the default TLS port
        // and no files. Half a pair is not, and the focus goes to the empty half.
        QTest::newRow("certificate without key") << "514"
                                                 << "6514" << cert << ""
                                                 << ""
                                                 << "tlsKeyFile"
                                                 << "Server key (TlsKeyFile)";
        QTest::newRow("certificate file not PEM") << "514"
                                                  << "6514" << notPem << key << ""
                                                  << "tlsCertFile" << notPem;
        QTest::newRow("another certificate's key") << "514"
                                                   << "6514" << cert << made.Key("server-ca") << ""
                                                   << "tlsKeyFile" << made.Key("server-ca");
        // The CA file may be left empty, as the rows above do. Once a path is given, the file has
        // to exist and hold certificates.
        QTest::newRow("missing CA file")
            << "514"
            << "6514" << cert << key << absent << "tlsCaFile" << absent;
        QTest::newRow("CA file not PEM") << "514"
                                         << "6514" << cert << key << notPem << "tlsCaFile"
                                         << "Client CA certificates (TlsCaFile)";
    }

    void listenerValuesThatCannotServeAreRefusedAtTheirField() {
        QFETCH(QString, tcp);
        QFETCH(QString, tls);
        QFETCH(QString, cert);
        QFETCH(QString, key);
        QFETCH(QString, ca);
        QFETCH(QString, field);
        QFETCH(QString, named);
        // The telltale for ExpectRefusedAt(). In the row where TCP and TLS share 1514 this is the
        // same number as well, but the syslog port is UDP, so the message expected there speaks of
        // the TCP port.
        Box("port")->setText("1514");
        Box("tcpPort")->setText(tcp);
        Box("tlsPort")->setText(tls);
        Box("tlsCertFile")->setText(cert);
        Box("tlsKeyFile")->setText(key);
        Box("tlsCaFile")->setText(ca);
        Press("ok");

        ExpectRefusedAt(field, named);
        QCOMPARE(dialog->Settings().tcpPort, 514);
    }

    // Off, TLS holds its files to nothing, as forwarding over UDP does; they are kept for
    // the day it is switched on.
    void tlsOffRefusesNoFile() {
        Box("tlsPort")->setText("0");
        // The same file is refused while TLS has a port, as a row above shows, so it is the 0 that
        // makes the difference here.
        Box("tlsCertFile")->setText(pemFolder.path() + "/not-pem.pem");
        Press("ok");
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QVERIFY(Warning() == nullptr);
        QCOMPARE(dialog->Settings().tlsPort, 0);
        QCOMPARE(dialog->Settings().tlsCertFile, (pemFolder.path() + "/not-pem.pem").toStdString());
    }

    void connectionsTheListenersCannotHoldAreRefusedAtTheirField() {
        // Unlike the two listener ports, this number has no meaning for 0, so it is below the
        // range of 1 to 4096 and the stored 256 has to stay.
        Box("maxConnections")->setText("0");
        Press("ok");
        QVERIFY(dialog->isVisible());
        QMessageBox* box = Warning();
        QVERIFY(box);
        QCOMPARE(box->text(), QString("At most connections must be a number from 1 to 4096."));
        QCOMPARE(dialog->focusWidget(), Box("maxConnections"));
        PlatformSettingsBackends backends("test");
        QCOMPARE(Stored(backends)->maxConnections, 256);
    }

    void theLaunchBoxNamesLogIn() {
        // The warning about a launch entry that cannot be written quotes the same words, so a
        // change of this text has to be made in both places.
        QCOMPARE(Find<QCheckBox>("launchOnStartup")->text(), QString("Launch at log-in"));
    }

    // Find(), Press() and Choose() reach the controls by name. A control added to the dialog
    // without a name makes this test fail.
    void everyControlHasAName() { QCOMPARE(UnnamedControls(*dialog), QStringList()); }
};

// Supplies main() with the application object that widgets need. The class with Q_OBJECT is
// defined in this .cpp, so the code moc generates for it has to be included below, after the
// class.
QTEST_MAIN(SetupDialogTest)
#include "SetupDialogTest.moc"
