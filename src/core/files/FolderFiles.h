#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A regular file found in a folder: its name there and its length.
struct FolderFile {
    std::string name;
    uint64_t bytes = 0;
};

// The regular files of a folder, symbolic links (on Windows, any reparse point) not followed, so
// that a link is none, and the names of all else in it: folders, links, FIFOs, devices; `error`
// is the error number when the folder could not be read whole.
struct FolderListing {
    std::vector<FolderFile> files;
    std::vector<std::string> others;  // without "." and ".."
    int error = 0;
};
FolderListing RegularFilesIn(const std::string& folder);

// Makes the folder and each missing one on its way to it, for the owner only (on Windows: as the
// folder they are made in allows, which under the user's profile is the user). 0 when the folder
// is there, else the error number: ENOTDIR where something else stands in the way.
int MakeFolders(const std::string& folder);

// Renames a folder (or file) to a name where nothing is yet: 0, or the error number, EEXIST when
// something is at `to`.
int RenameToNewName(const std::string& from, const std::string& to);

// The path without the separators that may end it, so that a sibling's name can be made from it.
std::string WithoutTrailingSeparators(std::string path);

// 0 once no file is at the path any more (a removed file still open is gone when closed), else
// the error number.
int RemoveFile(const std::string& path);
