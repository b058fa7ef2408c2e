#include <QAbstractItemModelTester>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <string>

#include "UnnamedControls.h"
#include "dialogs/CViewDlg.h"
#include "pages/CLogPage.h"
#include "text/LanguageTable.h"

namespace {

const LanguageTable& English() {
    static const LanguageTable table = LanguageTable::FromEnglishFile();
    return table;
}

// A line framed like the recorder writes it.
QByteArray Line(int priority, const QByteArray& text, const QByteArray& time = "Jan  2 03:04:05",
                const QByteArray& host = "gw") {
    return "\x1e" + QByteArray::number(priority) + "\x1f\x1e" + time + "\x1f\x1e" + host +
           "\x1f\x1e" + text + "\x1f\r\n";
}

QByteArray WithoutLineEnd(const QByteArray& line) {
    return line.chopped(2);
}

QStringList Column(CViewDlg& viewer, int tab, int column) {
    const QAbstractItemModel& model = *viewer.Page(static_cast<LogCategory>(tab)).List().model();
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row) {
        texts << model.index(row, column).data().toString();
    }
    return texts;
}

QStringList Row(CViewDlg& viewer, LogCategory tab, int row) {
    const QAbstractItemModel& model = *viewer.Page(tab).List().model();
    return {model.index(row, 0).data().toString(), model.index(row, 1).data().toString(),
            model.index(row, 2).data().toString()};
}

constexpr int kMessage = 2;

}  // namespace

class ViewerTest : public QObject {
    Q_OBJECT

  private:
    QString Write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        std::ofstream(path.toStdString(), std::ios::binary) << bytes.toStdString();
        return path;
    }

    // Loads and waits for the end of the load; its outcome.
    static bool Load(CViewDlg& viewer, const QString& path) {
        QSignalSpy ended(&viewer, &CViewDlg::LoadEnded);
        viewer.LoadPath(path);
        if (!ended.wait(20000)) return false;
        return ended.first().first().toBool();
    }

    QTemporaryDir dir;

  private slots:
    void entriesGoToTheTabsOfTheLivePages_data() {
        QTest::addColumn<QByteArray>("file");
        // Messages per tab (firewall, VPN, user access, call, WAN), top row first.
        QTest::addColumn<QList<QStringList>>("tabs");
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
                                  {"wan"}};
        QTest::newRow("an empty line joins the next entry, an unended last line is dropped")
            << "\r\n" + Line(134, "after an empty line") + WithoutLineEnd(Line(134, "unended"))
            << QList<QStringList>{{"after an empty line"}, {}, {}, {}, {}};
        QTest::newRow("a stray field end in the message skips the line")
            << Line(134, "kept") + Line(134, "split \x1f message") + Line(134, "kept too")
            << QList<QStringList>{{"kept too", "kept"}, {}, {}, {}, {}};
        QTest::newRow("the file's last entry of a tab is on top")
            << Line(158, "a") + Line(134, "between") + Line(158, "b") + Line(158, "c")
            << QList<QStringList>{{"between"}, {}, {}, {"c", "b", "a"}, {}};
    }

    void entriesGoToTheTabsOfTheLivePages() {
        QFETCH(QByteArray, file);
        QFETCH(QList<QStringList>, tabs);
        CViewDlg viewer(English());
        QVERIFY(Load(viewer, Write("rule.log", file)));
        for (int tab = 0; tab < kLogCategoryCount; ++tab) {
            QCOMPARE(Column(viewer, tab, kMessage), tabs[tab]);
        }
    }

    void aSecondLoadAddsItsEntriesAboveTheFirst() {
        CViewDlg viewer(English());
        QAbstractItemModelTester tester(viewer.Page(LogCategory::Firewall).List().model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QString first = Write("first.log", Line(134, "a1", "t1", "h1") + Line(134, "a2"));
        const QString second = Write("second.log", Line(134, "b1", "Jan  3 00:00:00", "R2"));
        QVERIFY(Load(viewer, first));
        QVERIFY(Load(viewer, first));
        QVERIFY(Load(viewer, second));
        QCOMPARE(Column(viewer, 0, kMessage), (QStringList{"b1", "a2", "a1", "a2", "a1"}));
        QCOMPARE(Row(viewer, LogCategory::Firewall, 0),
                 (QStringList{"Jan  3 00:00:00", "R2", "b1"}));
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
        QVERIFY(Load(viewer, Write("empty.log", {})));
        QCOMPARE(viewer.windowTitle(), QStringLiteral("Log Viewer [empty.log]"));
        QCOMPARE(Column(viewer, 0, kMessage), QStringList());
    }

    void aFileThatCannotBeOpenedShowsTheLoadFailedBox() {
        CViewDlg viewer(English());
        QVERIFY(Load(viewer, Write("a.log", Line(134, "shown"))));
        QVERIFY(!Load(viewer, dir.filePath("missing.log")));

        auto* box = viewer.findChild<QMessageBox*>(QStringLiteral("loadFailedBox"));
        QVERIFY(box != nullptr);
        QCOMPARE(box->text(), QStringLiteral("Load log file failed."));
        QCOMPARE(box->windowTitle(), QStringLiteral("Error"));
        QVERIFY(box->isVisible());
        // Nothing else changed, and the next load may begin.
        QCOMPARE(viewer.windowTitle(), QStringLiteral("Log Viewer [a.log]"));
        QCOMPARE(Column(viewer, 0, kMessage), QStringList{"shown"});
        QVERIFY(viewer.findChild<QPushButton*>(QStringLiteral("loadButton"))->isEnabled());
    }

    void anUnreadableFileNamesTheCauseBeforeTheLoadFailedBox() {
        CViewDlg viewer(English());
        // 4 GiB or more cannot be read; a sparse file costs no disk.
        const QString huge = Write("huge.log", {});
        std::filesystem::resize_file(huge.toStdString(), uint64_t{1} << 32);
        QVERIFY(!Load(viewer, huge));

        auto* cause = viewer.findChild<QMessageBox*>(QStringLiteral("readFailureBox"));
        QVERIFY(cause != nullptr);
        QCOMPARE(cause->text(), QStringLiteral("Filed to read file."));
        QCOMPARE(cause->windowTitle(), QGuiApplication::applicationDisplayName());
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
        viewer.SetFileChooser([&](QWidget*) { return chosen; });
        viewer.show();

        // Cancelled: nothing starts.
        QTest::mouseClick(load, Qt::LeftButton);
        QVERIFY(!viewer.IsLoading());

        QSignalSpy ended(&viewer, &CViewDlg::LoadEnded);
        chosen = Write("chosen.log", Line(166, "wan"));
        QTest::mouseClick(load, Qt::LeftButton);
        QVERIFY(viewer.IsLoading());
        QVERIFY(!load->isEnabled());
        QVERIFY(progress->isVisible());
        // A second load while one runs is not started.
        viewer.LoadPath(chosen);
        QVERIFY(ended.wait(20000));
        QVERIFY(load->isEnabled());
        QVERIFY(!progress->isVisible());
        QCOMPARE(Column(viewer, int(LogCategory::Wan), kMessage), QStringList{"wan"});
        QVERIFY(!ended.wait(200));
    }

    void theLayoutFollowsTheWindowSize() {
        CViewDlg viewer(English());
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        auto* load = viewer.findChild<QPushButton*>(QStringLiteral("loadButton"));
        auto* close = viewer.findChild<QPushButton*>(QStringLiteral("closeButton"));
        auto* tabs = viewer.findChild<QTabWidget*>(QStringLiteral("logTabs"));
        QTreeView& list = viewer.Page(LogCategory::Firewall).List();

        viewer.resize(700, 500);
        QTRY_COMPARE(tabs->width(), 700);
        const int listWidth = list.width();
        viewer.resize(900, 600);
        QTRY_COMPARE(tabs->width(), 900);
        QCOMPARE(tabs->geometry().bottom(), viewer.height() - 1);
        QCOMPARE(list.width(), listWidth + 200);
        QCOMPARE(close->geometry().right(), viewer.width() - 1 - 5);

        viewer.resize(10, 10);
        QTRY_VERIFY(viewer.width() < 900);
        QVERIFY(close->geometry().left() - load->geometry().right() - 1 >= 3);
    }

    void eachViewerIsAWindowOfItsOwn() {
        QPointer<CViewDlg> first = CViewDlg::Open(English());
        QPointer<CViewDlg> second = CViewDlg::Open(English());
        QVERIFY(first != second);
        for (CViewDlg* viewer : {first.data(), second.data()}) {
            QVERIFY(viewer->isWindow() && viewer->parent() == nullptr && viewer->isVisible());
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
        QCOMPARE(UnnamedControls(viewer), QStringList());
    }
};

QTEST_MAIN(ViewerTest)
#include "ViewerTest.moc"
