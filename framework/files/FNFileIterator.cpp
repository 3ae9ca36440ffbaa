#include "framework/files/FNFileIterator.h"

#include "framework/files/FFileStream.h"

#include "platform/PlatFolders.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

// Its record names the object root as base; the kind test still answers FFileIterator.
CM_IMPLEMENT_CLASS(FNFileIterator, CmObject, 0)

namespace {

constexpr const char* kPlaceholderName = "undefined";

int filterEntry(const struct dirent* entry) {
    return FNFileIterator::acceptEntry(entry) ? 1 : 0;
}

} // namespace

FNFileIterator::FNFileIterator() : FFileIterator(nullptr) {}

FNFileIterator::FNFileIterator(FPath* listed, bool resolve) : FFileIterator(listed), resolveAliases(resolve) {
    readFolder();
}

FNFileIterator::FNFileIterator(const FNFileIterator& other)
    : FFileIterator(other), currentPath(other.currentPath), resolvedPath(other.resolvedPath),
      resolveAliases(other.resolveAliases), index(other.index), count(other.count), folderError(other.folderError),
      currentIsLink(other.currentIsLink), entries(other.entries) {}

int32 FNFileIterator::queryInterface(const TUID iid, void** obj) {
    if (!obj) return kInvalidArgument;
    if (IFileIterator::iid == iid) {
        addRef();
        *obj = static_cast<IFileIterator*>(&interfacePart);
        return kResultOk;
    }
    return CmObject::queryInterface(iid, obj);
}

bool FNFileIterator::acceptEntry(const struct dirent* entry) {
    if (!entry) return false;
    switch (entry->d_type) {
    case DT_UNKNOWN:
    case DT_DIR:
    case DT_REG:
    case DT_LNK:
        return true;
    default:
        return false;
    }
}

void FNFileIterator::setFolder(FPath* listed, bool resolve) {
    entries.clear();
    folder = listed;
    resolveAliases = resolve;
    index = 1;
    readFolder();
}

void FNFileIterator::readFolder() {
    entries.clear();
    count = 0;
    folderError = 0;
    if (!folder) return;
    if (!folder->isKindOf("FNPath")) {
        count = -1;
        folderError = FFileStream::kOtherError;
        return;
    }
    char native[FNPath::kMaxNativePath];
    auto* nativeFolder = static_cast<FNPath*>(folder);
    if (!nativeFolder->getNativePath(native) || !native[0]) {
        count = -1;
        folderError = FFileStream::kNameTooLong;
        return;
    }
    struct dirent** list = nullptr;
    int n = scandir(native, &list, filterEntry, nullptr);
    if (n < 0) {
        count = -1;
        folderError = FFileStream::getResultCode(errno);
    } else {
        entries.reserve(size_t(n));
        for (int i = 0; i < n; i++) {
            entries.emplace_back(list[i]->d_name);
            std::free(list[i]);
        }
        std::free(list);
        count = n;
    }
    currentPath.setNativePath(native);
    currentPath.descend(kPlaceholderName, FPath::kFile);
}

FPath* FNFileIterator::next() {
    FPath* entry = current();
    index++;
    return entry;
}

FPath* FNFileIterator::current() {
    for (;;) {
        if (index < 1 || index > count) return nullptr;
        const std::string& raw = entries[size_t(index - 1)];
        if (raw != "." && raw != "..") break;
        index++;
    }
    FString entryName(entries[size_t(index - 1)].c_str());
    FNPath::fromNativeText(entryName);
    currentPath.setName(entryName.str());
    currentPath.setHiddenFlags(0);

    char native[FNPath::kMaxNativePath];
    currentIsLink = false;
    if (!currentPath.getNativePath(native)) return nullptr;
    // One look for all but links, which are then followed.
    struct stat status {};
    if (lstat(native, &status) != 0) return nullptr;
    if (S_ISLNK(status.st_mode)) {
        currentIsLink = true;
        if (stat(native, &status) != 0) return nullptr;
    }
    if (S_ISDIR(status.st_mode))
        currentPath.setKind(FPath::kFolder);
    else if (S_ISLNK(status.st_mode))
        currentPath.setKind(FPath::kLink);
    else if (S_ISREG(status.st_mode))
        currentPath.setKind(FPath::kFile);
    else
        return nullptr;
    currentPath.setVolumeReference(int32(uint32(uint64(status.st_size) & 0xFFFFFFFFu)));

    // Files are typed by name and asked for their system flags here; folders get no type.
    currentPath.determineListedFileType();
    if (entryName[0] == '.') currentPath.setHiddenFlags(int16(currentPath.getHiddenFlags() | FPath::kHiddenFlag));
    if (currentPath.isFolder()) {
        bool isPackage = false, isInvisible = false, hasTypeCode = false;
        int32 typeCode = 0;
        if (FNPath::getDiskQueries().getListedItemFlags(currentPath, isPackage, isInvisible, hasTypeCode, typeCode)) {
            if (isPackage) currentPath.setKind(FPath::kPackage);
            if (isInvisible) currentPath.setHiddenFlags(int16(currentPath.getHiddenFlags() | FPath::kHiddenFlag));
            if (hasTypeCode) {
                FFileType type(currentPath.getStoredFileType());
                type.setMacType(typeCode);
                currentPath.setFileType(type);
            }
        }
    }
    applyNameExtension();

    if (resolveAliases) {
        std::string target;
        if (plat::resolveAlias(native, target)) {
            resolvedPath.setNativePath(target.c_str());
            resolvedPath.setKind(currentPath.getKind());
            resolvedPath.setHiddenFlags(0);
            resolvedPath.setVolumeReference(currentPath.getVolumeReference());
            resolvedPath.setFileType(currentPath.getStoredFileType());
            return &resolvedPath;
        }
    }
    return &currentPath;
}

void FNFileIterator::applyNameExtension() {
    const FString& name = currentPath.getName();
    int32 dot = name.findLastChar('.', 1);
    if (dot < 0) return;
    FString extension = name.substring(dot + 1);
    // Stored types are completed on demand; change the held one only.
    FFileType type(currentPath.getStoredFileType());
    type.setUnixType(extension.str());
    if (extension.length() <= 3) type.setDosType(extension.str());
    currentPath.setFileType(type);
}

int32 FNFileIterator::Interface::setFolder(FUnknown* listed, bool resolve) {
    CmObject* object = CmObject::fromUnknown(listed);
    if (!object || !object->isKindOf("FNPath")) return kInvalidArgument;
    iterator.setFolder(static_cast<FPath*>(object), resolve);
    return kResultOk;
}

IPath2* FNFileIterator::Interface::next() {
    FPath* entry = iterator.next();
    return entry ? entry->getInterface() : nullptr;
}
