#pragma once

#include <cstddef>
#include <string_view>

// The longest line the viewer reads, without its CR LF. The monitor writes lines of about
// 1.6 KB at most; a longer line is no entry of ours, and is passed over rather than held in
// memory, so that a file of one huge line costs no more than any other.
constexpr size_t kLongestLogLine = size_t{64} << 10;

// The end of the line that starts at `start`: the index just past its last byte, where a
// CR LF follows. The CR LF is looked for only after the line's first byte, so a line is never
// empty and a CR LF at its very start belongs to it. npos when `bytes` holds no such end.
//
// `searchFrom` lets a caller that gives the same unfinished line again, now followed by more
// bytes, skip the part already searched: the search for the LF starts there at the earliest.
size_t FindLineEnd(std::string_view bytes, size_t start, size_t searchFrom = 0);

// A place at or after `from` where a line starts however the bytes before it were cut, so
// that the parts of a file on either side can be cut apart and still give the lines of the
// whole: just past the first CR LF at or after `from` that does not directly follow another
// CR LF. Such a CR LF always ends a line, since only a line that starts right at a CR LF
// keeps it. `from` must be at least 2: the two bytes before it tell whether a CR LF there
// follows another. npos when `bytes` holds no such place with a byte after it.
size_t FindSureLineStart(std::string_view bytes, size_t from);
