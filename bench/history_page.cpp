// The History tab over a database of a million matching lines, as a user meets it: prints,
// on one line, the time from the search until its first page shows (first_page_ms), until
// the matches are counted (count_ms), until the list, dragged to its end, shows the oldest
// line (end_ms), the longest the window's event loop went unanswered meanwhile (stall_ms),
// and the pages the model held at most.
//
//   history_page_bench write FOLDER [LINES]   keeps LINES lines (1 000 000) in FOLDER's history
//   history_page_bench scroll FOLDER          searches them all and scrolls to the end
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/text/LanguageTable.h"
#include "gui/history/HistoryPage.h"
#include "history/HistoryWriter.h"

namespace {

std::string DatabaseIn(const char* folder) {
    return std::string(folder) + "/history.sqlite3";
}

int Write(const char* folder, long lines) {
    HistoryWriter writer;
    if (!writer.Start(DatabaseIn(folder), 30, 1 << 20)) {
        std::fprintf(stderr, "cannot start: %s\n", writer.Status().reason.c_str());
        return 1;
    }
    const int64_t newest = QDateTime::currentMSecsSinceEpoch() - 1000;
    HistoryLine line;
    line.time = "Jan  1 10:00:00";
    line.host = "rtr";
    line.facility = 16;
    line.severity = 6;
    line.category = 0;
    for (long i = 0; i < lines; ++i) {
        // 255 routers, a line every 10 ms of the last three hours or so, 200 bytes or so.
        line.receivedMs = newest - (lines - i) * 10;
        line.router = "10.0." + std::to_string(i % 255 / 200) + "." + std::to_string(1 + i % 200);
        line.sender = line.router;
        line.text = "IN=ppp0 OUT= SRC=192.0.2." + std::to_string(i % 250) +
                    " DST=198.51.100.7 LEN=60 PROTO=TCP SPT=" + std::to_string(1024 + i % 60000) +
                    " DPT=443 WINDOW=64240 RES=0x00 SYN URGP=0 line #" + std::to_string(i) +
                    std::string(60, 'x');
        while (!writer.Offer(line)) QThread::msleep(1);
    }
    writer.Stop();
    std::printf("wrote %ld lines\n", lines);
    return 0;
}

int Scroll(const char* folder) {
    const LanguageTable language = LanguageTable::FromEnglishFile();
    HistoryPage page(language, DatabaseIn(folder));
    page.resize(1200, 800);
    page.show();
    QCoreApplication::processEvents();
    HistoryTableModel& model = page.Model();

    // The event loop's longest silence, by a timer that asks every millisecond.
    QElapsedTimer clock;
    qint64 lastTick = 0, stall = 0;
    QTimer ticks;
    ticks.setInterval(1);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        stall = std::max(stall, clock.elapsed() - lastTick);
        lastTick = clock.elapsed();
    });
    size_t mostHeld = 0;
    qint64 firstPage = -1, counted = -1, end = -1;
    QObject::connect(&model, &HistoryTableModel::PageShown, [&] {
        mostHeld = std::max(mostHeld, model.HeldPages());
        if (firstPage < 0) firstPage = clock.elapsed();
    });
    QObject::connect(&model, &HistoryTableModel::CountsChanged, [&] {
        if (counted >= 0 || !model.Count()) return;
        counted = clock.elapsed();
        // Dragged to the end at once.
        QScrollBar& bar = *page.List().verticalScrollBar();
        bar.setValue(bar.maximum());
    });
    QTimer look;
    look.setInterval(5);
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (counted < 0 || model.rowCount() == 0) return;
        if (model.Line(model.rowCount() - 1) == nullptr) return;
        end = clock.elapsed();
        QCoreApplication::quit();
    });
    clock.start();
    ticks.start();
    look.start();
    // The controls' time: the last week.
    page.findChild<QComboBox*>("historyRange")->setCurrentIndex(HistoryPage::LastWeek);
    page.Search();
    QTimer::singleShot(600000, &QCoreApplication::quit);
    QCoreApplication::exec();
    std::printf(
        "matches=%llu first_page_ms=%lld count_ms=%lld end_ms=%lld stall_ms=%lld "
        "held_pages=%zu\n",
        static_cast<unsigned long long>(model.Count().value_or(0)), firstPage, counted, end, stall,
        mostHeld);
    return end >= 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc >= 3 && std::strcmp(argv[1], "write") == 0) {
        return Write(argv[2], argc >= 4 ? std::atol(argv[3]) : 1'000'000);
    }
    if (argc == 3 && std::strcmp(argv[1], "scroll") == 0) return Scroll(argv[2]);
    std::fprintf(stderr, "usage: %s write FOLDER [LINES] | scroll FOLDER\n", argv[0]);
    return 2;
}
