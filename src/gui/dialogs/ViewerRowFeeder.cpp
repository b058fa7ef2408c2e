#include "dialogs/ViewerRowFeeder.h"

namespace {

// Short enough that a window stays smooth, long enough that the feed is not all overhead.
constexpr qint64 kSliceNanoseconds = 8'000'000;
// Rows between two looks at the clock.
constexpr size_t kRowsPerClockCheck = 256;

}  // namespace

ViewerRowFeeder::ViewerRowFeeder(QObject* parent) : QObject(parent) {
    slices.setInterval(0);
    connect(&slices, &QTimer::timeout, this, &ViewerRowFeeder::FeedSlice);
}

void ViewerRowFeeder::Start(ViewerTabs tabs, Views views) {
    pending = std::move(tabs);
    this->views = views;
    tab = 0;
    slices.start();
}

void ViewerRowFeeder::FeedSlice() {
    QElapsedTimer clock;
    clock.start();
    for (; tab < pending.size(); ++tab) {
        if (!FeedTab(pending[tab], *views[tab], clock)) return;
        pending[tab] = {};
    }
    slices.stop();
    emit Finished();
}

bool ViewerRowFeeder::FeedTab(std::vector<ViewerRow>& rows, ILogView& view,
                              const QElapsedTimer& clock) {
    // Bottom row first: each insert goes on top. Rows already in are let go at once.
    for (size_t count = 1; !rows.empty(); ++count) {
        const ViewerRow& row = rows.back();
        view.InsertTop(row.time, row.host, row.text);
        rows.pop_back();
        if (count % kRowsPerClockCheck == 0 && clock.nsecsElapsed() >= kSliceNanoseconds)
            return false;
    }
    return true;
}
