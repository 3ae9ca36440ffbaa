#pragma once

#include "framework/object/CmLinkedList.h"
#include "framework/object/FString.h"
#include "framework/ui/application/FController.h"

#include <vector>

class FDefaults;
class GEditController;
class GTool;
class GViewer;
class UPoint;
class URect;
class UView;
class UWindow;

// One edit unit of an editor: viewers on the same model, the tools the unit offers and the tool
// in use, of which every viewer that takes tools holds its own clone. Messages and change notices
// go to the viewers, the focus viewer first; cross-hairs are kept in step across the viewers.
class GEditUnitController : public FController {
    CM_DECLARE_CLASS(GEditUnitController, FController)
public:
    GEditUnitController();
    // The same controller and main view, copies of both lists and the same current tool.
    GEditUnitController(const GEditUnitController& other);
    GEditUnitController& operator=(const GEditUnitController&) = delete;
    ~GEditUnitController() override;
    CmObject* clone() const override { return new GEditUnitController(*this); }

    virtual UView* createUnitView(const URect& rect) { return nullptr; }
    virtual int32 getDefaultWidth() { return 300; }
    virtual bool getMinimumSize(int32& height, int32& width) { return false; }
    virtual UView* getToolbarView() { return nullptr; }
    virtual bool getWindowTitle(FString& out) { return false; }
    virtual bool getHelpTopic(FString& out) { return false; }
    // The class name, version 0.
    virtual bool getDefaultsKey(FString& name, int32& version);
    // The window takes the unit's title.
    virtual void activeStateChanged(bool active);
    // False when it already was the active unit or has no controller.
    virtual bool activate();
    virtual bool isActive();
    virtual void windowActivated(bool active) {}
    // Brings a listed viewer to the front of the list.
    virtual void setCurrentViewer(GViewer* viewer);
    virtual bool canClose() { return true; }
    // Viewers that take tools get clones; none takes them away. True.
    virtual bool setTool(GTool* tool);
    virtual void addViewer(GViewer* viewer);
    virtual void removeViewer(GViewer* viewer);
    virtual GViewer* getViewer(int32 index);
    // The first viewer that wants the focus and is enabled.
    virtual GViewer* getFocusViewer();
    virtual bool invalidateViewers();
    virtual UView* getMainView() { return mainView; }
    virtual void setMainView(UView* view) { mainView = view; }
    virtual GEditController* getEditController() { return editController; }
    virtual void setEditController(GEditController* controller) { editController = controller; }
    // The point is in the source viewer's coordinates; every other viewer shows it locally.
    virtual void showCrossHairInOthers(const UPoint& where, CmObject* pack, GViewer* source);
    virtual void moveCrossHairInOthers(const UPoint& where, CmObject* pack, GViewer* source);
    virtual void hideCrossHairInOthers(GViewer* source);
    virtual UWindow* getWindow();

    // Adopts the caller's reference.
    void addTool(GTool* tool);
    CmLinkedList& getTools() { return tools; }
    GTool* getCurrentTool() const { return currentTool; }
    int32 countViewers() const { return viewers.getCount(); }
    FDefaults* getDefaults();

    // A viewer that names this unit from its own side only: not served, but unlinked when the
    // unit goes.
    void noteLinkedViewer(GViewer* viewer);
    void forgetLinkedViewer(GViewer* viewer);

    // Every viewer in list order.
    void update(CmObject* sender, int32 message) override;
    // "ContextMenu" 0 and "Idle" 1 at once; else the focus viewer first, then the others.
    int32 notify(FMessage* message) override;
    bool storeAttributes(FAttributes& attributes) override { return true; }
    bool loadAttributes(FAttributes& attributes) override { return true; }
    CmObject* getValue(const char* name) override { return nullptr; }

private:
    // Gives the viewer a clone of the current tool, or none.
    void giveTool(GViewer* viewer);

    GEditController* editController = nullptr;
    UView* mainView = nullptr;
    CmLinkedList viewers;
    CmLinkedList tools;
    GTool* currentTool = nullptr;
    std::vector<GViewer*> linkedViewers;
};
