#pragma once

#include "framework/object/CmLinkedList.h"
#include "framework/object/FString.h"
#include "framework/ui/application/UApplication.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class CmContainer;
class FFileType;
class FNPath;
class GActionProcessorBase;
class GDocument;
class GRecentDocumentPaths;
class UMenu;
class UMenuBar;
class UMenuItem;
class UValue;

// The application object of document-based programs: documents opened, saved and reverted
// through the binary object archive, the recent documents and their menus, the start-up action,
// the standard File and Edit commands with Undo and Redo titles that follow the current action
// processor, the default key commands, the application preferences and the usage profile.
class GApplication : public UApplication {
    CM_DECLARE_CLASS(GApplication, UApplication)
public:
    // The flags of addPreferences.
    enum : uint32 {
        kAppPrefKnobMode = 0x1,
        kAppPrefShowTips = 0x2,
        kAppPrefMaxUndo = 0x4,
        kAppPrefAutoSave = 0x8,
        kAppPrefAutoSaveVersions = 0x10,
        kAppPrefStartup = 0x20,
        kAppPrefDragDelay = 0x40,
        kAppPrefSliderMode = 0x80,
        kAppPrefUsageProfile = 0x100
    };
    // The masks that bring the file-dialog and live-resize switches along.
    enum : uint32 { kAppPrefFileExtensionMask = 0x3F1, kAppPrefLiveResizeMask = 0x3F3 };
    // The tags of the application preferences.
    enum : int32 {
        kTagShowTips = 1000,
        kTagMaxUndo = 1001,
        kTagAutoSave = 1002,
        kTagAutoSaveInterval = 1003,
        kTagAutoSaveFiles = 1004,
        kTagStartup = 1005,
        kTagKnobMode = 1006,
        kTagDragDelay = 1007,
        kTagSliderMode = 1008,
        kTagFileExtension = 1009,
        kTagUsageProfile = 1010,
        kTagLiveResize = 1011,
        kTagSendUsageProfile = 1012
    };
    // The File and Edit items of the menu bar.
    enum : int32 { kTagRevert = 6, kTagUndo = 8, kTagRedo = 9 };
    // The stored start-up actions, as controller mode 0 lists them.
    enum : int32 {
        kStartDoNothing = 0,
        kStartOpenLast = 1,
        kStartOpenDefault = 2,
        kStartOpenDialog = 3,
        kStartTemplateDialog = 4,
        kStartOptionsDialog = 5
    };
    enum : int32 { kMinimumActionsToSend = 20, kMinimumEntriesToSend = 5 };

    static constexpr const char* kGroup = "GApplication";
    static constexpr const char* kAutoSaveStateKey = "Auto Save State";
    static constexpr const char* kAutoSaveIntervalKey = "Auto Save Interval";
    static constexpr const char* kAutoSaveFilesKey = "Auto Save Files";
    static constexpr const char* kStartupActionKey = "Startup Action";
    static constexpr const char* kUsageProfileKey = "Usage Profile";
    static constexpr const char* kStartupAction = "StartupAction";
    static constexpr const char* kServiceAction = "ServiceAction";
    static constexpr const char* kProjectKey = "Project";
    static constexpr const char* kDocumentKind = "GDocument";
    static constexpr const char* kTooFewActions =
        "Too few actions, yet (less than %d). Continue working with the program and try again later.";
    static constexpr const char* kRevertQuestion = "Revert to the previously saved version?";

    // Settings of the product: where a usage profile goes and the page that tells about it.
    static const char* usageProfileAddress;
    static const char* usageProfileInfoPage;
    // The file dialogs show file extensions.
    static bool useFileExtensions;

    GApplication(int32 controllerMode, const char* name, bool flag);
    GApplication(const GApplication& other);
    GApplication& operator=(const GApplication&) = delete;
    ~GApplication() override;
    CmObject* clone() const override { return new GApplication(*this); }

    int32 notify(FMessage* message) override;
    void started() override;
    bool preInitialize() override;
    UMenuBar* createMenuBar() override;
    // Opens the path as a document: true when one was made.
    bool openDocument(FPath* path, bool flag) override;
    // The path is of one of the opening file types.
    bool canOpenDocument(FPath* path) override;
    // The menu bar's shortcuts first, then the key commands.
    bool handleKey(const UKeyCode& key) override;
    void countUsage(const char* key, const char* name, int32 count) override;
    // A recent-documents menu that goes is forgotten; true when the object was one.
    bool forgetObject(CmObject* object) override;

    virtual void setUsageProfiling(bool state);
    virtual bool isUsageProfiling() const { return usageProfiling; }
    virtual const char* getApplicationVersion() const { return ""; }

    // The knob-mode preference changed.
    virtual void knobModeChanged(int32 mode) {}
    virtual GDocument* newDocument(int32 option) { return nullptr; }
    // The document of the file: read again from a given path; from the open dialog without one,
    // where a file already open answers its document unless reopen is set. Null when none.
    virtual GDocument* openDocumentFile(FPath* path, bool reopen);
    // Writes the document to the path (or its own) beside it and then over it; false, the old file
    // and the document's modified state kept, when anything failed.
    virtual bool saveDocument(GDocument* document, FPath* path);
    virtual GDocument* getActiveDocument() { return nullptr; }
    // Purpose 0 saving, 1 opening.
    virtual bool getFileTypes(int32 purpose, CmContainer* list);
    virtual FFileType& getDocumentFileType();
    virtual UMenuItem* insertCommandItem(UMenu* menu, const char* category, const char* name, const char* title,
                                         int32 index, UValue* value, CmObject* data);
    virtual void setupCommandItem(UMenuItem* item, const char* category, const char* name, const char* title);
    // Binds the item to the command: the command becomes its target (choosing the item performs
    // the command's action), the item is enabled as the command is and shows the key of the
    // command's first key command.
    void attachCommand(UMenuItem* item, const char* category, const char* name);
    virtual UMenuItem* setupCommandItemByTag(UMenu* menu, int32 tag, const char* category, const char* name);
    virtual UMenu* createRecentDocumentsMenu(const char* title);
    virtual bool addRecentDocument(FPath* path);
    virtual void updateRecentDocumentsMenus(UMenu* menu);

    bool addDocument(GDocument* document);
    bool removeDocument(GDocument* document);
    const CmLinkedList& getDocuments() const { return documents; }

    bool isAutoSave() const { return autoSave; }
    void setAutoSave(bool state);
    int32 getAutoSaveInterval() const { return autoSaveInterval; }
    void setAutoSaveInterval(int32 milliseconds) { autoSaveInterval = milliseconds; }
    int32 getAutoSaveFiles() const { return autoSaveFiles; }
    void setAutoSaveFiles(int32 count) { autoSaveFiles = count; }
    int32 getStartupAction() const { return startupAction; }
    void setStartupAction(int32 action) { startupAction = action; }
    CmObject* getAuxiliaryObject() const { return auxiliaryObject; }
    void setAuxiliaryObject(CmObject* object);

    GActionProcessorBase* getActionProcessor() const;
    GActionProcessorBase* getCurrentActionProcessor() const { return currentActionProcessor; }
    void activateActionProcessor(GActionProcessorBase* processor);
    void setOverrideActionProcessor(GActionProcessorBase* processor);
    void updateEditMenus();
    void updateUndoRedoItems(UMenuBar* bar, GActionProcessorBase* processor);

    void loadUsageProfile();
    void saveUsageProfile();
    void sendUsageProfile();
    // A copy of the entries, for a look from any thread.
    std::vector<std::pair<std::string, int32>> getUsageCounts() const;
    CmLinkedList& getUsageEntries() { return usageEntries; }

    static void addPreferences(uint32 flags);
    static void preferenceCallback(UValue* value, bool apply);
    static void registerDefaultKeyCommands();
    static void showOpenDocumentOptions();
    static GRecentDocumentPaths* getRecentDocumentPaths();
    static CmLinkedList* getRecentDocumentList();
    // The start-up entry and the before-save hook of the defaults.
    static bool initializeDefaults();
    static void beforeSaveDefaults();
    // An "Open Document Options" dialog exists.
    static bool openOptionsShowing;

private:
    class EditContext;
    // The start-up action by its list entry (mode 1 lists no "Do Nothing").
    void runStartupAction(uint32 entry);
    int32 interpretFile(const FString& name, bool checkOnly);
    int32 save(GDocument* document, bool newVersion);
    int32 saveAs(GDocument* document);
    int32 revert(GDocument* document);
    void setCurrentProcessor(GActionProcessorBase* processor);
    void processorDestroyed(GActionProcessorBase* processor);

    CmLinkedList documents;
    CmLinkedList recentMenus;
    GActionProcessorBase* currentActionProcessor = nullptr;
    GActionProcessorBase* overrideActionProcessor = nullptr;
    bool autoSave = false;
    int32 autoSaveInterval = 600000;
    int32 autoSaveFiles = 1;
    int32 startupAction = 0;
    CmLinkedList usageEntries;
    bool usageProfiling = false;
    CmObject* auxiliaryObject = nullptr;
    // The global processor this application made.
    GActionProcessorBase* ownProcessor = nullptr;
    std::shared_ptr<EditContext> editContext;
};
