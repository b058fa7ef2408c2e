#pragma once

#include <string>
#include <string_view>

#include "core/store/FileResult.h"

// Appends `bytes` to the recording file at `path` (UTF-8), opened for this write alone; the
// result carries CRouterStore's codes. Never creates the file: a recording whose file was
// deleted stops. Each write lands at the file's end as it is then, so another program
// appending to it is never written over. A symbolic link put in the file's place is not
// followed to wherever it points, a pipe or device is never waited on, and only a regular
// file is written to. A write the disk refused is taken back while the file still ends with
// it, so that no half line is left for the viewer to misread.
FileResult AppendToFile(const std::string& path, std::string_view bytes);
