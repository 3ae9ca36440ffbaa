/*
 * Reads all names of a folder in one go and describes each entry only when it is asked for.
 * readFolder fills the name list and keeps the folder's descriptor open; current turns the name at
 * the position into a path with kind, flags, size and type, and next does the same and then steps
 * on. The returned path is a member of the iterator that later calls overwrite, so a caller has to
 * copy what it wants to keep. The component interface forwards to these same methods.
 */
#include "framework/files/FNFileIterator.h"

#include "framework/files/FFileStream.h"

#include "platform/PlatFolders.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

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

// The descriptor is not copied, since two iterators would then close the same one; the copy looks
// at its entries by path. The cached type is left out too and is made again when needed, and
// interfacePart is bound to the new object.
FNFileIterator::FNFileIterator(const FNFileIterator& other)
    : FFileIterator(other), currentPath(other.currentPath), resolvedPath(other.resolvedPath),
      resolveAliases(other.resolveAliases), index(other.index), count(other.count), folderError(other.folderError),
      currentIsLink(other.currentIsLink), entries(other.entries) {}

FNFileIterator::~FNFileIterator() {
    closeFolder();
}

void FNFileIterator::closeFolder() {
    if (folderDescriptor >= 0) close(folderDescriptor);
    folderDescriptor = -1;
}

// The interface is a member, not a base, so its own address is handed out. Its reference calls
// come back to this object, which keeps the whole iterator alive.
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
    // Some file systems do not report a type in the listing. Such entries pass here, and current
    // decides by their real status.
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
    // readFolder does not touch the position, so it has to be reset here.
    index = 1;
    readFolder();
}

void FNFileIterator::readFolder() {
    entries.clear();
    closeFolder();
    cachedType.reset();
    count = 0;
    folderError = 0;
    // No folder is not an error: the count stays 0, whereas a folder that cannot be read gives -1
    // and an error code.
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
    // The entries are looked at through the folder's descriptor, not by their whole paths.
    folderDescriptor = open(native, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct dirent** list = nullptr;
    // Without a comparison function the names keep the file system's order. The count includes "."
    // and "..", which current passes over.
    int n = folderDescriptor >= 0 ? scandirat(folderDescriptor, ".", &list, filterEntry, nullptr) : -1;
    if (n < 0) {
        closeFolder();
        count = -1;
        folderError = FFileStream::getResultCode(errno);
    } else {
        entries.reserve(size_t(n));
        for (int i = 0; i < n; i++) {
            // The name is copied because scandirat allocates each entry, and the array, for the
            // caller to free.
            entries.emplace_back(list[i]->d_name);
            std::free(list[i]);
        }
        std::free(list);
        count = n;
    }
    currentPath.setNativePath(native);
    // Adds a last component for current to replace with each entry's name.
    currentPath.descend(kPlaceholderName, FPath::kFile);
}

FPath* FNFileIterator::next() {
    FPath* entry = current();
    // Steps on even after a null, so an entry that cannot be described does not hold up the
    // listing. With ".", ".." and "a", current moves the position from 1 to 3 and this makes it 4,
    // past the count of 3. The descriptor may be closed only now, as current still needed it.
    index++;
    // Held no longer than the listing needs it; a rewound listing looks at its entries by path.
    if (index > count) closeFolder();
    return entry;
}

// The first query does not follow links, so it can tell that the entry is one; the second replaces
// the status with the target's. A link whose target is gone therefore gives false, and current
// returns null for it.
bool FNFileIterator::lookAt(const char* name, struct stat& status) {
    if (folderDescriptor >= 0) {
        if (fstatat(folderDescriptor, name, &status, AT_SYMLINK_NOFOLLOW) != 0) return false;
        currentIsLink = S_ISLNK(status.st_mode);
        return !currentIsLink || fstatat(folderDescriptor, name, &status, 0) == 0;
    }
    char native[FNPath::kMaxNativePath];
    if (!currentPath.getNativePath(native) || lstat(native, &status) != 0) return false;
    currentIsLink = S_ISLNK(status.st_mode);
    return !currentIsLink || stat(native, &status) == 0;
}

FPath* FNFileIterator::current() {
    for (;;) {
        if (index < 1 || index > count) return nullptr;
        const std::string& raw = entries[size_t(index - 1)];
        if (raw != "." && raw != "..") break;
        index++;
    }
    // Names are UTF-8 on the disk as in the program: they are taken as they are.
    const std::string& name = entries[size_t(index - 1)];
    currentPath.setName(name.c_str());
    // The same path object serves every entry, so flags left by the previous one must be cleared.
    currentPath.setHiddenFlags(0);
    currentIsLink = false;
    // A path whose native text would be too long is not described.
    if (currentPath.getFolder().length() + int64(name.size()) >= FNPath::kMaxNativePath) return nullptr;
    // One look for all but links, which are then followed.
    struct stat status {};
    if (!lookAt(name.c_str(), status)) return nullptr;
    if (S_ISDIR(status.st_mode))
        currentPath.setKind(FPath::kFolder);
    else if (S_ISLNK(status.st_mode))
        currentPath.setKind(FPath::kLink);
    else if (S_ISREG(status.st_mode))
        currentPath.setKind(FPath::kFile);
    else
        return nullptr;
    // Only the low 32 bits of the size fit: 3 GiB is stored as -1073741824, and 5 GiB as
    // 1073741824, the same as 1 GiB.
    currentPath.setVolumeReference(int32(uint32(uint64(status.st_size) & 0xFFFFFFFFu)));

    // Files are typed by name, folders get no type; both take their name's extension and are asked
    // for their system flags.
    const size_t dot = name.rfind('.');
    // The dot is included, so "a.tar.gz" gives ".gz", and a name ending in a dot differs from one
    // without any.
    const std::string_view extension = dot == std::string::npos ? std::string_view() : std::string_view(name).substr(dot);
    const bool isFolder = currentPath.isFolder();
    // One type is remembered, which helps when neighbouring entries share an extension. A newly
    // registered file type can change the lookup, so the count must match as well.
    if (cachedType && cachedType->isFolder == isFolder && cachedType->extension == extension &&
        cachedType->registered == FFileType::getRegisteredCount()) {
        currentPath.setFileType(cachedType->type);
    } else {
        currentPath.determineFileTypeByName();
        applyNameExtension();
        // Stored before the type code is applied below, so one file's own code is not passed on to
        // the next entry.
        cachedType = CachedType{isFolder, std::string(extension), FFileType::getRegisteredCount(),
                                currentPath.getStoredFileType()};
    }
    if (name[0] == '.') currentPath.setHiddenFlags(int16(currentPath.getHiddenFlags() | FPath::kHiddenFlag));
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

    if (resolveAliases) {
        char native[FNPath::kMaxNativePath];
        std::string target;
        // If this fails, the entry's own path is returned. Otherwise kind and size carry over,
        // because lookAt has already followed the link, while the file type still comes from the
        // entry's name and the hidden flag is dropped.
        if (currentPath.getNativePath(native) && plat::resolveAlias(native, target)) {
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
    // "jpg" sets both extensions; "jpeg" sets only the Unix one and leaves the DOS extension as
    // the lookup by name gave it.
    if (extension.length() <= 3) type.setDosType(extension.str());
    currentPath.setFileType(type);
}

int32 FNFileIterator::Interface::setFolder(FUnknown* listed, bool resolve) {
    CmObject* object = CmObject::fromUnknown(listed);
    // A wrong object is turned away before the iterator changes, so the earlier listing stays
    // usable. The result does not tell whether the folder could be read; getFolderError does.
    if (!object || !object->isKindOf("FNPath")) return kInvalidArgument;
    iterator.setFolder(static_cast<FPath*>(object), resolve);
    return kResultOk;
}

IPath2* FNFileIterator::Interface::next() {
    FPath* entry = iterator.next();
    return entry ? entry->getInterface() : nullptr;
}
