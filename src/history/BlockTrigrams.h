#pragma once

class SqliteDatabase;

// The text index's tokenizer, "block_trigrams": every three bytes of a block's text (lower
// case code page 1252, IndexedText) are a term, each term given once a block however often
// it is in it. The built-in trigram tokenizer would hand the index each of the block's
// thousands of trigrams, most of them again and again, and the index would look each one up;
// given once, they cost the writer a fraction. Pieces are looked for by their trigrams, one
// query term each (TrigramQuery).
//
// Every connection that reads or writes the text index registers it first; SQLite's result
// code.
int RegisterBlockTrigrams(SqliteDatabase& database);
