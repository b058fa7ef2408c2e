/*
 * Drives the log viewer as a user and a recorder would: entries are framed as bytes, written to
 * files in a shared temporary folder and loaded, and the rows, titles, notices and message boxes
 * that result are compared. Loads, filters and follows finish in the event loop, so the tests wait
 * for a signal or poll with the QTRY macros before they compare. What a tab shows is read back
 * through its list's model, top row first. Widgets are looked up by object name, so renaming one
 * such as followButton or loadFailedBox breaks the tests that use it.
 */
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "UnnamedControls.h"
#include "core/find/SubstringMatcher.h"
#include "core/text/LanguageTable.h"
#include "gui/pages/CLogPage.h"
#include "gui/viewer/CViewDlg.h"

namespace {

// Built on first use and kept until the program ends, so the table outlives every viewer that is
// given it.
const LanguageTable& English() {
    static const LanguageTable table = LanguageTable::FromEnglishFile();
    return table;
}

// A line framed like the recorder writes it.
QByteArray Line(int priority, const QByteArray& text, const QByteArray& time = "Jan  2 03:04:05",
                const QByteArray& host = "gw") {
    // Four fields, each opened by \x1e and closed by \x1f, then \r\n. With the default time and
    // host, Line(134, "m1") is 32 bytes long; some tests rely on such lengths and offsets.
    return "\x1e" + QByteArray::number(priority) + "\x1f\x1e" + time + "\x1f\x1e" + host +
           "\x1f\x1e" + text + "\x1f\r\n";
}

// Takes off just the \r\n, so all four fields stay closed and the line lacks nothing but its end.
QByteArray WithoutLineEnd(const QByteArray& line) {
    return line.chopped(2);
}

// Asks the model that the list itself displays, so filtered-out and waiting rows are missing here
// just as they are on screen. `tab` is a position among the tabs, in the order of the log
// categories.
QStringList Column(CViewDlg& viewer, int tab, int column) {
    const QAbstractItemModel& model = *viewer.Page(ViewerTabId(size_t(tab))).List().model();
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row) {
        texts << model.index(row, column).data().toString();
    }
    return texts;
}

// The three cells of one row in column order: time, host, message.
QStringList Row(CViewDlg& viewer, LogCategory tab, int row) {
    const QAbstractItemModel& model = *viewer.Page(tab).List().model();
    return {model.index(row, 0).data().toString(), model.index(row, 1).data().toString(),
            model.index(row, 2).data().toString()};
}

constexpr int kMessage = 2;
// The tab of all entries follows those of the categories, so its index equals their count.
constexpr int kAllTab = kLogCategoryCount;

// By default the rows that hold `piece` are shown; with `hideMatching` they are the ones left out.
RowFilter Filter(const char* piece, bool hideMatching = false) {
    return RowFilter(std::make_shared<SubstringMatcher>(piece), hideMatching);
}

// The temporary stream is closed at the end of the statement, so the bytes are in the file when
// this returns and a following viewer can find them.
void Append(const QString& path, const QByteArray& bytes) {
    std::ofstream(path.toStdString(), std::ios::binary | std::ios::app) << bytes.toStdString();
}

}  // namespace

// Qt Test runs the private slots one after the other on a single object. Viewers end with their
// test, but the files in `dir` stay until the object goes, so a test writes what it needs itself.
// Some names must stay unused by the others: missing.log, and "other" without an extension.
class ViewerTest : public QObject {
    Q_OBJECT

  private:
    // Starts the file anew if the name was used before; Append() is the one that keeps the old
    // bytes.
    QString Write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        std::ofstream(path.toStdString(), std::ios::binary) << bytes.toStdString();
        return path;
    }

    // Loads and waits for the end of the load; its outcome.
    static bool Load(CViewDlg& viewer, const QString& path) {
        // wait() counts a signal only if it is emitted after the wait began, so the end of a load
        // has to arrive through the event loop. The result is false both for a load that reports
        // failure and for one that reports nothing within 20 seconds.
        QSignalSpy ended(&viewer, &CViewDlg::LoadEnded);
        viewer.LoadPath(path);
        if (!ended.wait(20000)) return false;
        return ended.first().first().toBool();
    }

    QTemporaryDir dir;

  private slots:
    void entriesGoToTheTabsOfTheLivePages_data() {
        QTest::addColumn<QByteArray>("file");
        // Messages per tab (firewall, VPN, user access, call, WAN, all), top row first.
        QTest::addColumn<QList<QStringList>>("tabs");
        // A syslog priority is facility * 8 + severity: 134 is 16 * 8 + 6, facility 16 at severity
        // 6. The firewall tab takes severities 4 to 7 here, while VPN keeps 141 but not 142, call
        // keeps 158 but not 157, and WAN keeps 166 but not 163. 174 and 126 reach no tab, not even
        // the one of all entries.
        QTest::newRow("the lines the live pages keep, in their tabs")
            << Line(134, "fw info") + Line(133, "fw notice") + Line(132, "fw warning") +
                   Line(135, "fw debug") + Line(141, "vpn") + Line(142, "vpn info") +
                   Line(150, "user") + Line(158, "call") + Line(157, "call notice") +
                   Line(166, "wan") + Line(163, "wan error") + Line(174, "status") +
                   Line(126, "facility 15")
            << QList<QStringList>{{"fw debug", "fw warning", "fw notice", "fw info"},
                                  {"vpn"},
                                  {"user"},
                                  {"call"},
                                  {"wan"},
                                  {"wan", "call", "user", "vpn", "fw debug", "fw warning",
                                   "fw notice", "fw info"}};
        // The last entry has its four closed fields and lacks just the \r\n; that is enough to
        // leave it out.
        QTest::newRow("an empty line joins the next entry, an unended last line is dropped")
            << "\r\n" + Line(134, "after an empty line") + WithoutLineEnd(Line(134, "unended"))
            << QList<QStringList>{{"after an empty line"}, {}, {}, {}, {}, {"after an empty line"}};
        // The extra \x1f closes the message early, and what follows is neither a new field nor the
        // line end. The damage stays within that line: its neighbours on both sides are kept.
        QTest::newRow("a stray field end in the message skips the line")
            << Line(134, "kept") + Line(134, "split \x1f message") + Line(134, "kept too")
            << QList<QStringList>{{"kept too", "kept"}, {}, {}, {}, {}, {"kept too", "kept"}};
        // All four entries carry the same time, so the order can come only from their place in the
        // file. "between" lands among the call entries in the tab of all entries but does not
        // disturb the call tab.
        QTest::newRow("the file's last entry of a tab is on top")
            << Line(158, "a") + Line(134, "between") + Line(158, "b") + Line(158, "c")
            << QList<QStringList>{{"between"},     {}, {},
                                  {"c", "b", "a"}, {}, {"c", "b", "between", "a"}};
    }

    void entriesGoToTheTabsOfTheLivePages() {
        QFETCH(QByteArray, file);
        QFETCH(QList<QStringList>, tabs);
        CViewDlg viewer(English());
        QVERIFY(Load(viewer, Write("rule.log", file)));
        // Each data row must hold a list for every tab, empty ones included, because `tabs` is
        // indexed by the tab number.
        for (int tab = 0; tab < int(kViewerTabCount); ++tab) {
            QCOMPARE(Column(viewer, tab, kMessage), tabs[tab]);
        }
    }

    void rowsCarryTheSeverityOfTheirPriority() {
        CViewDlg viewer(English());
        QVERIFY(Load(
            viewer, Write("severity.log", Line(134, "info") + Line(132, "warning") +
                                              "\x1e+134\x1f\x1et\x1f\x1eh\x1f\x1esigned\x1f\r\n")));
        LogRowsModel& rows = viewer.Page(LogCategory::Firewall).Rows();
        QCOMPARE(rows.rowCount(), 3);
        // Row 0 is the last line of the file, whose priority is written "+134". It still lands in
        // the firewall tab, but the sign leaves it without a severity.
        QCOMPARE(rows.index(0, 0).data(LogRowsModel::SeverityRole).toInt(),
                 LogRowsModel::kNoSeverity);
        // The severity is the remainder of the priority divided by 8: 132 gives 4 and 134 gives 6.
        QCOMPARE(rows.index(1, 0).data(LogRowsModel::SeverityRole).toInt(), 4);
        QCOMPARE(rows.Fields(2).severity, 6);
        QCOMPARE(rows.Fields(2).text, std::string_view("info"));
        // Entries read from a file carry no time of arrival, so the column for it is blank.
        QCOMPARE(rows.Fields(2).receivedMs, LogRowsModel::kNoArrival);
        QCOMPARE(rows.index(2, LogRowsModel::ReceivedColumn).data().toString(), QString());
    }

    // A filter looks through the rows of every loaded file and shows those that hold its
    // piece, or those that do not; a newer filter replaces one still looking.
    void aFilterShowsOrHidesTheRowsThatHoldItsPiece() {
        CViewDlg viewer(English());
        QVERIFY(Load(viewer, Write("a.log", Line(134, "drop tcp") + Line(134, "accept udp") +
                                                Line(158, "call drop"))));
        QVERIFY(Load(viewer, Write("b.log", Line(134, "DROP icmp", "t", "drop-host") +
                                                Line(134, "accept icmp"))));
        LogRowsModel& rows = viewer.Page(LogCategory::Firewall).Rows();
        // Watches the model's signals from here on and turns a broken row count or index into a
        // test failure, which the comparisons of texts alone would miss.
        QAbstractItemModelTester tester(&rows,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy applied(&rows, &LogRowsModel::FilterApplied);

        rows.SetFilter(Filter("accept"));
        // Set before the event loop has run again, so the "accept" filter has not reported yet.
        // Just one signal may follow, with the rows of "drop"; the 300 ms wait below makes sure
        // that the replaced filter does not report late.
        rows.SetFilter(Filter("drop"));
        QVERIFY(applied.wait());
        // Case is ignored: "drop" finds "DROP icmp" as well.
        QCOMPARE(Column(viewer, 0, kMessage), (QStringList{"DROP icmp", "drop tcp"}));
        QVERIFY(!applied.wait(300));
        // Counts the rows the filter hides too: two are shown out of four.
        QCOMPARE(rows.TotalRows(), 4);

        rows.SetFilter(Filter("drop", true));
        QVERIFY(applied.wait());
        QCOMPARE(Column(viewer, 0, kMessage), (QStringList{"accept icmp", "accept udp"}));

        // No filter: every row at once.
        applied.clear();
        rows.SetFilter(RowFilter());
        // The signal is sent within SetFilter() when there is nothing to look for. It is counted
        // instead of waited for, since wait() would miss it and time out.
        QCOMPARE(applied.count(), 1);
        QCOMPARE(Column(viewer, 0, kMessage),
                 (QStringList{"accept icmp", "DROP icmp", "accept udp", "drop tcp"}));

        // The tab of all entries has a row model of its own, so its filter is set and reported
        // separately from the firewall tab's.
        LogRowsModel& all = viewer.Page(ViewerTabId::AllEntries()).Rows();
        QSignalSpy allApplied(&all, &LogRowsModel::FilterApplied);
        all.SetFilter(Filter("drop"));
        QVERIFY(allApplied.wait());
        QCOMPARE(Column(viewer, kAllTab, kMessage),
                 (QStringList{"DROP icmp", "call drop", "drop tcp"}));
        const SubstringMatcher icmp("ICMP");
        // Searches work on the shown rows: "accept icmp" is filtered out, which leaves row 0 as
        // the one match. Starting at -1 finds it, and starting at row 0 itself comes round to it
        // again. In the last search the single "tcp" row is the bottom one, row 2.
        QCOMPARE(all.FindMatch(-1, true, icmp), 0);
        QCOMPARE(all.FindMatch(0, true, icmp), 0);
        QCOMPARE(all.FindMatch(0, false, SubstringMatcher("tcp")), 2);
    }

    // Follow reads what a recording appends to the last file loaded and shows it at the top,
    // only up to the last complete line; held rows wait, new rows pass the filter first, and
    // a file cut short ends the follow with the changed-file notice.
    void followShowsWhatIsAppendedAtTheTop() {
        CViewDlg viewer(English());
        viewer.show();
        const QString path = Write("recording.log", Line(134, "m1"));
        QVERIFY(Load(viewer, path));
        auto* follow = viewer.findChild<QPushButton*>(QStringLiteral("followButton"));
        QVERIFY(follow != nullptr && follow->isCheckable());
        QTest::mouseClick(follow, Qt::LeftButton);
        QVERIFY(follow->isChecked());
        LogRowsModel& rows = viewer.Page(LogCategory::Firewall).Rows();
        QAbstractItemModelTester tester(&rows,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);

        const QByteArray m3 = Line(134, "m3");
        // The first 12 bytes of m3 end inside its time field, after "Jan  2". The entry must stay
        // out of both tabs until the rest arrives.
        Append(path, Line(134, "m2") + Line(158, "c1") + m3.left(12));
        QTRY_COMPARE(Column(viewer, 0, kMessage), (QStringList{"m2", "m1"}));
        // No polling here: once the firewall tab shows m2, the call entry appended with it must
        // have reached this tab too.
        QCOMPARE(Column(viewer, kAllTab, kMessage), (QStringList{"c1", "m2", "m1"}));

        rows.SetHeld(true);
        // Completes m3 from byte 12 on and adds m4. Both are read while the rows are held, so they
        // count as waiting and in the total of four, but the list stays as it was.
        Append(path, m3.mid(12) + Line(134, "m4"));
        QTRY_COMPARE(rows.WaitingRows(), 2);
        QCOMPARE(Column(viewer, 0, kMessage), (QStringList{"m2", "m1"}));
        QCOMPARE(rows.TotalRows(), 4);
        // Letting go inserts the waiting rows at once, hence the plain comparisons after it.
        rows.SetHeld(false);
        QCOMPARE(rows.WaitingRows(), 0);
        QCOMPARE(Column(viewer, 0, kMessage), (QStringList{"m4", "m3", "m2", "m1"}));

        QSignalSpy applied(&rows, &LogRowsModel::FilterApplied);
        rows.SetFilter(Filter("keep"));
        QVERIFY(applied.wait());
        QCOMPARE(rows.rowCount(), 0);
        // The filter stays in force for rows that arrive later: "skip 5" raises the total to six
        // but is not shown.
        Append(path, Line(134, "skip 5") + Line(134, "keep 6"));
        QTRY_COMPARE(Column(viewer, 0, kMessage), QStringList{"keep 6"});
        QCOMPARE(rows.TotalRows(), 6);

        auto* notice = viewer.findChild<QLabel*>(QStringLiteral("changedNotice"));
        QVERIFY(!notice->isVisible());
        // Cuts the file back to its first 32 bytes, far less than the follow has already read.
        std::filesystem::resize_file(path.toStdString(), Line(134, "m1").size());
        // The button must come up by itself, and by then the notice has to be visible.
        QTRY_VERIFY(!follow->isChecked());
        QVERIFY(notice->isVisible());
        QVERIFY(notice->text().startsWith("recording.log has changed"));
    }

    void aSecondLoadAddsItsEntriesAboveTheFirst() {
        CViewDlg viewer(English());
        // Attached before the first load, so the inserting of rows at the top is checked as well.
        QAbstractItemModelTester tester(viewer.Page(LogCategory::Firewall).List().model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QString first = Write("first.log", Line(134, "a1", "t1", "h1") + Line(134, "a2"));
        const QString second = Write("second.log", Line(134, "b1", "Jan  3 00:00:00", "R2"));
        QVERIFY(Load(viewer, first));
        // Loading the same file again is no error and its entries are not merged: a2 and a1 appear
        // twice.
        QVERIFY(Load(viewer, first));
        QVERIFY(Load(viewer, second));
        QCOMPARE(Column(viewer, 0, kMessage), (QStringList{"b1", "a2", "a1", "a2", "a1"}));
        QCOMPARE(Row(viewer, LogCategory::Firewall, 0),
                 (QStringList{"Jan  3 00:00:00", "R2", "b1"}));
        // The oldest entry ends up at the bottom with its own time and host. "t1" is no date, yet
        // it is shown as it stands: the time is taken as text.
        QCOMPARE(Row(viewer, LogCategory::Firewall, 4), (QStringList{"t1", "h1", "a1"}));
        QCOMPARE(viewer.windowTitle(), QStringLiteral("Log Viewer [second.log]"));
    }

    void theColumnsAreTitledLikeTheLivePages() {
        CViewDlg viewer(English());
        viewer.show();
        const QAbstractItemModel& model = *viewer.Page(LogCategory::Firewall).List().model();
        QCOMPARE((QStringList{model.headerData(0, Qt::Horizontal).toString(),
                              model.headerData(1, Qt::Horizontal).toString(),
                              model.headerData(2, Qt::Horizontal).toString()}),
                 (QStringList{"Time", "Host", "Message"}));
    }

    void theCaptionNamesTheLastFileLoaded() {
        CViewDlg viewer(English());
        QCOMPARE(viewer.windowTitle(), QStringLiteral("Log Viewer"));
        QVERIFY(Load(viewer, Write("first.log", Line(134, "a"))));
        QVERIFY(Load(viewer, Write("second.log", Line(141, "b"))));
        QCOMPARE(viewer.windowTitle(), QStringLiteral("Log Viewer [second.log]"));
    }

    // A file with no line that a tab shows says so by name and leaves the viewer as it was.
    void aFileWithoutLogLinesSaysSoAndChangesNothing() {
        // The lines of status.log are framed correctly, but 174 and 157 belong to no tab, so the
        // file counts as one without log lines.
        const QList<QPair<QString, QByteArray>> files = {
            {"empty.log", {}},
            {"status.log", Line(174, "status only") + Line(157, "call notice")},
            {"unframed.log", "just some text\r\n"}};
        for (const auto& [name, bytes] : files) {
            CViewDlg viewer(English());
            // Something is shown first, so that a failed load which cleared the rows or the title
            // would be noticed.
            QVERIFY(Load(viewer, Write("shown.log", Line(134, "shown"))));
            const QString path = Write(name, bytes);
            QVERIFY2(!Load(viewer, path), qPrintable(name));
            auto* box = viewer.findChild<QMessageBox*>(QStringLiteral("noLogLinesBox"));
            // The box is open while the test goes on, so it must not block the viewer until it is
            // answered.
            QVERIFY2(box != nullptr && box->isVisible(), qPrintable(name));
            QCOMPARE(box->text(), QDir::toNativeSeparators(path) + " holds no log lines.");
            QCOMPARE(viewer.windowTitle(), QStringLiteral("Log Viewer [shown.log]"));
            QCOMPARE(Column(viewer, 0, kMessage), QStringList{"shown"});
        }
    }

    // What cannot be loaded is named with the reason; a folder, a pipe or a device is refused
    // without waiting on it.
    void aFileThatCannotBeOpenedShowsTheLoadFailedBox() {
        // Opening a pipe that nobody writes to would normally block, and /dev/zero has no end, so
        // both must be refused by their kind before any reading starts.
        QVERIFY(mkfifo(QFile::encodeName(dir.filePath("pipe.log")).constData(), 0600) == 0);
        const QList<QPair<QString, QString>> cases = {
            {dir.filePath("missing.log"), "No such file or directory"},
            {dir.path(), "it is not a regular file but a folder, pipe or device"},
            {dir.filePath("pipe.log"), "it is not a regular file but a folder, pipe or device"},
            {"/dev/zero", "it is not a regular file but a folder, pipe or device"}};
        for (const auto& [path, reason] : cases) {
            CViewDlg viewer(English());
            QVERIFY(Load(viewer, Write("a.log", Line(134, "shown"))));
            QVERIFY(!Load(viewer, path));

            auto* box = viewer.findChild<QMessageBox*>(QStringLiteral("loadFailedBox"));
            QVERIFY(box != nullptr);
            QCOMPARE(box->text(), QStringLiteral("Load log file failed."));
            QCOMPARE(box->informativeText(),
                     QDir::toNativeSeparators(path) + " cannot be read: " + reason + ".");
            QCOMPARE(box->windowTitle(), QStringLiteral("Error"));
            QVERIFY(box->isVisible());
            // Nothing else changed, and the next load may begin.
            QCOMPARE(viewer.windowTitle(), QStringLiteral("Log Viewer [a.log]"));
            QCOMPARE(Column(viewer, 0, kMessage), QStringList{"shown"});
            QVERIFY(viewer.findChild<QPushButton*>(QStringLiteral("loadButton"))->isEnabled());
        }
    }

    // A loaded file changed behind the viewer is named in a notice, and its rows never show
    // what the file holds now in place of what was loaded. A recording that appends is no
    // change.
    void aFileChangedSinceItWasLoadedIsNamedInANotice() {
        CViewDlg viewer(English());
        viewer.show();
        auto* notice = viewer.findChild<QLabel*>(QStringLiteral("changedNotice"));
        QVERIFY(notice != nullptr);
        const QString path = Write("live.log", Line(134, "m1") + Line(134, "m2"));
        QVERIFY(Load(viewer, path));
        // Appends a third entry without following the file. The check must accept the longer file,
        // and m3 must stay out of the list.
        std::ofstream(path.toStdString(), std::ios::binary | std::ios::app)
            << Line(134, "m3").toStdString();
        viewer.CheckLoadedFiles();
        QVERIFY(!notice->isVisible());
        QCOMPARE(Column(viewer, 0, kMessage), (QStringList{"m2", "m1"}));

        // Rewritten in place with other entries of the same length at the same places.
        std::fstream(path.toStdString(), std::ios::binary | std::ios::in | std::ios::out)
            << (Line(134, "x1") + Line(134, "x2")).toStdString();
        QCOMPARE(Column(viewer, 0, kMessage), (QStringList{"", ""}));
        // CheckLoadedFiles() is not called this time: the notice has to come without it.
        QTRY_VERIFY(notice->isVisible());
        QVERIFY(notice->text().startsWith("live.log has changed since it was loaded"));
        QVERIFY(!notice->accessibleName().isEmpty());
    }

    void aFileSavedOverKeepsItsRowsAndIsNamedInANotice() {
        CViewDlg viewer(English());
        viewer.show();
        const QString path = Write("saved.log", Line(134, "old"));
        QVERIFY(Load(viewer, path));
        const QString newer = Write("saved.log.new", Line(134, "new"));
        // rename() puts another file under the name but leaves the bytes of the loaded one alone
        // for whoever still has it open. That is why the row keeps its text here, while a file
        // rewritten in place shows blanks.
        QVERIFY(std::rename(QFile::encodeName(newer).constData(),
                            QFile::encodeName(path).constData()) == 0);
        viewer.CheckLoadedFiles();
        auto* notice = viewer.findChild<QLabel*>(QStringLiteral("changedNotice"));
        QVERIFY(notice->isVisible());
        QVERIFY(notice->text().startsWith("saved.log has changed"));
        QCOMPARE(Column(viewer, 0, kMessage), QStringList{"old"});
    }

    // The open dialog takes a name typed without an extension as typed when that file exists,
    // and as the log file of that name when only that one does.
    void theOpenDialogTakesANameAsTyped() {
        Write("mylog", Line(134, "a"));
        Write("mylog.log", Line(134, "b"));
        Write("other.log", Line(134, "c"));
        const QList<QPair<QString, QString>> cases = {
            {"mylog", "mylog"}, {"other", "other.log"}, {"mylog.log", "mylog.log"}};
        for (const auto& [typed, chosen] : cases) {
            // ChooseLogFile() does not return until its dialog is closed, so the typing has to
            // come from a timer that fires inside the dialog's event loop.
            QTimer typist;
            // `typed` is copied by name because a structured binding cannot be captured by
            // reference in C++17.
            QObject::connect(&typist, &QTimer::timeout, [&, typed = typed] {
                QFileDialog* dialog = nullptr;
                for (QWidget* window : QApplication::topLevelWidgets()) {
                    if (window->isVisible()) dialog = qobject_cast<QFileDialog*>(window);
                    if (dialog != nullptr) break;
                }
                // The dialog is not up yet; the timer tries again 10 ms later.
                if (dialog == nullptr) return;
                // Stopped before the dialog is accepted, so that a second tick cannot type into it
                // again.
                typist.stop();
                // The names are typed without a folder, so the dialog must first be in the one
                // that holds the files.
                dialog->setDirectory(dir.path());
                // Typed into the name box, as a user would.
                dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(typed);
                // accept() is protected in QFileDialog, so it is called by name. The box named
                // fileNameEdit belongs to Qt's own dialog; a native one would not have it.
                QMetaObject::invokeMethod(dialog, "accept");
            });
            typist.start(10);
            QCOMPARE(CViewDlg::ChooseLogFile(nullptr), dir.filePath(chosen));
        }
    }

    void anUnreadableFileNamesTheCauseBeforeTheLoadFailedBox() {
        CViewDlg viewer(English());
        // 4 GiB or more cannot be read; a sparse file costs no disk.
        const QString huge = Write("huge.log", {});
        // Grows the empty file to exactly 4 GiB, the smallest size that is refused.
        std::filesystem::resize_file(huge.toStdString(), uint64_t{1} << 32);
        QVERIFY(!Load(viewer, huge));

        auto* cause = viewer.findChild<QMessageBox*>(QStringLiteral("readFailureBox"));
        QVERIFY(cause != nullptr);
        QCOMPARE(cause->text(), QStringLiteral("Filed to read file."));
        QCOMPARE(cause->windowTitle(), QGuiApplication::applicationDisplayName());
        // The two boxes come one after the other: the general one must not exist until the cause
        // has been accepted.
        QVERIFY(viewer.findChild<QMessageBox*>(QStringLiteral("loadFailedBox")) == nullptr);
        cause->accept();
        QTRY_VERIFY(viewer.findChild<QMessageBox*>(QStringLiteral("loadFailedBox")) != nullptr);
        QCOMPARE(viewer.windowTitle(), QStringLiteral("Log Viewer"));
    }

    void theLoadButtonAsksForAFileAndRestsWhileItLoads() {
        CViewDlg viewer(English());
        auto* load = viewer.findChild<QPushButton*>(QStringLiteral("loadButton"));
        auto* progress = viewer.findChild<QProgressBar*>(QStringLiteral("loadProgress"));
        QString chosen;
        // Stands in for the file dialog. `chosen` is captured by reference, so assigning to it
        // later decides what the next click gets.
        viewer.SetFileChooser([&](QWidget*) { return chosen; });
        viewer.show();

        // Cancelled: nothing starts.
        QTest::mouseClick(load, Qt::LeftButton);
        QVERIFY(!viewer.IsLoading());

        QSignalSpy ended(&viewer, &CViewDlg::LoadEnded);
        chosen = Write("chosen.log", Line(166, "wan"));
        QTest::mouseClick(load, Qt::LeftButton);
        // Checked straight after the click, before the event loop runs again, so the load cannot
        // have ended yet.
        QVERIFY(viewer.IsLoading());
        QVERIFY(!load->isEnabled());
        QVERIFY(progress->isVisible());
        // A second load while one runs is not started.
        viewer.LoadPath(chosen);
        QVERIFY(ended.wait(20000));
        QVERIFY(load->isEnabled());
        QVERIFY(!progress->isVisible());
        QCOMPARE(Column(viewer, int(LogCategory::Wan), kMessage), QStringList{"wan"});
        // Had the second LoadPath() been queued instead of dropped, its end would arrive here.
        QVERIFY(!ended.wait(200));
    }

    void theLayoutFollowsTheWindowSize() {
        CViewDlg viewer(English());
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        auto* load = viewer.findChild<QPushButton*>(QStringLiteral("loadButton"));
        auto* close = viewer.findChild<QPushButton*>(QStringLiteral("closeButton"));
        auto* tabs = viewer.findChild<QTabWidget*>(QStringLiteral("logTabs"));
        ReportListView& list = viewer.Page(LogCategory::Firewall).List();

        viewer.resize(700, 500);
        QTRY_COMPARE(tabs->width(), 700);
        const int listWidth = list.width();
        viewer.resize(900, 600);
        QTRY_COMPARE(tabs->width(), 900);
        // QRect's bottom() and right() name the last pixel inside, hence the - 1. In a window 900
        // wide the Close button must end at 894, which leaves 5 pixels free beside it.
        QCOMPARE(tabs->geometry().bottom(), viewer.height() - 1);
        QCOMPARE(list.width(), listWidth + 200);
        QCOMPARE(close->geometry().right(), viewer.width() - 1 - 5);

        // Far below what the content needs, so the window stops at its smallest size. There the
        // two buttons must still have at least 3 pixels between them.
        viewer.resize(10, 10);
        QTRY_VERIFY(viewer.width() < 900);
        QVERIFY(close->geometry().left() - load->geometry().right() - 1 >= 3);
    }

    // Every tab's columns fill the window when the tab is first shown and follow it: time and
    // host as wide as their texts, the message the rest, whose whole text is its tooltip.
    void everyTabsColumnsFitTheWindowAndFollowIt() {
        CViewDlg viewer(English());
        viewer.resize(700, 500);
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        const QByteArray time = "Jan 22 23:59:58";
        const QByteArray host = "gateway.example.net";
        QVERIFY(Load(
            viewer, Write("fit.log", Line(134, "fw", time, host) + Line(158, "call", time, host))));
        auto* tabs = viewer.findChild<QTabWidget*>(QStringLiteral("logTabs"));
        // Grows and then shrinks the window, as columns that only ever widen would pass the first
        // two widths.
        for (const int width : {700, 1000, 600}) {
            viewer.resize(width, 500);
            QTRY_COMPARE(viewer.width(), width);
            // The call tab is hidden during the load, so its columns have to be fitted when it is
            // first shown.
            for (const LogCategory tab : {LogCategory::Firewall, LogCategory::Call}) {
                tabs->setCurrentIndex(static_cast<int>(tab));
                ReportListView& list = viewer.Page(tab).List();
                QTRY_VERIFY(list.isVisible());
                QTRY_COMPARE(list.columnWidth(0) + list.columnWidth(1) + list.columnWidth(2),
                             list.viewport()->width());
                const QFontMetrics metrics = list.fontMetrics();
                // Strictly wider than the bare text, because a cell needs some room around it.
                QTRY_VERIFY(list.columnWidth(0) > metrics.horizontalAdvance(time));
                QTRY_VERIFY(list.columnWidth(1) > metrics.horizontalAdvance(host));
            }
        }
        const QAbstractItemModel& model = *viewer.Page(LogCategory::Call).List().model();
        QCOMPARE(model.index(0, kMessage).data(Qt::ToolTipRole).toString(), QStringLiteral("call"));
        QCOMPARE(model.index(0, 1).data(Qt::ToolTipRole).toString(), QString(host));
    }

    void eachViewerIsAWindowOfItsOwn() {
        // A QPointer turns null when its viewer is deleted, which is how the test sees that
        // closing a viewer also destroys it.
        QPointer<CViewDlg> first = CViewDlg::Open(English());
        QPointer<CViewDlg> second = CViewDlg::Open(English());
        QVERIFY(first != second);
        for (CViewDlg* viewer : {first.data(), second.data()}) {
            QVERIFY(viewer->isWindow() && viewer->parent() == nullptr && viewer->isVisible());
            // An open viewer must not keep the application running once its other windows are
            // closed.
            QVERIFY(!viewer->testAttribute(Qt::WA_QuitOnClose));
        }
        QVERIFY(Load(*second, Write("second.log", Line(134, "x"))));
        // Closing a viewer in the middle of a load drops it quietly.
        first->LoadPath(Write("first.log", Line(134, "y").repeated(20000)));
        first->findChild<QPushButton*>(QStringLiteral("closeButton"))->click();
        QTRY_VERIFY(first.isNull());
        QVERIFY(second->isVisible());
        QCOMPARE(Column(*second, 0, kMessage), QStringList{"x"});
        QTest::keyClick(second.data(), Qt::Key_Escape);
        QTRY_VERIFY(second.isNull());
    }

    void everyControlHasAName() {
        CViewDlg viewer(English());
        viewer.show();
        // Compared with an empty list rather than tested for emptiness, so a failure prints the
        // names of the controls.
        QCOMPARE(UnnamedControls(viewer), QStringList());
    }
};

// The class is declared in a .cpp file, so the moc output that defines its meta-object has to be
// included below.
QTEST_MAIN(ViewerTest)
#include "ViewerTest.moc"
