#include "dialogs/ViewerFileLoader.h"

#include <QCoreApplication>
#include <QtConcurrent>
#include <filesystem>

ViewerFileLoader::ViewerFileLoader(QObject* parent) : QObject(parent) {
    connect(&watcher, &QFutureWatcherBase::finished, this, &ViewerFileLoader::Finished);
    // The thread pool waits for its work when the program ends; a big file need not finish.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &ViewerFileLoader::Stop);
}

ViewerFileLoader::~ViewerFileLoader() {
    Stop();
}

void ViewerFileLoader::Start(const QString& path) {
    if (IsRunning()) return;
    stop = std::stop_source();
    // UTF-16 names the file exactly on every system.
    const std::filesystem::path file(path.toStdU16String());
    watcher.setFuture(QtConcurrent::run(
        [file, token = stop.get_token()] { return ReadViewerFile(file, token); }));
}

ViewerFileLoad ViewerFileLoader::TakeLoad() {
    QFuture<ViewerFileLoad> future = watcher.future();
    if (!future.isValid() || future.resultCount() == 0) return {ViewerReadStatus::Stopped, {}};
    return future.takeResult();
}
