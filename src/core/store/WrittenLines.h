#pragma once

#include <cstdint>
#include <string>

// What went into a log file: how many lines of which router, into which file.
struct WrittenLines {
    std::string ip;
    std::string path;
    uint64_t lines = 0;
};
