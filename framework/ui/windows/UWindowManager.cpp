/*
 * Keeps the named window layouts and the workspaces, and moves the desktop between them. Menu
 * choices and key commands arrive in notify(), which calls the methods that create, select, lock
 * or activate; these change the lists and have updateMenus() rebuild the menus and signal the
 * change. Capturing and restoring are left to UWindowLayout, which in turn looks up factories
 * here. Layouts and options live in a settings file, workspaces and project layouts in the
 * project's attributes. The plain pointers currentLayout and activeWorkspace do not keep their
 * layouts alive, so they must change before or as soon as their element goes.
 */
#include "framework/ui/windows/UWindowManager.h"

#include "framework/attributes/FAttributes.h"
#include "framework/attributes/FXmlFile.h"
#include "framework/edit/GAction.h"
#include "framework/edit/GApplication.h"
#include "framework/edit/GCommandManager.h"
#include "framework/edit/GKeyCommand.h"
#include "framework/files/FArchive.h"
#include "framework/files/FStream.h"
#include "framework/foundation/FMessage.h"
#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FDefaults.h"
#include "framework/foundation/FHostClasses.h"
#include "framework/foundation/FInitializer.h"
#include "framework/ui/application/UApplication.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/menus/UCommandMenuItem.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/menus/UMenuBar.h"
#include "framework/ui/views/UWindow.h"
#include "framework/ui/windows/UNewLayoutDialog.h"
#include "framework/ui/windows/UWindowFactory.h"
#include "framework/ui/windows/UWindowLayout.h"
#include "framework/ui/windows/UWindowManagerPanel.h"
#include "framework/ui/windows/UWindowState.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

CM_IMPLEMENT_CLASS(UWindowManager, CmObject, 0)

UWindowManager* UWindowManager::current = nullptr;
// While this is set, instance() makes no new manager and returns null if there is none, so callers
// have to check.
bool UWindowManager::destroyed = false;
bool UWindowManager::enabled = false;
bool UWindowManager::commandsAdded = false;

namespace {

constexpr const char* kLayoutsFile = "Window Layouts";
constexpr const char* kLayoutsRoot = "Layouts";

FInitializer windowManagerInitializer(&UWindowManager::initDefaults, "UWindowManager", nullptr);

// Enters the hooks during static initialization, before a manager need exist; loadSettings() and
// saveSettings() therefore test current and do nothing without one.
struct ModuleSetUp {
    ModuleSetUp() {
        FDefaultPool::addAfterLoadHook(&UWindowManager::loadSettings);
        FDefaultPool::addBeforeSaveHook(&UWindowManager::saveSettings);
        FHostClasses::addRegistrationHook(&UWindowManager::registerHostClasses);
    }
} moduleSetUp;

struct Option {
    int16 bit;
    const char* key;
};
// Ties each option bit to its attribute key. The binary form stores the bits themselves under the
// kStoredOptions mask, so an option added here must be in that mask too if it is to survive there.
constexpr Option kOptions[] = {{UWindowManager::kUseLayoutIDs, "UseLayoutIDs"},
                               {UWindowManager::kUseProjectLayouts, "UseProjectLayouts"},
                               {UWindowManager::kAutoInstantiate, "AutoInstantiate"}};

constexpr const char* kWorkspacesCategory = "Workspaces";
constexpr const char* kLayoutCategory = "Window Layout";

// The names are also compared as text in notify() and used in buildWorkspacesMenu(), so a renamed
// entry stops working unless all three agree. The number in "Workspace 1" starts after ten
// characters, which is what notify() skips.
const GKeyCommandEntry kKeyCommands[UWindowManager::kKeyCommandCount] = {
    {kWorkspacesCategory, "New", UKeyCode(0, 24, UKeyCode::kCommand)},
    {kWorkspacesCategory, "Lock/Unlock Active Workspace", UKeyCode(0, 24, UKeyCode::kOption)},
    {kWorkspacesCategory, "Organize", UKeyCode('W', 0, 0)},
    {kWorkspacesCategory, "Workspace 1", UKeyCode(0, 25, UKeyCode::kOption)},
    {kWorkspacesCategory, "Workspace 2", UKeyCode(0, 26, UKeyCode::kOption)},
    {kWorkspacesCategory, "Workspace 3", UKeyCode(0, 27, UKeyCode::kOption)},
    {kWorkspacesCategory, "Workspace 4", UKeyCode(0, 28, UKeyCode::kOption)},
    {kWorkspacesCategory, "Workspace 5", UKeyCode(0, 29, UKeyCode::kOption)},
    {kWorkspacesCategory, "Workspace 6", UKeyCode(0, 30, UKeyCode::kOption)},
    {kWorkspacesCategory, "Workspace 7", UKeyCode(0, 31, UKeyCode::kOption)},
    {kWorkspacesCategory, "Workspace 8", UKeyCode(0, 32, UKeyCode::kOption)},
    {kWorkspacesCategory, "Workspace 9", UKeyCode(0, 33, UKeyCode::kOption)}};

UTranslatableString notFoundText{"Not found", false};
// Used as a format with one int argument, so a translation must keep exactly one %d.
UTranslatableString workspaceNameFormat{"Workspace %d", false};
UTranslatableString workspacesTitle{"Workspaces", false};
UTranslatableString lockText{"Lock Active Workspace", false};
UTranslatableString unlockText{"Unlock Active Workspace", false};
UTranslatableString newWorkspaceText{"New Workspace", false};
UTranslatableString organizeText{"Organize...", false};
UTranslatableString moreText{"More...", false};
UTranslatableString newLayoutTitle{"New Window Layout", false};
UTranslatableString recaptureTitle{"Recapture Layout", false};
UTranslatableString windowText{"Window", false};

// The number after the first skip characters of the name; 0 when none is there.
int32 numberAfter(const FString& name, size_t skip) {
    const char* text = name.str();
    // A name shorter than the skip would put the pointer past its end. "Workspace 3" with skip 10
    // gives 3, while "Workspace" has nine characters and gives 0, which callers take as no number.
    if (!text || std::strlen(text) < skip) return 0;
    char* end = nullptr;
    const long value = std::strtol(text + skip, &end, 10);
    return end == text + skip || value < 0 || value > 0x7FFFFFFF ? 0 : int32(value);
}

bool startsWith(const FString& name, const char* prefix) {
    const char* text = name.str();
    return text && std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// Takes any index, so the -1 of a failed search can be passed on and comes back as null.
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
    // These three lists release their elements when they are removed or replaced, so a layout put
    // into one must bring a reference of its own.
    layouts.setOwnership(1);
    workspaces.setOwnership(1);
    projectLayouts.setOwnership(1);
    // Factories belong to their makers and leave the list when they go.
    factories.setOwnership(0);
    // The menus belong to others; one that goes away has to leave through removeMenu(), or
    // updateMenus() would still use it.
    workspaceMenus.setOwnership(0);
}

UWindowManager::~UWindowManager() {
    // Also when destroyInstance cleared the global first: the command manager must not keep it.
    GCommandManager::global().removeHandler(this);
    if (current == this) current = nullptr;
    forgetPending();
    workspaceMenus.removeAll();
    factories.removeAll();
    // Cleared before the lists below release the layouts these two point to.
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

// Enabling adds the handler and the keys once; disabling only clears enabled, so the manager stays
// registered and answers -1 in notify().
void UWindowManager::enableWindowManager(bool state) {
    enabled = state;
    if (!state || commandsAdded) return;
    commandsAdded = true;
    UWindowManager* manager = instance();
    if (!manager) return;
    GCommandManager& commands = GCommandManager::global();
    commands.addHandler(manager);
    commands.addKeyCommandTable(kKeyCommands, kKeyCommandCount);
}

const GKeyCommandEntry* UWindowManager::getKeyCommandTable() {
    return kKeyCommands;
}

void UWindowManager::destroyInstance() {
    UWindowManager* manager = current;
    // Cleared before the release, so code reached from the destructor does not find the dying
    // manager here. If others still hold references, it lives on without being the global one.
    current = nullptr;
    // A later enabling registers the next manager as the handler.
    commandsAdded = false;
    if (manager) manager->release();
}

// Layout indices refer to whichever list is in use, so an index got before kUseProjectLayouts
// changes may name another layout afterwards.
CmLinkedList& UWindowManager::getCurrentLayoutList() {
    return (flags & kUseProjectLayouts) ? projectLayouts : layouts;
}

int32 UWindowManager::getLayoutCount() {
    return getCurrentLayoutList().getCount();
}

UWindowLayout* UWindowManager::getLayout(int32 index) {
    return layoutAt(getCurrentLayoutList(), index);
}

int32 UWindowManager::indexOfLayout(UWindowLayout* layout) {
    return layout ? getCurrentLayoutList().indexOfEqual(layout) : -1;
}

int32 UWindowManager::getLayoutID(int32 index) {
    const UWindowLayout* layout = getLayout(index);
    return layout ? layout->getId() : -1;
}

int32 UWindowManager::getCurrentLayoutIndex() {
    return currentLayout ? indexOfLayout(currentLayout) : -1;
}

bool UWindowManager::isCurrentLayout(int32 index) {
    return currentLayout && getLayout(index) == currentLayout;
}

bool UWindowManager::toggleLayoutLock(int32 index) {
    UWindowLayout* layout = getLayout(index);
    if (!layout) return false;
    layout->setLocked(!layout->isLocked());
    setDirty();
    changed(1);
    return true;
}

UWindowLayout* UWindowManager::getWorkspace(int32 index) const {
    return layoutAt(workspaces, index);
}

int32 UWindowManager::getWorkspaceID(int32 index) const {
    const UWindowLayout* workspace = getWorkspace(index);
    return workspace ? workspace->getId() : -1;
}

int32 UWindowManager::getActiveWorkspaceIndex() const {
    return indexOf(workspaces, activeWorkspace);
}

bool UWindowManager::addFactory(UWindowFactory* factory) {
    return factory && factories.add(factory);
}

bool UWindowManager::removeFactory(UWindowFactory* factory) {
    return factory && factories.remove(factory);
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
        const char* own = factory->getID();
        if (own && std::strcmp(own, wanted) == 0) return factory;
    }
    return nullptr;
}

// Asks the factories in list order and takes the first that claims the window, so two factories
// claiming one window are decided by position.
UWindowFactory* UWindowManager::findFactoryForWindow(UWindow* window) const {
    if (!window) return nullptr;
    for (int32 i = 0; i < factories.getCount(); ++i) {
        auto* factory = static_cast<UWindowFactory*>(factories.at(i));
        if (factory->ownsWindow(window)) return factory;
    }
    return nullptr;
}

void UWindowManager::addWorkspaceMenu(UMenu* menu) {
    if (menu && !workspaceMenus.containsPointer(menu)) workspaceMenus.add(menu);
}

void UWindowManager::removeMenu(CmObject* menu) {
    if (menu) workspaceMenus.remove(menu);
}

UWindow* UWindowManager::restoreWindowState(UWindowState* state, int32 contextValue) {
    if (!state || !state->getStateAttributes()) return nullptr;
    UWindowFactory* factory = findFactory(state->getFactoryID().str());
    if (!factory) return nullptr;
    state->getStateAttributes()->rewindLists();
    const int16 before = flags;
    flags = int16(flags | kRestoring);
    UWindow* window = factory->createWindow(state->getStateAttributes(), contextValue);
    // Puts back only the restoring bit, because createWindow() may have changed other flags
    // meanwhile. If the bit was already set by an outer restore, it stays set.
    flags = int16((flags & ~kRestoring) | (before & kRestoring));
    return window;
}

// --- names and IDs ---

const char* UWindowManager::getLayoutName(int32 index) {
    const UWindowLayout* layout = getLayout(index);
    return layout ? (layout->getName().str() ? layout->getName().str() : "") : notFoundText.getText();
}

const char* UWindowManager::getWorkspaceName(int32 index) {
    const UWindowLayout* workspace = getWorkspace(index);
    return workspace ? (workspace->getName().str() ? workspace->getName().str() : "") : notFoundText.getText();
}

// IDs are not forced to be unique; with duplicates the first in the list is found.
int32 UWindowManager::findIndexByID(int32 id, bool inWorkspaces) {
    const CmLinkedList& list = inWorkspaces ? workspaces : getCurrentLayoutList();
    for (int32 i = 0; i < list.getCount(); ++i)
        if (static_cast<UWindowLayout*>(list.at(i))->getId() == id) return i;
    return -1;
}

// --- capture and restore ---

UWindowLayout* UWindowManager::captureNewLayout(int32 contextValue) {
    auto* layout = new UWindowLayout;
    const bool wasOperation = isWorkspaceOperation();
    // capture() records the desktop size only while this flag is set; the earlier value returns
    // afterwards in case an operation is already running. The new layout is in no list and belongs
    // to the caller.
    setWorkspaceOperation(true);
    layout->capture(contextValue);
    setWorkspaceOperation(wasOperation);
    return layout;
}

bool UWindowManager::restoreLayout(int32 contextValue, CmObject* layout) {
    if (!layout || !layout->isKindOf("UWindowLayout")) return false;
    const bool wasOperation = isWorkspaceOperation();
    setWorkspaceOperation(true);
    const bool restored = static_cast<UWindowLayout*>(layout)->restore(contextValue);
    setWorkspaceOperation(wasOperation);
    return restored;
}

// Tries to put an existing window back where the layout had it. The window and its state are
// parked as the pending pair, then the factory runs; if creation takes up the parked window
// through takePendingWindow(), the result is that same window and counts as placed.
bool UWindowManager::restoreWindow(UWindow* window, int32 contextValue, CmObject* object) {
    bool placed = false;
    if (window && object && object->isKindOf("UWindowLayout")) {
        auto* layout = static_cast<UWindowLayout*>(object);
        const bool wasOperation = isWorkspaceOperation();
        setWorkspaceOperation(true);
        UWindowFactory* factory = findFactoryForWindow(window);
        const char* id = factory ? factory->getID() : nullptr;
        UWindowState* state = nullptr;
        // Takes the first state with the factory's ID, so of several windows of one kind the first
        // stored is used.
        for (int32 i = 0; id && i < layout->getStateCount() && !state; ++i)
            if (std::strcmp(layout->getState(i)->getFactoryID().str() ? layout->getState(i)->getFactoryID().str() : "",
                            id) == 0)
                state = layout->getState(i);
        if (state) {
            // Drops a pair left from an earlier call, then holds references on both, since the
            // factory may close the window or replace the layout while it runs.
            forgetPending();
            pendingWindow = window;
            pendingWindow->addRef();
            pendingState = state;
            pendingState->addRef();
            const bool wasRestoring = isRestoring();
            setRestoring(true);
            UWindow* made = nullptr;
            UWindowFactory* maker = findFactory(state->getFactoryID().str());
            if (maker && state->getStateAttributes()) {
                state->getStateAttributes()->rewindLists();
                made = maker->createWindow(state->getStateAttributes(), contextValue);
                if (made && !made->isMinimized()) made->bringToFront();
            }
            setRestoring(wasRestoring);
            placed = made == window;
        }
        setWorkspaceOperation(wasOperation);
    }
    // Without a layout, a factory or a matching state, or when the factory returned another
    // window, the given one is at least shown and brought forward.
    if (!placed && window) {
        window->show();
        window->bringToFront();
    }
    return placed;
}

void UWindowManager::forgetPending() {
    // Both fields are empty before the releases, so code run by a release cannot meet a pair that
    // is half gone.
    UWindow* window = pendingWindow;
    UWindowState* state = pendingState;
    pendingWindow = nullptr;
    pendingState = nullptr;
    if (window) window->release();
    if (state) state->release();
}

// Hands the pair out once: a matching state clears it, even when the window was closed in the
// meantime and null is returned. Another state leaves it waiting. The pointer returned carries no
// reference.
UWindow* UWindowManager::takePendingWindow(UWindowState* state) {
    if (!state || state != pendingState) return nullptr;
    UWindow* window = pendingWindow && !pendingWindow->isClosed() ? pendingWindow : nullptr;
    forgetPending();
    return window;
}

bool UWindowManager::isPendingWindow(UWindow* window) const {
    return window && window == pendingWindow && !pendingWindow->isClosed();
}

// --- project and binary forms ---

namespace {

void storeList(FAttributes& target, const char* key, const CmLinkedList& list) {
    for (int32 i = 0; i < list.getCount(); ++i)
        target.queueStoredObject(key, list.at(i), true);
}

// Appends to what the list holds, so callers empty it first. The reference from
// unqueueAttributes() ends here, and the new layout's first one passes to the list.
void loadList(FAttributes& source, const char* key, CmLinkedList& into) {
    while (FAttributes* each = source.unqueueAttributes(key)) {
        auto* layout = new UWindowLayout;
        layout->loadAttributes(*each);
        each->release();
        into.add(layout);
    }
}

} // namespace

bool UWindowManager::storeProjectState(FAttributes& target) {
    auto* spaces = new FAttributes;
    // Stored as an index because the pointer means nothing in the next session; -1 stands for no
    // active workspace.
    spaces->setInt("Active Workspace Index", getActiveWorkspaceIndex());
    storeList(*spaces, "Layouts", workspaces);
    target.setAttributes("Workspaces", spaces, 1);
    auto* project = new FAttributes;
    storeList(*project, "Layouts", getCurrentLayoutList());
    target.setAttributes("Project Layouts", project, 1);
    return true;
}

bool UWindowManager::restoreProjectState(FAttributes& source) {
    FAttributes* spaces = source.getAttributes("Workspaces");
    if (!spaces) return false;
    activeWorkspace = nullptr;
    workspaces.removeAll();
    loadList(*spaces, "Layouts", workspaces);
    int32 active = -1;
    if (spaces->getInt("Active Workspace Index", active)) activeWorkspace = getWorkspace(active);
    if (FAttributes* project = source.getAttributes("Project Layouts")) {
        // Must happen before removeAll(), which would leave the pointer behind on a released
        // layout.
        if (projectLayouts.containsPointer(currentLayout)) currentLayout = nullptr;
        projectLayouts.removeAll();
        loadList(*project, "Layouts", projectLayouts);
        clearCurrentLayout();
    }
    // With a single workspace and several layouts, all but the first layout become workspaces:
    // three layouts and one workspace end as three workspaces. Copies are added, so later edits of
    // one do not reach the other.
    if (isAutoInstantiate() && workspaces.getCount() == 1 && layouts.getCount() > 1)
        for (int32 i = 1; i < layouts.getCount(); ++i) {
            auto* copy = new UWindowLayout(*static_cast<UWindowLayout*>(layouts.at(i)));
            copy->setWorkspace(true);
            workspaces.add(copy);
        }
    updateMenus();
    return true;
}

bool UWindowManager::write(FArchive& archive) {
    FStream* stream = archive.getStream();
    // Writes the version, the options, the marker that readLayoutList() expects and the count. The
    // marker 0 means a list follows; -1 would mean none. Only layouts is written, not workspaces
    // or the project's layouts.
    if (!stream || !stream->writeInt32(1) || !stream->writeInt16(int16(flags & kStoredOptions)) ||
        !stream->writeInt32(0) || !stream->writeInt32(layouts.getCount()))
        return false;
    for (int32 i = 0; i < layouts.getCount(); ++i)
        if (!static_cast<UWindowLayout*>(layouts.at(i))->write(archive)) return false;
    return stream->writeInt16(archiveWord);
}

bool UWindowManager::readLayoutList(FArchive& archive, CmLinkedList& into) {
    FStream* stream = archive.getStream();
    int32 marker = 0, count = 0;
    if (!stream || !stream->readInt32(&marker)) return false;
    if (marker == -1) return true;
    if (!stream->readInt32(&count)) return false;
    // A negative count simply reads nothing. If a layout fails, that one is dropped but those
    // already added stay in the list.
    for (int32 i = 0; i < count; ++i) {
        auto* layout = new UWindowLayout;
        if (!layout->read(archive)) {
            layout->release();
            return false;
        }
        into.add(layout);
    }
    return true;
}

bool UWindowManager::read(FArchive& archive) {
    FStream* stream = archive.getStream();
    int32 version = 0;
    if (!stream || !stream->readInt32(&version)) return true;
    // Another version is taken as empty.
    if (version != 1) return true;
    int16 options = 0;
    if (stream->readInt16(&options)) {
        for (const Option& option : kOptions)
            setFlag(option.bit, (options & option.bit) != 0);
        if (layouts.containsPointer(currentLayout)) currentLayout = nullptr;
        layouts.removeAll();
        readLayoutList(archive, layouts);
    }
    updateMenus();
    stream->readInt16(&archiveWord);
    return true;
}

UWindowLayout* UWindowManager::readLayout(FArchive& archive) {
    CmLinkedList list;
    list.setOwnership(1);
    int32 index = -1;
    if (!readLayoutList(archive, list) || !archive.getStream()->readInt32(&index)) return nullptr;
    UWindowLayout* found = layoutAt(list, index);
    // The local list releases its layouts when this method ends, so the chosen one needs a
    // reference of its own, which the caller has to release.
    if (found) found->addRef();
    return found;
}

// Takes the workspaces from the given list, else from copies of the layouts if auto-instantiation
// is on, else starts with one empty "Main", so that the first can become active.
void UWindowManager::setWorkspaces(CmContainer* list) {
    activeWorkspace = nullptr;
    workspaces.removeAll();
    if (list && list->getCount() > 0) {
        CmIterator* it = list->newIterator();
        while (it && !it->isDone())
            if (CmObject* each = it->next()) workspaces.add(each);
        delete it;
    } else if (isAutoInstantiate() && layouts.getCount() > 0) {
        for (int32 i = 0; i < layouts.getCount(); ++i) {
            auto* copy = new UWindowLayout(*static_cast<UWindowLayout*>(layouts.at(i)));
            copy->setWorkspace(true);
            workspaces.add(copy);
        }
    } else {
        auto* main = new UWindowLayout;
        main->setName("Main");
        main->setWorkspace(true);
        workspaces.add(main);
    }
    activeWorkspace = getWorkspace(0);
    if (usesProjectLayouts()) clearCurrentLayout();
    if (projectLayouts.containsPointer(currentLayout)) currentLayout = nullptr;
    projectLayouts.removeAll();
    for (int32 i = 0; i < layouts.getCount(); ++i) {
        // The same objects go into both owning lists, hence the extra reference; renaming such a
        // layout in one list shows in the other.
        layouts.at(i)->addRef();
        projectLayouts.add(layouts.at(i));
    }
    updateMenus();
}

// --- workspaces ---

bool UWindowManager::runNameDialog(UWindowLayout* layout, const char* title) {
    auto* dialog = new UNewLayoutDialog(layout, title);
    // The dialog must outlive its closing, since isAccepted() is read afterwards; the release
    // below gives up this method's reference.
    dialog->setReleasedOnClose(false);
    dialog->runModal();
    const bool confirmed = dialog->isAccepted();
    if (!dialog->isClosed()) dialog->close();
    dialog->release();
    return confirmed;
}

UWindowLayout* UWindowManager::captureLike(const UWindowLayout* model, int16 marks) {
    auto* layout = new UWindowLayout;
    layout->setName(model ? model->getName().str() : nullptr);
    layout->setId(model ? model->getId() : -1);
    // Replaces all flags, then capture() adds kHasContent: kWorkspace alone, 0x4, ends as 0x6. Set
    // the other way round, the content bit would be lost and restore() would refuse the layout.
    layout->setFlags(marks);
    layout->capture(context);
    return layout;
}

int32 UWindowManager::newWorkspace(bool ask) {
    char name[64];
    // With three workspaces the untranslated text gives "Workspace 4", and the new index is 3. The
    // number follows the count, so after a removal a name already in use can come up again.
    std::snprintf(name, sizeof name, workspaceNameFormat.getText(), workspaces.getCount() + 1);
    auto* workspace = new UWindowLayout;
    workspace->setName(name);
    workspace->setWorkspace(true);
    if (ask && !runNameDialog(workspace, newWorkspaceText.getText())) {
        workspace->release();
        return -1;
    }
    if (!workspaces.add(workspace)) {
        workspace->release();
        return -1;
    }
    setDirty();
    const int32 index = workspaces.getCount() - 1;
    // The new workspace has no content yet, so its restore() returns at once and the open windows
    // stay; they are captured into it when another workspace is chosen.
    activateWorkspace(index);
    return index;
}

bool UWindowManager::activateWorkspace(int32 index) {
    UWindowLayout* chosen = getWorkspace(index);
    if (!chosen) return false;
    // Choosing the active workspace again does nothing while it is unlocked; a locked one is
    // restored, which brings back its fixed arrangement.
    if (chosen == activeWorkspace && !chosen->isLocked()) return false;
    setWorkspaceOperation(true);
    // An unlocked workspace follows its windows: on leaving it the current arrangement replaces
    // the stored one, with the same name and ID. A locked one keeps what it had.
    if (activeWorkspace && activeWorkspace != chosen && !activeWorkspace->isLocked()) {
        UWindowLayout* left = captureLike(activeWorkspace, UWindowLayout::kWorkspace);
        // The index is looked up while activeWorkspace still names the old element. The
        // replacement releases that element, so the pointer has to move on directly afterwards.
        workspaces.replaceAt(getActiveWorkspaceIndex(), left);
    }
    activeWorkspace = chosen;
    chosen->restore(context);
    updateMenus();
    setWorkspaceOperation(false);
    return true;
}

bool UWindowManager::toggleWorkspaceLock(int32 index) {
    UWindowLayout* workspace = getWorkspace(index);
    if (!workspace) return false;
    if (workspace->isLocked()) {
        workspace->setLocked(false);
    } else if (workspace == activeWorkspace) {
        // Locking the active workspace freezes what is on the desktop now, so it is captured
        // afresh; an inactive one keeps its stored arrangement and only gets the mark.
        setWorkspaceOperation(true);
        UWindowLayout* locked = captureLike(workspace, int16(UWindowLayout::kWorkspace | UWindowLayout::kLocked));
        // Moved to the new object first, since replaceAt() releases the one it pointed to.
        activeWorkspace = locked;
        workspaces.replaceAt(index, locked);
        setWorkspaceOperation(false);
    } else {
        workspace->setLocked(true);
    }
    updateMenus();
    return true;
}

bool UWindowManager::removeWorkspace(int32 index) {
    UWindowLayout* workspace = getWorkspace(index);
    if (!workspace || workspace == activeWorkspace) return false;
    workspaces.removeAt(index);
    setDirty();
    updateMenus();
    return true;
}

bool UWindowManager::renameWorkspace(int32 index, const char* name) {
    UWindowLayout* workspace = getWorkspace(index);
    if (!workspace) return false;
    workspace->setName(name);
    setDirty();
    updateMenus();
    return true;
}

bool UWindowManager::setWorkspaceID(int32 index, int32 id) {
    UWindowLayout* workspace = getWorkspace(index);
    if (!workspace) return false;
    workspace->setId(id);
    setDirty();
    updateMenus();
    return true;
}

// --- layouts ---

int32 UWindowManager::newLayout(bool ask) {
    char name[50];
    std::snprintf(name, sizeof name, "Layout %d", getLayoutCount() + 1);
    auto* layout = new UWindowLayout;
    layout->setName(name);
    // Captured before the dialog opens, so the dialog itself is not part of the arrangement.
    layout->capture(context);
    if (ask && !runNameDialog(layout, newLayoutTitle.getText())) {
        layout->release();
        return -1;
    }
    CmLinkedList& list = getCurrentLayoutList();
    if (!list.add(layout)) {
        layout->release();
        return -1;
    }
    currentLayout = layout;
    setDirty();
    updateMenus();
    return ask ? 1 : list.getCount() - 1;
}

bool UWindowManager::recaptureLayout() {
    if (!currentLayout) return false;
    // The dialog works on the current layout itself; only after it is confirmed are the windows
    // captured, so cancelling keeps the stored arrangement.
    if (!runNameDialog(currentLayout, recaptureTitle.getText())) return false;
    currentLayout->capture(context);
    setDirty();
    updateMenus();
    return true;
}

bool UWindowManager::selectLayout(int32 index) {
    UWindowLayout* layout = getLayout(index);
    if (!layout) return false;
    layout->addRef(); // a factory's window may change the lists while it is restored
    if (layout != currentLayout) {
        currentLayout = layout;
        setDirty();
        updateMenus();
    }
    layout->restore(0);
    // An unlocked active workspace takes over the layout as a copy under its own name. The lookup
    // is repeated because the restore may have changed the list; the workspace is replaced only if
    // the layout is still at that index.
    if (activeWorkspace && !activeWorkspace->isLocked() && getLayout(index) == layout) {
        auto* copy = new UWindowLayout(*layout);
        copy->setWorkspace(true);
        copy->setName(activeWorkspace->getName().str());
        // Read before activeWorkspace changes, because the search goes by that pointer and the
        // copy is not in the list yet.
        const int32 at = getActiveWorkspaceIndex();
        activeWorkspace = copy;
        workspaces.replaceAt(at, copy);
    }
    layout->release();
    changed(1);
    return true;
}

bool UWindowManager::removeLayout(int32 index) {
    UWindowLayout* layout = getLayout(index);
    if (!layout) return false;
    // removeAt() below releases the layout, so the pointer is cleared first.
    if (layout == currentLayout) currentLayout = nullptr;
    getCurrentLayoutList().removeAt(index);
    setDirty();
    updateMenus();
    return true;
}

bool UWindowManager::renameLayout(int32 index, const char* name) {
    UWindowLayout* layout = getLayout(index);
    if (!layout) return false;
    layout->setName(name);
    setDirty();
    updateMenus();
    return true;
}

bool UWindowManager::setLayoutID(int32 index, int32 id) {
    UWindowLayout* layout = getLayout(index);
    if (!layout) return false;
    layout->setId(id);
    setDirty();
    updateMenus();
    return true;
}

void UWindowManager::setCurrentLayout(UWindowLayout* layout) {
    // No change means no dirty mark and no rebuilt menus. The manager takes no reference here: the
    // layout must be kept alive elsewhere, as a rule by one of the lists.
    if (layout == currentLayout) return;
    currentLayout = layout;
    setDirty();
    updateMenus();
}

void UWindowManager::clearCurrentLayout() {
    if (!currentLayout) return;
    currentLayout = nullptr;
    setDirty();
    updateMenus();
}

bool UWindowManager::workspaceFromLayout(int32 index) {
    UWindowLayout* layout = getLayout(index);
    if (!layout) return false;
    // A copy, so that later captures of the workspace leave the layout alone. It is appended and
    // not activated.
    auto* copy = new UWindowLayout(*layout);
    copy->setWorkspace(true);
    workspaces.add(copy);
    setDirty();
    updateMenus();
    return true;
}

bool UWindowManager::layoutFromWorkspace(int32 index) {
    UWindowLayout* workspace = getWorkspace(index);
    if (!workspace) return false;
    UWindowLayout* layout = nullptr;
    // A locked or inactive workspace is copied as stored. The active unlocked one is captured
    // instead, since what it stores may be older than the windows on screen.
    if (workspace != activeWorkspace || workspace->isLocked()) {
        layout = new UWindowLayout(*workspace);
        layout->setWorkspace(false);
    } else {
        layout = captureLike(workspace, 0);
    }
    getCurrentLayoutList().add(layout);
    setDirty();
    updateMenus();
    return true;
}

// --- options ---

void UWindowManager::setUseLayoutIDs(bool state) {
    setFlag(kUseLayoutIDs, state);
    setDirty();
    updateMenus();
}

void UWindowManager::setUseProjectLayouts(bool state) {
    setFlag(kUseProjectLayouts, state);
    // The current layout may belong to the list just left, so it must not stay current. Both lists
    // keep their layouts whichever is in use.
    currentLayout = nullptr;
    setDirty();
    updateMenus();
}

void UWindowManager::enableWorkspaces() {
    setFlag(kWorkspacesEnabled, true);
    updateMenus();
}

void UWindowManager::disableWorkspaces() {
    setFlag(kWorkspacesEnabled, false);
    updateMenus();
}

// --- menus ---

UMenu* UWindowManager::createWorkspacesMenu() {
    auto* menu = new UMenu(workspacesTitle.getText(), UMenuItem::kNoTidying);
    buildWorkspacesMenu(menu);
    addWorkspaceMenu(menu);
    return menu;
}

namespace {

// Under the generic application the item is bound to its command, which shows the command's
// key and delivers the choice as the command's action; otherwise it only shows the key.
void bindCommand(UMenuItem* item, const char* category, const char* name) {
    if (!item) return;
    UApplication* application = UApplication::getApplication();
    if (application && application->isKindOf("GApplication")) {
        static_cast<GApplication*>(application)->attachCommand(item, category, name);
        return;
    }
    CmArray bindings(0, 4);
    if (GCommandManager::global().findKeyCommands(category, name, bindings) && bindings.getCount() > 0)
        item->setShortcut(static_cast<GKeyCommand*>(bindings.at(0))->getKey());
    bindings.removeAll();
}

} // namespace

// Appends to the menu without emptying it, so updateMenus() clears it before each call.
void UWindowManager::buildWorkspacesMenu(UMenu* menu) {
    if (!menu) return;
    const bool locked = activeWorkspace && activeWorkspace->isLocked();
    UMenuItem* lock = menu->addCommand(locked ? unlockText.getText() : lockText.getText(), kTagLockWorkspace, this);
    bindCommand(lock, kWorkspacesCategory, "Lock/Unlock Active Workspace");
    if (lock) lock->setEnabled(activeWorkspace != nullptr);
    bindCommand(menu->addCommand(newWorkspaceText.getText(), kTagNewWorkspace, this), kWorkspacesCategory, "New");
    bindCommand(menu->addCommand(organizeText.getText(), kTagOrganizeMore, this), kWorkspacesCategory, "Organize");
    menu->addCommand(UMenuItem::kSeparatorTitle);
    for (int32 i = 0; i < workspaces.getCount(); ++i) {
        const int32 k = i + 1;
        if (k > kMenuWorkspaces) {
            menu->addCommand(moreText.getText(), kTagOrganizeMore, this);
            break;
        }
        UWindowLayout* workspace = getWorkspace(i);
        char number[20];
        // The dot marks a locked workspace: a locked second one named "Mix" reads "(2.) - Mix".
        std::snprintf(number, sizeof number, workspace->isLocked() ? "(%d.) - " : "(%d) - ", k);
        FString title(number);
        title.append(workspace->getName().str() ? workspace->getName().str() : "");
        UMenuItem* item = menu->addCommand(title.str(), kTagNewWorkspace + k, this);
        if (!item) continue;
        if (workspace == activeWorkspace) item->setChecked(true);
        // The key shown has to be the one that reaches this workspace. With IDs in use, a second
        // workspace with ID 4 shows the key of "Workspace 4", which notify() resolves by the same
        // ID; otherwise it shows that of "Workspace 2".
        const int32 e = usesLayoutIDs() ? workspace->getId() : k;
        if (e >= 1 && e <= kMenuWorkspaces) {
            char command[24];
            std::snprintf(command, sizeof command, "Workspace %d", e);
            bindCommand(item, kWorkspacesCategory, command);
        }
    }
}

void UWindowManager::getWindowMenuTitle(FString& out) const {
    out = windowText.getText();
    const int32 active = getActiveWorkspaceIndex();
    // Without an active workspace the bare word remains; activeWorkspace is read only after this
    // check. Untranslated, the second workspace gives "Window (2)", or "Window (2.)" when locked.
    if (!areWorkspacesEnabled() || active < 0) return;
    char number[20];
    std::snprintf(number, sizeof number, activeWorkspace->isLocked() ? " (%d.)" : " (%d)", active + 1);
    out.append(number);
}

namespace {

void retitle(UMenuBar* bar, const FString& title) {
    UMenu* menu = bar ? bar->getWindowsMenu() : nullptr;
    if (!menu) return;
    const char* now = menu->getTitle();
    if (!now || std::strcmp(now, title.str() ? title.str() : "") != 0) menu->setTitle(title.str());
}

} // namespace

void UWindowManager::updateMenus() {
    if (!enabled) return;
    for (int32 i = 0; i < workspaceMenus.getCount(); ++i) {
        auto* menu = static_cast<UMenu*>(workspaceMenus.at(i));
        // Names, numbers, locks and the check mark can all change at once, so the menu is emptied
        // and built anew instead of patched. When workspaces are disabled it stays empty and
        // disabled.
        menu->removeAll();
        menu->setEnabled(areWorkspacesEnabled());
        if (areWorkspacesEnabled()) buildWorkspacesMenu(menu);
    }
    FString title;
    getWindowMenuTitle(title);
    UController* controller = UController::getController();
    if (UMenuBar* bar = controller ? controller->getMenuBar() : nullptr) {
        retitle(bar, title);
    } else if (UDesktop* desktop = UDesktop::getDesktop()) {
        for (CmLinkedListNode* node = desktop->getDocumentPlane()->getWindows().getHead(); node; node = node->next)
            retitle(static_cast<UWindow*>(node->element)->getMenuBar(), title);
    }
    changed(1);
}

void UWindowManager::openOrganizer() {
    UDesktop* desktop = UDesktop::getDesktop();
    if (UWindow* open = desktop ? desktop->findWindowByModel("UWindowManagerPanel", nullptr) : nullptr) {
        open->bringToFront();
        return;
    }
    auto* panel = new UWindowManagerPanel;
    panel->createNativeWindow();
    UController* controller = UController::getController();
    if (controller) controller->showPanel(panel);
    panel->show();
    if (desktop) desktop->addOwnedWindow(panel);
    if (controller) controller->activateFocus(panel);
}

// The result is 1 for a menu choice or a command category handled here and 0 for a message left to
// others. -1 comes back when the manager is off, when a menu choice arrives with workspaces
// disabled or when a command carries no GAction.
int32 UWindowManager::notify(FMessage* message) {
    if (!enabled) return -1;
    if (!message) return 0;
    if (message->hasName(UCommandMenuItem::kSelectMessage)) {
        if (!areWorkspacesEnabled()) return -1;
        const auto tag = int32(message->getInt(UCommandMenuItem::kTagArgument));
        // The fixed tags are tested before the two ranges, so a fixed tag that fell inside a range
        // would keep its own meaning. In a range, the distance from its first tag is the list
        // index.
        if (tag == kTagNewLayout)
            newLayout(true);
        else if (tag == kTagOrganize || tag == kTagOrganizeMore)
            openOrganizer();
        else if (tag == kTagRecapture)
            recaptureLayout();
        else if (tag == kTagNewWorkspace)
            newWorkspace(true);
        else if (tag == kTagLockWorkspace)
            toggleWorkspaceLock(getActiveWorkspaceIndex());
        else if (tag >= kTagFirstLayout && tag <= kTagLastLayout)
            selectLayout(tag - kTagFirstLayout);
        else if (tag >= kTagFirstWorkspace && tag <= kTagLastWorkspace)
            activateWorkspace(tag - kTagFirstWorkspace);
        return 1;
    }
    if (!message->hasName(GCommandManager::kInterpret)) return 0;
    if (!areWorkspacesEnabled()) return 0;
    CmObject* object = message->getObject(GAction::kActionArgument);
    if (!object || !object->isKindOf("GAction")) return -1;
    auto* action = static_cast<GAction*>(object);
    const FString& category = action->getCategory();
    const FString& name = action->getName();
    if (category.compare(kLayoutCategory) == 0) {
        int32 n = 0;
        if (name.compare("New") == 0)
            newLayout(true);
        else if (name.compare("Recapture") == 0)
            recaptureLayout();
        else if (name.compare("Organize") == 0)
            openOrganizer();
        else if (startsWith(name, "Layout"))
            n = numberAfter(name, 7);
        if (n > 0) selectLayout(usesLayoutIDs() ? findIndexByID(n, true) : n - 1);
        return 1;
    }
    if (category.compare(kWorkspacesCategory) == 0) {
        // Stays 0 for the named commands, which have done their work by then; only a numbered one
        // goes on to the activation.
        int32 n = 0;
        if (name.compare("New") == 0)
            newWorkspace(true);
        else if (name.compare("Lock/Unlock Active Workspace") == 0)
            toggleWorkspaceLock(getActiveWorkspaceIndex());
        else if (name.compare("Organize") == 0)
            openOrganizer();
        else if (startsWith(name, "Workspace"))
            n = numberAfter(name, 10);
        // "Workspace 3" gives n = 3: index 2 by position, or with IDs the workspace whose ID is 3.
        // If there is none, activateWorkspace() refuses the index and the command still counts as
        // handled.
        if (n > 0) activateWorkspace(usesLayoutIDs() ? findIndexByID(n, true) : n - 1);
        return 1;
    }
    return 0;
}

// Only the layouts and options go into the settings file; workspaces travel with the project
// through storeProjectState(). Each option is written, a cleared one as 0.
bool UWindowManager::storeAttributes(FAttributes& target) {
    for (int32 i = 0; i < layouts.getCount(); ++i)
        target.queueStoredObject("Layouts", layouts.at(i), true);
    for (const Option& option : kOptions)
        target.setInt(option.key, (flags & option.bit) ? 1 : 0);
    return true;
}

bool UWindowManager::loadAttributes(FAttributes& source) {
    // The pointer is dropped while the list can still tell whether the layout is its own.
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
        if (source.getInt(option.key, value)) setFlag(option.bit, value > 0);
    }
    updateMenus();
    return true;
}

bool UWindowManager::initDefaults() {
    // The setting is written only when missing, so a value chosen earlier is kept.
    if (FDefaultPool* pool = FDefaultPool::getGlobal())
        if (FDefaults* group = pool->getDefaults("Window Manager", 0, true))
            if (int32 present = 0; !group->getInt("Keep Open", present)) group->setInt("Keep Open", 1);
    return true;
}

void UWindowManager::loadSettings() {
    // current is used rather than instance(), so this hook never creates a manager.
    if (enabled && current) loadObjectFromXmlFile(kLayoutsFile, kLayoutsRoot, current);
}

void UWindowManager::saveSettings() {
    if (enabled && current) saveObjectToXmlFile(kLayoutsFile, kLayoutsRoot, current, false);
}

void UWindowManager::registerHostClasses() {
    FHostClasses::registerClass(IWindowManager::iid.getData(), &UPlugWindowManager::create);
}

// --- the plug-in bridge ---

FUnknown* UPlugWindowManager::create() {
    // The cast picks the IWindowManager side of the object, so the pointer handed out belongs to
    // that interface.
    return static_cast<IWindowManager*>(new UPlugWindowManager);
}

int32 UPlugWindowManager::queryInterface(const TUID iid, void** obj) {
    if (!obj) return kInvalidArgument;
    CM_QUERY_INTERFACE(iid, obj, IWindowManager)
    return CmObject::queryInterface(iid, obj);
}

int32 UPlugWindowManager::registerWindowFactory(IWindowFactory* factory) {
    if (!factory) return kInvalidArgument;
    // Its construction enters it into the manager's factories; unregistering releases it.
    new UPlugWindowFactory(factory);
    return kResultOk;
}

int32 UPlugWindowManager::unregisterWindowFactory(IWindowFactory* factory) {
    UWindowManager* manager = UWindowManager::instance();
    // The match goes by name, not by pointer, so a nameless factory cannot be unregistered.
    const char* id = factory ? factory->getName() : nullptr;
    if (!manager || !id) return 1;
    // Only a factory this bridge made is released here: one of the host's own with the same
    // identifier belongs to its maker.
    for (int32 i = 0; i < manager->getFactoryCount(); ++i) {
        UWindowFactory* each = manager->getFactory(i);
        const char* own = each->getID();
        if (!each->isKindOf("UPlugWindowFactory") || !own || std::strcmp(own, id) != 0) continue;
        // Taken out explicitly, because the release deletes the wrapper only if nobody else holds
        // it, and the manager must stop using it in either case.
        manager->removeFactory(each);
        each->release();
        return kResultOk;
    }
    return 1;
}
