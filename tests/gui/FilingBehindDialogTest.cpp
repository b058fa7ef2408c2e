#include <QTest>
#include <QTimer>
#include <QUdpSocket>

#include <atomic>
#include <functional>
#include <thread>

#include "MonitorWindowFixture.h"
#include "core/platform/ILogView.h"
#include "gui/app/CMainDlg.h"
#include "gui/dialogs/CSetupDlg.h"
#include "gui/pages/CLogPage.h"
#include "gui/widgets/CTipButton.h"

namespace {

// Passes everything to a page's view, and runs `trap` once from inside the store's drain,
// when a line is filed there: where a click dispatched by the drain's pump used to open its
// dialog.
class TrapView : public ILogView {
  public:
    TrapView(ILogView& page, std::function<bool()> draining, std::function<void()> trap)
        : page(page), draining(std::move(draining)), trap(std::move(trap)) {}

    void InsertTop(const SyslogEntryView& entry) override {
        page.InsertTop(entry);
        if (trap && draining()) std::exchange(trap, {})();
    }
    int Count() const override { return page.Count(); }
    void DeleteRow(int index) override { page.DeleteRow(index); }
    void DeleteAll() override { page.DeleteAll(); }
    void Enable(bool enabled) override { page.Enable(enabled); }

  private:
    ILogView& page;
    std::function<bool()> draining;
    std::function<void()> trap;
};

constexpr int kLinesPerSecond = 5000;
constexpr int kDialogOpenMs = 10000;

}  // namespace

// A dialog opened while the store is filing lines must not stop the filing.
class FilingBehindDialogTest : public QObject, public MonitorWindowFixture {
    Q_OBJECT

  private slots:
    void initTestCase() { QVERIFY(SetUpMonitor()); }

    void cleanup() { window.reset(); }

    void listsKeepFillingWhileSetupIsOpen() {
        QVERIFY(WriteSettings({{"Messages", 200000}}));
        CMainDlg& window = Open();
        CSetupDlg& setup = window.SetupDialog();

        // The Setup button is clicked from inside a drain.
        TrapView trap(
            window.LogPage(LogCategory::Firewall).View(), [&] { return window.Draining(); },
            [&] { window.ButtonAt(CMainDlg::SetupButton).click(); });
        std::array<ILogView*, kLogCategoryCount> views{};
        for (int c = 0; c < kLogCategoryCount; ++c) {
            views[c] = &window.LogPage(static_cast<LogCategory>(c)).View();
        }
        views[static_cast<int>(LogCategory::Firewall)] = &trap;
        window.Store().SetLogViews(views);

        std::atomic<int> sent = 0;
        std::atomic<bool> sending = true;
        std::thread router([&] {
            QUdpSocket socket;
            while (sending) {
                for (int i = 0; i < kLinesPerSecond / 100; ++i) {
                    socket.writeDatagram("<134>t h " + QByteArray::number(sent++),
                                         QHostAddress::LocalHost, port);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });

        // Watches the dialog from its own event loop: the filed lines when it opened, and
        // when it is closed again after being left open for a while.
        size_t filedAtOpen = 0;
        size_t filedAtClose = 0;
        bool closed = false;
        QElapsedTimer open;
        QTimer watcher;
        connect(&watcher, &QTimer::timeout, [&] {
            if (!setup.isVisible()) return;
            if (!open.isValid()) {
                open.start();
                filedAtOpen = Filed(window);
            } else if (open.elapsed() >= kDialogOpenMs) {
                filedAtClose = Filed(window);
                setup.reject();
                closed = true;
            }
        });
        watcher.start(50);
        QTRY_VERIFY_WITH_TIMEOUT(closed, kDialogOpenMs + 10000);
        sending = false;
        router.join();

        // Most of what was sent while the dialog was open was filed while it was open.
        const size_t sentWhileOpen = size_t(kLinesPerSecond) * kDialogOpenMs / 1000;
        QVERIFY2(filedAtClose - filedAtOpen > sentWhileOpen / 2,
                 qPrintable(QString("%1 filed while open").arg(filedAtClose - filedAtOpen)));
        // And in the end every line, with none lost on the way.
        QTRY_COMPARE(Filed(window), size_t(sent));
        QCOMPARE(window.SyslogSocket().DroppedDatagrams(), uint64_t(0));
        window.Store().SetLogViews({});
    }

  private:
    static size_t Filed(CMainDlg& window) {
        return window.Store().RouterCount() ? window.Store().Router(0).firewallLog.size() : 0;
    }
};

QTEST_MAIN(FilingBehindDialogTest)
#include "FilingBehindDialogTest.moc"
