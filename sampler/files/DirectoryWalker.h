#pragma once

#include "framework/foundation/FTypes.h"
#include "sampler/files/VstPath.h"

#include <string>
#include <vector>

// Hands out the folders and files of one folder, one by one, in the order the system lists them
// (not sorted, not recursive). Aliases (symbolic links) are handed out as the path of what they
// lead to. Entries that cannot be examined, links that lead nowhere and paths that do not fit a
// VstPath are skipped.
class DirectoryWalker {
public:
    // Flag bits: what the walk hands out.
    enum : int32 { kFolders = 1, kFiles = 4 };

    // Lists the folder's entries at once; a folder that cannot be read gives an empty walk.
    DirectoryWalker(const VstPath& folder, int32 flags);
    DirectoryWalker(const DirectoryWalker&) = delete;
    DirectoryWalker& operator=(const DirectoryWalker&) = delete;

    // The next accepted entry into out: a folder's path ends in '/'. False at the end.
    bool next(VstPath& out);

    // Entries listed (folders, files and links), -1 when the folder could not be read.
    int32 getCount() const { return count; }

private:
    VstPath folder;
    std::vector<std::string> names;
    int32 count = -1;
    int32 position = 1;
    int32 flags = 0;
};
