#pragma once

#include <fstream>
#include <sstream>
#include <string>

// The bytes of a file as they are on disk; empty when it cannot be read.
inline std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}
