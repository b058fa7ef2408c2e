/*
 * Gives the fixed answer false without looking at the path.
 */
#include "core/files/OpenToOthers.h"

bool OpenToOthers(const std::string&) {
    return false;
}
