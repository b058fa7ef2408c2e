#include "core/net/HostName.h"

#include <unistd.h>
#include <climits>

std::optional<std::string> ReadHostName() {
    char name[HOST_NAME_MAX + 1] = {};
    // A name that fills the buffer may come without its terminator; the last byte stays 0.
    if (gethostname(name, sizeof name - 1) != 0) {
        return std::nullopt;
    }
    return std::string(name);
}
