#pragma once

#include <cstdint>
#include <functional>
#include <optional>

// Gives each line its id: its receive time's first id plus its place among the lines of that
// millisecond. A clock set back lands among ids given before; the newest id already used
// for that millisecond is then asked for, so that no id is given twice.
class LineIds {
  public:
    // The newest id in [first, next), if any.
    using NewestIn = std::function<std::optional<int64_t>(int64_t first, int64_t next)>;

    explicit LineIds(NewestIn newestIn) : newestIn(std::move(newestIn)) {}

    // Continues after the newest id in the database (none when it is empty).
    void ContinueAfter(std::optional<int64_t> newest);
    // None when the millisecond has no id left (65536 lines in it).
    std::optional<int64_t> Next(int64_t receivedMs);

  private:
    NewestIn newestIn;
    // The millisecond of the last id given, and the id after it.
    int64_t lastMs = -1;
    int64_t nextId = 0;
    // The newest millisecond any id was given for; later ones start afresh.
    int64_t newestMs = -1;
};
