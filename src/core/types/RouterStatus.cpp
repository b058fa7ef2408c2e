/*
 * Builds a status of dots by position, so the initialisers must follow the structs' field order.
 */
#include "core/types/RouterStatus.h"

RouterStatus RouterStatus::Placeholder() {
    const std::string dots = "...";
    RouterStatus status;
    status.modelName = dots;
    status.lan = {dots, dots};
    status.wan = {dots, dots, "", dots, dots, dots, dots};
    status.adsl = {0, dots, dots, dots, dots, dots, dots};
    return status;
}
