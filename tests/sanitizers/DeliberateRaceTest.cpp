// A race of ours that ThreadSanitizer must report, run under it with the project's
// suppressions: a plain int written by this thread and by a job that Qt's thread pool runs,
// the way work used to be handed to the viewer's threads. Qt's own locks are invisible to
// ThreadSanitizer, so a suppression loose enough to hide this (one naming a Qt header that
// such a job's frames pass through, say) would hide real races of ours too. CTest expects
// this program to fail.
#include <QCoreApplication>
#include <QFuture>
#include <QtConcurrent>

namespace {

int shared = 0;

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QFuture<void> job = QtConcurrent::run([] { shared = 1; });
    job.waitForFinished();
    shared = 2;
    return shared == 2 ? 0 : 1;
}
