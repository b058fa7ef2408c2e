#pragma once

#include <cstdint>
#include <string>

// What the record dialog hands its owner when the user confirms it.
struct RecordResult {
    std::string fileName;      // the path as it stood in the file-name box; may be empty
    bool saveDataOnly = true;  // write the router's logs once instead of recording
    bool timeLimited = false;  // the recording stops after limitMinutes
    int32_t limitMinutes = 0;  // 0 when the recording has no limit
};
