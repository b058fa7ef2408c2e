/*
 * Drives the recording dialog CRecDlg by clicks and keystrokes on its named controls and checks
 * what Result() hands back, which controls are enabled and what a refusal leaves behind. Before a
 * test runs, a new dialog is built, given its language table and a file chooser, and opened, in
 * that order; afterwards it is destroyed, so no typed figure or confirmed result passes from one
 * test to the next. The helpers look controls up in that current dialog. One test instead runs the
 * real file chooser, steering it from a timer.
 */
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

#include "ControlByName.h"
#include "UnnamedControls.h"
#include "core/text/LanguageTable.h"
#include "gui/dialogs/CRecDlg.h"

class RecordDialogTest : public QObject {
    Q_OBJECT

    const LanguageTable table = LanguageTable::FromEnglishFile();
    // Set only between init() and cleanup(); Find() dereferences it without a check, and pointers
    // to its controls end with it.
    std::unique_ptr<CRecDlg> dialog;

    template <typename Widget>
    Widget* Find(const char* name) const {
        return ControlByName<Widget>(*dialog, name);
    }
    QLineEdit* Box(const char* name) const { return Find<QLineEdit>(name); }

    // Types into a box and leaves it the way a user does, by moving the focus on.
    void TypeAndLeave(const char* name, const QString& text) const {
        // The box must be enabled to take the focus, so callers first choose recording and untick
        // "noLimit". Selecting the old text lets the new text replace it; an empty text types
        // nothing and leaves the box as it was.
        QLineEdit* box = Box(name);
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
        Find<QLineEdit>("fileName")->setFocus();
    }

    void OpenDialog() const {
        // open() returns at once, unlike exec(), so the test can go on to work the controls.
        // Moving the focus and typing need an active window, hence the wait.
        dialog->open();
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    }

  private slots:
    // QtTest calls this before each test and before each row of result_data().
    void init() {
        dialog = std::make_unique<CRecDlg>();
        dialog->SetLanguageTable(table);
        // An empty answer counts as a cancelled choice, so "browse" opens no real file dialog
        // here.
        dialog->SetFileChooser([](QWidget*) { return QString(); });
        OpenDialog();
    }

    void cleanup() { dialog.reset(); }

    void result_data() {
        QTest::addColumn<bool>("record");
        QTest::addColumn<bool>("noLimit");
        QTest::addColumn<bool>("saveDataOnly");
        QTest::addColumn<bool>("timeLimited");
        QTest::addColumn<int>("limitMinutes");
        // One day, 2 hours and 30 minutes make 1440 + 120 + 30 = 1590 minutes. The other two rows
        // type the same figures and still expect 0.
        QTest::newRow("recording with a limit") << true << false << false << true << 1590;
        QTest::newRow("recording without a limit") << true << true << false << false << 0;
        QTest::newRow("saving only") << false << false << true << false << 0;
    }

    void result() {
        QFETCH(bool, record);
        QFETCH(bool, noLimit);
        // The mode comes first: "noLimit" is disabled while only saving, and click() does nothing
        // on a disabled button.
        Find<QRadioButton>("startRecording")->click();
        Find<QCheckBox>("noLimit")->click();  // unticked: the figures count
        TypeAndLeave("days", "1");
        TypeAndLeave("hours", "2");
        TypeAndLeave("minutes", "30");
        // Ticking the box again, or changing the mode, comes after the typing, so the figures are
        // still there and must be left out of the result.
        if (noLimit) Find<QCheckBox>("noLimit")->click();
        if (!record) Find<QRadioButton>("saveDataOnly")->click();
        // The leading blank and the one inside must both come back unchanged.
        Box("fileName")->setText(" /tmp/router 1.log");
        Find<QPushButton>("ok")->click();

        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QCOMPARE(dialog->Result().fileName, std::string(" /tmp/router 1.log"));
        QTEST(dialog->Result().saveDataOnly, "saveDataOnly");
        QTEST(dialog->Result().timeLimited, "timeLimited");
        // QTEST reads the column as the type of its first argument, so the cast has to match the
        // int column.
        QTEST(int(dialog->Result().limitMinutes), "limitMinutes");
    }

    void leavingATimeBoxShowsTheFigureItCountsAs() {
        Find<QRadioButton>("startRecording")->click();
        Find<QCheckBox>("noLimit")->click();
        // Leading zeros go, a figure with a letter counts as 0 rather than 12, and an empty box
        // counts as 0. That leaves 7 days, or 10080 minutes.
        TypeAndLeave("days", "007");
        TypeAndLeave("hours", "12a");
        TypeAndLeave("minutes", "");
        QCOMPARE(Box("days")->text(), QString("7"));
        QCOMPARE(Box("hours")->text(), QString("0"));
        QCOMPARE(Box("minutes")->text(), QString("0"));
        Find<QPushButton>("ok")->click();
        QCOMPARE(dialog->Result().limitMinutes, 7 * 1440);
    }

    // The router store would take a limit of 0 for none, which the unticked box did not ask.
    void aLimitOfNoTimeIsRefused() {
        Find<QRadioButton>("startRecording")->click();
        Find<QCheckBox>("noLimit")->click();
        // Hours and minutes stay empty and count as 0, so the whole limit is 0.
        TypeAndLeave("days", "0");
        Box("fileName")->setText("/tmp/router.log");
        Find<QPushButton>("ok")->click();

        // The click has already returned while the message is showing, so the message does not
        // block; it is found as a child of the dialog.
        auto* box = dialog->findChild<QMessageBox*>();
        QVERIFY(box != nullptr);
        QVERIFY(box->isVisible());
        QCOMPARE(box->text(),
                 QString("Enter a time limit of at least one minute, or tick \"No limit\"."));
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->focusWidget(), Box("days"));
        QCOMPARE(dialog->Result().fileName, std::string());  // nothing confirmed
        box->accept();

        // Days still hold 0 and hours are empty, so this makes 0 + 0 + 1 = 1, the smallest limit
        // accepted.
        TypeAndLeave("minutes", "1");
        Find<QPushButton>("ok")->click();
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QVERIFY(dialog->Result().timeLimited);
        QCOMPARE(dialog->Result().limitMinutes, 1);
    }

    void aFigureConfirmedWithEnterCounts() {
        Find<QRadioButton>("startRecording")->click();
        Find<QCheckBox>("noLimit")->click();
        Box("minutes")->setFocus();
        QTest::keyClicks(Box("minutes"), "45");
        // The focus is still in the box when Enter confirms, so the figure must count without the
        // box having been left.
        QTest::keyClick(Box("minutes"), Qt::Key_Return);
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QCOMPARE(dialog->Result().limitMinutes, 45);
    }

    // Whether the three time boxes and their labels are all enabled (1), all disabled (0), or
    // mixed (-1).
    int FiguresEnabled() const {
        // QtTest runs only slots that return void, so this helper is not taken for a test although
        // it stands among them.
        int enabled = 0;
        int count = 0;
        for (QLabel* label : dialog->findChildren<QLabel*>()) {
            for (const char* name : {"days", "hours", "minutes"}) {
                if (label->buddy() != Box(name)) continue;
                // A label and its box add 2 to the count, so three pairs give 6. With just one
                // pair enabled, the sum is 2 and the answer -1.
                enabled += int(label->isEnabled()) + int(Box(name)->isEnabled());
                count += 2;
            }
        }
        if (count != 6) qFatal("time box without its label");
        return enabled == 6 ? 1 : enabled == 0 ? 0 : -1;
    }

    void theTimeControlsFollowTheModeAndTheNoLimitBox() {
        QGroupBox* group = Find<QGroupBox>("timeLimit");
        QCheckBox* noLimit = Find<QCheckBox>("noLimit");
        QVERIFY(!group->isEnabled() && !noLimit->isEnabled());
        QCOMPARE(FiguresEnabled(), 0);

        Find<QRadioButton>("startRecording")->click();
        QVERIFY(group->isEnabled() && noLimit->isEnabled());
        // The group is enabled now, but "noLimit" is still ticked and keeps the figures disabled
        // by itself.
        QCOMPARE(FiguresEnabled(), 0);
        noLimit->click();
        QCOMPARE(FiguresEnabled(), 1);
        noLimit->click();
        QCOMPARE(FiguresEnabled(), 0);

        // Unticked first, so that the mode alone is what disables the figures in the last check.
        noLimit->click();
        Find<QRadioButton>("saveDataOnly")->click();
        QVERIFY(!group->isEnabled() && !noLimit->isEnabled());
        QCOMPARE(FiguresEnabled(), 0);
    }

    void browsingFillsTheFileNameAndCancellingKeepsIt() {
        dialog->SetFileChooser([](QWidget*) { return QStringLiteral("/tmp/chosen.log"); });
        Find<QPushButton>("browse")->click();
        QCOMPARE(Box("fileName")->text(), QStringLiteral("/tmp/chosen.log"));
        dialog->SetFileChooser([](QWidget*) { return QString(); });
        Find<QPushButton>("browse")->click();
        QCOMPARE(Box("fileName")->text(), QStringLiteral("/tmp/chosen.log"));
    }

    void theAllFilesFilterListsNamesWithoutADot() {
        QTemporaryDir folder;
        for (const char* name : {"plain", "r.log"}) {
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        bool bothListed = false;
        // ChooseLogFile() does not return until its dialog closes, so the checks are queued
        // beforehand and run inside its event loop.
        QTimer::singleShot(0, [&] {
            auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!chooser) return;
            chooser->setDirectory(folder.path());
            chooser->selectNameFilter(chooser->nameFilters().last());
            auto* view = chooser->findChild<QListView*>("listView");
            // The folder is read in the background.
            bothListed = QTest::qWaitFor(
                [view] { return view->model()->rowCount(view->rootIndex()) == 2; }, 3000);
            // Closing the dialog lets ChooseLogFile() return, so it comes after the wait for both
            // names.
            chooser->reject();
        });
        CRecDlg::ChooseLogFile(nullptr);
        QVERIFY(bothListed);
    }

    void everyOpeningStartsFromTheDefaults() {
        Find<QRadioButton>("startRecording")->click();
        Find<QCheckBox>("noLimit")->click();
        TypeAndLeave("hours", "3");
        Box("fileName")->setText("/tmp/first.log");
        Find<QPushButton>("ok")->click();

        OpenDialog();
        QVERIFY(Find<QRadioButton>("saveDataOnly")->isChecked());
        QVERIFY(Find<QCheckBox>("noLimit")->isChecked());
        QVERIFY(!Find<QGroupBox>("timeLimit")->isEnabled());
        QVERIFY(Box("fileName")->text().isEmpty());
        QVERIFY(Box("hours")->text().isEmpty());
        // Cancelling keeps the last confirmed result, 3 * 60 = 180 minutes, not the defaults now
        // on show.
        Find<QPushButton>("cancel")->click();
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
        QCOMPARE(dialog->Result().fileName, std::string("/tmp/first.log"));
        QCOMPARE(dialog->Result().limitMinutes, 180);

        OpenDialog();
        Find<QRadioButton>("startRecording")->click();
        Find<QCheckBox>("noLimit")->click();
        Find<QPushButton>("ok")->click();
        // The old figures are gone: what is left is a limit of no time, which is refused.
        QVERIFY(dialog->findChild<QMessageBox*>() != nullptr);
        QCOMPARE(dialog->Result().limitMinutes, 180);
    }

    void everyControlHasAName() { QCOMPARE(UnnamedControls(*dialog), QStringList()); }
};

QTEST_MAIN(RecordDialogTest)
#include "RecordDialogTest.moc"
