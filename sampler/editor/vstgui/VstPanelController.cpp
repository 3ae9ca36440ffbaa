/*
 * Opens and closes named skin panels, each in a window of its own. A request comes as a
 * "showPanel" message, which only opens, or through a panel's toggle value, which opens or closes.
 * An item's view is set exactly while its panel counts as open, and the controller is a dependent
 * of that view so as to hear when it goes. Each path that clears the view therefore removes the
 * dependency first.
 */
#include "sampler/editor/vstgui/VstPanelController.h"

#include "framework/foundation/FMessage.h"
#include "framework/ui/application/UBaseView.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/values/UValue.h"
#include "framework/ui/views/UWindow.h"

#include <cstring>

// --- PanelItem

PanelItem::PanelItem(const char* itemName, IController* itemController, int32 style, VstPanelController* itemOwner)
    : toggle(new UValue), name(itemName ? itemName : ""), controller(itemController), windowStyle(style),
      owner(itemOwner) {
    // Counted here and released in the destructor; a controller made later by makeController comes
    // without this addRef, its reference being taken over.
    if (controller) controller->addRef();
}

PanelItem::~PanelItem() {
    toggle->release();
    if (controller) controller->release();
}

bool PanelItem::open() {
    if (view) return true;
    // The controller is made at the first opening, not with the item. The maker is cleared after
    // one call, so it runs at most once, even if it returned null.
    if (!controller && makeController) {
        controller = makeController();
        makeController = nullptr;
    }
    UView* made = nullptr;
    {
        // Panels draw with the window scheme: none current means that one, and nothing is pinned
        // that may be replaced later.
        UCurrentSchemeScope scheme(nullptr);
        made = UIWizard::getInstance()->createView(name.str(), controller);
    }
    if (!made) return false;
    auto* base = dynamic_cast<UBaseView*>(made);
    // The skin may build any view under this name, but only a UBaseView can be put in a window;
    // another is released and the opening fails.
    if (!base) {
        made->release();
        return false;
    }
    base->setWindowStyle(windowStyle);
    UWindow* window = base->windowize(UBaseView::kPanel, true, true);
    // The window holds the view now.
    base->release();
    // The item's view is still null here, so a failed opening can be tried again.
    if (!window) return false;
    window->setController(controller);
    window->setDialogFlag(true);
    view = base;
    return true;
}

void PanelItem::close(bool tell) {
    if (!view) return;
    UWindow* window = view->getWindow();
    if (!window) return;
    // Cleared before the window closes, so that anything called during the close already finds the
    // panel shut. The window pointer was fetched above for this reason.
    view = nullptr;
    window->close();
    if (tell)
        if (UController* application = UController::getController()) application->dialogClosed(window);
}

// --- VstPanelController

VstPanelController::VstPanelController() {
    panels.setOwnership(CmContainer::kOwning);
}

VstPanelController::~VstPanelController() {
    // The items must still exist while their windows close, so this comes before the list, which
    // owns them, is emptied.
    closeAll(true);
    panels.removeAll();
}

PanelItem* VstPanelController::addPanel(const char* name, IController* controller, int32 windowStyle) {
    // Style 0 stands for the default style, so a caller cannot ask for a style of 0 as such.
    auto* item = new PanelItem(name, controller, windowStyle == 0 ? kDefaultPanelStyle : windowStyle, this);
    panels.add(item);
    return item;
}

PanelItem* VstPanelController::findItem(const char* name) const {
    if (!name) return nullptr;
    for (CmLinkedListNode* node = panels.getHead(); node; node = node->next)
        if (auto* item = static_cast<PanelItem*>(node->element); std::strcmp(item->getName().str(), name) == 0)
            return item;
    return nullptr;
}

PanelItem* VstPanelController::findItem(CmObject* object) const {
    if (!object) return nullptr;
    for (CmLinkedListNode* node = panels.getHead(); node; node = node->next) {
        auto* item = static_cast<PanelItem*>(node->element);
        // The sender of an update is either a toggle or an open panel's view; a closed panel can
        // be found by its toggle only.
        if (object == item->getToggle() || (item->getView() && object == item->getView())) return item;
    }
    return nullptr;
}

CmObject* VstPanelController::getValue(const char* name) {
    PanelItem* item = findItem(name);
    if (!item) return nullptr;
    // Ties the toggle to this controller so that its changes arrive in update. The caller gets the
    // item's own toggle, with no reference added here.
    item->getToggle()->setController(this, 0, false);
    return item->getToggle();
}

void VstPanelController::forgetClosedWindow(PanelItem* item) {
    UBaseView* view = item->getView();
    UWindow* window = view ? view->getWindow() : nullptr;
    // Only a window that reports itself closed is forgotten; an open panel passes through
    // unchanged.
    if (!window || !window->isClosed()) return;
    view->removeDependent(this);
    item->setView(nullptr);
}

bool VstPanelController::openItem(PanelItem* item) {
    // A window closed by its close box may hold its view until it is released.
    forgetClosedWindow(item);
    // The dependency is added only when the panel goes from closed to open. A second openPanel on
    // an open panel succeeds without registering twice.
    const bool wasOpen = item->getView() != nullptr;
    if (!item->open()) return false;
    if (!wasOpen) item->getView()->addDependent(this);
    return true;
}

void VstPanelController::closeItem(PanelItem* item, bool tell) {
    // Removed first, so that closing the window does not come back to update as a destroyed view.
    if (UBaseView* view = item->getView()) view->removeDependent(this);
    item->close(tell);
}

bool VstPanelController::openPanel(const char* name) {
    PanelItem* item = findItem(name);
    return item && openItem(item);
}

void VstPanelController::closeAll(bool tell) {
    // Closing clears an item's view but leaves the item in the list, so the walk can go on and the
    // panel can be opened again.
    for (CmLinkedListNode* node = panels.getHead(); node; node = node->next)
        if (auto* item = static_cast<PanelItem*>(node->element); item->getView()) closeItem(item, tell);
}

int32 VstPanelController::notify(FMessage* message) {
    if (!message || !message->hasName("showPanel")) return 0;
    // The answer is 1 for a panel that was already open too, and 0 for an unknown name or a failed
    // opening.
    return openPanel(message->getString("name")) ? 1 : 0;
}

void VstPanelController::update(CmObject* sender, int32 message) {
    PanelItem* item = findItem(sender);
    if (!item) return;
    if (message == kDestroyed) {
        // Its window went (its close box): nothing to close any more.
        if (sender == item->getView()) {
            item->getView()->removeDependent(this);
            item->setView(nullptr);
        }
        return;
    }
    // A toggle at 0 is no press, which also makes the reset at the end harmless if it is reported
    // here.
    if (sender != item->getToggle() || item->getToggle()->getValue() == 0) return;
    // After a close by the close box the item may still hold its view; without this step the next
    // press would close a closed panel instead of opening it.
    forgetClosedWindow(item);
    if (item->getView())
        closeItem(item, true);
    else
        openItem(item);
    // A button acts once and goes back to 0 quietly, so that every press toggles.
    item->getToggle()->setValue(0);
}
