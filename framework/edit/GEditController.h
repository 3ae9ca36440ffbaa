#pragma once

#include "framework/object/CmLinkedList.h"
#include "framework/object/FString.h"
#include "framework/ui/application/FController.h"
#include "framework/ui/application/IViewStorage.h"
#include "framework/ui/application/UWindowController.h"

class FDefaults;
class GAction;
class GActionProcessorBase;
class GEditUnitController;
class GTool;
class UBaseView;
class UContextMenu;
class UDocWindow;
class UIntValue;
class UMenu;
class URect;
class UView;
class UWindow;

// The controller of one generic editor window: owns its edit units and knows the active one,
// merges the units' tools into one list with a selected index, builds the document window with
// its frame and tool bar, answers the edit, tool and context-menu requests and passes everything
// else to its units, the active one first. It stores the units' state for the window.
class GEditController : public FController, public IViewStorage {
    CM_DECLARE_CLASS(GEditController, FController)
public:
    enum : int32 { kEditNoMenuCommands = 0x1, kEditNoActionProcessor = 0x2 };
    static constexpr int32 kToolValueTag = 500000;

    GEditController();
    GEditController(const GEditController& other);
    GEditController& operator=(const GEditController&) = delete;
    ~GEditController() override;
    CmObject* clone() const override { return new GEditController(*this); }

    virtual UDocWindow* createWindow(const URect& outer, int32 style);
    virtual UBaseView* createFrame(const URect& rect);
    virtual UView* getToolbarView();
    virtual UView* createContentView(const URect& rect);
    // (minimum width, minimum height, maximum width, maximum height) as (left, top, right, bottom).
    virtual bool getSizeLimits(URect& limits);
    virtual void windowResized(CmObject* oldSize, const URect& clientBounds) {}
    virtual bool getWindowTitle(FString& out);
    virtual bool getDefaultsKey(FString& name, int32& version);
    virtual void updateWindowTitle();
    virtual bool getHelpTopic(FString& out);
    // The list adopts the caller's reference; the first unit becomes active.
    virtual bool addUnit(GEditUnitController* unit);
    virtual bool removeUnit(GEditUnitController* unit);
    virtual bool setActiveUnit(GEditUnitController* unit);
    virtual GActionProcessorBase* getActionProcessor();
    // Takes over the caller's reference.
    virtual GActionProcessorBase* setActionProcessor(GActionProcessorBase* processor);
    // A gesture or a drag in a viewer begins or ends.
    virtual void setTracking(bool tracking) {}
    virtual bool activate(bool active);
    virtual bool installToolbar(UView* toolbar, UView* frame);
    virtual void setCurrentTool(GTool* tool);
    virtual bool handleToolAction(GAction* action, bool checkOnly);

    GEditUnitController* getActiveUnit() const { return activeUnit; }
    GEditUnitController* getUnit(int32 index) const;
    int32 countUnits() const { return units.getCount(); }
    UIntValue* getToolValue() const { return selectedTool; }
    void selectToolIndex(int32 index);
    // The units' tools in order, one per class, the earliest unit's winning.
    bool collectTools(CmContainer& out, bool includeHidden);
    bool hasToolChoice();
    UWindow* findWindow();
    static UView* findToolbar(UView* frame);
    // The tool bar: one tool button per collected tool in a radio group bound to the tool index.
    UView* createToolbar(const URect& rect);
    void updateToolRange();
    void updateCursor();
    void addMenuCommands(UContextMenu* context, UMenu* source, bool& needSeparator, UMenu* parent);
    bool storeToolState(FAttributes& attributes);
    bool restoreToolState(FAttributes& attributes);
    void selectToolByClass(const char* className);
    void setCurrentToolOption(int32 index);
    int32 getCurrentToolOption();
    void addToolCommands(UContextMenu* context);
    FDefaults* getDefaults();
    uint32 editFlags = 0;

    // The "Popup Toolbox on right Click" item under "Editing" / "Tools".
    static void registerPreferences();
    // The virtual key of a "Navigate" command; extend for the "Add " forms.
    static bool navigationKeyOf(const char* name, int32& virtualKey, bool& extend);
    static bool popupToolboxOnRightClick;
    // Runs the action history dialog modally over the processor; installed by the component that
    // provides the dialog, none until then.
    using HistoryRunner = void (*)(GActionProcessorBase* processor);
    static HistoryRunner historyRunner;
    static bool isRightClickToolPopupActive() { return rightClickToolPopupActive; }

    // --- CmObject and the controller interface ---
    void update(CmObject* sender, int32 message) override;
    int32 notify(FMessage* message) override;
    bool storeAttributes(FAttributes& attributes) override;
    bool loadAttributes(FAttributes& attributes) override;
    CmObject* getValue(const char* name) override;
    bool checkCondition(const char* name) override;
    IController* getController(const char* name) override;
    UView* createView(FViewNode* description, UIDescription* skin) override;
    UView* viewCreated(UView* view, FViewNode* description) override;
    void templateCreated(UView* root, FViewNode* description) override;
    IViewStorage* getViewStorage() override { return this; }
    bool storeViewState(FAttributes& attributes) override { return storeAttributes(attributes); }
    bool restoreViewState(FAttributes& attributes) override { return loadAttributes(attributes); }

protected:
    // The message to the units: the active one first; a final 2 has the action performed.
    int32 forward(FMessage* message);
    int32 handleEdit(GAction* action, bool checkOnly, FMessage* message);
    int32 handleContextMenu(FMessage* message);
    int32 handleRightClick(FMessage* message);

    GActionProcessorBase* actionProcessor = nullptr;
    UIntValue* selectedTool = nullptr;
    UWindowController windowController;
    CmLinkedList units;
    GEditUnitController* activeUnit = nullptr;

private:
    static bool rightClickToolPopupActive;
};
