#pragma once

#include "framework/object/CmLinkedList.h"
#include "framework/object/FString.h"
#include "framework/ui/application/FController.h"

#include <functional>

class UBaseView;
class UValue;
class VstPanelController;

// One floating window of the editor: its toggle value, the skin template of its name, the
// controller its views are built with (one reference held) and, while it is open, its view.
class PanelItem : public CmObject {
    CM_DECLARE_CLASS(PanelItem, CmObject)
public:
    PanelItem(const char* name, IController* controller, int32 windowStyle, VstPanelController* owner);
    PanelItem(const PanelItem&) = delete;
    PanelItem& operator=(const PanelItem&) = delete;
    ~PanelItem() override;

    // Builds the template into a new centred panel window; true when open (now or already).
    bool open();
    // Closes the window the view sits in; a view without a window stays.
    void close(bool tell);

    UValue* getToggle() const { return toggle; }
    const FString& getName() const { return name; }
    IController* getController() const { return controller; }
    UBaseView* getView() const { return view; }
    void setView(UBaseView* value) { view = value; }
    int32 getWindowStyle() const { return windowStyle; }
    VstPanelController* getOwner() const { return owner; }
    // Makes the controller on the first open when none was given (for a costly one).
    void setControllerMaker(std::function<IController*()> maker) { makeController = std::move(maker); }

private:
    UValue* toggle;
    FString name;
    IController* controller;
    // Not held: the window holds it; the owner watches it and hears when it goes.
    UBaseView* view = nullptr;
    int32 windowStyle;
    VstPanelController* owner;
    std::function<IController*()> makeController;
};

// The registry's "panels": the editor's floating windows, each opened and closed by setting its
// toggle value (found by the item's name) to a value other than 0.
class VstPanelController : public FController {
    CM_DECLARE_CLASS(VstPanelController, FController)
public:
    static constexpr int32 kDefaultPanelStyle = 8402;

    VstPanelController();
    VstPanelController(const VstPanelController&) = delete;
    VstPanelController& operator=(const VstPanelController&) = delete;
    // Closes every open window, telling the application.
    ~VstPanelController() override;

    // Style 0 is the default panel style. The item, owned by the list.
    PanelItem* addPanel(const char* name, IController* controller, int32 windowStyle);
    // The item's toggle, bound to this controller on every lookup; null for an unknown name.
    CmObject* getValue(const char* name) override;
    // false for an unknown name; true when the window is open, now or already.
    bool openPanel(const char* name);
    void closeAll(bool tell);
    // The item whose toggle or open view is the object.
    PanelItem* findItem(CmObject* object) const;
    PanelItem* findItem(const char* name) const;
    // "showPanel" with the attribute "name" opens that panel; 1 when it is known.
    int32 notify(FMessage* message) override;
    // A toggle set to other than 0 opens or closes its window; a window's view going away
    // leaves its item closed.
    void update(CmObject* sender, int32 message) override;

    int32 countPanels() const { return panels.getCount(); }

private:
    // Opens the item and watches its new view.
    bool openItem(PanelItem* item);
    void closeItem(PanelItem* item, bool tell);
    void forgetClosedWindow(PanelItem* item);

    CmLinkedList panels;
};
