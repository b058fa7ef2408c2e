#pragma once

// Why the file that holds the settings cannot be used. Where the settings live in the system's
// own registry there is no such file, and no problem.
enum class SettingsFileProblem {
    None,              // read, or no file yet
    NotARegularFile,   // a folder, FIFO or device stands at the path: never opened or replaced
    ReadFailed,        // the system refused; its error number comes with it
    TooLarge,          // far larger than any settings file
    NotARegistryText,  // no registry file header
};
