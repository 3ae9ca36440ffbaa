#include "framework/foundation/FModuleManager.h"

#include "framework/files/FFileType.h"
#include "framework/files/FNFileSystem.h"
#include "framework/files/FNPath.h"
#include "framework/files/FRecursiveFileIterator.h"
#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FDefaults.h"
#include "framework/foundation/FModuleBase.h"
#include "framework/object/CmTime.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/values/UStringListValue.h"
#include "platform/PlatFolders.h"
#include "platform/PlatLibrary.h"

#include <memory>

namespace {

bool startsWith(const FTypes::String& text, const FTypes::String& prefix, int32 mode) {
    const int32 n = prefix.length();
    return n <= text.length() && FTypes::String(text, n).compare(prefix, mode) == 0;
}

FPath* clonePath(const FPath* path) {
    CmObject* copy = path ? path->clone() : nullptr;
    if (copy && !copy->isKindOf("FPath")) {
        copy->release();
        copy = nullptr;
    }
    return static_cast<FPath*>(copy);
}

} // namespace

FModuleManager::FModuleManager(const char* name) : folderName(name) {
    modules.setOwnership(CmContainer::kOwning);
}

FModuleManager::~FModuleManager() {
    modules.removeAll();
}

FFileType& FModuleManager::moduleFileType() {
    static FFileType type("Module", "BNDL", "bundle", "bundle");
    return type;
}

const FFileType& FModuleManager::getModuleFileType() {
    return moduleFileType();
}

bool FModuleManager::isBundleFolder(FPath* path) {
    if (!path || !path->isFolder()) return false;
    const int32 position = path->findExtension(false);
    if (position < 0) return false;
    const FTypes::String extension = path->getName().substring(position);
    return extension.compare(moduleFileType().getUnixExtension(), 2) == 0;
}

bool FModuleManager::isModule(FPath* path) {
    if (!path) return false;
    if (path->isKindOf("FNPath") && path->isPackage()) return true;
    if (isBundleFolder(path)) return true;
    return path->getFileType().matches(getModuleFileType());
}

FModuleBase* FModuleManager::createModule(FPath*) {
    return nullptr;
}

bool FModuleManager::restoreModule(FDefaults*, FModuleBase*) {
    return false;
}

bool FModuleManager::storeModule(FDefaults*, FModuleBase*) {
    return true;
}

void FModuleManager::getOwnFolder(FTypes::String& out) const {
    out.assign(nullptr);
    FNPath folder(folderName.str(), FNPath::kContentsFolder, FPath::kFolder, nullptr, false);
    // Without a Contents folder the path would be relative to the current folder.
    if (folder.getFolder().isEmpty()) return;
    folder.getFullPath(out);
}

int32 FModuleManager::scan() {
    if (scanned) return 0;
    scanned = true;
    FNPath folder(folderName.str(), FNPath::kContentsFolder, FPath::kFolder, nullptr, false);
    // Without a Contents folder the path would be relative to the current folder.
    if (folder.getFolder().isEmpty()) return 0;
    return scanFolder(&folder, nullptr);
}

int32 FModuleManager::rescan() {
    scanned = false;
    return scan();
}

int32 FModuleManager::scanFolder(FPath* folder, const FFileType* type) {
    if (!folder || !folder->isKindOf("FNPath")) return 0;
    FPath* start = clonePath(folder);
    if (!start || !FNFileSystem::getNative().folderExists(start)) {
        releaseObject(start);
        return 0;
    }
    FPath* outer = currentFolder;
    currentFolder = start;
    int32 accepted = 0;
    {
        start->addRef();
        FRecursiveFileIterator walk(start);
        while (FPath* entry = walk.next()) {
            const bool qualifies = type ? entry->getFileType().matches(*type) : isModule(entry);
            if (qualifies && acceptModule(entry)) accepted++;
        }
    }
    currentFolder = outer;
    start->release();
    return accepted;
}

bool FModuleManager::addModule(FPath* path) {
    return path && acceptModule(path);
}

bool FModuleManager::acceptModule(FPath* path) {
    FModuleBase* module = createModule(path);
    if (!module) return false;
    if (modules.contains(module)) {
        module->release();
        return false;
    }
    FString key;
    getCacheKey(module, key);
    FDefaultPool* pool = FDefaultPool::getGlobal();
    FDefaults* group = pool ? pool->getDefaults(key.str(), cacheVersion, true) : nullptr;
    if (group) {
        int64 stored = 0;
        CmTime time;
        if (group->getInt64(kLastModifiedKey, stored) && getModificationTime(module, time) &&
            stored == int64(time.getSeconds()) && restoreModule(group, module)) {
            modules.add(module);
            return true;
        }
        pool->removeDefaults(key.str(), cacheVersion);
        group = pool->getDefaults(key.str(), cacheVersion, true);
    }
    if (storeModule(group, module)) {
        CmTime time;
        if (group && getModificationTime(module, time)) group->setInt64(kLastModifiedKey, int64(time.getSeconds()));
        modules.add(module);
        return true;
    }
    module->release();
    return false;
}

bool FModuleManager::getModificationTime(FModuleBase* module, CmTime& time) {
    FPath* path = module ? module->getPath() : nullptr;
    FString native;
    if (!path || !path->isKindOf("FNPath") || !static_cast<FNPath*>(path)->getNativeText(native)) return false;
    // A bundle folder's own time changes only with its entries; its code is what is cached.
    if (plat::folderExists(native.str())) {
        FNPath code(plat::getBundleExecutable(native.str()).c_str(), FPath::kFile);
        return FNFileSystem::getNative().getTimes(&code, &time, nullptr);
    }
    return FNFileSystem::getNative().getTimes(path, &time, nullptr);
}

void FModuleManager::getCacheKey(FModuleBase* module, FTypes::String& out) const {
    FPath* path = module ? module->getPath() : nullptr;
    FString base;
    FString folderText;
    if (path) {
        path->getBaseName(base, false);
        path->getFolderText(folderText);
    }
    FString own;
    getOwnFolder(own);
    out.assign(folderName);
    if (!own.isEmpty() && folderText.find(own) == 0) {
        // The rest of the folder text begins with the separator.
        out.append(folderText.substring(own.length()));
    } else {
        out.append('\\');
    }
    out.append(base);
}

bool FModuleManager::getRelativeLocation(FPath* path, FTypes::String& out) const {
    out.assign("");
    if (!currentFolder || !path) return false;
    FString folder;
    currentFolder->getFullPath(folder);
    FString text;
    if (path->isFile() || path->isPackage() || isBundleFolder(path)) {
        path->getFolderText(text);
        if (text.length() > 0 && text[text.length() - 1] == '/') text.remove(text.length() - 1);
    } else {
        path->getFullPath(text);
    }
    if (!startsWith(text, folder, 2)) return false;
    const int32 cut = folder.length() + 1 < text.length() ? folder.length() + 1 : text.length();
    out.assign(text.substring(cut));
    return true;
}

FModuleBase* FModuleManager::getModule(int32 index) const {
    if (index < 0 || index >= modules.getCount()) return nullptr;
    return static_cast<FModuleBase*>(modules.at(index));
}

FModuleBase* FModuleManager::removeModule(int32 index) {
    FModuleBase* module = getModule(index);
    if (!module) return nullptr;
    module->addRef();
    if (!modules.removeAt(index)) {
        module->release();
        return nullptr;
    }
    return module;
}

int32 FModuleManager::indexOf(const char* name) const {
    int32 index = 0;
    for (CmLinkedListNode* node = modules.getHead(); node; node = node->next, index++) {
        FString moduleName;
        static_cast<FModuleBase*>(node->element)->getName(moduleName);
        if (moduleName.compare(name, 0) == 0) return index;
    }
    return -1;
}

FModuleBase* FModuleManager::findModule(const char* name) const {
    return getModule(indexOf(name));
}

UMenu* FModuleManager::createModuleMenu(CmObject* target) const {
    auto* menu = new UMenu();
    int32 position = 0;
    for (CmLinkedListNode* node = modules.getHead(); node; node = node->next) {
        FString name;
        static_cast<FModuleBase*>(node->element)->getName(name);
        menu->addCommand(name.str(), position++, target);
    }
    return menu;
}

UStringListValue* FModuleManager::createNameList(const char* first) const {
    auto* list = new UStringListValue();
    if (first) {
        list->addString(first);
        list->addString(kSeparatorEntry);
    }
    for (CmLinkedListNode* node = modules.getHead(); node; node = node->next) {
        FString name;
        static_cast<FModuleBase*>(node->element)->getName(name);
        list->addString(name.str());
    }
    return list;
}
