#pragma once

#include <string>

#include "core/store/FileResult.h"

// A log file the monitor could not write, with what it was doing, for a message to the user.
struct FileFailure {
    enum class Action { Save, StartRecording, Recording };

    Action action = Action::Save;
    std::string ip;
    std::string path;
    FileResult result;
};
