#pragma once

#include <cstdint>

#ifndef _WIN32
#include <sys/resource.h>

#include <csignal>
#endif

// Lowers the largest file this process may write for the length of a scope, so that a write
// fails with EFBIG as on a full disk. Only POSIX systems have such a limit: elsewhere nothing
// is lowered and WhyNotLowered() says so.
class FileSizeLimit {
  public:
#ifdef _WIN32
    explicit FileSizeLimit(uint64_t) {}
    const char* WhyNotLowered() const {
        return "Windows has no limit on the size of a file";
    }
#else
    explicit FileSizeLimit(uint64_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = saved_;
        lowered.rlim_cur = bytes;
        lowered_ = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    const char* WhyNotLowered() const {
        return lowered_ ? nullptr : "the file size limit could not be lowered";
    }
#endif
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

#ifndef _WIN32
  private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
    bool lowered_ = false;
#endif
};
