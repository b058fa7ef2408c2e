/*
 * An FTS5 tokenizer that slides a three-byte window over a text and reports a trigram at its first
 * appearance. Create gives a tokenizer its own Seen, Tokenize marks trigrams in it and wipes the
 * marks before returning, and Delete frees it. RegisterBlockTrigrams fetches the FTS5 interface of
 * the connection and registers these three functions there.
 */
#include "history/BlockTrigrams.h"

#include <sqlite3.h>

#include <cstdint>
#include <new>
#include <vector>

#include "history/SqliteDatabase.h"
#include "history/SqliteStatement.h"

namespace {

// Which of the 2^24 trigrams a block has given already, and which to forget after it.
struct Seen {
    std::vector<uint64_t> bits = std::vector<uint64_t>((1u << 24) / 64);
    std::vector<uint32_t> set;
};

int Create(void*, const char**, int, Fts5Tokenizer** tokenizer) {
    Seen* seen = new (std::nothrow) Seen;
    *tokenizer = reinterpret_cast<Fts5Tokenizer*>(seen);
    return seen != nullptr ? SQLITE_OK : SQLITE_NOMEM;
}

void Delete(Fts5Tokenizer* tokenizer) {
    delete reinterpret_cast<Seen*>(tokenizer);
}

int Tokenize(Fts5Tokenizer* tokenizer, void* context, int, const char* text, int size,
             int (*token)(void*, int, const char*, int, int, int)) {
    Seen& seen = *reinterpret_cast<Seen*>(tokenizer);
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    int rc = SQLITE_OK;
    for (int at = 0; at + 3 <= size && rc == SQLITE_OK; ++at) {
        // "abc" gives 0x616263, or 6382179: bit 35 of word 99721.
        const uint32_t trigram =
            uint32_t{bytes[at]} << 16 | uint32_t{bytes[at + 1]} << 8 | bytes[at + 2];
        uint64_t& word = seen.bits[trigram / 64];
        const uint64_t bit = uint64_t{1} << (trigram % 64);
        if ((word & bit) != 0) continue;
        word |= bit;
        seen.set.push_back(trigram);
        rc = token(context, 0, text + at, 3, at, at + 3);
    }
    // Clears the words touched instead of the whole 2 MiB table. It also runs after a failed
    // callback, as leftover bits would hide trigrams of the next text.
    for (uint32_t trigram : seen.set) seen.bits[trigram / 64] = 0;
    seen.set.clear();
    return rc;
}

// FTS5 hands out its interface through a pointer bound to this query; the result stays null if
// that fails.
fts5_api* Fts5(SqliteDatabase& database) {
    fts5_api* api = nullptr;
    SqliteStatement statement;
    if (statement.Prepare(database, "SELECT fts5(?1)") != SQLITE_OK) return nullptr;
    statement.BindPointer(1, &api, "fts5_api_ptr");
    statement.Step();
    return api;
}

}  // namespace

int RegisterBlockTrigrams(SqliteDatabase& database) {
    fts5_api* api = Fts5(database);
    if (api == nullptr) return SQLITE_ERROR;
    static fts5_tokenizer tokenizer{Create, Delete, Tokenize};
    return api->xCreateTokenizer(api, "block_trigrams", nullptr, &tokenizer, nullptr);
}
