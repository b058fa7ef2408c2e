/*
 * Turns a bounded read into text, folding every status other than Read into an empty optional.
 */
#include "core/net/TextFile.h"

#include "core/files/RegularFile.h"

std::optional<std::string> ReadTextFile(const std::filesystem::path& path, size_t maxBytes) {
    FileReadResult file = ReadRegularFile(path.string(), maxBytes);
    if (file.status != FileReadStatus::Read) return std::nullopt;
    return std::move(file.bytes);
}
