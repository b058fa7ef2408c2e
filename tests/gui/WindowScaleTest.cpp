/*
 * Opens the main window and a viewer on a small screen at twice the scale and checks that each
 * fits the available area and that its controls can be reached. The program has its own main
 * because the screen and the scale factor must be in place before QApplication is made. The first
 * slot confirms that both took effect; without that, the later checks would prove nothing.
 */
#include <QApplication>
#include <QScreen>
#include <QScrollArea>
#include <QTest>

#include "MonitorWindowFixture.h"
#include "OffscreenScreen.h"
#include "gui/app/CMainDlg.h"
#include "gui/viewer/CViewDlg.h"

namespace {

// A screen of 1600 x 1200 pixels at twice the scale: 800 x 600 for the windows.
constexpr int kScreenWidth = 1600;
constexpr int kScreenHeight = 1200;

// The controls under `window` a user acts on that lie, or can be scrolled, wholly inside it.
QStringList ControlsOutOfReach(QWidget& window) {
    // Collects the controls that fail the check, so an empty result is the good one.
    QStringList unreachable;
    auto* area = window.findChild<QScrollArea*>("scrollingContent");
    for (QWidget* control : window.findChildren<QWidget*>()) {
        // isVisibleTo() leaves out controls that would stay hidden even with the window shown,
        // such as those on a tab that is not current.
        if (control->focusPolicy() == Qt::NoFocus || !control->isVisibleTo(&window)) continue;
        // Scrolls the control into view first; its position is taken afterwards, since scrolling
        // moves it.
        if (area) area->ensureWidgetVisible(control, 0, 0);
        const QRect where(control->mapTo(&window, QPoint(0, 0)), control->size());
        const QRect inSight =
            area ? QRect(area->viewport()->mapTo(&window, QPoint(0, 0)), area->viewport()->size())
                 : window.rect();
        // A control larger than the sight is reachable where it fills the sight.
        const auto alongside = [](int start, int length, int sightStart, int sightLength) {
            const int end = start + length;
            const int sightEnd = sightStart + sightLength;
            // With 400 pixels in sight from 0, a control from 100 to 180 passes because it lies
            // inside. One from -50 to 450 is too long to fit, but passes because it covers the
            // whole sight.
            return length <= sightLength ? start >= sightStart && end <= sightEnd
                                         : start <= sightStart && end >= sightEnd;
        };
        const bool reachable = alongside(where.x(), where.width(), inSight.x(), inSight.width()) &&
                               alongside(where.y(), where.height(), inSight.y(), inSight.height());
        if (!reachable) {
            unreachable << QString("%1 %2 at (%3,%4) %5x%6")
                               .arg(control->metaObject()->className(), control->objectName())
                               .arg(where.x())
                               .arg(where.y())
                               .arg(where.width())
                               .arg(where.height());
        }
    }
    return unreachable;
}

}  // namespace

// The windows on a screen that is small for their scale: they open inside the screen's
// available area, and every control can be reached.
class WindowScaleTest : public QObject, public MonitorWindowFixture {
    Q_OBJECT

  private slots:
    void initTestCase() {
        QVERIFY(SetUpMonitor());
        QCOMPARE(QGuiApplication::primaryScreen()->devicePixelRatio(), 2.0);
        QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), QSize(800, 600));
    }

    // Closes the fixture's window after each test, so the next one starts without it.
    void cleanup() { window.reset(); }

    void theMainWindowOpensInsideTheScreenWithEveryControlReachable() {
        QVERIFY(WriteSettings());
        CMainDlg& window = Open();
        QVERIFY(Show());
        VerifyInsideTheScreen(window);
        const QStringList unreachable = ControlsOutOfReach(window);
        QVERIFY2(unreachable.isEmpty(), qPrintable(unreachable.join("; ")));
    }

    void aViewerOpensInsideTheScreenWithEveryControlReachable() {
        CViewDlg viewer(language);
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        VerifyInsideTheScreen(viewer);
        const QStringList unreachable = ControlsOutOfReach(viewer);
        QVERIFY2(unreachable.isEmpty(), qPrintable(unreachable.join("; ")));
    }

  private:
    static void VerifyInsideTheScreen(const QWidget& window) {
        const QRect area = window.screen()->availableGeometry();
        // The frame counts too, not just the content. A failure here leaves this helper alone: the
        // calling test is marked as failed but goes on to check its controls.
        QVERIFY2(area.contains(window.frameGeometry()),
                 qPrintable(QString("%1x%2 at %3,%4")
                                .arg(window.frameGeometry().width())
                                .arg(window.frameGeometry().height())
                                .arg(window.frameGeometry().x())
                                .arg(window.frameGeometry().y())));
    }
};

int main(int argc, char** argv) {
    // Declared before the application, so it is there when Qt starts and is destroyed after it.
    const OffscreenScreen screen(kScreenWidth, kScreenHeight);
    // Qt reads this variable while QApplication is constructed; set later, it would have no
    // effect.
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication application(argc, argv);
    WindowScaleTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "WindowScaleTest.moc"
