#pragma once

#include <cstddef>
#include <functional>

#include "gui/rows/LogRowsModel.h"

// Rows of a list as they were shown at one moment, to be copied or exported on a worker
// thread while the list goes on changing. Taking one on the GUI thread costs little whatever
// the rows hold; rows that cannot be read from the worker are copied by TakeShare(), a share
// at a time.
class RowsSnapshot {
  public:
    virtual ~RowsSnapshot() = default;

    // On the GUI thread, once per turn of the event loop until it returns true: copies a
    // share of what the worker cannot read itself, never more than a few milliseconds' worth.
    virtual bool TakeShare() { return true; }

    // The rows, once TakeShare() has returned true.
    virtual size_t Count() const = 0;

    // On the worker: calls visit(fields) for each row in the order shown. Stops as soon as
    // visit returns false, and returns false then.
    virtual bool Visit(const std::function<bool(const LogRowsModel::RowFields&)>& visit) const = 0;
};
