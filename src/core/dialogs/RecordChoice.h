#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/dialogs/RecordResult.h"

// The record dialog's time figures and what its OK makes of them. A figure counts once the
// user has left its box, so the fields change only through Take; the result only at Confirm.
class RecordChoice {
  public:
    enum class TimeField { Days, Hours, Minutes };

    // Each time box holds this many characters, which keeps the limit well inside 32 bits.
    static constexpr int kTimeBoxLength = 3;

    // Back to a fresh opening: every figure 0. The result keeps the last confirmed one.
    void Reset();

    // Takes a time box's text as the focus leaves it and returns the text the box shows from
    // then on. An empty box is 0; a box of digits only is their decimal value; anything else,
    // a blank or a sign included, is 0. The number is shown in plain decimal, so "007"
    // becomes "7" and an empty box "0".
    std::string Take(TimeField field, std::string_view text);
    int32_t Value(TimeField field) const;

    // OK: records the file name unchanged and the mode. A recording without the no-limit tick
    // is limited to (days × 24 + hours) × 60 + minutes of the figures taken last; three-digit
    // figures give 1 499 499 at most. A limit of 0 is refused, false with the result left as
    // it was: the store would take it for no limit, which the user did not choose.
    bool Confirm(std::string fileName, bool saveDataOnly, bool noLimit);
    const RecordResult& Result() const { return result_; }

  private:
    int32_t LimitMinutes() const;

    std::array<int32_t, 3> figures_{};  // by TimeField
    RecordResult result_;
};
