#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QWidget>

#include "MonitorTestSupport.h"
#include "gui/app/MessageBoxReporter.h"

class MessageBoxReporterTest : public QObject {
    Q_OBJECT

  private slots:
    // Reports can come from anything the network drives: they never open a second box and
    // never wait for the user, and the open box says what else came.
    void reportsWhileABoxIsOpenAreCountedInIt() {
        QWidget window;
        window.show();
        MessageBoxReporter reporter(&window);
        reporter.ReportInternalError("Internal Error: first");
        for (int i = 0; i < 1000; ++i) reporter.ReportInternalError("Internal Error: again");
        reporter.ReportInternalError("Internal Error: other");

        QMessageBox* box = reporter.OpenBox();
        QVERIFY(box);
        QTRY_VERIFY(box->isVisible());
        QCOMPARE(VisibleMessageBoxes(), 1);
        QCOMPARE(box->text(), QString("Internal Error: first"));
        QCOMPARE(reporter.MoreReports(), 1001);
        QCOMPARE(box->informativeText(), QString("1001 more reports while this box was open."));
        QCOMPARE(box->detailedText(),
                 QString("1000 \u00d7 Internal Error: again\n1 \u00d7 Internal Error: other"));

        // Once it is closed, the next report opens a fresh box.
        box->button(QMessageBox::Ok)->click();
        QTRY_VERIFY(!reporter.OpenBox());
        reporter.ReportInternalError("Internal Error: later");
        QVERIFY(reporter.OpenBox());
        QCOMPARE(reporter.OpenBox()->text(), QString("Internal Error: later"));
        QCOMPARE(reporter.MoreReports(), 0);
        QTRY_COMPARE(VisibleMessageBoxes(), 1);
    }
};

QTEST_MAIN(MessageBoxReporterTest)
#include "MessageBoxReporterTest.moc"
