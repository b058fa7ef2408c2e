/*
 * Picks an entry's destination from fixed facility and severity pairs, keeping no state; unlisted
 * pairs give None.
 */
#include "core/store/Classification.h"

#include "core/types/LogCategory.h"

Destination DestinationOf(int facility, int severity) {
    switch (facility) {
        // Severity is not checked here, so even an out-of-range value goes to Log.
        case 16:
            return Destination::Log;
        case 17:
            return severity == 5 ? Destination::Log : Destination::None;
        case 18:
        case 19:
        case 20:
            return severity == 6 ? Destination::Log : Destination::None;
        case kStatusFacility:
            return severity == 6 ? Destination::Status : Destination::None;
        default:
            return Destination::None;
    }
}
