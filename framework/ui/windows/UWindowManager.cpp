#include "framework/ui/windows/UWindowManager.h"

#include "framework/attributes/FAttributes.h"
#include "framework/attributes/FXmlFile.h"
#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FDefaults.h"
#include "framework/foundation/FHostClasses.h"
#include "framework/foundation/FInitializer.h"
#include "framework/ui/views/UWindow.h"
#include "framework/ui/windows/UWindowFactory.h"
#include "framework/ui/windows/UWindowLayout.h"
#include "framework/ui/windows/UWindowState.h"

#include <cstring>

CM_IMPLEMENT_CLASS(UWindowManager, CmObject, 0)

UWindowManager* UWindowManager::current = nullptr;
bool UWindowManager::destroyed = false;
bool UWindowManager::enabled = false;

namespace {

constexpr const char* kLayoutsFile = "Window Layouts";
constexpr const char* kLayoutsRoot = "Layouts";

FInitializer windowManagerInitializer(&UWindowManager::initDefaults, "UWindowManager", nullptr);

struct ModuleSetUp {
    ModuleSetUp() {
        FDefaultPool::addAfterLoadHook(&UWindowManager::loadLayoutsFile);
        FDefaultPool::addBeforeSaveHook(&UWindowManager::saveLayoutsFile);
        FHostClasses::addRegistrationHook(&UWindowManager::registerHostClasses);
    }
} moduleSetUp;

struct Option {
    int16 bit;
    const char* key;
};
constexpr Option kOptions[] = {{UWindowManager::kUseLayoutIds, "UseLayoutIDs"},
                               {UWindowManager::kUseProjectLayouts, "UseProjectLayouts"},
                               {UWindowManager::kAutoInstantiate, "AutoInstantiate"}};

UWindowLayout* layoutAt(const CmLinkedList& list, int32 index) {
    return index >= 0 && index < list.getCount() ? static_cast<UWindowLayout*>(list.at(index)) : nullptr;
}

int32 indexOf(const CmLinkedList& list, const CmObject* element) {
    if (!element) return -1;
    for (int32 i = 0; i < list.getCount(); ++i)
        if (list.at(i) == element) return i;
    return -1;
}

} // namespace

UWindowManager::UWindowManager() {
    layouts.setOwnership(1);
    workspaces.setOwnership(1);
    projectLayouts.setOwnership(1);
    // Factories belong to their makers and leave the list when they go.
    factories.setOwnership(0);
    workspaceMenus.setOwnership(0);
}

UWindowManager::~UWindowManager() {
    if (current == this) current = nullptr;
    workspaceMenus.removeAll();
    factories.removeAll();
    activeWorkspace = nullptr;
    currentLayout = nullptr;
    projectLayouts.removeAll();
    workspaces.removeAll();
    layouts.removeAll();
}

UWindowManager* UWindowManager::instance() {
    if (!current && !destroyed) current = new UWindowManager;
    return current;
}

void UWindowManager::destroyInstance() {
    UWindowManager* manager = current;
    current = nullptr;
    if (manager) manager->release();
}

CmLinkedList& UWindowManager::getLayoutList() {
    return (flags & kUseProjectLayouts) ? projectLayouts : layouts;
}

int32 UWindowManager::getLayoutCount() {
    return getLayoutList().getCount();
}

UWindowLayout* UWindowManager::getLayout(int32 index) {
    return layoutAt(getLayoutList(), index);
}

int32 UWindowManager::getLayoutIndex(UWindowLayout* layout) {
    return indexOf(getLayoutList(), layout);
}

int32 UWindowManager::getLayoutId(int32 index) {
    const UWindowLayout* layout = getLayout(index);
    return layout ? layout->getId() : -1;
}

int32 UWindowManager::getCurrentLayoutIndex() {
    return currentLayout ? getLayoutIndex(currentLayout) : -1;
}

bool UWindowManager::isCurrentLayout(int32 index) {
    return currentLayout && getLayout(index) == currentLayout;
}

bool UWindowManager::toggleLayoutLock(int32 index) {
    UWindowLayout* layout = getLayout(index);
    if (!layout) return false;
    layout->setLocked(!layout->isLocked());
    setModified();
    changed(1);
    return true;
}

UWindowLayout* UWindowManager::getWorkspace(int32 index) const {
    return layoutAt(workspaces, index);
}

int32 UWindowManager::getWorkspaceId(int32 index) const {
    const UWindowLayout* workspace = getWorkspace(index);
    return workspace ? workspace->getId() : -1;
}

int32 UWindowManager::getActiveWorkspaceIndex() const {
    return indexOf(workspaces, activeWorkspace);
}

void UWindowManager::addFactory(UWindowFactory* factory) {
    if (factory) factories.add(factory);
}

void UWindowManager::removeFactory(UWindowFactory* factory) {
    if (factory) factories.remove(factory);
}

UWindowFactory* UWindowManager::getFactory(int32 index) const {
    return index >= 0 && index < factories.getCount() ? static_cast<UWindowFactory*>(factories.at(index)) : nullptr;
}

bool UWindowManager::hasFactory(UWindowFactory* factory) const {
    return indexOf(factories, factory) >= 0;
}

UWindowFactory* UWindowManager::findFactory(const char* id) const {
    const char* wanted = id ? id : "";
    for (int32 i = 0; i < factories.getCount(); ++i) {
        auto* factory = static_cast<UWindowFactory*>(factories.at(i));
        const char* own = factory->getFactoryId();
        if (std::strcmp(own ? own : "", wanted) == 0) return factory;
    }
    return nullptr;
}

UWindowFactory* UWindowManager::findFactory(UWindow* window) const {
    if (!window) return nullptr;
    for (int32 i = 0; i < factories.getCount(); ++i) {
        auto* factory = static_cast<UWindowFactory*>(factories.at(i));
        if (factory->ownsWindow(window)) return factory;
    }
    return nullptr;
}

void UWindowManager::addWorkspaceMenu(UMenu* menu) {
    if (menu) workspaceMenus.add(reinterpret_cast<CmObject*>(menu));
}

void UWindowManager::removeWorkspaceMenu(UMenu* menu) {
    if (menu) workspaceMenus.remove(reinterpret_cast<CmObject*>(menu));
}

UWindow* UWindowManager::restoreWindowState(UWindowState* state, int32 contextValue) {
    if (!state || !state->getStateAttributes()) return nullptr;
    UWindowFactory* factory = findFactory(state->getFactoryId().str());
    if (!factory) return nullptr;
    state->getStateAttributes()->rewindLists();
    const int16 before = flags;
    flags = int16(flags | kRestoring);
    UWindow* window = factory->createWindow(state->getStateAttributes(), contextValue);
    flags = int16((flags & ~kRestoring) | (before & kRestoring));
    return window;
}

bool UWindowManager::storeAttributes(FAttributes& target) {
    for (int32 i = 0; i < layouts.getCount(); ++i)
        target.queueStoredObject("Layouts", layouts.at(i), true);
    for (const Option& option : kOptions)
        target.setInt(option.key, (flags & option.bit) ? 1 : 0);
    return true;
}

bool UWindowManager::loadAttributes(FAttributes& source) {
    if (layouts.containsPointer(currentLayout)) currentLayout = nullptr;
    layouts.removeAll();
    while (FAttributes* each = source.unqueueAttributes("Layouts")) {
        auto* layout = new UWindowLayout;
        layout->loadAttributes(*each);
        each->release();
        layouts.add(layout);
    }
    for (const Option& option : kOptions) {
        int64 value = 0;
        if (source.getInt(option.key, value)) flags = int16(value > 0 ? (flags | option.bit) : (flags & ~option.bit));
    }
    changed(1);
    return true;
}

bool UWindowManager::initDefaults() {
    if (FDefaultPool* pool = FDefaultPool::getGlobal())
        if (FDefaults* group = pool->getDefaults("Window Manager", 0, true))
            if (int32 present = 0; !group->getInt("Keep Open", present)) group->setInt("Keep Open", 1);
    return true;
}

void UWindowManager::loadLayoutsFile() {
    if (enabled && current) loadObjectFromXmlFile(kLayoutsFile, kLayoutsRoot, current);
}

void UWindowManager::saveLayoutsFile() {
    if (enabled && current) saveObjectToXmlFile(kLayoutsFile, kLayoutsRoot, current, false);
}

void UWindowManager::registerHostClasses() {
    FHostClasses::registerClass(IWindowManager::iid.getData(), &UPlugWindowManager::create);
}

// --- the plug-in bridge ---

FUnknown* UPlugWindowManager::create() {
    return static_cast<IWindowManager*>(new UPlugWindowManager);
}

int32 UPlugWindowManager::queryInterface(const TUID iid, void** obj) {
    if (!obj) return kInvalidArgument;
    CM_QUERY_INTERFACE(iid, obj, IWindowManager)
    return CmObject::queryInterface(iid, obj);
}

int32 UPlugWindowManager::registerWindowFactory(IPlugWindowFactory* factory) {
    if (!factory) return kInvalidArgument;
    // Its construction enters it into the manager's factories; unregistering releases it.
    new UPlugWindowFactory(factory);
    return kResultOk;
}

int32 UPlugWindowManager::unregisterWindowFactory(IPlugWindowFactory* factory) {
    UWindowManager* manager = UWindowManager::instance();
    const char* id = factory ? factory->getFactoryId() : nullptr;
    if (!manager || !id) return 1;
    // Only a factory this bridge made is released here: one of the host's own with the same
    // identifier belongs to its maker.
    for (int32 i = 0; i < manager->getFactoryCount(); ++i) {
        UWindowFactory* each = manager->getFactory(i);
        if (!each->isKindOf("UPlugWindowFactory") || std::strcmp(each->getFactoryId(), id) != 0) continue;
        manager->removeFactory(each);
        each->release();
        return kResultOk;
    }
    return 1;
}
