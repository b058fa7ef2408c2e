/*
 * Takes the text from the standard library's generic category, which covers errno values.
 */
#include "core/files/PathKind.h"

#include <system_error>

std::string SystemErrorText(int error) {
    return std::generic_category().message(error);
}
