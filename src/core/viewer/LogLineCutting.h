#pragma once

#include <cstddef>
#include <string_view>

// The end of the line that starts at `start`: the index just past its last byte, where a
// CR LF follows. The CR LF is looked for only after the line's first byte, so a line is never
// empty and a CR LF at its very start belongs to it. npos when `bytes` holds no such end.
//
// `searchFrom` lets a caller that gives the same unfinished line again, now followed by more
// bytes, skip the part already searched: the search for the LF starts there at the earliest.
size_t FindLineEnd(std::string_view bytes, size_t start, size_t searchFrom = 0);
