#pragma once

#include <cstddef>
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
    // Parses the complete lines of `bytes`, which must begin with the rest that the previous
    // call left; returns the number of bytes used.
    size_t ParseLines(std::string_view bytes);

    // The rows gathered so far, each tab's in the order of its list: the file's last entry
    // on top. Leaves the parser empty. A rest that no CR LF ended is not a line.
    ViewerTabs TakeTabs();

  private:
    void AddLogLine(std::string_view line);

    ViewerTabs tabs;
    // How many bytes of the rest have been searched for a line end already.
    size_t searched = 0;
};

// The rows of a whole file held in memory.
ViewerTabs ParseLogBytes(std::string_view bytes);
