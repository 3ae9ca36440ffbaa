#pragma once

#include "framework/object/CmLinkedList.h"
#include "framework/ui/windows/IWindowManager.h"

class UMenu;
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
        kModified = 0x2,
        kLayoutOperation = 0x4,
        kWorkspacesActive = 0x8,
        kUseLayoutIds = 0x10,
        kUseProjectLayouts = 0x20,
        kAutoInstantiate = 0x40
    };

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
    static void enableWindowManager(bool state = true) { enabled = state; }

    int16 getFlags() const { return flags; }
    bool isModified() const { return (flags & kModified) != 0; }
    void setModified() { flags = int16(flags | kModified); }
    void clearModified() { flags = int16(flags & ~kModified); }
    bool isLayoutOperationRunning() const { return (flags & kLayoutOperation) != 0; }
    void markLayoutOperation() { flags = int16(flags | kLayoutOperation); }
    bool isRestoring() const { return (flags & kRestoring) != 0; }
    int16 getArchiveWord() const { return archiveWord; }
    int32 getContext() const { return context; }
    void setContext(int32 value) { context = value; }

    CmLinkedList& getLayouts() { return layouts; }
    CmLinkedList& getProjectLayouts() { return projectLayouts; }
    CmLinkedList& getWorkspaces() { return workspaces; }
    // The project layouts when they are in use, else the global layouts.
    CmLinkedList& getLayoutList();
    int32 getLayoutCount();
    UWindowLayout* getLayout(int32 index);
    int32 getLayoutIndex(UWindowLayout* layout);
    int32 getLayoutId(int32 index);
    int32 getCurrentLayoutIndex();
    bool isCurrentLayout(int32 index);
    UWindowLayout* getCurrentLayout() const { return currentLayout; }
    void setCurrentLayout(UWindowLayout* layout) { currentLayout = layout; }
    bool toggleLayoutLock(int32 index);
    int32 getWorkspaceCount() const { return workspaces.getCount(); }
    UWindowLayout* getWorkspace(int32 index) const;
    int32 getWorkspaceId(int32 index) const;
    int32 getActiveWorkspaceIndex() const;
    UWindowLayout* getActiveWorkspace() const { return activeWorkspace; }
    void setActiveWorkspace(UWindowLayout* workspace) { activeWorkspace = workspace; }

    void addFactory(UWindowFactory* factory);
    void removeFactory(UWindowFactory* factory);
    bool hasFactory(UWindowFactory* factory) const;
    int32 getFactoryCount() const { return factories.getCount(); }
    UWindowFactory* getFactory(int32 index) const;
    // The first factory of that identifier (exact text); null when none.
    UWindowFactory* findFactory(const char* id) const;
    // The factory that made the window; null when none did.
    UWindowFactory* findFactory(UWindow* window) const;
    void addWorkspaceMenu(UMenu* menu);
    void removeWorkspaceMenu(UMenu* menu);
    int32 getWorkspaceMenuCount() const { return workspaceMenus.getCount(); }

    // Re-creates the window of a stored state through its factory; null when the factory is not
    // registered or the state has no attributes.
    UWindow* restoreWindowState(UWindowState* state, int32 context);

    // The settings form: the global layouts and the three options.
    bool storeAttributes(FAttributes& target) override;
    bool loadAttributes(FAttributes& source) override;

    // Settings hooks of the module.
    static bool initDefaults();
    static void loadLayoutsFile();
    static void saveLayoutsFile();
    static void registerHostClasses();

private:
    static UWindowManager* current;
    static bool destroyed;
    static bool enabled;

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

    int32 registerWindowFactory(IPlugWindowFactory* factory) override;
    int32 unregisterWindowFactory(IPlugWindowFactory* factory) override;
};
