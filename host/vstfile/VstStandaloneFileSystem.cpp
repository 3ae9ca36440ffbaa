/*
 * Answers file system questions with stat and mkdir on the path's text; a null path becomes empty
 * text, which never exists and cannot be created.
 */
#include "host/vstfile/VstStandaloneFileSystem.h"

#include "sampler/files/VstPath.h"

#include <cstdio>
#include <sys/stat.h>

namespace {

const char* textOf(const VstPath& path) {
    return path.getPath() ? path.getPath() : "";
}

} // namespace

bool VstStandaloneFileSystem::exists(const VstPath& path) {
    const char* text = textOf(path);
    struct stat status {};
    return *text && stat(text, &status) == 0;
}

bool VstStandaloneFileSystem::createFolder(const VstPath& path) {
    // Whatever already stands at the path counts as success; mkdir makes one level only.
    if (exists(path)) return true;
    const char* text = textOf(path);
    return *text && mkdir(text, 0777) == 0;
}

void VstStandaloneFileSystem::getDisplayName(char* out, const VstPath& path) {
    if (out) std::snprintf(out, std::size_t(kDisplayNameSize), "%s", textOf(path));
}

void VstStandaloneFileSystem::install() {
    // Static, so the registered pointer stays valid after install() returns.
    static VstStandaloneFileSystem fileSystem;
    IVstFileSystem::setGlobal(&fileSystem);
}
