#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTest>

#include <fstream>

#include "DarkPalette.h"
#include "FakeRouter.h"
#include "MonitorWindowFixture.h"
#include "OffscreenScreen.h"
#include "core/colour/ReadableColour.h"
#include "gui/app/CMainDlg.h"
#include "gui/find/FindBar.h"
#include "gui/pages/CLocalInfoPage.h"
#include "gui/pages/CLogPage.h"
#include "gui/pages/ReportListView.h"
#include "gui/viewer/CViewDlg.h"

namespace {

// The screen of an ordinary desktop, on which the windows open at the size they choose.
constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;

// The controls of the status panel whose texts come from the routers.
const char* const kStatusValues[] = {"modelLine",          "lanTxValue",        "lanRxValue",
                                     "wanGatewayValue",    "wanTxPacketsValue", "wanRxRateValue",
                                     "wanIpValue",         "wanRxPacketsValue", "wanTxRateValue",
                                     "adslModeValue",      "adslStateValue",    "adslUpSpeedValue",
                                     "adslDownSpeedValue", "adslSnrValue",      "adslLoopValue"};

Rgb ToRgb(const QColor& colour) {
    return {uint8_t(colour.red()), uint8_t(colour.green()), uint8_t(colour.blue())};
}

// The contrast of the label's text with the background it is drawn on.
double TextContrast(const QLabel& label) {
    const QPalette& palette = label.palette();
    return ContrastRatio(ToRgb(palette.color(QPalette::Active, QPalette::WindowText)),
                         ToRgb(palette.color(QPalette::Window)));
}

// Whether some pixel of the label as drawn has its text colour: the colour is what is drawn.
bool DrawnInItsTextColour(QLabel& label) {
    const QColor text = label.palette().color(QPalette::Active, QPalette::WindowText);
    const QImage image = label.grab().toImage();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == text) return true;
        }
    }
    return false;
}

// A line framed like the recorder writes it.
QByteArray LogLine(const QByteArray& time, const QByteArray& host, const QByteArray& text) {
    return "\x1e"
           "134\x1f\x1e" +
           time + "\x1f\x1e" + host + "\x1f\x1e" + text + "\x1f\r\n";
}

// The room the list's cells need for `column`'s longest text: its width and the margins
// item views leave on each side of a text.
int WidthOfTexts(const ReportListView& list, int column) {
    const int margins = 2 * (list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
    int widest = 0;
    for (int row = 0; row < list.model()->rowCount(); ++row) {
        const QString text = list.model()->index(row, column).data().toString();
        widest = std::max(widest, list.fontMetrics().horizontalAdvance(text));
    }
    return widest + margins;
}

// The columns `first` to `last` of the list each as wide as their texts, and all in sight
// without scrolling.
void VerifyColumnsShowTheirTexts(const ReportListView& list, int first, int last) {
    int total = 0;
    for (int column = first; column <= last; ++column) {
        const int needed = WidthOfTexts(list, column);
        QVERIFY2(list.columnWidth(column) >= needed, qPrintable(QString("column %1: %2 < %3")
                                                                    .arg(column)
                                                                    .arg(list.columnWidth(column))
                                                                    .arg(needed)));
        total += list.columnWidth(column);
    }
    QVERIFY2(total <= list.viewport()->width(),
             qPrintable(QString("%1 > %2").arg(total).arg(list.viewport()->width())));
}

}  // namespace

// The monitor's windows on an ordinary screen: the size they open at, and that it stays the
// user's; the status panel readable on light and dark palettes.
class WindowSizeTest : public QObject, public MonitorWindowFixture {
    Q_OBJECT

  private slots:
    void initTestCase() {
        QVERIFY(SetUpMonitor());
        QVERIFY(router.Bound());
    }

    void cleanup() {
        window.reset();
        QApplication::setPalette(QApplication::style()->standardPalette());
    }

    void growingTextsNeverWidenTheWindow_data() {
        QTest::addColumn<QString>("control");
        // The counts of the chosen router, the losses, a recording's long path, a model's
        // name, a counter.
        QTest::newRow("activity line") << "activityLine";
        QTest::newRow("listening line") << "listeningLine";
        QTest::newRow("recording line") << "recordingLine";
        QTest::newRow("model line") << "modelLine";
        QTest::newRow("WAN counter") << "wanRxPacketsValue";
    }

    void growingTextsNeverWidenTheWindow() {
        QFETCH(QString, control);
        OpenWindow();
        const QSize opened = window->size();
        auto* label = window->findChild<QLabel*>(control);
        QVERIFY(label);
        label->setText(QString("Lines 18446744073709551615 ").repeated(12));
        label->show();
        // The layouts take the new text in as their posted requests reach the window.
        QTest::qWait(100);
        QCOMPARE(window->size(), opened);
        // Nor does the text push the controls wider than the window, to scroll sideways.
        auto* area = window->findChild<QScrollArea*>("scrollingContent");
        QVERIFY(area);
        QVERIFY(!area->horizontalScrollBar()->isVisible());
    }

    void theWindowOpensAtItsSizeWhereTheScreenHasRoom() {
        OpenWindow();
        QCOMPARE(window->size(), QSize(960, 680));
        QVERIFY(window->screen()->availableGeometry().contains(window->frameGeometry()));
    }

    void statusValuesReadOnLightAndDarkPalettes() {
        QApplication::setStyle(QStyleFactory::create("Fusion"));
        QApplication::setPalette(QApplication::style()->standardPalette());
        OpenWindow();
        VerifyStatusReadable("light");
        // The user's desktop turns dark while the monitor runs.
        QApplication::setPalette(DarkPalette());
        VerifyStatusReadable("turned dark");
        cleanup();
        QApplication::setPalette(DarkPalette());
        OpenWindow();
        VerifyStatusReadable("dark from the start");
    }

    // The texts that tell the routers found apart show whole in the window as it opens.
    void discoveredRoutersShowWholeAddressesAtTheOpeningSize() {
        // What the windows of earlier tests sent is no concern of this one.
        while (router.Receive(0)) {
        }
        OpenWindow();
        // The page's first discovery went out when the window was made.
        std::optional<FakeRouter::Datagram> request;
        do {
            request = router.Receive();
            QVERIFY(request);
        } while (request->bytes.size() != 11);
        router.AnswerTo(*request, DiscoveryAnswer({200, 200, 200, 200}, {255, 255, 255, 252},
                                                  {0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}));
        auto* sheet = window->findChild<QTabWidget*>("sheet");
        auto* page = window->findChild<CLocalInfoPage*>();
        sheet->setCurrentWidget(page);
        auto* list = page->findChild<ReportListView*>();
        QTRY_COMPARE(list->model()->rowCount(), 1);
        QCOMPARE(list->model()->index(0, 1).data().toString(), QString("255.255.255.252"));
        VerifyColumnsShowTheirTexts(*list, 0, 2);
    }

    // A viewer opens wide enough for a router's usual line: its time, host and a message of
    // 80 characters.
    void theViewerOpensShowingAWholeLine() {
        CViewDlg viewer(language);
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        const QByteArray message =
            "FW: drop TCP 203.0.113.250:44310 -> 192.168.100.200:8443 SYN len=60 ttl=52 #1234";
        QCOMPARE(message.size(), 80);
        QVERIFY(
            Load(viewer, WriteLog("usual.log", LogLine("Jan 22 23:59:58", "router-01", message))));
        const ReportListView& list = viewer.Page(LogCategory::Firewall).List();
        QTRY_VERIFY(list.isVisible());
        VerifyColumnsShowTheirTexts(list, 0, 2);
        QVERIFY(viewer.screen()->availableGeometry().contains(viewer.frameGeometry()));
    }

    // What comes and goes in a viewer (the busy bar of a load, the find bar, the notice of a
    // changed file) leaves the size the user gave it alone.
    void theViewerKeepsTheSizeTheUserGivesIt() {
        CViewDlg viewer(language);
        viewer.show();
        viewer.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&viewer));
        const QSize chosen(300, 200);
        viewer.resize(chosen);
        QTRY_COMPARE(viewer.size(), chosen);
        const QString path =
            WriteLog("a-file-with-a-name-long-enough-to-be-noticed-in-a-narrow-viewer-window.log",
                     LogLine("Jan 22 23:59:58", "router-01", "a line"));
        QVERIFY(Load(viewer, path));
        QCoreApplication::processEvents();
        QCOMPARE(viewer.size(), chosen);

        ReportListView& list = viewer.Page(LogCategory::Firewall).List();
        list.setFocus();
        QTest::keyClick(&list, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(viewer.Page(LogCategory::Firewall).Finder().isVisible());
        QCoreApplication::processEvents();
        QCOMPARE(viewer.size(), chosen);

        std::ofstream(path.toStdString(), std::ios::binary | std::ios::trunc) << "x";
        viewer.CheckLoadedFiles();
        QVERIFY(viewer.findChild<QLabel*>("changedNotice")->isVisible());
        QCoreApplication::processEvents();
        QCOMPARE(viewer.size(), chosen);
    }

  private:
    void OpenWindow() {
        QVERIFY(WriteSettings({{"Messages", 100}}));
        Open({QHostAddress(QHostAddress::LocalHost), router.Port()});
        QVERIFY(Show());
    }

    void VerifyStatusReadable(const char* palette) {
        QCoreApplication::processEvents();
        for (const char* name : kStatusValues) {
            auto* label = window->findChild<QLabel*>(name);
            QVERIFY(label);
            const QString what = QString("%1, %2: %3").arg(palette, name).arg(TextContrast(*label));
            QVERIFY2(TextContrast(*label) >= kReadableContrast, qPrintable(what));
            if (label->isEnabled() && !label->text().isEmpty())
                QVERIFY2(DrawnInItsTextColour(*label), qPrintable(what));
        }
    }

    QString WriteLog(const QString& name, const QByteArray& bytes) {
        const QString path = config.filePath(name);
        std::ofstream(path.toStdString(), std::ios::binary) << bytes.toStdString();
        return path;
    }

    static bool Load(CViewDlg& viewer, const QString& path) {
        QSignalSpy ended(&viewer, &CViewDlg::LoadEnded);
        viewer.LoadPath(path);
        return ended.wait(20000) && ended.first().first().toBool();
    }

    FakeRouter router;
};

int main(int argc, char** argv) {
    const OffscreenScreen screen(kScreenWidth, kScreenHeight);
    QApplication application(argc, argv);
    WindowSizeTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "WindowSizeTest.moc"
