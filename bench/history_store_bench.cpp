// The on-disk history under the monitor's heaviest load and at its size: 100 000 lines/s of
// 200 bytes from 255 routers into the writer for a minute, then a store of 10 million lines
// searched as the History page searches it, beside grep over the same lines as a text file,
// the database's size beside the lines' own bytes, and the steps that remove the oldest.
//
//     history_store_bench [folder] [lines stored] [seconds of load]
//
// The folder (default: a new one under /tmp) keeps history.sqlite3 and lines.txt.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "ProcessStatus.h"
#include "history/HistoryCriteria.h"
#include "history/HistoryDatabaseOpener.h"
#include "history/HistoryReader.h"
#include "history/HistoryWriter.h"
#include "history/Retention.h"
#include "history/SqliteDatabase.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRouters = 255;
constexpr size_t kLineBytes = 200;
// One line in this many holds the rare piece.
constexpr uint64_t kRareEvery = 100'000;
constexpr const char* kRarePiece = "qzv-rare-7";

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Lines as a busy router family sends them: firewall and DHCP lines with varying addresses
// and ports, the router's address as its host, 200 bytes in all (time, host, text).
class LineMaker {
  public:
    explicit LineMaker(int64_t firstMs, int64_t msPerLine1000)
        : firstMs(firstMs), msPerLine1000(msPerLine1000) {}

    HistoryLine Make(uint64_t number) {
        HistoryLine line;
        const int router = static_cast<int>(number % kRouters);
        line.router = "10.1." + std::to_string(router / 100) + "." + std::to_string(router);
        line.sender = line.router;
        line.senderPort = 514;
        line.receivedMs = firstMs + static_cast<int64_t>(number) * msPerLine1000 / 1000;
        line.facility = 16 + static_cast<int32_t>(number % 4);
        line.severity = static_cast<int32_t>(random() % 8);
        line.category = static_cast<int32_t>(number % 5);
        line.time = "Dec 31 12:00:00";
        line.host = "rt" + std::to_string(router);
        line.text = Text(number);
        const size_t rest = kLineBytes - line.time.size() - line.host.size() - 2;
        line.text.resize(rest, ' ');
        return line;
    }

    // The line as a text file holds it.
    static std::string AsText(const HistoryLine& line) {
        return line.time + " " + line.host + " " + line.text + "\n";
    }

  private:
    std::string Address() {
        return std::to_string(random() % 223 + 1) + "." + std::to_string(random() % 256) + "." +
               std::to_string(random() % 256) + "." + std::to_string(random() % 254 + 1);
    }

    std::string Text(uint64_t number) {
        if (number % kRareEvery == kRareEvery / 2) {
            return std::string("session ") + kRarePiece + " closed by " + Address();
        }
        static const char* const kProtocols[] = {"TCP", "UDP", "ICMP"};
        static const char* const kActions[] = {"DROP", "ACCEPT", "REJECT"};
        if (number % 3 != 0) {
            return std::string(kActions[random() % 3]) + " IN=ppp0 OUT= SRC=" + Address() +
                   " DST=" + Address() + " LEN=" + std::to_string(random() % 1400 + 40) +
                   " TTL=" + std::to_string(random() % 64 + 1) +
                   " PROTO=" + kProtocols[random() % 3] +
                   " SPT=" + std::to_string(random() % 65535) +
                   " DPT=" + std::to_string(random() % 1024) +
                   " WINDOW=" + std::to_string(random() % 65535);
        }
        char mac[32];
        std::snprintf(mac, sizeof mac, "%02x:%02x:%02x:%02x:%02x:%02x", int(random() % 256),
                      int(random() % 256), int(random() % 256), int(random() % 256),
                      int(random() % 256), int(random() % 256));
        return "dnsmasq-dhcp[" + std::to_string(random() % 30000) + "]: DHCPACK(br0) " + Address() +
               " " + mac + " host-" + std::to_string(random() % 5000) +
               " lease renewed for 86400 seconds on the local network";
    }

    std::mt19937_64 random{42};
    int64_t firstMs;
    int64_t msPerLine1000;
};

struct LoadFigures {
    uint64_t offered = 0;
    uint64_t refused = 0;
    uint64_t notKept = 0;
    uint64_t written = 0;
    double worstTickMs = 0;  // the longest time one 16 ms tick spent offering its lines
    double worstLateMs = 0;  // how late a tick started at worst
    double stopMs = 0;       // Stop(): writing what was still handed over
};

// Hands lines [begin, end) over as the window does a drain's: those the hand-over has room
// for gathered into one batch, the others refused (counted) before they are copied.
void HandOver(HistoryWriter& writer, const std::vector<HistoryLine>& lines, size_t begin,
              size_t end) {
    HistoryBatch batch = writer.SpareBatch();
    const size_t room = writer.Room();
    for (size_t i = begin; i < end; ++i) {
        if (batch.Lines() >= room) {
            writer.Refuse(1);
        } else {
            batch.Add(HistoryLineView::Of(lines[i]));
        }
    }
    writer.Offer(std::move(batch));
}

// 100 000 lines/s offered in ticks of 16 ms, as the window's timer hands them over.
LoadFigures RunLoad(HistoryWriter& writer, LineMaker& maker, uint64_t& number, int seconds) {
    constexpr int kPerSecond = 100'000;
    constexpr auto kTick = std::chrono::milliseconds(16);
    constexpr int kPerTick = kPerSecond * 16 / 1000;
    // The lines are made before, so that making them is not what is measured.
    std::vector<HistoryLine> ready;
    const size_t total = static_cast<size_t>(seconds) * kPerSecond;
    ready.reserve(total);
    for (size_t i = 0; i < total; ++i) ready.push_back(maker.Make(number++));
    LoadFigures figures;
    const Clock::time_point start = Clock::now();
    for (size_t tick = 0; tick * kPerTick < total; ++tick) {
        const Clock::time_point due = start + tick * kTick;
        std::this_thread::sleep_until(due);
        const Clock::time_point begun = Clock::now();
        figures.worstLateMs = std::max(figures.worstLateMs, MsSince(due) - MsSince(begun));
        const size_t end = std::min(total, (tick + 1) * kPerTick);
        figures.offered += end - tick * kPerTick;
        HandOver(writer, ready, tick * kPerTick, end);
        figures.worstTickMs = std::max(figures.worstTickMs, MsSince(begun));
    }
    const Clock::time_point stopping = Clock::now();
    writer.Stop();
    figures.stopMs = MsSince(stopping);
    const HistoryStatus status = writer.Status();
    figures.refused = status.notHandedOver;
    figures.notKept = status.notKept;
    figures.written = status.written;
    return figures;
}

// Offers lines as fast as the writer takes them, a batch at a time, waiting whenever the
// hand-over is full.
void Fill(HistoryWriter& writer, LineMaker& maker, uint64_t& number, uint64_t upTo,
          std::ofstream& text) {
    constexpr size_t kBatchLines = 4096;
    std::vector<HistoryLine> lines;
    while (number < upTo) {
        lines.clear();
        for (; number < upTo && lines.size() < kBatchLines; ++number) {
            lines.push_back(maker.Make(number));
            text << LineMaker::AsText(lines.back());
        }
        while (writer.Room() < lines.size()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        HandOver(writer, lines, 0, lines.size());
    }
}

struct Timed {
    double firstPageMs = 0;
    size_t pageLines = 0;
    double countMs = 0;
    uint64_t count = 0;
};

Timed Search(const std::string& path, const HistoryCriteria& criteria, bool count) {
    HistoryReader reader;  // a fresh reader, its cache cold as when the page opens
    Timed timed;
    if (!reader.Open(path)) return timed;
    Clock::time_point start = Clock::now();
    timed.pageLines = reader.Page(criteria, std::nullopt, 100).size();
    timed.firstPageMs = MsSince(start);
    if (count) {
        start = Clock::now();
        timed.count = reader.Count(criteria);
        timed.countMs = MsSince(start);
    }
    return timed;
}

double GrepMs(const std::string& textPath, std::string& counted) {
    const Clock::time_point start = Clock::now();
    const std::string command = "grep -c -F '" + std::string(kRarePiece) + "' '" + textPath + "'";
    counted.clear();
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[64];
        while (fgets(buffer, sizeof buffer, pipe) != nullptr) counted += buffer;
        pclose(pipe);
    }
    while (!counted.empty() && counted.back() == '\n') counted.pop_back();
    return MsSince(start);
}

// Removes the oldest lines down to `megabytes` in the writer's steps, straight on the
// database.
void TimeRetentionSteps(const std::string& path, int64_t megabytes) {
    // Opened as the writer opens it, with its settings.
    const OpenedHistory opened = OpenHistoryDatabase(path, 0);
    if (!opened.database) return;
    SqliteDatabase& database = *opened.database;
    int rc = 0;
    Retention retention(database, rc);
    retention.Keep(0, megabytes);
    retention.Plan(0);
    std::vector<double> steps;
    const Clock::time_point start = Clock::now();
    while (retention.Due() && rc == 0) {
        std::chrono::microseconds took{};
        rc = retention.Step(took);
        steps.push_back(static_cast<double>(took.count()) / 1000);
    }
    std::sort(steps.begin(), steps.end());
    if (steps.empty()) return;
    std::printf(
        "retention to %lld MB: %zu steps in %.0f ms, per step median %.1f ms, 90th percentile "
        "%.1f ms, worst %.1f ms (result %d)\n",
        static_cast<long long>(megabytes), steps.size(), MsSince(start), steps[steps.size() / 2],
        steps[steps.size() * 9 / 10], steps.back(), rc);
}

int64_t FileBytes(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? static_cast<int64_t>(info.st_size) : 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string folder = argc > 1 ? argv[1] : "";
    const uint64_t stored = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 10'000'000;
    const int seconds = argc > 3 ? std::atoi(argv[3]) : 60;
    if (folder.empty()) {
        char name[] = "/tmp/history-bench-XXXXXX";
        folder = mkdtemp(name);
    }
    const std::string path = folder + "/history.sqlite3";
    const std::string textPath = folder + "/lines.txt";
    std::printf("folder %s: %llu lines stored, %d s of load\n", folder.c_str(),
                static_cast<unsigned long long>(stored), seconds);

    // The lines' receive times spread over the last ten days, so that a router's last hour
    // holds an hour's share of them.
    const int64_t nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
    constexpr int64_t kDayMs = 86'400'000;
    const int64_t spanMs = 10 * kDayMs;
    LineMaker maker(nowMs - spanMs,
                    std::max<int64_t>(1, spanMs * 1000 / static_cast<int64_t>(stored)));
    uint64_t number = 0;
    {
        HistoryWriter writer;
        if (!writer.Start(path, 0, 0)) {
            std::printf("cannot start: %s\n", writer.Status().reason.c_str());
            return 1;
        }
        const LoadFigures load = RunLoad(writer, maker, number, seconds);
        std::printf(
            "load: %llu offered, %llu refused by the hand-over, %llu not kept, %llu "
            "written; worst tick offering %.2f ms, worst tick late %.2f ms; stop "
            "%.0f ms; peak resident %.0f MiB\n",
            static_cast<unsigned long long>(load.offered),
            static_cast<unsigned long long>(load.refused),
            static_cast<unsigned long long>(load.notKept),
            static_cast<unsigned long long>(load.written), load.worstTickMs, load.worstLateMs,
            load.stopMs, StatusMiB("VmHWM"));
    }
    {
        // The text file holds every stored line, those of the load too.
        std::ofstream text(textPath, std::ios::binary);
        LineMaker again(nowMs - spanMs,
                        std::max<int64_t>(1, spanMs * 1000 / static_cast<int64_t>(stored)));
        for (uint64_t i = 0; i < number; ++i) text << LineMaker::AsText(again.Make(i));
        HistoryWriter writer;
        writer.Start(path, 0, 0);
        const Clock::time_point start = Clock::now();
        const uint64_t before = number;
        Fill(writer, again, number, stored, text);
        writer.Stop();
        std::printf("filled %llu more lines at %.0f lines/s\n",
                    static_cast<unsigned long long>(number - before),
                    static_cast<double>(number - before) / (MsSince(start) / 1000));
    }
    const int64_t lineBytes = static_cast<int64_t>(number * kLineBytes);
    std::printf("database %.1f MiB for %.1f MiB of lines: %.2fx; text file %.1f MiB\n",
                static_cast<double>(FileBytes(path)) / (1 << 20),
                static_cast<double>(lineBytes) / (1 << 20),
                static_cast<double>(FileBytes(path)) / static_cast<double>(lineBytes),
                static_cast<double>(FileBytes(textPath)) / (1 << 20));

    HistoryCriteria rare;
    rare.text = kRarePiece;
    const Timed rareFound = Search(path, rare, true);
    std::printf("rare piece: first page %.1f ms (%zu lines), count %.1f ms (%llu)\n",
                rareFound.firstPageMs, rareFound.pageLines, rareFound.countMs,
                static_cast<unsigned long long>(rareFound.count));
    std::string grepCount;
    const double grepMs = GrepMs(textPath, grepCount);
    std::printf("grep -c -F over the text file: %.1f ms (%s)\n", grepMs, grepCount.c_str());

    HistoryCriteria lastHour;
    lastHour.router = "10.1.0.7";
    lastHour.fromMs = nowMs - 3'600'000;
    const Timed hour = Search(path, lastHour, true);
    std::printf("a router's last hour: first page %.1f ms (%zu lines), count %.1f ms (%llu)\n",
                hour.firstPageMs, hour.pageLines, hour.countMs,
                static_cast<unsigned long long>(hour.count));

    HistoryCriteria common;
    common.text = "PROTO=ICMP";
    const Timed commonFound = Search(path, common, false);
    std::printf("common piece: first page %.1f ms (%zu lines)\n", commonFound.firstPageMs,
                commonFound.pageLines);
    HistoryCriteria shortPiece;
    shortPiece.text = "zz";
    shortPiece.router = "10.1.0.7";
    const Timed shortFound = Search(path, shortPiece, false);
    std::printf("a piece of two bytes, one router: first page %.1f ms (%zu lines)\n",
                shortFound.firstPageMs, shortFound.pageLines);

    // A tenth of the file's size taken off, as when the megabytes kept are lowered.
    TimeRetentionSteps(path, FileBytes(path) * 9 / 10 >> 20);
    return 0;
}
