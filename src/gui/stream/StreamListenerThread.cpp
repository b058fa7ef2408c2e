#include "gui/stream/StreamListenerThread.h"

#include "gui/stream/SyslogStreamListener.h"

StreamListenerThread::StreamListenerThread(DatagramHandover& handover,
                                           std::function<void()> wakeGui, StreamTimeouts timeouts)
    : listener_(new SyslogStreamListener(handover, std::move(wakeGui), timeouts)) {
    listener_->moveToThread(&thread_);
    thread_.setObjectName("syslog-streams");
    thread_.start();
}

StreamListenerThread::~StreamListenerThread() {
    Close();
    thread_.quit();
    thread_.wait();
    // Deleted once its thread has ended, so that nothing of the thread's last moments can
    // overlap what this thread does to it.
    delete listener_;
}

StreamOpenResult StreamListenerThread::Open(const StreamListenConfig& config) {
    StreamOpenResult result;
    listener_->RunAndWait([&] { result = listener_->Open(config); });
    return result;
}

void StreamListenerThread::Close() {
    listener_->RunAndWait([&] { listener_->Close(); });
}

StreamCounts StreamListenerThread::Counts() const {
    return listener_->Counts();
}
