#pragma once

#include "framework/object/FString.h"
#include "framework/ui/views/UView.h"

class IController;
class UWindow;

// The root view of every template instance and editor page. It can be windowized into a
// document window, a panel, a pop-up window or a dialog and back out, remembering the kind
// under "State" in its defaults group, and passes the messages that reach it to its controller.
class UBaseView : public UView {
    CM_DECLARE_CLASS(UBaseView, UView)
public:
    // Window kinds; kUserChoice reads the last stored kind back.
    enum : int32 { kNoWindow = 0, kDocument = 1, kPanel = 2, kPopup = 3, kUserChoice = 4, kDialog = 5 };
    // The context-menu entry that switches between document window and panel.
    enum : int32 { kAlwaysOnTopTag = 111000 };

    UBaseView();
    UBaseView(const URect& frame, int32 windowStyle, const char* name);
    // Shares the controller (one more reference); no parent, no children.
    UBaseView(const UBaseView& other);
    UBaseView& operator=(const UBaseView&) = delete;
    ~UBaseView() override;
    CmObject* clone() const override { return new UBaseView(*this); }

    IController* getController() const { return controller; }
    void setController(IController* value);

    // Moves the view into a new window of the kind (0 out of its window); the window, or null.
    UWindow* windowize(int32 kind, bool centre, bool show);
    // Its window when the view is that window's only child.
    UWindow* getOwnWindow() const;
    int32 getWindowKind() const { return windowKind; }
    void setWindowKind(int32 kind) { windowKind = kind; }
    // Stores the kind as "State" unless one is stored and overwrite is false.
    bool storeWindowKind(int32 kind, bool overwrite);

    void setWindowPosition(const UPoint& where);
    void getWindowPosition(UPoint& out) const;
    void setWindowSize(const UPoint& size);
    void getWindowSize(UPoint& out) const;
    void setSizeLimits(const URect& limits);
    const URect& getSizeLimits() const { return sizeLimits; }
    void setIdealRect(const URect& rect);
    void setWindowStateRestored(bool state);
    // Windowized: the window comes to the front, un-minimised when it has no collapse box.
    void bringWindowToFront();
    const char* getHelpTopic() const { return helpTopic.str(); }
    void setHelpTopic(const char* text) { helpTopic = text ? text : ""; }
    const char* getTemplateName() const { return templateName.str(); }
    void setTemplateName(const char* text) { templateName = text ? text : ""; }
    const char* getStateGroup() const { return stateGroup.str(); }
    void setStateGroup(const char* text) { stateGroup = text ? text : ""; }
    int32 getWindowStyle() const { return windowStyle; }
    void setWindowStyle(int32 style) { windowStyle = style; }
    void setControllerFocusOnClick() { viewFlags |= kFocusOnClick; }
    // With a controller and focus on click: the controller becomes the window's focus controller.
    bool focusController();
    void closeWindow();
    // Null: the view's normal scheme.
    void setScheme(UScheme* value) { scheme = value; }
    UScheme* getScheme() const override { return scheme ? scheme : UView::getScheme(); }

    bool show() override;
    bool hide() override;
    void setName(const char* text) override;
    bool mouseDown(const UPoint& where) override;
    bool setChildFrame(UView* child, const URect& rect, bool invalidate) override;
    // "ContextMenu", "MenuSelect", "SetActivePane"; the rest to the controller.
    int32 notify(FMessage* message) override;

private:
    enum : uint32 { kPositionSet = 0x1, kBackgroundSet = 0x2, kFocusOnClick = 0x4 };
    enum : uint32 { kKindIsUserChoice = 0x1 };

    void fillStateGroup();
    // The controller's answer when it is another than the window's and its object is not this view.
    int32 offerToController(FMessage* message, bool skipEditUnits);
    UWindow* makeWindow(int32 kind);
    void leaveWindow(UWindow* window);

    int32 windowStyle = 0;
    int32 windowKind = kNoWindow;
    uint32 windowFlags = 0;
    FString stateGroup;
    FString helpTopic;
    IController* controller = nullptr;
    FString templateName;
    URect idealRect;
    URect sizeLimits;
    uint32 viewFlags = 0;
    UScheme* scheme = nullptr;
};
