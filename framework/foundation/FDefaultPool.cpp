#include "framework/foundation/FDefaultPool.h"

#include "framework/attributes/FAttributes.h"
#include "framework/attributes/FXmlFile.h"
#include "framework/files/FNFileSystem.h"
#include "framework/files/FNPath.h"
#include "framework/files/FNewArchive.h"
#include "framework/files/FMemoryStream.h"
#include "framework/foundation/FDefaults.h"
#include "framework/foundation/FHostClasses.h"
#include "framework/object/CmString.h"
#include "framework/object/CmTArray.h"
#include "framework/ui/application/UAlert.h"
#include "platform/PlatFolders.h"

#include <cstdio>
#include <string>

namespace {

using HookList = CmTArray<FDefaultPool::Hook>;

// Made by the first registration, deleted with the global pool.
HookList* beforeSaveHooks = nullptr;
HookList* afterLoadHooks = nullptr;

FDefaultPool* globalPool = nullptr;
bool globalGone = false;

void addHook(HookList*& list, FDefaultPool::Hook hook) {
    if (!hook) return;
    if (!list) list = new HookList(0, 10);
    list->add(hook);
}

// By index, so that a hook may register further hooks.
void runHooks(HookList* list) {
    for (int32 i = 0; list && i < list->getCount(); i++)
        if (FDefaultPool::Hook hook = list->at(i)) hook();
}

// The bytes from the stream's position to its end; 0 when the stream cannot tell.
int64 bytesLeft(FStream& stream) {
    const int64 position = stream.tell();
    const int64 end = stream.seek(0, 2);
    if (position < 0 || end < 0 || stream.seek(position, 0) != position) return 0;
    return end > position ? end - position : 0;
}

// The native paths' "Default Paths" store, answered by the global pool.
class PoolPathStore : public FNPath::DefaultsStore {
public:
    void setString(const char* group, int32 version, const char* key, const char* text) override {
        FDefaultPool* pool = FDefaultPool::getGlobal();
        if (FDefaults* defaults = pool ? pool->getDefaults(group, version, true) : nullptr)
            defaults->setString(key, text);
    }
    bool getString(const char* group, const char* key, FTypes::String& out) override {
        FDefaultPool* pool = FDefaultPool::getGlobal();
        const char* text = pool ? pool->getString(group, key) : nullptr;
        if (!text) return false;
        out.assign(text);
        return true;
    }
};

constinit PoolPathStore pathStore;

FUnknown* globalPoolInterface() {
    FDefaultPool* pool = FDefaultPool::getGlobal();
    return pool ? static_cast<IDefaultPool2*>(pool) : nullptr;
}

struct GlobalPoolStartup {
    GlobalPoolStartup() {
        FDefaultPool::getGlobal();
        FHostClasses::addRegistrationHook(
            [] { FHostClasses::registerClass(IDefaultPool2::iid.getData(), globalPoolInterface); });
        FHostClasses::addRegistrationHook(
            [] { FHostClasses::registerClass(IDefaultPool::iid.getData(), globalPoolInterface); });
    }
} globalPoolStartup;

} // namespace

// --- the global pool ---

FDefaultPool* FDefaultPool::getGlobal() {
    if (globalGone) return nullptr;
    static struct Holder {
        Holder() {
            globalPool = &pool;
            FNPath::setDefaultsStore(&pathStore);
        }
        ~Holder() {
            if (FNPath::getDefaultsStore() == &pathStore) FNPath::setDefaultsStore(nullptr);
            globalGone = true;
            globalPool = nullptr;
            delete beforeSaveHooks;
            beforeSaveHooks = nullptr;
            delete afterLoadHooks;
            afterLoadHooks = nullptr;
        }
        FDefaultPool pool;
    } holder;
    return globalPool;
}

void FDefaultPool::addBeforeSaveHook(Hook hook) {
    addHook(beforeSaveHooks, hook);
}

void FDefaultPool::addAfterLoadHook(Hook hook) {
    addHook(afterLoadHooks, hook);
}

// --- construction ---

FDefaultPool::FDefaultPool() {
    groups.setOwnership(CmContainer::kOwning);
    autoSavers.setOwnership(CmContainer::kNone);
}

FDefaultPool::FDefaultPool(const FDefaultPool& other)
    : CmObject(other), IDefaultPool2(), groups(other.groups), autoSavers(other.autoSavers), loaded(other.loaded),
      closed(other.closed), importedVersion(other.importedVersion) {}

FDefaultPool::~FDefaultPool() {
    setPending(nullptr);
}

int32 FDefaultPool::queryInterface(const TUID iid, void** obj) {
    if (!obj) return kInvalidArgument;
    if (IDefaultPool2::iid == iid || IDefaultPool::iid == iid) {
        addRef();
        *obj = static_cast<IDefaultPool2*>(this);
        return kResultOk;
    }
    return CmObject::queryInterface(iid, obj);
}

void FDefaultPool::setPending(FAttributes* attributes) {
    if (attributes) attributes->incRef();
    releaseObject(pending);
    pending = attributes;
}

// --- groups ---

FDefaults* FDefaultPool::getDefaults(const char* name, int32 version, bool create) {
    if (closed || !name || !name[0]) return nullptr;
    for (CmLinkedListNode* node = groups.getHead(); node; node = node->next) {
        auto* group = static_cast<FDefaults*>(node->element);
        if (group->getName().compare(name) != 0) continue;
        if (group->getVersion() == version) return group;
        groups.remove(group);
        break;
    }
    if (!create) return nullptr;
    auto* group = new FDefaults(name, version);
    if (!groups.addSorted(group)) {
        group->release();
        return nullptr;
    }
    return group;
}

void FDefaultPool::removeDefaults(const char* name, int32 version) {
    if (!name || !name[0]) return;
    for (CmLinkedListNode* node = groups.getHead(); node; node = node->next) {
        auto* group = static_cast<FDefaults*>(node->element);
        if (group->getName().compare(name) == 0 && group->getVersion() == version) {
            groups.remove(group);
            return;
        }
    }
}

CmObject* FDefaultPool::getObject(const char* group, const char* key, const char* kind, int32 version) {
    FDefaults* defaults = getDefaults(group, version, true);
    return defaults ? defaults->getObject(key, kind) : nullptr;
}

bool FDefaultPool::setObject(const char* group, const char* key, CmObject* object, int32 version) {
    FDefaults* defaults = getDefaults(group, version, true);
    return defaults && defaults->setObject(key, object);
}

bool FDefaultPool::getInt64(const char* group, const char* key, int64& out) {
    FDefaults* defaults = getDefaults(group, 0, true);
    return defaults && defaults->getInt64(key, out);
}

bool FDefaultPool::setInt64(const char* group, const char* key, int64 value) {
    FDefaults* defaults = getDefaults(group, 0, true);
    return defaults && defaults->setInt64(key, value);
}

// --- IDefaultPool2 ---

bool FDefaultPool::setInt(const char* group, const char* key, int32 value) {
    FDefaults* defaults = getDefaults(group, 0, true);
    return defaults && defaults->setInt(key, value);
}

bool FDefaultPool::getInt(const char* group, const char* key, int32& out) {
    FDefaults* defaults = getDefaults(group, 0, true);
    return defaults && defaults->getInt(key, out);
}

bool FDefaultPool::setFloat(const char* group, const char* key, double value) {
    FDefaults* defaults = getDefaults(group, 0, true);
    return defaults && defaults->setFloat(key, value);
}

bool FDefaultPool::getFloat(const char* group, const char* key, double& out) {
    FDefaults* defaults = getDefaults(group, 0, true);
    return defaults && defaults->getFloat(key, out);
}

bool FDefaultPool::setString(const char* group, const char* key, const char* text) {
    FDefaults* defaults = getDefaults(group, 0, true);
    return defaults && defaults->setString(key, text);
}

const char* FDefaultPool::getString(const char* group, const char* key) {
    FDefaults* defaults = getDefaults(group, 0, true);
    return defaults ? defaults->getString(key) : nullptr;
}

bool FDefaultPool::setObject(const char* group, const char* key, FUnknown* object) {
    FDefaults* defaults = getDefaults(group, 0, true);
    if (!defaults) return false;
    if (!object) return defaults->setObject(key, nullptr);
    // The all-zero identifier adds no reference, so the group takes one of its own.
    if (CmObject* framework = CmObject::fromUnknown(object)) {
        framework->incRef();
        return defaults->setObject(key, framework);
    }
    return defaults->setInterface(key, object);
}

FUnknown* FDefaultPool::getObject(const char* group, const char* key) {
    FDefaults* defaults = getDefaults(group, 0, true);
    if (!defaults) return nullptr;
    if (CmObject* object = defaults->getObject(key, "CmObject")) return object;
    FStringIDAttribute* entry = defaults->getValues().find(key);
    if (!entry) return nullptr;
    if (FUnknown* unknown = entry->getInterface()) return unknown;
    return entry->getObject();
}

// --- auto-savers, loading and saving ---

void FDefaultPool::addAutoSaver(CmObject* object) {
    if (object) autoSavers.add(object);
}

bool FDefaultPool::storeAttributes(FAttributes& attributes) {
    for (CmLinkedListNode* node = groups.getHead(); node; node = node->next) {
        auto* group = static_cast<FDefaults*>(node->element);
        if (!group->isEmpty()) attributes.queueStoredObject(kEntriesMember, group, false);
    }
    if (autoSavers.getHead()) {
        auto* savers = new FAttributes;
        for (CmLinkedListNode* node = autoSavers.getHead(); node; node = node->next) {
            auto* state = new FAttributes;
            if (node->element->storeAttributes(*state))
                savers->setAttributes(node->element->getClassName(), state, 1);
            else
                state->release();
        }
        attributes.setAttributes(kAutoSaversMember, savers, 1);
    }
    return true;
}

bool FDefaultPool::loadAttributes(FAttributes& attributes) {
    groups.removeAll();
    for (;;) {
        auto* group = new FDefaults(nullptr, 0);
        if (!attributes.unqueueStoredObject(kEntriesMember, group) || !groups.add(group)) {
            group->release();
            break;
        }
    }
    setPending(attributes.getAttributes(kAutoSaversMember));
    return true;
}

bool FDefaultPool::load() {
    // The pool outlives the application that closed it when a host opens the plug-in again in the
    // same process: the next application's load starts it afresh.
    if (closed) {
        closed = false;
        loaded = false;
    }
    saveFailureShown = false;
    // Saves cut short by a kill leave their temporary files behind: this start clears them away.
    removeStaleXmlTemporaries();
    return loadObjectFromXmlFile(kFileName, kRootName, this);
}

bool FDefaultPool::finishLoad() {
    if (importedVersion >= 0) {
        restoreImportedAutoSavers();
        setPending(nullptr);
    } else if (pending) {
        for (CmLinkedListNode* node = autoSavers.getHead(); node; node = node->next)
            if (FAttributes* state = pending->getAttributes(node->element->getClassName()))
                node->element->loadAttributes(*state);
        setPending(nullptr);
    }
    runHooks(afterLoadHooks);
    loaded = true;
    return true;
}

bool FDefaultPool::save(bool runHooksFirst) {
    // A closed pool holds nothing: writing it would wipe the stored settings.
    if (!loaded || closed) return false;
    if (runHooksFirst) runHooks(beforeSaveHooks);
    const bool saved = saveObjectToXmlFile(kFileName, kRootName, this, false);
    if (saved) {
        saveFailureShown = false;
    } else if (!saveFailureShown) {
        // Once until a save succeeds again: settings saved at every change would repeat it.
        saveFailureShown = true;
        reportSaveFailure();
    }
    return saved;
}

void FDefaultPool::reportSaveFailure() {
    std::string location = xmlFileLocation(kFileName);
    // A preferences folder that is not there has no file path of its own yet.
    if (location.empty()) location = plat::getBaseFolder(plat::kPreferencesFolder) + "/" + kFileName + ".xml";
    const std::string text = "The preferences could not be saved to \"" + location + "\".";
    std::fprintf(stderr, "%s: %s\n", plat::getApplicationName().c_str(), text.c_str());
    UAlert::inform(text.c_str());
}

void FDefaultPool::close() {
    groups.removeAll();
    autoSavers.removeAll();
    setPending(nullptr);
    closed = true;
}

// --- the older binary file ---

bool FDefaultPool::importBinaryDefaults(int32 maxVersion) {
    FFileSystem* fileSystem = FNFileSystem::getGlobal();
    if (!fileSystem) return false;
    const std::string fileName = plat::getApplicationName() + kBinaryFileSuffix;
    auto* path = new FNPath(fileName.c_str(), FNPath::kPreferencesFolder, FPath::kFile, nullptr, false);
    FStream* stream = path->getName().isEmpty() ? nullptr : fileSystem->openRead(path, FFileSystem::kModeRead, nullptr);
    if (!stream) {
        path->release();
        return false;
    }

    int32 magic = 0;
    bool accepted = false;
    if (stream->readInt32(&magic)) {
        int32 fileVersion = 0;
        accepted = magic == kMagicDef1 ||
                   (magic == kMagicDef2 && stream->readInt32(&fileVersion) && fileVersion <= maxVersion);
    }
    if (accepted) {
        importedVersion = maxVersion;
        FNewArchive archive(stream, false);
        // Every count is bounded by the bytes that remain: a short read ends the groups.
        int32 groupCount = 0;
        bool intact = stream->readInt32(&groupCount);
        for (int32 g = 0; intact && g < groupCount && bytesLeft(*stream) >= 12; g++) {
            int32 version = 0;
            int32 valueCount = 0;
            FString name;
            if (!stream->readInt32(&version)) break;
            name.readStream(*stream);
            if (!stream->readInt32(&valueCount)) break;
            auto* group = new FDefaults(name.str(), version < 0 ? ~version : version);
            for (int32 v = 0; v < valueCount && bytesLeft(*stream) >= 8; v++) {
                FString key;
                int32 tag = 0;
                key.readStream(*stream);
                if (!stream->readInt32(&tag)) {
                    intact = false;
                    break;
                }
                const bool readable = archive.getStatus() == FArchive::kStatusOk;
                switch (tag) {
                case kTagInteger: {
                    int32 value = 0;
                    if (readable) stream->readInt32(&value);
                    group->setInt(key.str(), value);
                    break;
                }
                case kTagObject:
                    if (CmObject* object = readable ? archive.readObject("CmObject") : nullptr)
                        if (!group->setObject(key.str(), object)) object->release();
                    break;
                case kTagFloat: {
                    double value = 0;
                    if (readable) stream->readDouble(&value);
                    group->setFloat(key.str(), value);
                    break;
                }
                case kTagString:
                    if (CmObject* text = readable ? archive.readObject("CmString") : nullptr) {
                        group->setString(key.str(), static_cast<CmString*>(text)->str());
                        text->release();
                    }
                    break;
                default:
                    break;
                }
            }
            if (!groups.addSorted(group)) group->release();
        }
        auto* block = new FMemoryStream;
        if (intact) block->read(archive);
        auto* attributes = new FAttributes;
        attributes->setObject(kAutoSaverMember, block, 1);
        setPending(attributes);
        attributes->release();
    }
    fileSystem->closeStream(stream);
    // A refused file (unknown, or from a newer version) stays for a program that can read it.
    if (accepted) fileSystem->remove(path);
    path->release();
    return accepted;
}

void FDefaultPool::restoreImportedAutoSavers() {
    CmObject* object = pending ? pending->getObject(kAutoSaverMember, "FMemoryStream") : nullptr;
    if (!object) return;
    auto* block = static_cast<FMemoryStream*>(object);
    block->rewind();
    {
        FNewArchive archive(block, false);
        int32 count = 0;
        if (block->readInt32(&count)) {
            for (int32 i = 0; i < count && bytesLeft(*block) >= 12; i++) {
                FString className;
                int32 unused = 0;
                int32 length = 0;
                className.readStream(*block);
                if (!block->readInt32(&unused) || !block->readInt32(&length)) break;
                const int64 start = block->tell();
                // A record must lie within the block.
                if (length < 0 || length > bytesLeft(*block)) break;
                for (CmLinkedListNode* node = autoSavers.getHead(); node; node = node->next) {
                    if (className.compare(node->element->getClassName()) == 0) {
                        node->element->read(archive);
                        break;
                    }
                }
                archive.setStatus(FArchive::kStatusOk);
                block->seek(start + length, 0);
            }
        }
    }
    block->release();
}

// --- the application's part ---

namespace {

FDefaultPool* poolOrGlobal(FDefaultPool* pool) {
    return pool ? pool : FDefaultPool::getGlobal();
}

} // namespace

bool loadApplicationDefaults(FDefaultPool* pool) {
    pool = poolOrGlobal(pool);
    return pool && pool->load();
}

bool finishApplicationDefaults(FDefaultPool* pool) {
    pool = poolOrGlobal(pool);
    return pool && pool->finishLoad();
}

void closeApplicationDefaults(FDefaultPool* pool) {
    pool = poolOrGlobal(pool);
    if (!pool) return;
    pool->save(true);
    pool->close();
}
