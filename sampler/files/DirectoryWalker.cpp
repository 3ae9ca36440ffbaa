#include "sampler/files/DirectoryWalker.h"

#include "platform/PlatFolders.h"

#include <sys/stat.h>

DirectoryWalker::DirectoryWalker(const VstPath& folderPath, int32 walkFlags) : folder(folderPath), flags(walkFlags) {
    std::vector<std::string> all;
    if (folder.isEmpty() || !plat::listFolder(folder.getPath(), all)) return;
    std::string base = folder.getPath();
    if (base.back() != '/') base += '/';
    // Only folders, regular files and links (the aliases) count; devices, pipes and sockets are
    // never opened as samples.
    for (std::string& name : all) {
        struct stat status {};
        if (lstat((base + name).c_str(), &status) != 0) continue;
        if (S_ISDIR(status.st_mode) || S_ISREG(status.st_mode) || S_ISLNK(status.st_mode))
            names.push_back(std::move(name));
    }
    count = int32(names.size());
}

bool DirectoryWalker::next(VstPath& out) {
    std::string base = folder.isEmpty() ? std::string() : folder.getPath();
    if (!base.empty() && base.back() != '/') base += '/';
    while (count >= 0 && position <= count) {
        std::string entry = base + names[size_t(position - 1)];
        ++position;
        struct stat status {};
        if (lstat(entry.c_str(), &status) != 0) continue;
        if (S_ISLNK(status.st_mode)) {
            std::string target;
            if (!plat::resolveAlias(entry.c_str(), target)) continue;
            entry = target;
        }
        if (stat(entry.c_str(), &status) != 0) continue;
        const bool isFolder = S_ISDIR(status.st_mode);
        if (!isFolder && !S_ISREG(status.st_mode)) continue;
        if (!(flags & (isFolder ? kFolders : kFiles))) continue;
        if (isFolder && entry.back() != '/') entry += '/';
        if (out.setPath(entry.c_str())) return true;
    }
    return false;
}
