#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#endif

// Builds in which a sanitizer reserves its shadow memory cannot run under an address-space
// limit; there the memory actually used is still looked at.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kAddressSpaceReserved = true;
#else
constexpr bool kAddressSpaceReserved = false;
#endif

constexpr uint64_t kAnyAddressSpace = UINT64_MAX;

#ifdef _WIN32

// Windows has no fork and no address-space limit: the body runs in this process, where its
// result still counts but its memory is not looked at.
inline const char* WhyNoAddressSpaceLimit() {
    return "Windows cannot limit a child's address space";
}
inline uint64_t MappedBytes() {
    return 0;
}
inline bool PassesInChild(uint64_t, size_t, const std::function<bool()>& body) {
    return body();
}

#else

inline const char* WhyNoAddressSpaceLimit() {
    return kAddressSpaceReserved ? "no address-space limit beside a sanitizer" : nullptr;
}

// The address space this process has mapped.
inline uint64_t MappedBytes() {
    uint64_t pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    return pages * getpagesize();
}

// Runs `body` in a child process that may map no more than `addressSpace` bytes, so that the
// limit (and a crash) stays away from the test runner; whether the child ended well and its
// resident memory grew by less than `mostGrowth` bytes.
inline bool PassesInChild(uint64_t addressSpace, size_t mostGrowth,
                          const std::function<bool()>& body) {
    const pid_t child = fork();
    if (child == 0) {
        const rlim_t most = addressSpace == kAnyAddressSpace ? RLIM_INFINITY : addressSpace;
        const rlimit limit{most, most};
        if (!kAddressSpaceReserved && setrlimit(RLIMIT_AS, &limit) != 0) _exit(2);
        size_t pages = 0, resident = 0;
        std::ifstream("/proc/self/statm") >> pages >> resident;
        if (!body()) _exit(3);
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const size_t grown = size_t(usage.ru_maxrss) * 1024 - resident * size_t(getpagesize());
        if (grown >= mostGrowth) {
            std::fprintf(stderr, "resident memory grew by %zu bytes\n", grown);
            _exit(4);
        }
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

#endif
