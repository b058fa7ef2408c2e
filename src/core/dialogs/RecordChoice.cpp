#include "core/dialogs/RecordChoice.h"

namespace {

// A text longer than the box cannot come from the box; refusing it keeps every figure below
// 1000, so the limit arithmetic cannot overflow.
int32_t TimeBoxValue(std::string_view text) {
    if (text.size() > static_cast<size_t>(RecordChoice::kTimeBoxLength)) return 0;
    int32_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

void RecordChoice::Reset() {
    figures_.fill(0);
}

std::string RecordChoice::Take(TimeField field, std::string_view text) {
    const int32_t value = TimeBoxValue(text);
    figures_[static_cast<size_t>(field)] = value;
    return std::to_string(value);
}

int32_t RecordChoice::Value(TimeField field) const {
    return figures_[static_cast<size_t>(field)];
}

int32_t RecordChoice::LimitMinutes() const {
    return (Value(TimeField::Days) * 24 + Value(TimeField::Hours)) * 60 + Value(TimeField::Minutes);
}

bool RecordChoice::Confirm(std::string fileName, bool saveDataOnly, bool noLimit) {
    // A saved file has no limit; clearing the flag spares the owner a stale one.
    const bool timeLimited = !saveDataOnly && !noLimit;
    const int32_t limitMinutes = timeLimited ? LimitMinutes() : 0;
    if (timeLimited && limitMinutes == 0) return false;
    result_ = {.fileName = std::move(fileName),
               .saveDataOnly = saveDataOnly,
               .timeLimited = timeLimited,
               .limitMinutes = limitMinutes};
    return true;
}
