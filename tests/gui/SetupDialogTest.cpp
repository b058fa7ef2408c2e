#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "ControlByName.h"
#include "UnnamedControls.h"
#include "dialogs/CSetupDlg.h"
#include "settings/PlatformSettingsBackends.h"
#include "settings/SettingsStore.h"
#include "text/LanguageTable.h"

class SetupDialogTest : public QObject {
    Q_OBJECT

    const LanguageTable table = LanguageTable::FromEnglishFile();
    std::unique_ptr<QTemporaryDir> home;
    std::unique_ptr<CSetupDlg> dialog;

    template <typename Widget>
    Widget* Find(const char* name) const {
        return ControlByName<Widget>(*dialog, name);
    }
    QLineEdit* Box(const char* name) const { return Find<QLineEdit>(name); }
    void Press(const char* button) const { Find<QPushButton>(button)->click(); }

    void OpenDialog() const {
        dialog->open();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    }

    // The settings as a later run of the monitor finds them.
    static std::unique_ptr<SettingsStore> Stored(PlatformSettingsBackends& backends) {
        auto store = std::make_unique<SettingsStore>(backends.Registry(), backends.LaunchEntry());
        store->Load();
        return store;
    }

    QString AutostartEntry() const { return home->path() + "/config/autostart/Syslog.desktop"; }

  private slots:
    // Every test gets configuration folders of its own, set before anything reads them.
    void init() {
        home = std::make_unique<QTemporaryDir>();
        QVERIFY(home->isValid());
        qputenv("XDG_CONFIG_HOME", (home->path() + "/config").toLocal8Bit());
        qputenv("HOME", (home->path() + "/home").toLocal8Bit());
        dialog = std::make_unique<CSetupDlg>(table);
        OpenDialog();
    }

    void cleanup() {
        dialog.reset();
        home.reset();
    }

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
        Box("port")->setText("5 140");
        Box("maxMessages")->setText("12x");
        Box("relayPort")->setText("");
        Press("ok");
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QCOMPARE(dialog->Settings().port, 5140);
        QCOMPARE(dialog->Settings().maxMessages, 1000);
        QCOMPARE(dialog->Settings().relayPort, 0);
    }

    void theRelayFieldsFollowTheRelayBox() {
        const auto relayFields = [this] {
            QList<QWidget*> fields{Box("relayIP"), Box("relayPort")};
            for (QLabel* label : dialog->findChildren<QLabel*>()) {
                if (fields.contains(label->buddy())) fields << label;
            }
            return fields;
        };
        QCOMPARE(relayFields().size(), 4);
        for (QWidget* field : relayFields()) QVERIFY(!field->isEnabled());
        QVERIFY(Box("trustedRelays")->isEnabled());

        Find<QCheckBox>("relay")->click();
        for (QWidget* field : relayFields()) QVERIFY(field->isEnabled());
        Find<QCheckBox>("relay")->click();
        for (QWidget* field : relayFields()) QVERIFY(!field->isEnabled());
    }

    void okSavesEverythingForTheNextRun() {
        Box("port")->setText("1514");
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

        dialog = std::make_unique<CSetupDlg>(table);
        QCOMPARE(dialog->Settings().port, 1514);
        OpenDialog();
        QVERIFY(Find<QCheckBox>("launchOnStartup")->isChecked());
        Find<QCheckBox>("launchOnStartup")->click();
        Press("ok");
        QVERIFY(!QFile::exists(AutostartEntry()));
    }

    void cancelChangesAndSavesNothing() {
        Box("port")->setText("1514");
        Find<QCheckBox>("launchOnStartup")->click();
        Press("cancel");
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
        QCOMPARE(dialog->Settings().port, 514);
        QVERIFY(!QFile::exists(AutostartEntry()));
        OpenDialog();
        QCOMPARE(Box("port")->text(), QString("514"));
        QVERIFY(!Find<QCheckBox>("launchOnStartup")->isChecked());
    }

    void aMalformedTrustedRelayIsNamedAndNothingIsSaved() {
        Box("port")->setText("1514");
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
        box->accept();

        Box("trustedRelays")->setText("10.0.0.1, 10.0.0.2");
        Press("ok");
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QCOMPARE(dialog->Settings().port, 1514);
        QCOMPARE(dialog->Settings().trustedRelays, std::string("10.0.0.1,10.0.0.2"));
    }

    void everyControlHasAName() { QCOMPARE(UnnamedControls(*dialog), QStringList()); }
};

QTEST_MAIN(SetupDialogTest)
#include "SetupDialogTest.moc"
