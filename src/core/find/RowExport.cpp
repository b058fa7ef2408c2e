/*
 * Turns rows of cells into clipboard lines or CSV records. Both are put together in code page 1252
 * and converted to UTF-8 once, as a whole, which leaves the tabs, commas, quotes and line ends
 * alone because they are ASCII.
 */
#include "core/find/RowExport.h"

#include <string_view>

#include "core/text/Cp1252.h"

namespace {

// Replaces byte for byte, so a CRLF inside a cell becomes two blanks.
void AppendOnOneLine(std::string& out, const std::string& cell) {
    for (char c : cell) out.push_back(c == '\t' || c == '\r' || c == '\n' ? ' ' : c);
}

bool LooksLikeAFormula(const std::string& cell) {
    return !cell.empty() && std::string_view("=+-@\t\r").find(cell.front()) != std::string::npos;
}

void AppendCsvCell(std::string& out, const std::string& cell) {
    // The apostrophe goes in before the test for quoting, so it ends up inside the quotes: the
    // cell =1,2 is written as "'=1,2".
    const std::string guarded = LooksLikeAFormula(cell) ? "'" + cell : cell;
    if (guarded.find_first_of(",\"\r\n") == std::string::npos) {
        out += guarded;
        return;
    }
    out.push_back('"');
    for (char c : guarded) {
        if (c == '"') out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
}

void AppendCsvRecord(std::string& out, const std::vector<std::string>& cells) {
    for (size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) out.push_back(',');
        AppendCsvCell(out, cells[i]);
    }
    out += "\r\n";
}

}  // namespace

std::string CopyText(const std::vector<std::vector<std::string>>& rows) {
    std::string text;
    for (const std::vector<std::string>& cells : rows) {
        for (size_t i = 0; i < cells.size(); ++i) {
            if (i > 0) text.push_back('\t');
            AppendOnOneLine(text, cells[i]);
        }
        text.push_back('\n');
    }
    return Cp1252ToUtf8(text);
}

std::string CsvRecords(const std::vector<std::vector<std::string>>& rows) {
    std::string text;
    for (const std::vector<std::string>& cells : rows) AppendCsvRecord(text, cells);
    return Cp1252ToUtf8(text);
}

std::string CsvText(const std::vector<std::string>& titles,
                    const std::vector<std::vector<std::string>>& rows) {
    // The titles pass as a single row and so get the same guarding and quoting as the cells.
    return CsvRecords({titles}) + CsvRecords(rows);
}
