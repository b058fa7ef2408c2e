/*
 * Checks the log page through its widgets: titles taken from a language table, column widths,
 * tooltips, and rows that go in through View() and are read back from the model of List(). Each
 * test builds its own page, so no state passes between them. Where a table is used, it is declared
 * before the page that gets its address, and so outlives it. Inserted rows may wait before they
 * reach the list; some tests force them in with Model().Flush(), others rely on the event loop or
 * on enabling the view.
 */
#include <QHeaderView>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QToolTip>

#include <string_view>

#include "LogRowEntry.h"
#include "core/text/LanguageTable.h"
#include "gui/pages/CLogPage.h"

namespace {

// The length goes along with the pointer because a string_view need not end in a zero byte.
LanguageTable TableOf(std::string_view file) {
    LanguageTable table;
    table.Parse(file.data(), file.size());
    return table;
}

QStringList Titles(const ReportListView& list) {
    QStringList titles;
    for (int c = 0; c < 3; ++c) {
        titles << list.model()->headerData(c, Qt::Horizontal).toString();
    }
    return titles;
}

QStringList RowTexts(const ReportListView& list, int row) {
    QStringList texts;
    for (int c = 0; c < 3; ++c) texts << list.model()->index(row, c).data().toString();
    return texts;
}

}  // namespace

class LogPageTest : public QObject {
    Q_OBJECT

  private slots:
    void titlesComeFromTheLanguageTable_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("initByShowing");
        QTest::addColumn<QStringList>("titles");
        // The byte \xe9 alone is not valid UTF-8, yet the title must read é, so the table has to
        // take it as a single-byte character.
        QTest::newRow("keys present, first show")
            << QByteArray("Log_Time [Zeit]\r\nLog_Host [Rechner]\r\nLog_Message [Meldung \xe9]\r\n")
            << true << QStringList{"Zeit", "Rechner", QString::fromUtf8("Meldung é")};
        QTest::newRow("keys missing, explicit InitPage")
            << QByteArray("Log_Other [x]\r\n") << false << QStringList{"####", "####", "####"};
    }

    void titlesComeFromTheLanguageTable() {
        QFETCH(QByteArray, file);
        QFETCH(bool, initByShowing);
        QFETCH(QStringList, titles);
        const LanguageTable table = TableOf(std::string_view(file.constData(), file.size()));
        CLogPage page;
        page.SetLanguageTable(&table);
        // Either route alone must fill in the titles: the first show, or InitPage on a page that
        // stays hidden.
        if (initByShowing) {
            page.show();
        } else {
            page.InitPage();
        }
        QCOMPARE(Titles(page.List()), titles);
    }

    // Time and host are as wide as their texts, the message takes the rest, and the columns
    // follow the list as the window grows or shrinks.
    void columnsFitTheListAndFollowIt_data() {
        QTest::addColumn<int>("firstWidth");
        QTest::addColumn<int>("laterWidth");
        QTest::newRow("enlarged") << 503 << 900;
        QTest::newRow("made smaller") << 900 << 400;
        // At 30 pixels the viewport is at most 30 wide, so time and host may take no more than 10
        // each.
        QTest::newRow("narrow enough to squeeze time and host") << 10 << 30;
    }

    void columnsFitTheListAndFollowIt() {
        QFETCH(int, firstWidth);
        QFETCH(int, laterWidth);
        const LanguageTable table;
        CLogPage page;
        page.SetLanguageTable(&table);
        page.View().InsertTop(LogRowEntry("Jan 22 23:59:58", "gateway.example.net", "short"));
        page.Model().Flush();
        ReportListView& list = page.List();
        list.setFixedWidth(firstWidth);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));

        for (const int width : {firstWidth, laterWidth}) {
            list.setFixedWidth(width);
            QTRY_COMPARE(list.width(), width);
            // The viewport leaves out the frame and any vertical scroll bar, so it can be narrower
            // than the width just set. The three columns must add up to it exactly, with no pixel
            // lost to rounding.
            const int w = list.viewport()->width();
            QCOMPARE(list.columnWidth(0) + list.columnWidth(1) + list.columnWidth(2), w);
            QTRY_COMPARE(list.horizontalScrollBar()->maximum(), 0);
            if (w < 300) {
                QVERIFY(list.columnWidth(0) <= w / 3 && list.columnWidth(1) <= w / 3);
                continue;
            }
            const QFontMetrics metrics = list.fontMetrics();
            QVERIFY(list.columnWidth(0) > metrics.horizontalAdvance("Jan 22 23:59:58"));
            QVERIFY(list.columnWidth(1) > metrics.horizontalAdvance("gateway.example.net"));
            // The empty table turns each title into "####", and the column has to fit its title as
            // well as its cells.
            QVERIFY(list.columnWidth(0) > metrics.horizontalAdvance("####"));
        }
    }

    // A text that its column cuts shows whole in its tooltip; one that fits has none.
    void aCutTextShowsWholeInItsTooltip() {
        const LanguageTable table;
        CLogPage page;
        page.SetLanguageTable(&table);
        const std::string longText(400, 'x');
        page.View().InsertTop(LogRowEntry("t", "h", longText));
        page.Model().Flush();
        page.List().setFixedWidth(300);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        ReportListView& list = page.List();

        // Sends the help event straight to the viewport, whose coordinates visualRect uses.
        // sendEvent returns only after the event is handled, so the tooltip can be read at once;
        // an empty string means none is showing.
        const auto tipAt = [&](int column) {
            const QRect cell = list.visualRect(list.model()->index(0, column));
            QHelpEvent help(QEvent::ToolTip, cell.center(),
                            list.viewport()->mapToGlobal(cell.center()));
            QCoreApplication::sendEvent(list.viewport(), &help);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        // The fitting cell first: a tooltip once shown lingers a moment after it is hidden.
        QCOMPARE(tipAt(0), QString());
        QCOMPARE(tipAt(2), QString::fromStdString(longText));
    }

    void rowsAddedToAHiddenTabAreThereWhenItIsShown() {
        const LanguageTable table;
        // Declared before the pages so that they are destroyed first and detach themselves;
        // otherwise the tab widget, as their parent, would delete objects that live on the stack.
        QTabWidget sheet;
        CLogPage first;
        CLogPage second;
        first.SetLanguageTable(&table);
        second.SetLanguageTable(&table);
        sheet.addTab(&first, "Firewall");
        sheet.addTab(&second, "VPN");
        sheet.resize(600, 300);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));

        // Keeps the newest three: the fourth insert makes the count 4 and drops row 3, which is
        // t1, and the fifth drops t2, leaving t5, t4, t3. Nothing is flushed here, so Count and
        // DeleteRow must take rows just inserted into account.
        for (int i = 1; i <= 5; ++i) {
            const std::string n = std::to_string(i);
            second.View().InsertTop(LogRowEntry("t" + n, "h" + n, "m" + n));
            if (second.View().Count() > 3) second.View().DeleteRow(second.View().Count() - 1);
        }
        QCoreApplication::processEvents();
        sheet.setCurrentIndex(1);

        ReportListView& list = second.List();
        QTRY_VERIFY(list.isVisible());
        QCOMPARE(list.model()->rowCount(), 3);
        // The extra parentheses keep the macro from splitting the braced list at its commas.
        QCOMPARE(RowTexts(list, 0), (QStringList{"t5", "h5", "m5"}));
        QCOMPARE(RowTexts(list, 2), (QStringList{"t3", "h3", "m3"}));
        // Its columns fill its own width, though it was hidden while the window was laid out.
        QCOMPARE(list.columnWidth(0) + list.columnWidth(1) + list.columnWidth(2),
                 list.viewport()->width());
    }

    void viewOperationsReachTheList() {
        CLogPage page;
        QVERIFY(!page.List().accessibleName().isEmpty());
        ILogView& view = page.View();
        view.InsertTop(LogRowEntry("t1", "h1", "m1"));
        view.Enable(false);
        QVERIFY(!page.List().isEnabled());
        // Enabling again shows what was filled meanwhile.
        view.InsertTop(LogRowEntry("t2", "h2", "m2"));
        // The row count is compared right after this call, with no flush and no event loop in
        // between, so enabling must bring in the waiting rows itself.
        view.Enable(true);
        QVERIFY(page.List().isEnabled());
        QCOMPARE(page.List().model()->rowCount(), 2);
        QCOMPARE(RowTexts(page.List(), 0), (QStringList{"t2", "h2", "m2"}));
    }
};

QTEST_MAIN(LogPageTest)
#include "LogPageTest.moc"
