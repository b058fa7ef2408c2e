#pragma once

class LanguageTable;
class QLabel;
class QWidget;

// Pieces shared by the network pages.

// A label that shows its text as it is, never as markup: the texts come from files and the
// network.
QLabel* NewPlainLabel(QWidget* parent);

// The texts of a page that was not given its language table: each shows as a missing key.
const LanguageTable& NoLanguageTable();
