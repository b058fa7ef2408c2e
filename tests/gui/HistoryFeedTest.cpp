#include <QTest>
#include <QThread>

#include <string>
#include <vector>

#include "TempFolder.h"
#include "core/settings/SettingsValues.h"
#include "gui/history/HistoryFeed.h"
#include "history/HistoryReader.h"

// The feed between the store's filing and the history writer: what it hands over, when, and
// what it refuses.

namespace {

constexpr int64_t kNoonMs = 1'798'718'400'000;  // 2026-12-31 12:00:00 UTC

SyslogEntry Entry(const std::string& text, int relayed = 0) {
    SyslogEntry entry;
    entry.facility = 16;
    entry.severity = 4;
    entry.time = "Dec 31 12:00:00";
    entry.host = "gw";
    entry.text = text;
    entry.address = "10.0.0.5";
    entry.port = 40514;
    entry.relayed = relayed;
    entry.receivedMs = kNoonMs;
    return entry;
}

SettingsValues HistoryOn() {
    SettingsValues settings;
    settings.history = 1;
    return settings;
}

HistoryWriterTuning Tuning(size_t handoverLines, std::chrono::milliseconds commitInterval) {
    HistoryWriterTuning tuning;
    tuning.handoverLines = handoverLines;
    tuning.commitInterval = commitInterval;
    return tuning;
}

// Every line on disk, oldest first.
std::vector<HistoryLine> Kept(const std::string& path, size_t most = 1000) {
    HistoryReader reader;
    if (!reader.Open(path)) return {};
    std::vector<HistoryLine> lines = reader.Page({}, std::nullopt, most);
    return {lines.rbegin(), lines.rend()};
}

}  // namespace

class HistoryFeedTest : public QObject {
    Q_OBJECT

  private slots:
    // Each field as the store filed it; a relayed line names its router, not the relay.
    void keepsTheLinesAsFiled() {
        TempFolder folder;
        const std::string path = folder.Utf8("history.sqlite3");
        HistoryFeed feed(path);
        feed.Apply(HistoryOn());
        QVERIFY(feed.Running());
        feed.Filed(Entry("direct"), 2);
        feed.Filed(Entry("relayed", 1), IFiledLineSink::kNoCategory);
        feed.Stop();

        const std::vector<HistoryLine> kept = Kept(path);
        QCOMPARE(kept.size(), size_t{2});
        HistoryLine direct;
        direct.receivedMs = kNoonMs;
        direct.router = direct.sender = "10.0.0.5";
        direct.senderPort = 40514;
        direct.facility = 16;
        direct.severity = 4;
        direct.category = 2;
        direct.time = "Dec 31 12:00:00";
        direct.host = "gw";
        direct.text = "direct";
        direct.id = kept[0].id;
        QCOMPARE(kept[0], direct);
        HistoryLine relayed = direct;
        relayed.sender = "";
        relayed.senderPort = 0;
        relayed.relayed = true;
        relayed.category = -1;
        relayed.text = "relayed";
        relayed.id = kept[1].id;
        QCOMPARE(kept[1], relayed);
    }

    // The lines filed in one go wait until the window's thread is back in its event loop,
    // then go over together; the writer commits them soon after.
    void handsADrainsLinesOverOnceTheDrainIsDone() {
        TempFolder folder;
        const std::string path = folder.Utf8("history.sqlite3");
        HistoryFeed feed(path, Tuning(250'000, std::chrono::milliseconds(10)));
        feed.Apply(HistoryOn());
        for (int i = 0; i < 3; ++i) feed.Filed(Entry("line " + std::to_string(i)), 0);
        // Many commit intervals without the event loop: nothing was handed over.
        QThread::msleep(100);
        QCOMPARE(Kept(path).size(), size_t{0});
        QTRY_COMPARE(Kept(path).size(), size_t{3});
        feed.Stop();
    }

    // A full hand-over refuses a line before anything of it is gathered, and the listening
    // line counts it; what was taken is kept, in order, at the stop.
    void aFullHandoverRefusesAndCounts() {
        TempFolder folder;
        const std::string path = folder.Utf8("history.sqlite3");
        HistoryFeed feed(path, Tuning(5, std::chrono::hours(1)));
        feed.Apply(HistoryOn());
        for (int i = 0; i < 8; ++i) feed.Filed(Entry("line " + std::to_string(i)), 0);
        QCOMPARE(feed.Note().notHandedOver, uint64_t{3});
        QCoreApplication::processEvents();  // the batch goes over: still none more room
        feed.Filed(Entry("line 8"), 0);
        QCOMPARE(feed.Note().notHandedOver, uint64_t{4});
        feed.Stop();
        std::vector<std::string> texts;
        for (const HistoryLine& line : Kept(path)) texts.push_back(line.text);
        QCOMPARE(texts,
                 (std::vector<std::string>{"line 0", "line 1", "line 2", "line 3", "line 4"}));
    }

    // A drain longer than a batch goes over in several, none lost, none reordered.
    void aLongDrainGoesOverInSeveralBatches() {
        TempFolder folder;
        const std::string path = folder.Utf8("history.sqlite3");
        HistoryFeed feed(path, Tuning(250'000, std::chrono::hours(1)));
        feed.Apply(HistoryOn());
        constexpr int kLines = 10'000;
        for (int i = 0; i < kLines; ++i) feed.Filed(Entry(std::to_string(i)), 0);
        feed.Stop();
        const std::vector<HistoryLine> kept = Kept(path, kLines + 1);
        QCOMPARE(kept.size(), size_t{kLines});
        for (int i = 0; i < kLines; ++i) {
            if (kept[i].text != std::to_string(i)) QFAIL(("line " + std::to_string(i)).c_str());
        }
        QCOMPARE(feed.Note().notHandedOver, uint64_t{0});
    }
};

QTEST_MAIN(HistoryFeedTest)
#include "HistoryFeedTest.moc"
