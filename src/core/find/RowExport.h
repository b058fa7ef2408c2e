#pragma once

#include <string>
#include <vector>

// Log rows as text for the clipboard and for files. Each row is given as its cells (the
// shown columns in shown order) in code page 1252, as the rows hold them; the text made is
// UTF-8.

// One line per row, ended by "\n", its cells joined by tabs. A tab or line break inside a
// cell becomes a blank, so that a row stays one line of the same columns.
std::string CopyText(const std::vector<std::vector<std::string>>& rows);

// The records of comma-separated values as CsvText() makes them, without the title row: for
// rows written a part at a time.
std::string CsvRecords(const std::vector<std::vector<std::string>>& rows);

// Comma-separated values (RFC 4180): a row of the column titles, then one record per row,
// each ended by CRLF. A cell holding a comma, a quote or a line break is quoted, its quotes
// doubled. A cell that a spreadsheet would take for a formula (starting with = + - @, a tab
// or a carriage return) gets a leading apostrophe: log lines come from the network.
std::string CsvText(const std::vector<std::string>& titles,
                    const std::vector<std::vector<std::string>>& rows);
