#pragma once

#include "framework/object/CmLinkedList.h"
#include "framework/ui/windows/IWindowManager.h"

class FArchive;
class FMessage;
class FString;
class UMenu;
struct GKeyCommandEntry;
class UWindow;
class UWindowFactory;
class UWindowLayout;
class UWindowState;

// The process-wide keeper of window layouts and workspaces and of the window factories that
// re-create windows from them. Dormant until enableWindowManager: the settings hooks then read
// and write the layouts file "Window Layouts".
class UWindowManager : public CmObject {
    CM_DECLARE_CLASS(UWindowManager, CmObject)
    CM_DECLARE_CLASS_RECORD()
public:
    enum : int16 {
        kRestoring = 0x1,
        kDirty = 0x2,
        kWorkspaceOperation = 0x4,
        kWorkspacesEnabled = 0x8,
        kUseLayoutIDs = 0x10,
        kUseProjectLayouts = 0x20,
        kAutoInstantiate = 0x40
    };
    // The options the stored forms carry.
    static constexpr int16 kStoredOptions = kUseLayoutIDs | kUseProjectLayouts | kAutoInstantiate;
    // Menu tags the manager answers.
    enum : int32 {
        kTagNewLayout = 2,
        kTagOrganize = 3,
        kTagFirstLayout = 4,
        kTagLastLayout = 1003,
        kTagRecapture = 1024,
        kTagNewWorkspace = 1025,
        kTagFirstWorkspace = 1026,
        kTagLastWorkspace = 2025,
        kTagOrganizeMore = 2046,
        kTagLockWorkspace = 2048
    };
    // Workspaces the "Workspaces" menu lists before "More...".
    static constexpr int32 kMenuWorkspaces = 9;
    static constexpr int32 kKeyCommandCount = 12;

    UWindowManager();
    UWindowManager(const UWindowManager&) = delete;
    UWindowManager& operator=(const UWindowManager&) = delete;
    ~UWindowManager() override;

    // The manager, made on first use; null once it was destroyed at exit.
    static UWindowManager* instance();
    static UWindowManager* getInstanceIfAny() { return current; }
    // Destroys the manager (the application at exit; tests).
    static void destroyInstance();
    static bool isEnabled() { return enabled; }
    // Switches window management on or off; the first switching on also makes the manager a
    // command handler and adds its key commands.
    static void enableWindowManager(bool state = true);

    int16 getFlags() const { return flags; }
    bool isDirty() const { return (flags & kDirty) != 0; }
    void setDirty() { flags = int16(flags | kDirty); }
    void clearDirty() { flags = int16(flags & ~kDirty); }
    bool isWorkspaceOperation() const { return (flags & kWorkspaceOperation) != 0; }
    void setWorkspaceOperation(bool state) { setFlag(kWorkspaceOperation, state); }
    bool isRestoring() const { return (flags & kRestoring) != 0; }
    bool areWorkspacesEnabled() const { return (flags & kWorkspacesEnabled) != 0; }
    bool usesLayoutIDs() const { return (flags & kUseLayoutIDs) != 0; }
    bool usesProjectLayouts() const { return (flags & kUseProjectLayouts) != 0; }
    bool isAutoInstantiate() const { return (flags & kAutoInstantiate) != 0; }
    void setAutoInstantiate(bool state) { setFlag(kAutoInstantiate, state); }
    int16 getArchiveWord() const { return archiveWord; }
    int32 getContext() const { return context; }
    void setContext(int32 value) { context = value; }

    CmLinkedList& getLayouts() { return layouts; }
    CmLinkedList& getProjectLayouts() { return projectLayouts; }
    CmLinkedList& getWorkspaces() { return workspaces; }
    // The project layouts when they are in use, else the global layouts.
    CmLinkedList& getCurrentLayoutList();
    int32 getLayoutCount();
    UWindowLayout* getLayout(int32 index);
    // By isEqual in the current layout list; -1 when none.
    int32 indexOfLayout(UWindowLayout* layout);
    int32 getLayoutID(int32 index);
    int32 getCurrentLayoutIndex();
    bool isCurrentLayout(int32 index);
    UWindowLayout* getCurrentLayout() const { return currentLayout; }
    bool toggleLayoutLock(int32 index);
    int32 getWorkspaceCount() const { return workspaces.getCount(); }
    UWindowLayout* getWorkspace(int32 index) const;
    int32 getWorkspaceID(int32 index) const;
    int32 getActiveWorkspaceIndex() const;
    UWindowLayout* getActiveWorkspace() const { return activeWorkspace; }
    void setActiveWorkspace(UWindowLayout* workspace) { activeWorkspace = workspace; }
    // The names, or the translated "Not found".
    const char* getLayoutName(int32 index);
    const char* getWorkspaceName(int32 index);
    // The first layout of that ID among the workspaces or in the current layout list; -1 when none.
    int32 findIndexByID(int32 id, bool inWorkspaces);

    bool addFactory(UWindowFactory* factory);
    bool removeFactory(UWindowFactory* factory);
    bool hasFactory(UWindowFactory* factory) const;
    int32 getFactoryCount() const { return factories.getCount(); }
    UWindowFactory* getFactory(int32 index) const;
    // The first factory of that identifier (exact text; factories answering null are skipped);
    // null when none.
    UWindowFactory* findFactory(const char* id) const;
    // The factory that owns the window; null when none does.
    UWindowFactory* findFactoryForWindow(UWindow* window) const;
    void addWorkspaceMenu(UMenu* menu);
    // An application menu going away leaves the "Workspaces" menus.
    void removeMenu(CmObject* menu);
    int32 getWorkspaceMenuCount() const { return workspaceMenus.getCount(); }

    // --- capture and restore ---
    // Re-creates the window of a stored state through its factory; null when the factory is not
    // registered or the state has no attributes.
    UWindow* restoreWindowState(UWindowState* state, int32 context);
    // A new layout captured as a workspace operation (it records the desktop size); the caller
    // owns it.
    UWindowLayout* captureNewLayout(int32 context);
    // False unless the object is a layout; else its restore as a workspace operation.
    bool restoreLayout(int32 context, CmObject* layout);
    // Places the one window from the first state of its factory in the layout; false (the window
    // shown and brought to front as it is) when it was not placed from there.
    bool restoreWindow(UWindow* window, int32 context, CmObject* layout);
    // The pair a single-window restore leaves for the next full restore (null when none).
    UWindow* getPendingWindow() const { return pendingWindow; }
    UWindowState* getPendingState() const { return pendingState; }
    // Used by the layout's restore: the state is the pending one; it hands back the window.
    UWindow* takePendingWindow(UWindowState* state);
    bool isPendingWindow(UWindow* window) const;
    void setRestoring(bool state) { setFlag(kRestoring, state); }

    // --- stored forms ---
    // The settings form: the global layouts and the three options.
    bool storeAttributes(FAttributes& target) override;
    bool loadAttributes(FAttributes& source) override;
    // The binary form: version 1, options, the global layouts and the reserved word.
    bool read(FArchive& archive) override;
    bool write(FArchive& archive) override;
    // The workspaces and the layouts in use, kept with a project.
    bool storeProjectState(FAttributes& target);
    bool restoreProjectState(FAttributes& source);
    // A layout list in the binary form and an index: the layout there, retained; null when none.
    UWindowLayout* readLayout(FArchive& archive);
    // A new workspace set: the list's elements (their references pass over), else the global
    // layouts as workspaces, else one workspace "Main".
    void setWorkspaces(CmContainer* list);

    // --- workspaces ---
    int32 newWorkspace(bool ask);
    bool activateWorkspace(int32 index);
    bool toggleWorkspaceLock(int32 index);
    bool removeWorkspace(int32 index);
    bool renameWorkspace(int32 index, const char* name);
    bool setWorkspaceID(int32 index, int32 id);
    // --- layouts of the current layout list ---
    int32 newLayout(bool ask);
    bool recaptureLayout();
    bool selectLayout(int32 index);
    bool removeLayout(int32 index);
    bool renameLayout(int32 index, const char* name);
    bool setLayoutID(int32 index, int32 id);
    void setCurrentLayout(UWindowLayout* layout);
    bool workspaceFromLayout(int32 index);
    bool layoutFromWorkspace(int32 index);
    // --- options ---
    void setUseLayoutIDs(bool state);
    void setUseProjectLayouts(bool state);
    void enableWorkspaces();
    void disableWorkspaces();
    // --- menus and commands ---
    void updateMenus();
    // The "Window" menu's title for the active workspace.
    void getWindowMenuTitle(FString& out) const;
    UMenu* createWorkspacesMenu();
    void buildWorkspacesMenu(UMenu* menu);
    void openOrganizer();
    // "MenuSelect" of the menu tags and "Interpret" of the key commands: 1 handled, 0 not,
    // -1 refused.
    int32 notify(FMessage* message) override;
    // The key commands of the "Workspaces" category.
    static const GKeyCommandEntry* getKeyCommandTable();

    // Settings hooks of the module.
    static bool initDefaults();
    static void loadSettings();
    static void saveSettings();
    static void registerHostClasses();

private:
    static UWindowManager* current;
    static bool destroyed;
    static bool enabled;
    static bool commandsAdded;

    void setFlag(int16 bit, bool state) { flags = int16(state ? (flags | bit) : (flags & ~bit)); }
    // A new layout named and numbered like the workspace, captured with the restore context.
    UWindowLayout* captureLike(const UWindowLayout* model, int16 marks);
    // Clears the current layout (menus, dirty) when there is one.
    void clearCurrentLayout();
    void forgetPending();
    bool runNameDialog(UWindowLayout* layout, const char* title);
    // Layouts in the binary form: marker, count, records; false when the records stop early.
    bool readLayoutList(FArchive& archive, CmLinkedList& into);

    int16 flags = kAutoInstantiate;
    int16 archiveWord = -1;
    CmLinkedList layouts;
    CmLinkedList workspaces;
    CmLinkedList projectLayouts;
    UWindowLayout* activeWorkspace = nullptr;
    UWindowLayout* currentLayout = nullptr;
    CmLinkedList factories;
    CmLinkedList workspaceMenus;
    int32 context = 0;
    // Retained, so a window closed or a layout dropped before the next restore leaves nothing
    // dangling.
    UWindow* pendingWindow = nullptr;
    UWindowState* pendingState = nullptr;
};

// IWindowManager for plug-in components: registers their factories with the manager.
class UPlugWindowManager : public CmObject, public IWindowManager {
    CM_DECLARE_CLASS(UPlugWindowManager, CmObject)
public:
    UPlugWindowManager() = default;
    static FUnknown* create();

    int32 queryInterface(const TUID iid, void** obj) override;
    CM_DELEGATE_REFCOUNT(CmObject)
    CmObject* clone() const override { return new UPlugWindowManager; }

    int32 registerWindowFactory(IWindowFactory* factory) override;
    int32 unregisterWindowFactory(IWindowFactory* factory) override;
};
