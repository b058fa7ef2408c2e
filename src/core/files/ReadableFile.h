#pragma once

#include <string>

// Whether this process may open the file at the path for reading (following links, as a reader
// of it would). Asks the system only: a FIFO or device must be refused before.
bool CanRead(const std::string& path);
