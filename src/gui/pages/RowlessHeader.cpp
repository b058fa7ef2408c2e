/*
 * Gives both setters empty bodies, so the base header never attaches to a model.
 */
#include "gui/pages/RowlessHeader.h"

RowlessHeader::RowlessHeader(QWidget* parent) : QHeaderView(Qt::Vertical, parent) {
    hide();
}

void RowlessHeader::setModel(QAbstractItemModel*) {}

void RowlessHeader::setSelectionModel(QItemSelectionModel*) {}
