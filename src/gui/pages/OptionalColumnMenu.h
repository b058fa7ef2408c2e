#pragma once

#include <QPoint>

#include <functional>
#include <utility>
#include <vector>

class QAbstractItemModel;
class QWidget;

// The menu of a list's column titles that shows or hides its optional columns, each ticked
// while shown. `choices` pairs a column with its bit in `shown`; `choose` gets the bits the
// user's tick or untick makes.
void ShowOptionalColumnMenu(QWidget& owner, const QAbstractItemModel& model,
                            const std::vector<std::pair<int, int>>& choices, int shown,
                            QPoint globalAt, const std::function<void(int shown)>& choose);
