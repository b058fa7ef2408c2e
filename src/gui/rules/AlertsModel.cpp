/*
 * Shows the alert log as a table without copying it: a row is read from the log when the view asks
 * for it, and the model keeps only counts. The log runs ahead of the view, so Refresh has to be
 * called to announce new and dropped rows, and AlertAt shifts its lookups by `pending` while that
 * is under way.
 */
#include "gui/rules/AlertsModel.h"

#include <QDateTime>

#include <algorithm>
#include <array>

#include "core/rules/AlertLog.h"
#include "gui/widgets/LanguageText.h"

namespace {

// In the order of the Column enum, since headerData picks a title by section number.
constexpr std::array<const char*, AlertsModel::kColumnCount> kTitleKeys = {"AL_Time", "AL_Rule",
                                                                           "AL_Router", "AL_What"};

}  // namespace

AlertsModel::AlertsModel(const AlertLog& log, const LanguageTable& language, QObject* parent)
    : QAbstractTableModel(parent), log(log), language(language) {}

void AlertsModel::Refresh() {
    // Capped at what the log can keep: after a larger burst the surplus alerts have already left
    // the log and get no rows.
    const auto fresh = static_cast<int>(std::min<uint64_t>(log.Added() - seen, AlertLog::kKept));
    seen = log.Added();
    if (fresh == 0) return;
    // The log already has the new alerts in front, so until their rows are inserted, old row r is
    // entry r + fresh.
    pending = fresh;
    // With 5 rows shown, 2 new alerts and a log holding 5, 5 + 2 - 5 = 2: rows 3 and 4 go, then
    // rows 0 and 1 come in.
    const int dropped = shown + fresh - static_cast<int>(log.Count());
    if (dropped > 0) {
        beginRemoveRows({}, shown - dropped, shown - 1);
        shown -= dropped;
        endRemoveRows();
    }
    beginInsertRows({}, 0, fresh - 1);
    pending = 0;
    shown += fresh;
    endInsertRows();
}

const Alert& AlertsModel::AlertAt(int row) const {
    return log.At(static_cast<size_t>(row + pending));
}

int AlertsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : shown;
}

int AlertsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QString AlertsModel::WhatText(const Alert& alert) const {
    switch (alert.kind) {
        case Alert::Kind::Silence:
            return LanguageText(language, alert.ended ? "AL_Back" : "AL_Silent");
        case Alert::Kind::Status:
            // Only the end of a status alert needs a suffix; its start and line alerts show their
            // text as it is.
            if (alert.ended) {
                return FromCp1252(alert.what) + " (" + LanguageText(language, "AL_Ended") + ")";
            }
            break;
        case Alert::Kind::Line:
            break;
    }
    return FromCp1252(alert.what);
}

QVariant AlertsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole) return {};
    const Alert& alert = AlertAt(index.row());
    switch (index.column()) {
        case TimeColumn:
            return QDateTime::fromMSecsSinceEpoch(alert.timeMs).toString("yyyy-MM-dd HH:mm:ss");
        case RuleColumn:
            return QString::fromStdString(alert.ruleName);
        case RouterColumn:
            return QString::fromStdString(alert.router);
        case WhatColumn:
            return WhatText(alert);
        default:
            return {};
    }
}

QVariant AlertsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= kColumnCount) {
        return {};
    }
    return LanguageText(language, kTitleKeys[static_cast<size_t>(section)]);
}
