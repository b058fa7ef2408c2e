#include <QHeaderView>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

#include <string_view>

#include "pages/CLogPage.h"
#include "text/LanguageTable.h"

namespace {

LanguageTable TableOf(std::string_view file) {
    LanguageTable table;
    table.Parse(file.data(), file.size());
    return table;
}

QStringList Titles(const QTreeView& list) {
    QStringList titles;
    for (int c = 0; c < 3; ++c) {
        titles << list.model()->headerData(c, Qt::Horizontal).toString();
    }
    return titles;
}

QStringList RowTexts(const QTreeView& list, int row) {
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
        if (initByShowing) {
            page.show();
        } else {
            page.InitPage();
        }
        QCOMPARE(Titles(page.List()), titles);
    }

    void columnWidthsFollowTheListWidth_data() {
        QTest::addColumn<int>("listWidth");
        QTest::newRow("wide") << 503;
        QTest::newRow("narrow enough to lose the host column") << 10;
    }

    void columnWidthsFollowTheListWidth() {
        QFETCH(int, listWidth);
        const LanguageTable table;
        CLogPage page;
        page.SetLanguageTable(&table);
        page.List().setFixedWidth(listWidth);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));

        QTreeView& list = page.List();
        const int w = list.viewport()->width();
        QCOMPARE(list.columnWidth(0), w * 2 / 10);
        QCOMPARE(list.columnWidth(1), w / 10);
        QCOMPARE(list.columnWidth(2), w);
        if (listWidth <= 10) {
            QVERIFY2(w <= 9, "the case must really be narrow");
            QCOMPARE(list.columnWidth(1), 0);
        } else {
            // 130 % of the width: the list scrolls sideways.
            QVERIFY(list.horizontalScrollBar()->maximum() > 0);
        }
    }

    void rowsAddedToAHiddenTabAreThereWhenItIsShown() {
        const LanguageTable table;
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

        for (int i = 1; i <= 5; ++i) {
            const std::string n = std::to_string(i);
            second.View().InsertTop("t" + n, "h" + n, "m" + n);
            if (second.View().Count() > 3) second.View().DeleteRow(second.View().Count() - 1);
        }
        QCoreApplication::processEvents();
        sheet.setCurrentIndex(1);

        QTreeView& list = second.List();
        QTRY_VERIFY(list.isVisible());
        QCOMPARE(list.model()->rowCount(), 3);
        QCOMPARE(RowTexts(list, 0), (QStringList{"t5", "h5", "m5"}));
        QCOMPARE(RowTexts(list, 2), (QStringList{"t3", "h3", "m3"}));
        // Its columns were sized at its first show, to its own width.
        QCOMPARE(list.columnWidth(2), list.viewport()->width());
    }

    void viewOperationsReachTheList() {
        CLogPage page;
        QVERIFY(!page.List().accessibleName().isEmpty());
        ILogView& view = page.View();
        view.InsertTop("t1", "h1", "m1");
        view.Enable(false);
        QVERIFY(!page.List().isEnabled());
        // Enabling again shows what was filled meanwhile.
        view.InsertTop("t2", "h2", "m2");
        view.Enable(true);
        QVERIFY(page.List().isEnabled());
        QCOMPARE(page.List().model()->rowCount(), 2);
        QCOMPARE(RowTexts(page.List(), 0), (QStringList{"t2", "h2", "m2"}));
    }
};

QTEST_MAIN(LogPageTest)
#include "LogPageTest.moc"
