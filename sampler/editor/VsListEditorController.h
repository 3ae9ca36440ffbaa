#pragma once

#include "sampler/editor/KorvelListCommands.h"
#include "sampler/editor/VsEditorController.h"

class VsListView;
class VsNavigation;

// The list page ("list"): makes the program list for the skin's "listView", lends the skin a
// navigation for its scroll and zoom controls and keeps the list and the navigation in step both
// ways without a loop; a program change scrolls the list to that program. The list's double and
// right clicks rename and open the editor's context menus.
class VsListEditorController : public VsEditorController {
    CM_DECLARE_CLASS(VsListEditorController, VsEditorController)
    CM_DECLARE_CLONE(VsListEditorController)
public:
    explicit VsListEditorController(KorvelEditor* editor);
    // Shares the navigation and the list view.
    VsListEditorController(const VsListEditorController& other);
    VsListEditorController& operator=(const VsListEditorController&) = delete;
    ~VsListEditorController() override;

    // "navigation": the navigation's values.
    IController* getController(const char* name) override;
    // "listView" once.
    UView* createView(FViewNode* description, UIDescription* skin) override;
    void update(CmObject* sender, int32 message) override;
    void valueChanged(CControl* control) override;

    VsNavigation* getNavigation() const { return navigation; }
    VsListView* getListView() const { return listView; }

private:
    void followNavigation();

    VsNavigation* navigation;
    VsListView* listView = nullptr;
    // What the list's double and right clicks ask of the editor.
    KorvelListCommands commands;
};
