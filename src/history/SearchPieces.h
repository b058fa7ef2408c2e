#pragma once

#include <string>
#include <string_view>
#include <vector>

// The pieces a typed search looks for, every one of them: its words (split at blanks and
// tabs), and a "quoted phrase" as one piece, blanks and all. A quote left open runs to the
// end. Empty pieces are dropped.
std::vector<std::string> SearchPieces(std::string_view typed);
