#pragma once

#include "framework/ui/application/IController.h"
#include "framework/ui/menus/UValueBox.h"

class GTreeViewerBase;
class PDeviceNode;
class PPresetBank;
class PPresetChoiceInformer;
class UMenu;

// The panel control that shows a device node's current preset; a click offers the bank's
// presets as a plain menu, or as a pop-up browser for large banks and banks with folders.
class PPresetChoice : public UValueBox, public IController {
    CM_DECLARE_CLASS(PPresetChoice, UValueBox)
public:
    // The largest bank without folders that still gets the plain menu.
    static constexpr int32 kMenuPresets = 30;
    static constexpr int32 kBrowserWidth = 230;
    // Style bit: a double click edits the preset's name in place.
    static constexpr int32 kRenameInPlace = 0x800;

    PPresetChoice(const URect& frame, int32 style, PDeviceNode* node);
    PPresetChoice(const PPresetChoice&) = delete;
    PPresetChoice& operator=(const PPresetChoice&) = delete;
    ~PPresetChoice() override;
    CmObject* clone() const override { return nullptr; }

    // The node asked: the first preset target, else the control's own node.
    PDeviceNode* getAskedNode() const;
    void bindValue();
    bool mouseDown(const UPoint& where) override;
    void focusLost() override;
    // Menu or browser; false without a bank.
    bool doPresetChoice();
    // Whether doPresetChoice opens the browser rather than the menu.
    bool wantsBrowser(PPresetBank* bank) const;
    // Builds the menu of the bank's presets; the tag of the current preset (0 when none).
    static int32 buildMenu(PPresetBank* bank, UMenu* menu, int32 currentFlat);
    // The flat number of the preset with that menu tag; -1 when no preset has it.
    static int32 flatIndexOfTag(PPresetBank* bank, int32 tag);
    // The browser's frame for a pop-up opening at the global point on a desktop that high.
    static URect browserFrame(const UPoint& at, int32 desktopHeight);
    // Opens the browser at the global point; the pop-up window, or null.
    UWindow* openBrowser(const UPoint& at);
    PPresetChoiceInformer* getInformer();
    GTreeViewerBase* getTreeViewer() const { return treeViewer; }

    // --- IController ---
    CM_DELEGATE_REFCOUNT(UValueBox)
    CmObject* getObject() override { return this; }
    CmObject* getValue(const char* name) override { return nullptr; }
    UView* createView(FViewNode* description, UIDescription* skin) override;
    UView* viewCreated(UView* view, FViewNode* description) override;
    using UValueBox::getValue;

private:
    void releaseInformer();
    int32 currentFlat(PPresetBank* bank) const;

    PDeviceNode* node = nullptr;
    PPresetChoiceInformer* informer = nullptr;
    GTreeViewerBase* treeViewer = nullptr;
};
