#include "framework/foundation/FComponentRegistry.h"

#include "framework/files/FFileType.h"
#include "framework/files/FNFileSystem.h"
#include "framework/files/FNPath.h"
#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FDefaults.h"
#include "framework/foundation/FHostClasses.h"
#include "framework/foundation/FModule.h"
#include "framework/foundation/FPluginComponent.h"
#include "framework/foundation/FPreInitializer.h"
#include "framework/foundation/FViewComponent.h"
#include "framework/foundation/IClassLocationProvider.h"
#include "framework/foundation/IPluginInitHook.h"
#include "framework/object/CmDelegatingUnknown.h"
#include "framework/object/CmTLinkedList.h"
#include "framework/ui/menus/UCommandMenuItem.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/values/UStringListValue.h"
#include "platform/PlatFolders.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool globalGone = false;
FComponentRegistry* globalRegistry = nullptr;

CmLinkedList& pluginWrappers() {
    static CmLinkedList& list = []() -> CmLinkedList& {
        static CmLinkedList owning;
        owning.setOwnership(CmContainer::kOwning);
        return owning;
    }();
    return list;
}

CmTLinkedList<IPluginInitHook*>& initHooks() {
    static CmTLinkedList<IPluginInitHook*> list;
    return list;
}

// Copies a text into a record field, cut to the field and terminated.
template <size_t N> void copyField(char (&field)[N], const char* text) {
    const size_t n = text ? strnlen(text, N - 1) : 0;
    std::memcpy(field, text ? text : "", n);
    std::memset(field + n, 0, N - n);
}

// Cuts every text of a record that a factory filled to its field.
template <size_t N> void terminate(char (&field)[N]) {
    field[N - 1] = 0;
}

void terminateTexts(FFactoryInfo& info) {
    terminate(info.vendor);
    terminate(info.url);
    terminate(info.email);
}

void terminateTexts(FPluginClassInfo2& info) {
    terminate(info.category);
    terminate(info.name);
    terminate(info.subCategories);
    terminate(info.vendor);
    terminate(info.version);
    terminate(info.sdkVersion);
}

template <size_t N> FString fieldText(const char (&field)[N]) {
    return FString(field, int32(strnlen(field, N)));
}

void classKey(FTypes::String& out, int32 index, const char* field) {
    char key[160];
    std::snprintf(key, sizeof key, FComponentRegistry::kClassKeyFormat, int(index), field);
    out.assign(key);
}

// Reads class index of a factory into a zeroed record, by the second interface when there is one.
bool readClassInfo(IModuleFactory* factory, IModuleFactory2* factory2, int32 index, FPluginClassInfo2& info) {
    std::memset(&info, 0, sizeof info);
    int32 result;
    if (factory2) {
        result = factory2->getClassInfo2(index, &info);
    } else {
        FPluginClassInfo plain{};
        result = factory->getClassInfo(index, &plain);
        std::memcpy(info.cid, plain.cid, sizeof info.cid);
        info.cardinality = plain.cardinality;
        std::memcpy(info.category, plain.category, sizeof info.category);
        std::memcpy(info.name, plain.name, sizeof info.name);
    }
    terminateTexts(info);
    return result == kResultOk;
}

IModuleFactory2* secondInterface(IModuleFactory* factory) {
    void* obj = nullptr;
    if (!factory || factory->queryInterface(IModuleFactory2::iid.getData(), &obj) != kResultOk) return nullptr;
    return static_cast<IModuleFactory2*>(obj);
}

void writeClassCache(FDefaults& group, int32 index, const FPluginClassInfo2& info) {
    FString key;
    char digits[33];
    FUID(reinterpret_cast<const uint8*>(info.cid)).toString(digits);
    classKey(key, index, "CID");
    group.setString(key.str(), digits);
    classKey(key, index, "Cardinality");
    group.setInt(key.str(), info.cardinality);
    classKey(key, index, "Category");
    group.setString(key.str(), info.category);
    classKey(key, index, "Name");
    group.setString(key.str(), info.name);
    classKey(key, index, "ClassFlags");
    group.setInt(key.str(), info.classFlags);
    classKey(key, index, "SubCategories");
    group.setString(key.str(), info.subCategories);
    classKey(key, index, "Vendor");
    group.setString(key.str(), info.vendor);
    classKey(key, index, "Version");
    group.setString(key.str(), info.version);
    classKey(key, index, "SdkVersion");
    group.setString(key.str(), info.sdkVersion);
}

// A cached class record; false when an entry it cannot do without is missing or broken.
bool readClassCache(const FDefaults& group, int32 index, FPluginClassInfo2& info) {
    std::memset(&info, 0, sizeof info);
    FString key;
    classKey(key, index, "CID");
    FUID id;
    const char* digits = group.getString(key.str());
    if (!digits || !id.fromString(digits)) return false;
    std::memcpy(info.cid, id.getData(), sizeof info.cid);
    classKey(key, index, "Cardinality");
    if (!group.getInt(key.str(), info.cardinality)) return false;
    classKey(key, index, "Category");
    const char* category = group.getString(key.str());
    classKey(key, index, "Name");
    const char* name = group.getString(key.str());
    if (!category || !name) return false;
    copyField(info.category, category);
    copyField(info.name, name);
    classKey(key, index, "ClassFlags");
    group.getInt(key.str(), info.classFlags);
    classKey(key, index, "SubCategories");
    copyField(info.subCategories, group.getString(key.str()));
    classKey(key, index, "Vendor");
    copyField(info.vendor, group.getString(key.str()));
    classKey(key, index, "Version");
    copyField(info.version, group.getString(key.str()));
    classKey(key, index, "SdkVersion");
    copyField(info.sdkVersion, group.getString(key.str()));
    return true;
}

FUnknown* createComponentFactory() {
    FComponentRegistry* registry = FComponentRegistry::getGlobal();
    return registry ? static_cast<IComponentFactory*>(registry) : nullptr;
}

bool registerModuleFileType() {
    FFileType::registerFileType(&FModuleManager::moduleFileType());
    return true;
}

FPreInitializer moduleTypeRegistration(registerModuleFileType, "FComponentRegistry", 0);

struct RegistryStartup {
    RegistryStartup() {
        FComponentRegistry::getGlobal();
        FHostClasses::addRegistrationHook(
            [] { FHostClasses::registerClass(IComponentFactory::iid.getData(), createComponentFactory); });
    }
} registryStartup;

std::string componentsBelow(const std::string& dataFolder) {
    return (dataFolder == "/" ? std::string() : dataFolder) + "/" + plat::getApplicationName() + "/" +
           FComponentRegistry::kFolderName;
}

} // namespace

// --- the registry ---

FComponentRegistry* FComponentRegistry::getGlobal() {
    if (globalGone) return nullptr;
    static struct Holder {
        Holder() { globalRegistry = &registry; }
        ~Holder() {
            globalGone = true;
            globalRegistry = nullptr;
        }
        FComponentRegistry registry;
    } holder;
    return globalRegistry;
}

FComponentRegistry::FComponentRegistry(const char* name) : FModuleManager(name) {
    descriptions.setOwnership(CmContainer::kOwning);
    viewComponents.setOwnership(CmContainer::kOwning);
    failedPaths.setOwnership(CmContainer::kOwning);
}

FComponentRegistry::~FComponentRegistry() {
    // The plug-in components go before the modules they were made from.
    descriptions.removeAll();
    viewComponents.removeAll();
    failedPaths.removeAll();
}

int32 FComponentRegistry::queryInterface(const TUID iid, void** obj) {
    if (!obj) return kInvalidArgument;
    if (FUnknown::iid == iid || IComponentFactory::iid == iid) {
        *obj = static_cast<IComponentFactory*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

void FComponentRegistry::getAvailableGroup(const char* category, FTypes::String& out) {
    out.assign("Components\\Category ");
    out.append(category);
    out.append("\\Available");
}

// --- registration and lookup ---

bool FComponentRegistry::registerComponent(const char* category, const char* name, int32 cardinality,
                                           FComponentDescription::CreateFunction create, const FUID* classId) {
    auto* description = new FComponentDescription(category, name, cardinality, create, classId);
    if (addComponent(description)) return true;
    description->release();
    return false;
}

bool FComponentRegistry::addComponent(FComponentDescription* description) {
    if (!description) return false;
    FString group;
    getAvailableGroup(description->getCategory().str(), group);
    int32 available = 1;
    FDefaultPool* pool = FDefaultPool::getGlobal();
    if (pool && pool->getInt(group.str(), description->getName().str(), available))
        description->setActive(available != 0);
    return descriptions.addSorted(description);
}

CmLinkedListNode* FComponentRegistry::firstOfCategory(const char* category) const {
    for (CmLinkedListNode* node = descriptions.getHead(); node; node = node->next)
        if (static_cast<FComponentDescription*>(node->element)->getCategory().compare(category, 0) == 0) return node;
    return nullptr;
}

namespace {

// Walks the run of a category from its first node.
template <class Visit> FComponentDescription* walkCategory(CmLinkedListNode* node, const char* category, Visit visit) {
    int32 index = 0;
    for (; node; node = node->next, index++) {
        auto* description = static_cast<FComponentDescription*>(node->element);
        if (description->getCategory().compare(category, 0) != 0) break;
        if (visit(description, index)) return description;
    }
    return nullptr;
}

} // namespace

FComponentDescription* FComponentRegistry::findComponent(const char* category, int32 index) const {
    if (index < 0) return nullptr;
    return walkCategory(firstOfCategory(category), category,
                        [index](FComponentDescription*, int32 at) { return at == index; });
}

FComponentDescription* FComponentRegistry::findByName(const char* category, const char* name) const {
    return walkCategory(firstOfCategory(category), category, [name](FComponentDescription* description, int32) {
        return description->getName().compare(name, 2) == 0;
    });
}

FComponentDescription* FComponentRegistry::findByClassId(const FUID& classId) const {
    for (CmLinkedListNode* node = descriptions.getHead(); node; node = node->next) {
        auto* description = static_cast<FComponentDescription*>(node->element);
        if (description->getClassId() == classId) return description;
    }
    return nullptr;
}

FComponentDescription* FComponentRegistry::findByNumber(const char* category, int32 number) const {
    return walkCategory(firstOfCategory(category), category, [number](FComponentDescription* description, int32) {
        return description->getNumber() == number;
    });
}

int32 FComponentRegistry::getCardinality(const char* category, int32 index) const {
    FComponentDescription* description = findComponent(category, index);
    return description ? description->getCardinality() : FComponentDescription::kSingleInstance;
}

const char* FComponentRegistry::getName(const char* category, int32 index) const {
    FComponentDescription* description = findComponent(category, index);
    return description ? description->getName().str() : nullptr;
}

const char* FComponentRegistry::getName(const FUID& classId) const {
    FComponentDescription* description = findByClassId(classId);
    return description ? description->getName().str() : nullptr;
}

bool FComponentRegistry::isActive(const FUID& classId) const {
    FComponentDescription* description = findByClassId(classId);
    return description && description->isActive();
}

CmObject* FComponentRegistry::ofKind(CmObject* instance, const char* className) {
    if (!instance || !className || instance->isKindOf(className)) return instance;
    instance->release();
    return nullptr;
}

CmObject* FComponentRegistry::createComponent(CmObject* context, const char* category, int32 index,
                                              const char* className) {
    FComponentDescription* description = findComponent(category, index);
    return description ? ofKind(description->createInstance(context), className) : nullptr;
}

CmObject* FComponentRegistry::createByName(CmObject* context, const char* category, const char* name,
                                           const char* className) {
    FComponentDescription* description = findByName(category, name);
    return description ? ofKind(description->createInstance(context), className) : nullptr;
}

CmObject* FComponentRegistry::createByClassId(CmObject* context, const FUID& classId, const char* className) {
    FComponentDescription* description = findByClassId(classId);
    return description ? ofKind(description->createInstance(context), className) : nullptr;
}

FUnknown* FComponentRegistry::createPluginByClassId(const FUID& classId, bool wrap) {
    FComponentDescription* description = findByClassId(classId);
    if (!description || !description->isKindOf("FPluginComponent")) return nullptr;
    return static_cast<FPluginComponent*>(description)->createPlugin(wrap);
}

UStringListValue* FComponentRegistry::createNameList(const char* category) const {
    CmLinkedListNode* first = firstOfCategory(category);
    if (!first) return nullptr;
    auto* list = new UStringListValue();
    walkCategory(first, category, [list](FComponentDescription* description, int32) {
        list->addString(description->getName().str());
        return false;
    });
    return list;
}

UMenu* FComponentRegistry::createComponentMenu(const char* category, CmObject* target) const {
    auto* menu = new UMenu();
    walkCategory(firstOfCategory(category), category, [menu, target](FComponentDescription* description, int32 index) {
        if (UCommandMenuItem* item = menu->addCommand(description->getName().str(), index, target)) {
            char id[33];
            description->getClassId().toString(id);
            item->setDataText(id);
        }
        return false;
    });
    if (menu->countItems() > 0) return menu;
    menu->release();
    return nullptr;
}

void FComponentRegistry::storeAvailable(const char* category) const {
    FDefaultPool* pool = FDefaultPool::getGlobal();
    if (!pool) return;
    FString group;
    getAvailableGroup(category, group);
    walkCategory(firstOfCategory(category), category, [pool, &group](FComponentDescription* description, int32) {
        pool->setInt(group.str(), description->getName().str(), description->isActive() ? 1 : 0);
        return false;
    });
}

FComponentDescription* FComponentRegistry::findForObject(CmObject* object, const char* category) const {
    if (!object) return nullptr;
    CmLinkedListNode* first = firstOfCategory(category);
    FComponentDescription* found = walkCategory(first, category, [object](FComponentDescription* description, int32) {
        return object->isTypeOf(description->getName().str());
    });
    if (found) return found;
    return walkCategory(first, category, [object](FComponentDescription* description, int32) {
        return object->isKindOf(description->getName().str());
    });
}

CmObject* FComponentRegistry::createForObject(CmObject* object, const char* category) {
    FComponentDescription* description = findForObject(object, category);
    return description ? description->createInstance(object) : nullptr;
}

// --- IComponentFactory ---

int32 FComponentRegistry::countComponents(const char* category) {
    scan();
    int32 count = 0;
    walkCategory(firstOfCategory(category), category, [&count](FComponentDescription*, int32) {
        count++;
        return false;
    });
    return count;
}

const char* FComponentRegistry::getComponentName(const char* category, int32 index) {
    return getName(category, index);
}

FUnknown* FComponentRegistry::createPluginInstance(const char* category, const char* name) {
    FComponentDescription* description = findByName(category, name);
    if (!description || !description->isKindOf("FPluginComponent")) return nullptr;
    return static_cast<FPluginComponent*>(description)->createPlugin(false);
}

int32 FComponentRegistry::releaseInstance(FUnknown* instance) {
    if (instance) instance->release();
    return kResultOk;
}

int32 FComponentRegistry::registerFactoryClasses(FUnknown* factory, FUnknown* provider) {
    FModule* owner = nullptr;
    for (CmLinkedListNode* node = modules.getHead(); node && factory; node = node->next) {
        if (!node->element->isKindOf("FModule")) continue;
        auto* module = static_cast<FModule*>(node->element);
        if (static_cast<FUnknown*>(module->getFactory(false)) == factory) {
            owner = module;
            break;
        }
    }
    if (!owner) return kInvalidArgument;
    IModuleFactory* moduleFactory = owner->getFactory(false);
    IModuleFactory2* factory2 = secondInterface(moduleFactory);
    IClassLocationProvider* locations = nullptr;
    void* obj = nullptr;
    if (provider && provider->queryInterface(IClassLocationProvider::iid.getData(), &obj) == kResultOk)
        locations = static_cast<IClassLocationProvider*>(obj);
    for (int32 index = 0; index < moduleFactory->countClasses(); index++) {
        FPluginClassInfo2 info;
        if (!readClassInfo(moduleFactory, factory2, index, info)) continue;
        if (findByClassId(FUID(reinterpret_cast<const uint8*>(info.cid)))) continue;
        char pathText[IClassLocationProvider::kTextSize] = {};
        char locationText[IClassLocationProvider::kTextSize] = {};
        if (locations) {
            if (locations->getClassPath(&info, pathText, int32(sizeof pathText)) != kResultOk) pathText[0] = 0;
            if (locations->getClassLocation(&info, locationText, int32(sizeof locationText)) != kResultOk)
                locationText[0] = 0;
            pathText[sizeof pathText - 1] = 0;
            locationText[sizeof locationText - 1] = 0;
        }
        auto* component = new FPluginComponent(owner, info);
        if (pathText[0]) component->setOwnPath(new FNPath(pathText, FPath::kFile));
        component->setLocation(locationText);
        if (!addComponent(component)) component->release();
    }
    if (locations) locations->release();
    if (factory2) factory2->release();
    return kResultOk;
}

// --- modules ---

FModuleBase* FComponentRegistry::createModule(FPath* path) {
    return new FModule(path);
}

bool FComponentRegistry::isFailedPath(FPath* path) const {
    return path && failedPaths.contains(path);
}

FPluginComponent* FComponentRegistry::makeComponent(FModule* module, const FPluginClassInfo2& info, FPath* path) {
    auto* component = new FPluginComponent(module, info);
    FString location;
    getRelativeLocation(path, location);
    component->setLocation(location.str());
    if (addComponent(component)) return component;
    component->release();
    return nullptr;
}

bool FComponentRegistry::storeModule(FDefaults* group, FModuleBase* moduleBase) {
    if (!moduleBase || !moduleBase->isKindOf("FModule")) return false;
    auto* module = static_cast<FModule*>(moduleBase);
    FPath* path = module->getPath();
    if (isFailedPath(path)) return false;
    bool accepted = false;
    IModuleFactory* factory = module->getFactory(true);
    const int32 count = factory ? factory->countClasses() : 0;
    if (count > 0) {
        FFactoryInfo info{};
        factory->getFactoryInfo(&info);
        terminateTexts(info);
        module->setFactoryInfo(info);
        const bool cached = (info.flags & (FFactoryInfo::kNoCaching | FFactoryInfo::kClassesFiltered)) == 0;
        if (group) {
            group->setString(kVendorKey, info.vendor);
            group->setString(kUrlKey, info.url);
            group->setString(kEmailKey, info.email);
            group->setInt(kFlagsKey, info.flags);
            group->setInt(kNumClassesKey, (info.flags & FFactoryInfo::kNoCaching) ? -1 : count);
        }
        IModuleFactory2* factory2 = secondInterface(factory);
        std::vector<FPluginComponent*> added;
        accepted = true;
        for (int32 index = 0; index < factory->countClasses(); index++) {
            FPluginClassInfo2 classInfo;
            if (!readClassInfo(factory, factory2, index, classInfo)) continue;
            // Every class goes into the cache, also one registered already, so that restoring
            // finds all entries it counts.
            if (group && cached) writeClassCache(*group, index, classInfo);
            if (findByClassId(FUID(reinterpret_cast<const uint8*>(classInfo.cid)))) continue;
            if ((info.flags & FFactoryInfo::kClassesFiltered) &&
                (!classFilter || !classFilter->approveClass(module, classInfo, index))) {
                accepted = false;
                break;
            }
            if (FPluginComponent* component = makeComponent(module, classInfo, path)) added.push_back(component);
            for (int32 i = 0; i < initHooks().getCount(); i++)
                initHooks().at(i)->classLoaded(module, classInfo, index, group);
        }
        // A refused module offers nothing, not even the classes before the refused one.
        if (!accepted)
            for (FPluginComponent* component : added)
                descriptions.remove(component);
        if (factory2) factory2->release();
        module->releaseUse();
    }
    if (!accepted && path) {
        CmObject* copy = path->clone();
        if (copy && !failedPaths.add(copy)) copy->release();
    }
    return accepted;
}

bool FComponentRegistry::restoreModule(FDefaults* group, FModuleBase* moduleBase) {
    if (!group || !moduleBase || !moduleBase->isKindOf("FModule")) return false;
    auto* module = static_cast<FModule*>(moduleBase);
    FFactoryInfo info{};
    copyField(info.vendor, group->getString(kVendorKey));
    copyField(info.url, group->getString(kUrlKey));
    copyField(info.email, group->getString(kEmailKey));
    info.flags = group->getInt(kFlagsKey);
    module->setFactoryInfo(info);
    if (info.flags & (FFactoryInfo::kNoCaching | FFactoryInfo::kClassesFiltered)) return false;
    int32 count = 0;
    if (!group->getInt(kNumClassesKey, count) || count <= 0) return false;
    // Every record is read before any is registered: a broken cache registers nothing.
    std::vector<FPluginClassInfo2> records;
    for (int32 index = 0; index < count; index++) {
        FPluginClassInfo2 classInfo;
        if (!readClassCache(*group, index, classInfo)) return false;
        records.push_back(classInfo);
    }
    FPath* path = module->getPath();
    for (int32 index = 0; index < count; index++) {
        const FPluginClassInfo2& classInfo = records[size_t(index)];
        if (findByClassId(FUID(reinterpret_cast<const uint8*>(classInfo.cid)))) continue;
        makeComponent(module, classInfo, path);
        for (int32 i = 0; i < initHooks().getCount(); i++)
            initHooks().at(i)->classRestored(module, classInfo, index, group);
    }
    return true;
}

std::vector<std::string> FComponentRegistry::getComponentFolders() {
    std::vector<std::string> folders;
    std::string own = plat::absoluteVariable(kFolderVariable);
    if (!own.empty()) {
        folders.push_back(own);
        return folders;
    }
    const char* shared = std::getenv("XDG_DATA_DIRS");
    std::string list = shared && shared[0] ? shared : "/usr/local/share:/usr/share";
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        std::string entry = list.substr(start, end - start);
        while (entry.size() > 1 && entry.back() == '/')
            entry.pop_back();
        if (!entry.empty() && entry[0] == '/') folders.push_back(componentsBelow(entry));
        start = end + 1;
    }
    std::string user = plat::absoluteVariable("XDG_DATA_HOME");
    if (user.empty()) {
        std::string home = plat::homeFolder();
        if (!home.empty()) user = (home == "/" ? std::string() : home) + "/.local/share";
    }
    if (!user.empty()) folders.push_back(componentsBelow(user));
    return folders;
}

int32 FComponentRegistry::scanComponentFolders() {
    int32 accepted = 0;
    for (const std::string& folder : getComponentFolders()) {
        FNPath path(folder.c_str(), FPath::kFolder);
        if (FNFileSystem::getNative().folderExists(&path)) accepted += scanFolder(&path, nullptr);
    }
    return accepted;
}

// --- plug-in wrappers and init hooks ---

void FComponentRegistry::registerWrapper(const char* category, FPluginWrapper::Function function) {
    pluginWrappers().add(new FPluginWrapper(category, FUID(), function));
}

void FComponentRegistry::registerWrapper(const FUID& iid, FPluginWrapper::Function function) {
    pluginWrappers().add(new FPluginWrapper(nullptr, iid, function));
}

const CmLinkedList& FComponentRegistry::getPluginWrappers() {
    return pluginWrappers();
}

CmObject* FComponentRegistry::wrapObject(FUnknown* object) {
    if (!object) return nullptr;
    for (CmLinkedListNode* node = pluginWrappers().getHead(); node; node = node->next) {
        auto* wrapper = static_cast<FPluginWrapper*>(node->element);
        if (!wrapper->iid.isValid() || !wrapper->function) continue;
        void* obj = nullptr;
        if (object->queryInterface(wrapper->iid.getData(), &obj) != kResultOk || !obj) continue;
        static_cast<FUnknown*>(obj)->release();
        object->addRef();
        auto* temporary = new CmDelegatingUnknown(object, nullptr);
        CmObject* result = wrapper->function(temporary, nullptr);
        temporary->release();
        return result;
    }
    return nullptr;
}

void FComponentRegistry::addInitHook(IPluginInitHook* hook) {
    if (hook) initHooks().add(hook);
}

void FComponentRegistry::removeInitHook(IPluginInitHook* hook) {
    initHooks().remove(hook);
}

// --- view components ---

namespace {

FViewComponent* viewAt(const CmLinkedList& views, CmObject* object, const char* category, int32 index, bool exact) {
    if (!object || index < 0) return nullptr;
    int32 seen = 0;
    for (int32 i = 0; i < views.getCount(); ++i) {
        auto* view = static_cast<FViewComponent*>(views.at(i));
        if (view->category.compare(category) != 0) continue;
        const bool matches = exact ? object->isTypeOf(view->className.str()) : object->isKindOf(view->className.str());
        if (matches && seen++ == index) return view;
    }
    return nullptr;
}

int32 countMatching(const CmLinkedList& views, CmObject* object, const char* category) {
    int32 count = 0;
    while (viewAt(views, object, category, count, false)) ++count;
    return count;
}

} // namespace

void FComponentRegistry::registerView(const char* className, const char* category, const char* title,
                                      CmObject* (*create)(CmObject* object, CmObject* context)) {
    viewComponents.add(new FViewComponent(title, className, category, create));
}

int32 FComponentRegistry::countViews(CmObject* object, const char* category) const {
    return object ? countMatching(viewComponents, object, category) : 0;
}

const char* FComponentRegistry::getViewTitle(CmObject* object, const char* category, int32 index) const {
    FViewComponent* view = viewAt(viewComponents, object, category, index, false);
    return view ? view->title.str() : nullptr;
}

CmObject* FComponentRegistry::createView(CmObject* object, CmObject* context, const char* category, int32 index) {
    if (!object || index < 0) return nullptr;
    if (FViewComponent* exact = viewAt(viewComponents, object, category, index, true))
        if (CmObject* view = exact->create ? exact->create(object, context) : nullptr) return view;
    // Among the views of the object's kind the index is the one getViewTitle names.
    FViewComponent* kind = viewAt(viewComponents, object, category, index, false);
    return kind && kind->create ? kind->create(object, context) : nullptr;
}
