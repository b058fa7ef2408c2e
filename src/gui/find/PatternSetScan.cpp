/*
 * Builds one Vectorscan database from many patterns and scans a text for all of them at once. Make
 * tries each pattern alone, compiles those that pass into one set and hands the database and its
 * scratch space to the object, which frees both. Scan then reports matches through NoteFound as
 * indexes into the caller's pattern list.
 */
#include "gui/find/PatternSetScan.h"

#include <hs/hs.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace {

// Single match reports a pattern at most once a scan, so a word occurring three times adds its
// index once.
constexpr unsigned kFlags = HS_FLAG_CASELESS | HS_FLAG_SINGLEMATCH;

bool IsAscii(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// A piece as an expression that matches the piece's characters and nothing else.
std::string Literal(const std::string& piece) {
    std::string escaped;
    for (char c : piece) {
        // Letters and digits stay bare, since a backslash can give them a meaning of their own, as
        // in \d; "a.b" becomes "a\.b".
        if (!std::isalnum(static_cast<unsigned char>(c))) escaped += '\\';
        escaped += c;
    }
    return escaped;
}

bool Compiles(const std::string& expression) {
    hs_database_t* database = nullptr;
    hs_compile_error_t* error = nullptr;
    if (hs_compile(expression.c_str(), kFlags, HS_MODE_BLOCK, nullptr, &database, &error) !=
        HS_SUCCESS) {
        hs_free_compile_error(error);
        return false;
    }
    hs_free_database(database);
    return true;
}

int NoteFound(unsigned id, unsigned long long, unsigned long long, unsigned, void* context) {
    static_cast<std::vector<uint32_t>*>(context)->push_back(id);
    // Zero lets the scan go on to the other patterns; any other value would end it.
    return 0;
}

}  // namespace

std::unique_ptr<IMultiPatternScan> PatternSetScan::Make(const std::vector<ScanPattern>& patterns) {
    std::vector<std::string> expressions;
    std::vector<unsigned> ids;
    std::vector<bool> taken(patterns.size(), false);
    for (size_t i = 0; i < patterns.size(); ++i) {
        const ScanPattern& pattern = patterns[i];
        if (pattern.pattern.empty() || !IsAscii(pattern.pattern)) continue;
        std::string expression = pattern.regex ? pattern.pattern : Literal(pattern.pattern);
        // One it cannot compile alone (a construct it lacks) would fail the whole set.
        if (!Compiles(expression)) continue;
        expressions.push_back(std::move(expression));
        // The id is the place in the caller's list, not in the set: if the second of three
        // patterns is skipped, the ids are 0 and 2.
        ids.push_back(static_cast<unsigned>(i));
        taken[i] = true;
    }
    if (expressions.empty()) return nullptr;
    std::vector<const char*> texts;
    // Pointers are taken only once the list is complete, because a growing vector may move its
    // strings.
    for (const std::string& expression : expressions) texts.push_back(expression.c_str());
    const std::vector<unsigned> flags(expressions.size(), kFlags);
    hs_database_t* database = nullptr;
    hs_compile_error_t* error = nullptr;
    if (hs_compile_multi(texts.data(), flags.data(), ids.data(),
                         static_cast<unsigned>(texts.size()), HS_MODE_BLOCK, nullptr, &database,
                         &error) != HS_SUCCESS) {
        hs_free_compile_error(error);
        return nullptr;
    }
    hs_scratch_t* scratch = nullptr;
    if (hs_alloc_scratch(database, &scratch) != HS_SUCCESS) {
        // No object owns the database yet, so it is freed here.
        hs_free_database(database);
        return nullptr;
    }
    return std::unique_ptr<IMultiPatternScan>(
        new PatternSetScan(std::move(taken), database, scratch));
}

PatternSetScan::PatternSetScan(std::vector<bool> taken, hs_database* database, hs_scratch* scratch)
    : taken(std::move(taken)), database(database), scratch(scratch) {}

PatternSetScan::~PatternSetScan() {
    hs_free_scratch(scratch);
    hs_free_database(database);
}

// Adds to what `found` already holds, in the order matches are reported rather than by index.
void PatternSetScan::Scan(std::string_view text, std::vector<uint32_t>& found) const {
    hs_scan(database, text.data(), static_cast<unsigned>(text.size()), 0, scratch, NoteFound,
            &found);
}
