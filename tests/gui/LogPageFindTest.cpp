#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

#include "LogRowEntry.h"
#include "core/text/LanguageTable.h"
#include "gui/pages/CLogPage.h"

namespace {

// Ten lines, oldest first: drops of 10.0.0.1 to 10.0.0.5 between allows, one error.
void FillPage(CLogPage& page) {
    for (int i = 1; i <= 5; ++i) {
        const std::string n = std::to_string(i);
        page.View().InsertTop(
            LogRowEntry("Jan  1 10:00:0" + n, "gw", "DROP src=10.0.0." + n, i == 3 ? 3 : 6));
        page.View().InsertTop(LogRowEntry("Jan  1 10:01:0" + n, "gw", "allow src=10.0.1." + n));
    }
    page.Model().Flush();
}

QStringList Messages(CLogPage& page) {
    QStringList messages;
    LogRowsModel& rows = page.Rows();
    for (int r = 0; r < rows.rowCount(); ++r) {
        messages << rows.index(r, LogRowsModel::MessageColumn).data().toString();
    }
    return messages;
}

// Runs a copy or export of the page and waits for it to end.
bool RunToEnd(CLogPage& page, const std::function<void()>& start) {
    QSignalSpy ended(&page.Exporter(), &RowsExporter::Ended);
    start();
    return ended.wait(10000);
}

QString CopiedText(CLogPage& page, bool messageOnly) {
    QApplication::clipboard()->clear();
    if (!RunToEnd(page, [&] { page.CopySelectedRows(messageOnly); })) return "(not copied)";
    return QApplication::clipboard()->text();
}

void TypeFilter(CLogPage& page, const QString& text) {
    page.Finder().Field().setText(text);
    // The bar waits for typing to pause before it filters.
    QTRY_VERIFY(page.Finder().Field().text() == text && !page.Finder().isHidden());
}

}  // namespace

class LogPageFindTest : public QObject {
    Q_OBJECT

  private:
    LanguageTable english = LanguageTable::FromEnglishFile();
    std::unique_ptr<CLogPage> page;

  private slots:
    void init() {
        page = std::make_unique<CLogPage>();
        page->SetLanguageTable(&english);
        page->resize(700, 400);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        FillPage(*page);
    }

    void cleanup() { page.reset(); }

    // Ctrl+F opens the bar with its field focused; the list shows the lines holding the text,
    // whatever its case, and keeps to it as lines come; Escape clears and closes it.
    void theFilterKeepsMatchingLinesUntilCleared() {
        QTest::keyClick(page.get(), Qt::Key_F, Qt::ControlModifier);
        QVERIFY(page->Finder().isVisible());
        QCOMPARE(page->Finder().Field().accessibleName(), QString("Filter"));
        QVERIFY(page->Finder().Field().hasFocus());
        QTest::keyClicks(&page->Finder().Field(), "drop");
        QTRY_COMPARE(page->Rows().rowCount(), 5);
        QCOMPARE(Messages(*page).first(), QString("DROP src=10.0.0.5"));
        QCOMPARE(page->Finder().Counts().text(), QString("5 of 10 lines"));

        page->View().InsertTop(LogRowEntry("t", "gw", "drop src=10.0.0.6"));
        page->View().InsertTop(LogRowEntry("t", "gw", "allow src=10.0.1.6"));
        QTRY_COMPARE(page->Rows().rowCount(), 6);
        QCOMPARE(Messages(*page).first(), QString("drop src=10.0.0.6"));
        QTRY_COMPARE(page->Finder().Counts().text(), QString("6 of 12 lines"));

        page->Finder().HideToggle().click();
        QTRY_COMPARE(page->Rows().rowCount(), 6);
        QVERIFY(Messages(*page).filter("allow").size() == 6);

        QTest::keyClick(&page->Finder().Field(), Qt::Key_Escape);
        QVERIFY(page->Finder().isHidden());
        QCOMPARE(page->Finder().Field().text(), QString());
        QCOMPARE(page->Rows().rowCount(), 12);
    }

    // A regular expression finds what a piece of text cannot; one that cannot be read is
    // marked in the field and leaves the list as it was, with no box in the way.
    void regularExpressionsAndTheirMistakes() {
        page->OpenFindBar();
        page->Finder().RegexToggle().click();
        TypeFilter(*page, "10\\.0\\.[01]\\.[24]$");
        QTRY_COMPARE(page->Rows().rowCount(), 4);
        page->Finder().Field().setText("src=(10");
        QTRY_VERIFY(page->Finder().PatternInvalid());
        QVERIFY(!page->Finder().Field().toolTip().isEmpty());
        QCOMPARE(page->Rows().rowCount(), 4);
        QVERIFY(page->findChild<QMessageBox*>() == nullptr);
        page->Finder().Field().setText("src=(10)");
        QTRY_VERIFY(!page->Finder().PatternInvalid());
        QTRY_COMPARE(page->Rows().rowCount(), 10);
    }

    // With the list not filtered, F3 and Shift+F3 go from one matching line to the next and
    // back, round the end of the list.
    void f3FindsTheNextMatchWithoutFiltering() {
        page->OpenFindBar();
        page->Finder().FilterToggle().click();
        TypeFilter(*page, "ALLOW SRC=10.0.1.4");
        QTest::qWait(300);
        QCOMPARE(page->Rows().rowCount(), 10);
        QTest::keyClick(page.get(), Qt::Key_F3);
        QCOMPARE(page->List().currentIndex().row(), 2);
        TypeFilter(*page, "allow");
        QTest::qWait(300);
        QTest::keyClick(page.get(), Qt::Key_F3);
        QCOMPARE(page->List().currentIndex().row(), 4);
        QTest::keyClick(page.get(), Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(page->List().currentIndex().row(), 2);
        page->List().setCurrentIndex(page->Rows().index(8, 0));
        QTest::keyClick(page.get(), Qt::Key_F3);
        QCOMPARE(page->List().currentIndex().row(), 0);
    }

    // Scrolled away or with rows selected, new lines wait and the rows on screen stay; the
    // button brings them in and the list follows again.
    void theListHoldsStillWhileRead() {
        for (int i = 0; i < 200; ++i) page->View().InsertTop(LogRowEntry("t", "h", "filler"));
        page->Model().Flush();
        page->List().selectionModel()->select(
            page->Rows().index(5, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QVERIFY(page->Held());
        const QString fifth = page->Rows().index(5, 0).data().toString();
        for (int i = 0; i < 3; ++i) page->View().InsertTop(LogRowEntry("new", "h", "arrived"));
        page->Model().Flush();
        QCOMPARE(page->Rows().index(5, 0).data().toString(), fifth);
        QTRY_VERIFY(page->NewLinesButton().isVisible());
        QCOMPARE(page->NewLinesButton().text(), QString("3 new lines"));

        page->NewLinesButton().click();
        QVERIFY(!page->Held());
        QCOMPARE(page->Rows().index(0, 0).data().toString(), QString("new"));
        QVERIFY(page->NewLinesButton().isHidden());

        page->List().verticalScrollBar()->setValue(50);
        QVERIFY(page->Held());
        page->View().InsertTop(LogRowEntry("later", "h", "arrived"));
        page->Model().Flush();
        QCOMPARE(page->Rows().rowCount(), 213);
        page->List().verticalScrollBar()->setValue(0);
        QVERIFY(!page->Held());
        QCOMPARE(page->Rows().rowCount(), 214);

        page->PauseButton().click();
        QCOMPARE(page->PauseButton().accessibleName(), QString("Pause"));
        page->View().InsertTop(LogRowEntry("paused", "h", "arrived"));
        page->Model().Flush();
        QCOMPARE(page->Rows().rowCount(), 214);
        page->PauseButton().click();
        QCOMPARE(page->Rows().rowCount(), 215);
    }

    // Paused, the page says so in words until the pause ends, whichever way it ends.
    void aPausedListSaysSo() {
        auto* notice = page->findChild<QLabel*>("pausedNotice");
        QVERIFY(notice);
        QVERIFY(!notice->isVisible());
        page->PauseButton().click();
        QVERIFY(notice->isVisible());
        QCOMPARE(notice->text(), QString("Paused: new lines wait until Pause is pressed again."));
        page->PauseButton().click();
        QVERIFY(!notice->isVisible());

        page->PauseButton().click();
        page->View().InsertTop(LogRowEntry("paused", "h", "arrived"));
        page->Model().Flush();
        QTRY_VERIFY(page->NewLinesButton().isVisible());
        page->NewLinesButton().click();
        QVERIFY(!page->PauseButton().isChecked());
        QVERIFY(!notice->isVisible());
    }

    // Selected rows copy as one line each, the shown columns joined by tabs; the message
    // alone on request; all shown rows export as text or CSV.
    void rowsCopyAndExport() {
        QItemSelectionModel& selection = *page->List().selectionModel();
        selection.select(page->Rows().index(2, 0),
                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
        selection.select(page->Rows().index(1, 0),
                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
        const QString copied =
            "Jan  1 10:00:05\tgw\tDROP src=10.0.0.5\n"
            "Jan  1 10:01:04\tgw\tallow src=10.0.1.4\n";
        QCOMPARE(CopiedText(*page, false), copied);
        QCOMPARE(CopiedText(*page, true), QString("DROP src=10.0.0.5\nallow src=10.0.1.4\n"));
        page->List().setFocus();
        QApplication::clipboard()->clear();
        QVERIFY(RunToEnd(*page,
                         [&] { QTest::keyClick(&page->List(), Qt::Key_C, Qt::ControlModifier); }));
        QCOMPARE(QApplication::clipboard()->text(), copied);

        page->SetOptionalColumns(CLogPage::SeverityShown);
        QVERIFY(CopiedText(*page, false).startsWith("Jan  1 10:00:05\tgw\tInfo\tDROP"));

        QTemporaryDir dir;
        const QString path = dir.filePath("shown.csv");
        page->SetExportChooser([&path](QWidget*, bool* csv) {
            *csv = true;
            return path;
        });
        page->OpenFindBar();
        TypeFilter(*page, "10.0.0.3");
        QTRY_COMPARE(page->Rows().rowCount(), 1);
        QVERIFY(RunToEnd(*page, [&] { page->ExportShownRows(); }));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("Time,Host,Severity,Message\r\n"
                                            "Jan  1 10:00:03,gw,Error,DROP src=10.0.0.3\r\n"));
    }

    // Exported in parts, a long list arrives whole; a file that cannot be written is named in
    // a box with the system's reason.
    void longListsExportWholeAndFailuresAreTold() {
        for (int i = 0; i < 9000; ++i) {
            page->View().InsertTop(LogRowEntry("t", "h", "line " + std::to_string(i)));
        }
        page->Model().Flush();
        QTemporaryDir dir;
        QString path = dir.filePath("all.txt");
        page->SetExportChooser([&path](QWidget*, bool* csv) {
            *csv = false;
            return path;
        });
        QVERIFY(RunToEnd(*page, [&] { page->ExportShownRows(); }));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        QCOMPARE(lines.size(), 9010 + 1);
        QCOMPARE(lines.first(), QByteArray("t\th\tline 8999"));
        QCOMPARE(lines.at(9009), QByteArray("Jan  1 10:00:01\tgw\tDROP src=10.0.0.1"));

        path = dir.filePath("no such folder/all.txt");
        QVERIFY(RunToEnd(*page, [&] { page->ExportShownRows(); }));
        auto* box = page->findChild<QMessageBox*>("exportFailedBox");
        QVERIFY(box);
        QVERIFY(box->text().contains("No such file or directory"));
        QVERIFY(!QFile::exists(path));
    }

    // The header's menu shows and hides Severity and Received; they stand before the message
    // and the time.
    void optionalColumnsFromTheHeaderMenu() {
        QHeaderView& header = *page->List().horizontalHeader();
        QVERIFY(header.isSectionHidden(LogRowsModel::SeverityColumn));
        QVERIFY(header.isSectionHidden(LogRowsModel::ReceivedColumn));
        int chosen = -1;
        connect(page.get(), &CLogPage::OptionalColumnsChanged, this, [&](int c) { chosen = c; });
        QTimer::singleShot(0, this, [] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu);
            QCOMPARE(menu->actions().size(), 2);
            menu->actions().at(1)->trigger();
            menu->close();
        });
        emit header.customContextMenuRequested(QPoint(5, 5));
        QCOMPARE(chosen, int(CLogPage::ReceivedShown));
        QVERIFY(!header.isSectionHidden(LogRowsModel::ReceivedColumn));
        QCOMPARE(header.visualIndex(LogRowsModel::ReceivedColumn), 0);
        page->SetOptionalColumns(CLogPage::SeverityShown | CLogPage::ReceivedShown);
        QVERIFY(header.visualIndex(LogRowsModel::SeverityColumn) <
                header.visualIndex(LogRowsModel::MessageColumn));
    }

    // A page never shown, as the other tabs are at start, names every control of its filter
    // bar by what it does, the field's own clear button too.
    void theFilterBarsControlsAreNamedBeforeTheyShow() {
        CLogPage unseen;
        unseen.SetLanguageTable(&english);
        QMap<QString, QString> names;
        for (QAbstractButton* button : unseen.Finder().findChildren<QAbstractButton*>()) {
            QAccessibleInterface* control = QAccessible::queryAccessibleInterface(button);
            QVERIFY(control);
            names[button->objectName()] = control->text(QAccessible::Name);
        }
        QCOMPARE(names.size(), 5);
        for (const QString& name : names) {
            QVERIFY2(name.size() > 3 && name.at(0).isLetter(), qPrintable(name));
        }
        QCOMPARE(names.value("regexToggle"), QString("Regular expression"));
        QCOMPARE(names.value("hideMatchingToggle"), QString("Hide matching lines"));
        QVERIFY(names.values().contains("Clear the filter text"));
    }
};

QTEST_MAIN(LogPageFindTest)
#include "LogPageFindTest.moc"
