#include "framework/files/FArchiveManager.h"

#include "framework/files/FFileIteratorUrlWrapper.h"
#include "framework/files/FNPath.h"
#include "framework/object/CmContainer.h"

namespace {

constexpr const char* kSeparator = "://";
constexpr int32 kSeparatorLength = 3;

FArchiveManager* theManager = nullptr;

FString fullTextOf(const FPath* path) {
    FString text;
    if (path) path->getFullPath(text);
    return text;
}

bool beginsWithIgnoringCase(const FString& text, const FString& start) {
    int32 n = start.length();
    if (text.length() < n) return false;
    for (int32 i = 0; i < n; i++)
        if (FTypes::String::charToLower(text[i]) != FTypes::String::charToLower(start[i])) return false;
    return true;
}

FNPath* newMountFolder(const FileSystemEntry& entry) {
    return new FNPath(entry.getPrefix().str(), FPath::kFolder);
}

} // namespace

// --- entries ---

FileSystemEntry::~FileSystemEntry() {
    if (source) source->unmounted();
}

FString FileSystemEntry::getPrefix() const {
    FString prefix(protocol);
    prefix.append(kSeparator);
    prefix.append(name);
    return prefix;
}

// --- paths ---

FString FArchiveManager::getProtocol(const FPath* path) {
    FString full = fullTextOf(path);
    int32 at = full.find(kSeparator, -1, 1);
    return at < 0 ? FString() : FString(full.substring(0, at));
}

FString FArchiveManager::getArchiveName(const FPath* path) {
    FString full = fullTextOf(path);
    int32 at = full.find(kSeparator, -1, 1);
    if (at < 0) return FString();
    FString name(full.substring(at + kSeparatorLength));
    int32 slash = name.findChar('/', 1);
    if (slash >= 0) name.remove(slash);
    name.toUpper();
    return name;
}

FString FArchiveManager::getMountPrefix(const FPath* path) {
    FString prefix = getProtocol(path);
    prefix.append(kSeparator);
    prefix.append(getArchiveName(path));
    return prefix;
}

FPath FArchiveManager::getLocalPath(const FPath* path) {
    FString full = fullTextOf(path);
    FString prefix = getMountPrefix(path);
    if (!path || !beginsWithIgnoringCase(full, prefix)) return FPath();
    FString local(full.substring(prefix.length()));
    if (local.isEmpty()) local.assign("/");
    return FPath(local.str(), path->getKind());
}

bool FArchiveManager::isArchiveRoot(const FPath* path) {
    FPath local = getLocalPath(path);
    return fullTextOf(&local).compare("/", 1) == 0;
}

// --- the table ---

FArchiveManager* FArchiveManager::instance() {
    if (!theManager) theManager = new FArchiveManager;
    return theManager;
}

void FArchiveManager::releaseInstance() {
    FArchiveManager* manager = theManager;
    theManager = nullptr;
    releaseObject(manager);
}

FArchiveManager::~FArchiveManager() {
    std::vector<Mount> mounts;
    mounts.swap(table);
    for (Mount& m : mounts)
        m.entry->release();
}

FileSystemEntry* FArchiveManager::lookup(const FString& name) const {
    if (name.isEmpty()) return nullptr;
    for (const Mount& m : table)
        if (m.key.compare(name, 0) == 0) return m.entry;
    return nullptr;
}

bool FArchiveManager::mount(MountSource* source) {
    if (!source) return false;
    auto* entry = new FileSystemEntry(source);
    if (!source->describe(&entry->fileSystem, &entry->protocol, &entry->name) || entry->name.isEmpty() ||
        lookup(entry->name)) {
        entry->release();
        return false;
    }
    table.push_back({entry->name, entry});
    return true;
}

bool FArchiveManager::unmount(MountSource* source) {
    if (!source) return false;
    for (auto it = table.begin(); it != table.end(); ++it) {
        if (it->entry->source != source) continue;
        FileSystemEntry* entry = it->entry;
        table.erase(it);
        entry->release();
        return true;
    }
    return false;
}

bool FArchiveManager::isMounted(const FPath* path) const {
    return lookup(getArchiveName(path)) != nullptr;
}

FFileSystem* FArchiveManager::getFileSystem(const FPath* path) const {
    FileSystemEntry* entry = lookup(getArchiveName(path));
    return entry ? entry->fileSystem : nullptr;
}

FFileIteratorUrlWrapper* FArchiveManager::newIterator(const FPath* folder) const {
    FileSystemEntry* entry = lookup(getArchiveName(folder));
    if (!entry) return nullptr;
    auto* local = new FPath(getLocalPath(folder));
    auto* wrapper = new FFileIteratorUrlWrapper(local, entry);
    local->release();
    return wrapper;
}

FNPath* FArchiveManager::findMount(const char* name) const {
    FString wanted(name);
    wanted.toUpper();
    if (wanted.isEmpty()) return nullptr;
    for (const Mount& m : table)
        if (m.entry->name.compare(wanted, 0) == 0) return newMountFolder(*m.entry);
    return nullptr;
}

void FArchiveManager::collectMounts(CmContainer* out) const {
    if (!out) return;
    for (const Mount& m : table) {
        FNPath* folder = newMountFolder(*m.entry);
        if (!out->add(folder)) folder->release();
    }
}
