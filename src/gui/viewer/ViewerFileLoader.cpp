#include "gui/viewer/ViewerFileLoader.h"

#include <QCoreApplication>
#include <filesystem>

ViewerFileLoader::ViewerFileLoader(QObject* parent) : QObject(parent) {
    connect(&job, &BackgroundJobNotice::Finished, this, &ViewerFileLoader::Finished);
    // A big file need not finish when the program ends.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { job.Stop(); });
}

ViewerFileLoader::~ViewerFileLoader() = default;

void ViewerFileLoader::Start(const QString& path) {
    // UTF-16 names the file exactly on every system.
    const std::filesystem::path file(path.toStdU16String());
    job.Start([file](std::stop_token stop) { return ReadViewerFile(file, stop); });
}

ViewerFileLoad ViewerFileLoader::TakeLoad() {
    std::optional<ViewerFileLoad> load = job.TakeResult();
    if (!load) return {ViewerReadStatus::Stopped, {}};
    return std::move(*load);
}
