/*
 * Lets the user pick a preset for the asked node, either from a menu or from a pop-up tree.
 * bindValue ties the control to the node's own choice value, or to a plain string value when the
 * node has none. The menu path numbers presets by walking the bank, then repeats the same walk to
 * turn the chosen tag back into a flat number. The browser path needs the informer first: the skin
 * then calls createView and viewCreated on this control, which connect the tree and the filter
 * field to that informer.
 */
#include "host/devices/nodes/PPresetChoice.h"

#include "framework/edit/GTree.h"
#include "framework/edit/GTreeView.h"
#include "framework/edit/GTreeViewer.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/menus/UCommandMenuItem.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/menus/UTextEdit.h"
#include "framework/ui/skin/FViewNode.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/values/UStringValue.h"
#include "framework/ui/views/UPopupWindow.h"
#include "host/devices/nodes/PDeviceNode.h"
#include "host/devices/nodes/PPresetBank.h"
#include "host/devices/nodes/PPresetChoiceValue.h"
#include "host/devices/nodes/PPresetInformer.h"

#include <algorithm>
#include <cstring>

namespace {

// A missing description and a null name both count as no match, so strcmp never gets a null
// pointer.
bool named(FViewNode* description, const char* name) {
    const char* text = description ? description->getName().str() : nullptr;
    return text && std::strcmp(text, name) == 0;
}

// Depth first as the menu shows it: the folders, then the bank's own presets, tags from 1.
// With a menu the items are made; the walk stops at wantedTag when it is given.
int32 walkMenu(PPresetBank* bank, UMenu* menu, int32 currentFlat, int32& tag, int32& currentTag, int32 wantedTag,
               int32 depth) {
    // The depth limit ends the recursion on a folder structure that loops back on itself; -1 reads
    // as "not found here".
    if (!bank || depth > 1000) return -1;
    for (int32 i = 0; i < bank->countFolders(); ++i) {
        PPresetBank* folder = bank->getFolder(i);
        if (!folder) continue;
        UMenu* sub = menu ? new UMenu(folder->getBankName()) : nullptr;
        // tag and currentTag go by reference, so numbering runs on through the folders. With one
        // folder of 2 presets and 3 presets in the bank itself, the folder gets tags 1 and 2 and
        // the bank's own get 3 to 5; tag 4 is therefore the bank's local preset 1.
        const int32 hit = walkMenu(folder, sub, currentFlat, tag, currentTag, wantedTag, depth + 1);
        if (sub) {
            // A submenu that ends up empty, or that the menu does not take, is still ours to
            // release.
            if (sub->countAllItems() == 0 || !menu->addItem(sub)) sub->release();
        }
        if (hit >= 0) return hit;
    }
    for (int32 i = 0; i < bank->countPresets(); ++i, ++tag) {
        const int32 flat = bank->toFlatIndex(i);
        // Tested before the menu check and with the same counting, so a lookup without a menu
        // meets the very tags the menu was built with.
        if (tag == wantedTag) return flat;
        if (!menu) continue;
        const char* name = bank->getPresetName(i);
        // A preset without a name still gets an item; leaving it out would shift nothing in the
        // tags but make the preset unreachable.
        UCommandMenuItem* item = menu->addCommand(name && *name ? name : " ", tag);
        if (item && flat == currentFlat) {
            item->setChecked(true);
            currentTag = tag;
        }
    }
    return -1;
}

} // namespace

PPresetChoice::PPresetChoice(const URect& frame, int32 style, PDeviceNode* owner)
    : UValueBox(frame, style, nullptr, nullptr), node(owner) {
    bindValue();
    // The control takes the focus only while a name is edited; mouseDown switches this on and
    // focusLost switches it off again.
    setWantsFocus(false);
}

PPresetChoice::~PPresetChoice() {
    releaseInformer();
}

// The viewer pointer goes with the informer because the viewer was created for it.
void PPresetChoice::releaseInformer() {
    if (informer) informer->release();
    informer = nullptr;
    treeViewer = nullptr;
}

PDeviceNode* PPresetChoice::getAskedNode() const {
    if (!node) return nullptr;
    PDeviceNode* target = node->getPresetTarget(0);
    return target ? target : node;
}

void PPresetChoice::bindValue() {
    PDeviceNode* asked = getAskedNode();
    UValue* choice = asked ? asked->getPresetChoice() : nullptr;
    if (choice) {
        if (choice != UControl::getValue()) {
            // A different choice value means another node is asked, so an informer built for the
            // former one must not be reused.
            setValue(choice);
            releaseInformer();
        }
        return;
    }
    UValue* current = UControl::getValue();
    // An existing string value is kept, so repeated calls do not replace the text shown.
    if (!current || !current->isKindOf("UStringValue")) {
        auto* text = new UStringValue;
        setValue(text);
        // The control keeps its own reference; this gives up the one from new.
        text->release();
    }
}

// The node's choice value wins over the bank's record; without either the result is -1, which
// matches no preset.
int32 PPresetChoice::currentFlat(PPresetBank* bank) const {
    PDeviceNode* asked = getAskedNode();
    if (asked)
        if (UValue* choice = asked->getPresetChoice()) return choice->getValue();
    return bank ? bank->getCurrentPreset(asked) : -1;
}

// One reason is enough. A bank without folders gets the menu at 30 presets and the browser at 31,
// while a single folder brings the browser even for a small bank.
bool PPresetChoice::wantsBrowser(PPresetBank* bank) const {
    PDeviceNode* asked = getAskedNode();
    return (asked && asked->countPresetTargets() > 1) || (bank && bank->countFolders() > 0) ||
           (bank && bank->countPresets() > kMenuPresets);
}

int32 PPresetChoice::buildMenu(PPresetBank* bank, UMenu* menu, int32 current) {
    int32 tag = 1, currentTag = 0;
    // A wanted tag of -1 never matches, since tags start at 1, so the walk covers the whole bank.
    walkMenu(bank, menu, current, tag, currentTag, -1, 0);
    return currentTag;
}

int32 PPresetChoice::flatIndexOfTag(PPresetBank* bank, int32 wanted) {
    if (wanted < 1) return -1;
    int32 tag = 1, currentTag = 0;
    return walkMenu(bank, nullptr, -1, tag, currentTag, wanted, 0);
}

// Opens downwards if at least 30% of the desktop height is free below the point, else above it. On
// a desktop 1000 high, y = 600 leaves 400, so the frame runs from 600 to 1000. At y = 800 only 200
// are left, so the frame is 500 high and runs from 282 to 782, 18 above the point.
URect PPresetChoice::browserFrame(const UPoint& at, int32 desktopHeight) {
    const int32 half = int32(desktopHeight * 0.5);
    const int32 room = std::min(half, desktopHeight - at.y);
    if (room >= int32(desktopHeight * 0.3)) return URect(at.x, at.y, at.x + kBrowserWidth, at.y + room);
    const int32 top = at.y - half - 18;
    return URect(at.x, top, at.x + kBrowserWidth, top + half);
}

bool PPresetChoice::doPresetChoice() {
    PDeviceNode* asked = getAskedNode();
    PPresetBank* bank = asked ? asked->getPresetBank(0) : nullptr;
    if (!bank) return false;
    if (wantsBrowser(bank)) {
        UPoint below(0, getHeight());
        localToGlobal(below);
        openBrowser(below);
        return true;
    }
    // Binds again before the menu opens, as the asked node may have changed since the last time
    // and the choice goes to the bound value.
    bindValue();
    auto* menu = new UMenu("");
    const int32 currentTag = buildMenu(bank, menu, currentFlat(bank));
    UPoint corner(0, 0);
    localToGlobal(corner);
    int32 tag = 0;
    const int32 chosen =
        menu->popup(corner.x, corner.y, -1, &tag, currentTag > 0 ? currentTag : UMenu::kNoTag, nullptr);
    menu->release();
    // A dismissed menu still counts as handled; false is kept for "no bank".
    if (chosen < 0) return true;
    const int32 flat = flatIndexOfTag(bank, tag);
    if (flat >= 0)
        if (UValue* value = UControl::getValue()) value->setAndNotify(flat);
    return true;
}

// Made on first use and kept for later pop-ups until the bound value changes or the control goes
// away.
PPresetChoiceInformer* PPresetChoice::getInformer() {
    if (!informer) {
        PDeviceNode* asked = getAskedNode();
        PPresetBank* bank = asked ? asked->getPresetBank(0) : nullptr;
        if (!asked || !bank) return nullptr;
        informer = new PPresetChoiceInformer(asked, bank);
    }
    return informer;
}

UWindow* PPresetChoice::openBrowser(const UPoint& at) {
    // A kept informer may hold rows filled under an earlier filter text or bank content, so they
    // are dropped before the tree is shown again.
    if (informer && informer->tree) informer->tree->forgetFilled();
    if (!getInformer()) return nullptr;
    UIWizard* wizard = UIWizard::getInstance();
    UView* view = wizard ? wizard->createView("PopupPresetBrowser", this) : nullptr;
    if (!view) return nullptr;
    const URect frame = browserFrame(at, UDesktop::getBounds().getHeight());
    view->setFrame(URect(0, 0, frame.getWidth(), frame.getHeight()), false);
    auto* popup = new UPopupWindow(frame, 0x1800, "PopupPresetBrowser");
    if (treeViewer) popup->setFocusView(treeViewer);
    popup->setCloseOnDeactivate(true);
    popup->addView(view);
    // Needs the view built above: the viewers that receive the selection are attached by then.
    informer->showCurrent();
    popup->show();
    if (treeViewer)
        if (UController* controller = UController::getController()) controller->setFocus(treeViewer);
    if (UWindow* window = getWindow()) window->addOwnedWindow(popup);
    return popup;
}

// A click while the control has the focus is left unhandled, so it does not open a menu over a
// name being edited.
bool PPresetChoice::mouseDown(const UPoint& where) {
    if (UController* controller = UController::getController())
        if (controller->getFocus() == this) return false;
    if (!getClientRect().pointInside(where)) return UValueBox::mouseDown(where);
    UValue* value = UControl::getValue();
    if (value && value->isKindOf("PPresetChoiceValue")) {
        // A disabled value swallows the click without offering anything.
        if (!value->getFlag(UValue::kEnabled)) return true;
        PPresetBank* bank = static_cast<PPresetChoiceValue*>(value)->getBank();
        UController* controller = UController::getController();
        // Renaming in place needs the style bit, a bank that allows it and a double click; if one
        // is lacking, the click falls through to the preset choice.
        if ((style & kRenameInPlace) && bank && bank->canRenamePresets() && controller && controller->isDoubleClick()) {
            setWantsFocus(true);
            controller->setFocus(this);
            return true;
        }
    }
    doPresetChoice();
    return true;
}

void PPresetChoice::focusLost() {
    UValueBox::focusLost();
    setWantsFocus(false);
}

UView* PPresetChoice::createView(FViewNode* description, UIDescription*) {
    if (!named(description, "tree") || !getInformer()) return nullptr;
    auto* view = new GTreeView(description->getRect(), informer, 2, 1026, 16);
    treeViewer = view->getTreeViewer();
    return view;
}

UView* PPresetChoice::viewCreated(UView* view, FViewNode* description) {
    if (named(description, "filter") && view && view->isKindOf("UTextEdit")) {
        auto* edit = static_cast<UTextEdit*>(view);
        // The filter text is shared by the informers, so a new field has to start with the text
        // already in force.
        edit->setText(PPresetChoiceInformer::getFilterText().str());
        if (getInformer()) edit->setController(informer, 0);
    }
    return view;
}
