#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "viewer/ViewerRow.h"

// Turns the bytes of a log file into the rows of the viewer's tabs. The file may arrive in
// pieces, so that it never has to be held in memory whole: each call parses the complete
// lines it is given and leaves the rest, a line whose CR LF has not arrived yet, to be given
// again in front of the next piece.
//
// Lines are taken whole whatever their length: the recorder writes a datagram's text
// unchanged, and a long line cut short would lose its last field end and vanish.
class ViewerLogParser {
  public:
    // The length of the whole file, when known. Once its first megabyte is parsed, each tab
    // makes room for as many rows as the rest promises, so that the tabs do not grow by
    // copying what they hold, again and again, in a file of a million lines.
    void ExpectLength(uint64_t length) { expectedLength = length; }

    // Parses the complete lines of `bytes`, which must begin with the rest that the previous
    // call left; returns the number of bytes used.
    size_t ParseLines(std::string_view bytes);

    // The rows gathered so far, each tab's in the order of its list: the file's last entry
    // on top. Leaves the parser empty. A rest that no CR LF ended is not a line.
    ViewerTabs TakeTabs();

  private:
    void AddLogLine(std::string_view line);
    void ReserveForTheRest(uint64_t parsedBytes);

    ViewerTabs tabs;
    uint64_t expectedLength = 0;
    // Bytes used by earlier calls.
    uint64_t parsed = 0;
    // How many bytes of the rest have been searched for a line end already.
    size_t searched = 0;
};

// The rows of a whole file held in memory.
ViewerTabs ParseLogBytes(std::string_view bytes);
