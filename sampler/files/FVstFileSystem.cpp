#include "sampler/files/FVstFileSystem.h"

#include "framework/files/FCompressionStream.h"
#include "framework/files/FNFileSystem.h"
#include "framework/files/FNPath.h"
#include "framework/files/FResourceArchive.h"
#include "framework/foundation/FMessage.h"
#include "framework/foundation/FMessenger.h"
#include "framework/object/CmTime.h"
#include "sampler/files/ArchiveInfo.h"
#include "sampler/files/ArchiveInfoCache.h"
#include "sampler/files/VstArchiveStream.h"
#include "sampler/files/VstFileStream.h"
#include "sampler/files/VstPath.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Holds a reference to the archive-info cache for the length of one operation.
class CacheReference {
public:
    CacheReference() : cache(ArchiveInfoCache::getInstance(true)) {}
    CacheReference(const CacheReference&) = delete;
    CacheReference& operator=(const CacheReference&) = delete;
    ~CacheReference() { releaseObject(cache); }
    ArchiveInfoCache* operator->() const { return cache; }
    explicit operator bool() const { return cache != nullptr; }

private:
    ArchiveInfoCache* cache;
};

// Archive times in the seconds-since-1904 scale of native files, so that both compare.
int64 toFileSystemTime(const CmTime& time) {
    const int64 seconds = int64(time.getSeconds()) - IVstFileSystem::kSeconds1901To1904;
    return seconds > 0 ? seconds : 0;
}

void copyText(char* out, const char* text) {
    std::snprintf(out, size_t(IVstFileSystem::kDisplayNameSize), "%s", text ? text : "");
}

} // namespace

// --- ArchiveEntry ---

ArchiveEntry::ArchiveEntry(FResourceArchive* archive, const char* token, bool created, ArchiveInfo* info)
    : archive(archive), token(token), created(created), info(info) {
    if (info) info->addRef();
}

ArchiveEntry::~ArchiveEntry() {
    if (archive) {
        archive->close();
        archive->release();
    }
    releaseObject(info);
}

// --- FVstFileSystem ---

FVstFileSystem::FVstFileSystem() {
    mountedArchives.setOwnership(CmContainer::kOwning);
    receivers.setOwnership(CmContainer::kNone);
    failedArchives.setOwnership(CmContainer::kOwning);
    // A container of an unknown engine fails its mount quietly: mount failures go out as messages.
    FCompressionStream::setCompressionAlertEnabled(false);
}

FVstFileSystem::~FVstFileSystem() {
    if (!receivers.isEmpty()) {
        auto* message = new FMessage(kKilledMessage);
        sendToReceivers(message);
        message->release();
    }
    if (IVstFileSystem::getGlobal() == this) IVstFileSystem::setGlobal(nullptr);
    mountedArchives.removeAll();
    failedArchives.removeAll();
    receivers.removeAll();
}

bool FVstFileSystem::addReceiver(CmObject* receiver) {
    return receiver && !receivers.containsPointer(receiver) && receivers.add(receiver);
}

bool FVstFileSystem::removeReceiver(CmObject* receiver) {
    return receiver && receivers.remove(receiver);
}

void FVstFileSystem::sendToReceivers(FMessage* message) {
    std::vector<CmObject*> targets;
    for (CmLinkedListNode* node = receivers.getHead(); node; node = node->next)
        targets.push_back(node->element);
    for (CmObject* target : targets) {
        // A receiver may have left while an earlier one was told.
        if (!receivers.containsPointer(target)) continue;
        if (FMessenger::instance)
            FMessenger::instance->send(target, message);
        else
            target->notify(message);
    }
}

void FVstFileSystem::sendChanged(ArchiveInfo* info, const char* token, bool mounted, bool created) {
    if (receivers.isEmpty()) return;
    auto* message = new FMessage(kChangedMessage);
    message->setString("token", token ? token : "");
    if (info) message->setObject("info", info, 2);
    message->setInt("mounted", mounted ? 1 : 0);
    message->setInt("created", created ? 1 : 0);
    if (!mounted && !created) message->setInt("mount failed", 1);
    sendToReceivers(message);
    message->release();
}

void FVstFileSystem::sendMountFailed(const FPath& path) {
    CacheReference cache;
    if (!cache) return;
    ArchiveInfo* info = cache->findByPath(&path);
    if (!info || !info->GUID.isValid()) return;
    // The description may leave the cache while receivers are told.
    info->addRef();
    FString token;
    info->getGuidText(token, false);
    sendChanged(info, token.str(), false, false);
    info->release();
}

// --- look-ups ---

ArchiveEntry* FVstFileSystem::findEntry(const char* token) const {
    if (!token) return nullptr;
    for (CmLinkedListNode* node = mountedArchives.getHead(); node; node = node->next) {
        auto* entry = static_cast<ArchiveEntry*>(node->element);
        if (entry->token.compare(token, 0) == 0) return entry;
    }
    return nullptr;
}

ArchiveEntry* FVstFileSystem::findEntryByPath(const FPath& path) const {
    for (CmLinkedListNode* node = mountedArchives.getHead(); node; node = node->next) {
        auto* entry = static_cast<ArchiveEntry*>(node->element);
        FPath* containerPath = entry->archive ? entry->archive->getArchivePath() : nullptr;
        if (containerPath && containerPath->isEqual(&path)) return entry;
    }
    return nullptr;
}

FFileArchive* FVstFileSystem::getMountedArchive(const char* token) const {
    ArchiveEntry* entry = findEntry(token);
    return entry ? entry->archive : nullptr;
}

ArchiveInfo* FVstFileSystem::getArchiveInfo(const char* token) const {
    ArchiveEntry* entry = findEntry(token);
    return entry ? entry->info : nullptr;
}

int32 FVstFileSystem::getUseCount(const char* token) const {
    ArchiveEntry* entry = findEntry(token);
    return entry ? entry->useCount.load(std::memory_order_relaxed) : 0;
}

const char* FVstFileSystem::getToken(const FFileArchive* archive) const {
    if (!archive) return nullptr;
    for (CmLinkedListNode* node = mountedArchives.getHead(); node; node = node->next) {
        auto* entry = static_cast<ArchiveEntry*>(node->element);
        if (entry->archive == archive) return entry->token.str();
    }
    return nullptr;
}

int32 FVstFileSystem::collectArchiveInfos(CmContainer& container) const {
    for (CmLinkedListNode* node = mountedArchives.getHead(); node; node = node->next) {
        ArchiveInfo* info = static_cast<ArchiveEntry*>(node->element)->info;
        if (!info) continue;
        // An owning container takes over a reference of its own.
        const bool owning = container.getOwnership() == CmContainer::kOwning;
        if (owning) info->addRef();
        if (!container.add(info) && owning) info->release();
    }
    return container.getCount();
}

bool FVstFileSystem::resolveArchiveUrl(ArchiveLocation& out, const VstPath& path) const {
    out.entry = nullptr;
    out.pathInside = FPath();
    out.token.assign("");
    const char* text = path.getPath();
    if (!text || !path.isUrl()) return false;
    const char* separator = std::strstr(text, "://");
    if (!separator || size_t(separator - text) != std::strlen(kScheme) ||
        std::strncmp(text, kScheme, std::strlen(kScheme)) != 0)
        return false;
    const char* host = separator + 3;
    const char* slash = std::strchr(host, '/');
    out.token.assign(host, slash ? int32(slash - host) : -1);
    FString inside(slash ? slash + 1 : "");
    const int32 length = inside.length();
    if (length > 0 && inside[length - 1] == '/') inside.remove(length - 1, 1);
    const char* all = inside.str();
    const char* last = std::strrchr(all, '/');
    if (last) {
        FString folder(all);
        folder.remove(int32(last - all));
        out.pathInside.setFolder(folder.str());
        out.pathInside.setName(last + 1);
    } else {
        out.pathInside.setName(all);
    }
    out.entry = findEntry(out.token.str());
    return true;
}

void FVstFileSystem::makeUniqueToken(FString& out, const char* base) const {
    if (base && *base && !findEntry(base)) {
        out.assign(base);
        return;
    }
    FString candidate;
    for (int32 number = 1; number < INT32_MAX; ++number) {
        if (base && *base)
            candidate.format("%s(%d)", base, number);
        else
            candidate.format("arch%d", number);
        if (!findEntry(candidate.str())) break;
    }
    out.assign(candidate);
}

// --- mounting ---

FResourceArchive* FVstFileSystem::openContainer(const FPath& path, bool create) {
    auto* archive = new FResourceArchive(&path);
    bool ok = false;
    if (create) {
        ok = archive->create(engineId.isValid() ? FResourceArchive::kCompress : 0,
                             engineId.isValid() ? &engineId : nullptr);
    } else {
        archive->archiveFlags = FFileArchive::persistentCache | FFileArchive::separateStreams;
        ok = archive->open();
    }
    if (ok) return archive;
    archive->release();
    return nullptr;
}

ArchiveInfo* FVstFileSystem::describe(FResourceArchive* archive, const FPath& path) {
    CacheReference cache;
    ArchiveInfo* info = nullptr;
    if (cache) {
        ArchiveInfo* cached = cache->findByPath(&path);
        CmTime containerTime;
        if (cached && FNFileSystem::getNative().getTimes(const_cast<FPath*>(&path), &containerTime, nullptr) &&
            cached->modifiedTime.getSeconds() >= containerTime.getSeconds()) {
            info = cached;
            info->addRef();
        }
    }
    if (!info) info = ArchiveInfo::readDescription(archive);
    if (!info) return nullptr;

    auto* ownPath = static_cast<FPath*>(path.clone());
    info->setPath(ownPath);
    releaseObject(ownPath);
    FString guid;
    info->getGuidText(guid, true);
    auto* outside = new FNPath(guid.str(), FNPath::kPreferencesFolder, FPath::kFolder, kImagesFolder, true);
    archive->setCacheFolder(outside);
    outside->release();
    if (cache) cache->add(info);
    return info;
}

bool FVstFileSystem::mountArchive(const FPath& path, FString& token, bool create) {
    if (ArchiveEntry* existing = findEntryByPath(path)) {
        if (create) return false;
        token.assign(existing->token);
        return true;
    }
    if (isFailedArchive(path)) return false;

    FResourceArchive* archive = openContainer(path, create);
    if (!archive) {
        sendMountFailed(path);
        return false;
    }
    ArchiveInfo* info = nullptr;
    if (!create) {
        archive->attachOverrideFolder(true);
        if (flags & describeOnMount) {
            info = describe(archive, path);
            if (!info) {
                failedArchives.add(path.clone());
                archive->close();
                archive->release();
                sendMountFailed(path);
                return false;
            }
        }
    }

    FString base;
    if (info)
        info->getGuidText(base, false);
    else if (create && !token.isEmpty())
        base.assign(token);
    else
        path.getBaseName(base, false);
    FString unique;
    makeUniqueToken(unique, base.str());

    auto* entry = new ArchiveEntry(archive, unique.str(), create, info);
    mountedArchives.add(entry);
    token.assign(unique);
    sendChanged(info, unique.str(), true, create);
    releaseObject(info);
    return true;
}

bool FVstFileSystem::buildArchive(ArchiveEntry& entry) {
    if (archiveBuilder) return archiveBuilder(entry);
    return entry.archive && entry.archive->rebuild(0, nullptr, nullptr);
}

bool FVstFileSystem::unmountArchive(const char* token) {
    ArchiveEntry* entry = findEntry(token);
    if (!entry || entry->useCount.load(std::memory_order_relaxed) > 0) return false;
    if (entry->created && !buildArchive(*entry)) return false;
    const bool created = entry->created;
    FString name(entry->token);
    mountedArchives.removeElement(entry);
    sendChanged(nullptr, name.str(), false, created);
    return true;
}

void FVstFileSystem::mountStoredArchives() {
    if (storedArchivesMounted) return;
    storedArchivesMounted = true;
    CmLinkedList paths;
    paths.setOwnership(CmContainer::kShared);
    {
        CacheReference cache;
        if (cache) cache->collectPaths(paths);
        for (CmLinkedListNode* node = paths.getHead(); node; node = node->next) {
            FString token;
            mountArchive(*static_cast<FPath*>(node->element), token, false);
        }
    }
}

// --- file operations ---

bool FVstFileSystem::exists(const VstPath& path) {
    ArchiveLocation location;
    if (!resolveArchiveUrl(location, path)) return IVstFileSystem::exists(path);
    return location.entry && location.entry->archive->exists(&location.pathInside);
}

bool FVstFileSystem::createFolder(const VstPath& path) {
    ArchiveLocation location;
    if (!resolveArchiveUrl(location, path)) return IVstFileSystem::createFolder(path);
    return location.entry != nullptr;
}

void FVstFileSystem::getDisplayName(char* out, const VstPath& path) {
    if (!out) return;
    ArchiveLocation location;
    if (!resolveArchiveUrl(location, path)) {
        IVstFileSystem::getDisplayName(out, path);
        return;
    }
    FString shortName;
    ArchiveInfo* info = location.entry ? location.entry->info : nullptr;
    if (info) {
        shortName.assign(info->ShortName);
    } else {
        CacheReference cache;
        if (cache) {
            if (ArchiveInfo* cached = cache->findByToken(location.token.str())) shortName.assign(cached->ShortName);
        }
    }
    if (shortName.isEmpty()) shortName.assign("???");
    FString inside;
    location.pathInside.getFullPath(inside);
    FString text(shortName);
    text.append("/").append(inside);
    copyText(out, text.str());
}

bool FVstFileSystem::copyFile(const VstPath& source, const VstPath& destination, int32 copyFlags,
                              IVstCopyProgress* progress) {
    const bool sourceUrl = source.isUrl();
    const bool destinationUrl = destination.isUrl();
    if (!sourceUrl && !destinationUrl) return IVstFileSystem::copyFile(source, destination, copyFlags, progress);

    if ((copyFlags & 1) && destinationUrl && !sourceUrl) {
        ArchiveLocation location;
        if (resolveArchiveUrl(location, destination) && location.entry) {
            auto* file = new FNPath(source.getPath(), FPath::kFile);
            const bool ok = location.entry->archive->setLocalFile(&location.pathInside, file);
            file->release();
            return ok;
        }
    }
    VstFileStream from(&source);
    VstFileStream to(&destination);
    bool ok = false;
    if (sourceUrl) {
        if (from.open(VstFileStream::kModeRead)) ok = from.getInnerStream()->copyTo(&to, progress);
        from.close();
    } else {
        if (to.open(VstFileStream::kModeWrite)) ok = to.getInnerStream()->copyFrom(&from, progress);
        to.close();
    }
    return ok;
}

int64 FVstFileSystem::getModificationTime(const VstPath& path) {
    ArchiveLocation location;
    if (!resolveArchiveUrl(location, path)) return IVstFileSystem::getModificationTime(path);
    if (!location.entry) return 0;
    CmTime modified;
    if (!location.entry->archive->getTimes(&location.pathInside, &modified, nullptr)) return 0;
    return toFileSystemTime(modified);
}

IVstFileStream* FVstFileSystem::openStream(VstFileStream* owner, int32 mode) {
    if (!owner) return nullptr;
    ArchiveLocation location;
    if (!resolveArchiveUrl(location, owner->getPath())) return IVstFileSystem::openStream(owner, mode);
    if (!location.entry) return nullptr;
    FResourceArchive* archive = location.entry->archive;
    // A plain write replaces the entry's bytes (making the entry when missing); everything else
    // opens the entry as it is.
    FStream* inner = nullptr;
    if ((mode & VstFileStream::kModeWrite) && !(mode & VstFileStream::kModeRead))
        inner = archive->openWrite(&location.pathInside, mode, nullptr);
    else
        inner = archive->openRead(&location.pathInside, mode, nullptr);
    if (!inner) return nullptr;
    return new VstArchiveStream(owner, inner, location.entry, &location.pathInside);
}
