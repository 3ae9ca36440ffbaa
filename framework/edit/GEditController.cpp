/*
 * Puts several edit units behind one window controller and shares the tool choice, action
 * processor and stored state among them. The tool list is not kept: collectTools rebuilds it from
 * the units, and the value selectedTool holds an index into that list with hidden tools counted.
 * Setting the value comes back through update, which hands the tool to the units. Messages enter
 * at notify, which settles edit and tool actions here and forwards the rest, active unit first.
 * The context menu is built by asking notify, with a probe action, which commands would be taken.
 */
#include "framework/edit/GEditController.h"

#include "framework/attributes/FAttributes.h"
#include "framework/edit/GAction.h"
#include "framework/edit/GActionProcessor.h"
#include "framework/edit/GApplication.h"
#include "framework/edit/GCommand.h"
#include "framework/edit/GCommandCategory.h"
#include "framework/edit/GCommandManager.h"
#include "framework/edit/GEditFrame.h"
#include "framework/edit/GEditUnitController.h"
#include "framework/edit/GPreferenceManager.h"
#include "framework/edit/GPreferenceValue.h"
#include "framework/edit/GSelectTool.h"
#include "framework/edit/GTool.h"
#include "framework/edit/GToolButton.h"
#include "framework/edit/GToolPopup.h"
#include "framework/edit/GViewer.h"
#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FMessage.h"
#include "framework/foundation/FMessenger.h"
#include "framework/object/CmArray.h"
#include "framework/object/FString.h"
#include "framework/ui/application/UBaseView.h"
#include "framework/ui/drawing/UBitmap.h"
#include "framework/ui/application/UContextMenu.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/application/UDocWindow.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/menus/UCommandMenuItem.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/menus/UMenuBar.h"
#include "framework/ui/menus/URadioGroup.h"
#include "framework/ui/skin/FViewNode.h"
#include "framework/ui/values/UIntValue.h"
#include "framework/ui/views/UWindow.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

// True gives the tool pop-up to a right click without modifier keys, false to one with them. The
// preference item writes here through a pointer.
bool GEditController::popupToolboxOnRightClick = false;
// Raised by handleRightClick around its pop-up; meanwhile handleContextMenu adds nothing and
// answers -1.
bool GEditController::rightClickToolPopupActive = false;
// Receives the processor when a History command is carried out; while it is null, that command is
// still answered with 1.
GEditController::HistoryRunner GEditController::historyRunner = nullptr;

namespace {
GEditUnitController* unitOf(CmLinkedListNode* node) {
    return static_cast<GEditUnitController*>(node->element);
}

// 1 means taken and -1 refused, and both end the search for a taker. 0 leaves the message open,
// and 2 asks this controller to perform the action.
bool isFinal(int32 answer) {
    return answer == 1 || answer == -1;
}
} // namespace

GEditController::GEditController() : selectedTool(new UIntValue(0, 0)) {
    // The list releases what it drops, so adding a unit hands one reference over to it.
    units.setOwnership(CmContainer::kOwning);
    // Changes of the value now arrive in update, which is where the tool is really switched.
    selectedTool->setController(this, kToolValueTag, false);
    windowController.setOwnerController(this);
}

// The copy shares the processor, the tool value and the units by taking a reference to each. The
// value's controller and the units' edit controller are not redirected, so they still name
// whichever controller they named before.
GEditController::GEditController(const GEditController& other)
    : FController(other), IViewStorage(), editFlags(other.editFlags), actionProcessor(other.actionProcessor),
      selectedTool(other.selectedTool), windowController(other.windowController), activeUnit(other.activeUnit) {
    units.setOwnership(CmContainer::kOwning);
    if (actionProcessor) actionProcessor->addRef();
    selectedTool->addRef();
    windowController.setOwnerController(this);
    for (CmLinkedListNode* node = other.units.getHead(); node; node = node->next) {
        // The owning list takes over a reference without adding one, so it is taken here first.
        node->element->addRef();
        units.add(node->element);
    }
}

GEditController::~GEditController() {
    // A "Select Tool" posted by a tool pop-up must not reach a controller that is gone.
    if (FMessenger::instance) FMessenger::instance->cancelMessages(static_cast<CmObject*>(this), nullptr);
    releaseObject(actionProcessor);
    // The value may be shared with a copy, so the link is cut only if it leads here. The units
    // below get the same test.
    if (selectedTool->getController() == this) selectedTool->setController(nullptr, kToolValueTag, false);
    releaseObject(selectedTool);
    for (CmLinkedListNode* node = units.getHead(); node; node = node->next)
        if (unitOf(node)->getEditController() == this) unitOf(node)->setEditController(nullptr);
    // This pointer holds no reference of its own, so it is cleared before the list lets the units
    // go.
    activeUnit = nullptr;
    units.removeAll();
}

// --- units ---

GEditUnitController* GEditController::getUnit(int32 index) const {
    // Any index outside the list gives null, which lets removeUnit ask for unit 0 of an empty
    // list.
    return index >= 0 && index < units.getCount() ? static_cast<GEditUnitController*>(units.at(index)) : nullptr;
}

// Takes over the caller's reference when it answers true; for a null or already listed unit it
// answers false and the caller keeps it.
bool GEditController::addUnit(GEditUnitController* unit) {
    if (!unit || units.containsPointer(unit)) return false;
    units.add(unit);
    // Done before activation, so the unit already knows its controller when it is told that it is
    // active.
    unit->setEditController(this);
    if (units.getCount() == 1) setActiveUnit(unit);
    // The unit may bring new tools. As a side effect the selection goes back to the first tool.
    updateToolRange();
    return true;
}

bool GEditController::removeUnit(GEditUnitController* unit) {
    if (!unit) return false;
    if (unit->getEditController() == this) unit->setEditController(nullptr);
    // Removal from the owning list releases the unit; this reference keeps it alive until the
    // active unit has been settled.
    unit->addRef();
    const bool listed = units.remove(unit);
    if (listed && unit == activeUnit) {
        // Cleared first so that setActiveUnit does not notify the unit just removed. The first
        // remaining unit takes over: with A and B listed and A active, removing A activates B.
        activeUnit = nullptr;
        setActiveUnit(getUnit(0));
    }
    unit->release();
    return listed;
}

bool GEditController::setActiveUnit(GEditUnitController* unit) {
    // Setting the same unit again sends no state change and answers false.
    if (unit == activeUnit) return false;
    if (activeUnit) activeUnit->activeStateChanged(false);
    if (unit) {
        activeUnit = unit;
        unit->activeStateChanged(true);
    }
    return true;
}

// --- window ---

bool GEditController::getWindowTitle(FString& out) {
    // Title, defaults key and help topic come from the active unit alone; without one the answer
    // is false and the output is left as it was.
    return activeUnit && activeUnit->getWindowTitle(out);
}

bool GEditController::getDefaultsKey(FString& name, int32& version) {
    return activeUnit && activeUnit->getDefaultsKey(name, version);
}

bool GEditController::getHelpTopic(FString& out) {
    return activeUnit && activeUnit->getHelpTopic(out);
}

void GEditController::updateWindowTitle() {
    FString title;
    if (!getWindowTitle(title)) return;
    UWindow* window = findWindow();
    if (window && window->getName().compare(title.str(), 0) != 0) window->setName(title.str());
}

UView* GEditController::getToolbarView() {
    // With two or more units the answer is null, and createContentView does likewise, so
    // createFrame then yields a frame without toolbar or content.
    return units.getCount() == 1 && activeUnit ? activeUnit->getToolbarView() : nullptr;
}

UView* GEditController::createContentView(const URect& rect) {
    if (units.getCount() != 1 || !activeUnit) return nullptr;
    UView* view = activeUnit->createUnitView(rect);
    if (view) {
        view->setAttachment(0xF00);
        activeUnit->setMainView(view);
    }
    return view;
}

// The rectangle works both ways. On entry it is the window's rectangle, of which the height is
// read; on return it packs minimum width, minimum height, maximum width and maximum height into
// left, top, right and bottom.
bool GEditController::getSizeLimits(URect& limits) {
    int32 minHeight = 0, minWidth = 0;
    const URect& desktop = UDesktop::getBounds();
    // One and a half times the desktop: 1920 by 1080 allows 2880 by 1620.
    const int32 maxWidth = int32(desktop.getWidth() * 1.5);
    const int32 maxHeight = int32(desktop.getHeight() * 1.5);
    if (!activeUnit || !activeUnit->getMinimumSize(minHeight, minWidth)) {
        minWidth = 300;
        // From the window's height, not where it sits on the screen.
        minHeight = std::max(0, std::min(limits.getHeight() - 150, maxHeight));
    }
    limits = URect(minWidth, minHeight, maxWidth, maxHeight);
    return true;
}

UBaseView* GEditController::createFrame(const URect& rect) {
    FString title;
    const bool titled = getWindowTitle(title);
    // An untitled frame gets an empty name, which createWindow then uses as the window's name.
    auto* frame = new UBaseView(rect, 0x31FF, titled && title.str() ? title.str() : "");
    frame->setController(this);
    URect local(0, 0, rect.getWidth(), rect.getHeight());
    if (UView* toolbar = getToolbarView()) {
        installToolbar(toolbar, frame);
        // Read after installToolbar, which gives the toolbar its final frame; the content starts
        // where that ends.
        local.top = toolbar->getFrame().bottom;
    }
    if (UView* content = createContentView(local)) {
        content->setAttachment(0xF00);
        frame->addView(content);
    }
    return frame;
}

// Builds the frame first, then a window around it with this object as the controller of both, and
// last hands over the name, help topic, size limits and the key for stored state.
UDocWindow* GEditController::createWindow(const URect& outer, int32 style) {
    // Set before any view is made, so that frame and window are built under the application's
    // scheme and not whichever was current.
    if (UScheme* main = UScheme::getApplicationScheme()) UScheme::setCurrentScheme(main);
    // An outer rectangle of 100, 100, 500, 400 leaves a content of 102, 125, 496, 396, so the
    // frame is asked for 394 by 271.
    URect content(outer.left + 2, outer.top + 25, outer.right - 4, outer.bottom - 4);
    UBaseView* frame = createFrame(URect(0, 0, content.getWidth(), content.getHeight()));
    // The size is taken from the finished frame and only the position from the content rectangle.
    URect windowRect(frame->getFrame());
    windowRect.offsetBy(content.left - windowRect.left, content.top - windowRect.top);
    auto* window = new UDocWindow(windowRect, style | frame->getWindowStyle(), nullptr);
    window->setController(this);
    FString text;
    if (getWindowTitle(text))
        window->setName(text.str());
    else
        window->setName(frame->getName().str());
    FString topic;
    if (getHelpTopic(topic)) window->setHelpTopic(topic.str());
    frame->setAttachment(0xF00);
    window->addView(frame);
    // Must hold the window's rectangle beforehand, because getSizeLimits derives the default
    // minimum height from it.
    URect limits(windowRect);
    getSizeLimits(limits);
    window->setSizeLimits(limits);
    FString key;
    int32 version = 0;
    if (getDefaultsKey(key, version)) {
        window->setStorageName(key.str());
        window->setStateVersion(version);
    }
    return window;
}

UWindow* GEditController::findWindow() {
    for (CmLinkedListNode* node = units.getHead(); node; node = node->next)
        if (UWindow* window = unitOf(node)->getWindow()) return window;
    // Reached when no unit reports a window. It matches the controller that createWindow sets on
    // the window.
    UDesktop* desktop = UDesktop::getDesktop();
    return desktop ? desktop->findWindowByController(this) : nullptr;
}

bool GEditController::activate(bool active) {
    // Activation makes this controller's processor the application's current one and deactivation
    // passes null. A controller flagged to have no processor leaves the application's choice
    // alone. The units are told in either case.
    UApplication* application = UApplication::getApplication();
    if (application && application->isKindOf("GApplication"))
        if (GActionProcessorBase* processor = getActionProcessor())
            static_cast<GApplication*>(application)->activateActionProcessor(active ? processor : nullptr);
    for (CmLinkedListNode* node = units.getHead(); node; node = node->next)
        unitOf(node)->windowActivated(active);
    return true;
}

// The flag wins over everything and gives null; otherwise the controller's own processor is used,
// and the shared default when it has none. Callers have to be ready for null.
GActionProcessorBase* GEditController::getActionProcessor() {
    if (editFlags & kEditNoActionProcessor) return nullptr;
    return actionProcessor ? actionProcessor : GActionProcessor::defaultProcessor;
}

// Takes over the caller's reference. Setting the same pointer again releases nothing, and null
// brings back the shared default.
GActionProcessorBase* GEditController::setActionProcessor(GActionProcessorBase* processor) {
    if (processor != actionProcessor) releaseObject(actionProcessor);
    actionProcessor = processor;
    return processor;
}

FDefaults* GEditController::getDefaults() {
    FString name;
    int32 version = 0;
    // A defaults key decides the matter: without a global pool the answer is then null, and the
    // unit's own defaults are not tried.
    if (getDefaultsKey(name, version)) {
        FDefaultPool* pool = FDefaultPool::getGlobal();
        return pool ? pool->getDefaults(name.str() ? name.str() : "", version, true) : nullptr;
    }
    return activeUnit ? activeUnit->getDefaults() : nullptr;
}

// --- tools ---

bool GEditController::collectTools(CmContainer& out, bool includeHidden) {
    // One tool is kept per class, the first found, so units with tools A, B and B, C give A, B, C
    // with indexes 0, 1, 2. This order is what selectedTool and the stored index refer to. The
    // tools are added without a reference and stay the units' property.
    for (CmLinkedListNode* node = units.getHead(); node; node = node->next)
        for (CmLinkedListNode* each = unitOf(node)->getTools().getHead(); each; each = each->next) {
            auto* tool = static_cast<GTool*>(each->element);
            // Callers that need indexes pass true; leaving hidden tools out would shift the index
            // of those behind them.
            if (tool->isHidden() && !includeHidden) continue;
            bool known = false;
            CmIterator* it = out.newIterator();
            while (CmObject* held = it->next())
                if (held->isTypeOf(tool->getClassName())) known = true;
            delete it;
            if (!known) out.add(tool);
        }
    return out.getCount() > 0;
}

// Counts within one unit, hidden tools included: two units with a single tool each give no choice.
bool GEditController::hasToolChoice() {
    for (CmLinkedListNode* node = units.getHead(); node; node = node->next)
        if (unitOf(node)->getTools().getCount() >= 2) return true;
    return false;
}

void GEditController::selectToolIndex(int32 index) {
    // Choosing the current index again sends no notification, so the units' tools are not set a
    // second time.
    if (selectedTool->getValue() != index) selectedTool->setAndNotify(index);
}

void GEditController::updateToolRange() {
    CmArray tools(0, 10);
    // Without tools the old range and value stay.
    if (!collectTools(tools, true)) return;
    // The value is an index, so four tools allow 0 to 3.
    selectedTool->setMax(tools.getCount() - 1);
    // Goes past selectToolIndex on purpose of the notification: that method would skip a value
    // already at 0, and the units would not be handed the first tool.
    selectedTool->setAndNotify(0);
}

void GEditController::setCurrentTool(GTool* tool) {
    for (CmLinkedListNode* node = units.getHead(); node; node = node->next)
        unitOf(node)->setTool(tool);
    // The pointer may be resting over a viewer whose tool has just changed.
    updateCursor();
}

// Looks for the first viewer under the pointer, gives it its tool's cursor and stops there.
// Without such a viewer nothing changes.
void GEditController::updateCursor() {
    for (CmLinkedListNode* node = units.getHead(); node; node = node->next) {
        GEditUnitController* unit = unitOf(node);
        auto* frame = dynamic_cast<GEditFrame*>(unit->getMainView());
        // Units whose main view is not an edit frame, or is not yet in a window, are passed over
        // before their viewers are asked for the mouse.
        if (!frame || !frame->getUnitController() || !frame->getUnitController()->getWindow()) continue;
        for (int32 i = 0; GViewer* viewer = unit->getViewer(i); ++i) {
            UPoint mouse;
            viewer->getMousePosition(mouse);
            URect visible;
            if (!viewer->getVisibleRect(visible) || !visible.pointInside(mouse)) continue;
            if (GTool* tool = viewer->getTool()) {
                if (UController* app = UController::getController()) app->setCursor(tool->getCursor(mouse), viewer);
                if (tool->isKindOf(GSelectTool::kClassName)) tool->setCursorMode(0);
            }
            // The mouse itself has not moved, so the viewer is told of a move to the same point
            // and can respond to the new tool.
            viewer->mouseMoved(mouse);
            return;
        }
    }
}

// Hears from two kinds of sender: the tool value, whose new index becomes the units' tool, and a
// tool whose option changed. Methods here that change an option call it directly with the tool.
void GEditController::update(CmObject* sender, int32 message) {
    if (sender == selectedTool) {
        if (message != 1) return;
        CmArray tools(0, 10);
        collectTools(tools, true);
        const int32 index = selectedTool->getValue();
        // The list is rebuilt from the units on each call, so the value is checked against its
        // present length.
        if (index >= 0 && index < tools.getCount()) setCurrentTool(static_cast<GTool*>(tools.at(index)));
        return;
    }
    if (!sender || !sender->isKindOf(GTool::kClassName)) return;
    // Only one tool per class is in the collected list, so viewers holding another instance of
    // that class are brought to the same option here. Those already in step are left alone.
    auto* source = static_cast<GTool*>(sender);
    for (CmLinkedListNode* node = units.getHead(); node; node = node->next)
        for (int32 i = 0; GViewer* viewer = unitOf(node)->getViewer(i); ++i) {
            GTool* tool = viewer->getTool();
            if (tool && tool != source && tool->isTypeOf(source->getClassName()) &&
                tool->getOptionTag() != source->getOptionTag())
                tool->setOptionTag(source->getOptionTag());
        }
    updateCursor();
}

// Resolves the action's name to a tool index, then switches tools or, if that tool is already
// current, moves on to its next option. False means the name is not a tool's and the caller may
// forward it.
bool GEditController::handleToolAction(GAction* action, bool checkOnly) {
    CmArray tools(0, 10);
    if (!action || !collectTools(tools, true)) return false;
    GTool* reference = nullptr;
    // The first unit that has a current tool decides where stepping starts.
    for (CmLinkedListNode* node = units.getHead(); node && !reference; node = node->next)
        reference = unitOf(node)->getCurrentTool();
    if (!reference) return false;
    int32 current = -1;
    // Compared by class, since the unit may hold another instance than the one collected.
    for (int32 i = 0; i < tools.getCount() && current < 0; ++i)
        if (tools.at(i)->isTypeOf(reference->getClassName())) current = i;
    if (current < 0) return false;
    const int32 count = tools.getCount();
    const char* name = action->getName().str() ? action->getName().str() : "";
    int32 target = -1;
    int32 number = 0;
    char tail = 0;
    if (std::strcmp(name, "Next Tool") == 0) {
        // Both directions wrap: with three tools, next from index 2 is 0 and previous from 0 is 2.
        target = current + 1 < count ? current + 1 : 0;
    } else if (std::strcmp(name, "Previous Tool") == 0) {
        target = current > 0 ? current - 1 : count - 1;
    } else if (std::sscanf(name, "Tool %d%c", &number, &tail) == 1 && number >= 1 && number <= 10) {
        target = number - 1;
    } else {
        for (int32 i = 0; i < count && target < 0; ++i) {
            const char* toolName = static_cast<GTool*>(tools.at(i))->getName();
            if (toolName && std::strcmp(toolName, name) == 0) target = i;
        }
        if (target < 0) return false;
    }
    // Up to here nothing was changed, so a mere question can be answered.
    if (checkOnly) return true;
    if (target == current) {
        auto* tool = static_cast<GTool*>(tools.at(current));
        const int32 options = tool->countOptions();
        if (options > 0) {
            // With three options, option 2 is followed by 0. A tool without options stays as it is
            // and the action still counts as done.
            const int32 next = tool->getOptionIndex() + 1;
            tool->selectOption(next < options ? next : 0);
            update(tool, 1);
        }
    } else {
        // The value's maximum bounds a target beyond the last tool.
        selectToolIndex(std::min(target, count - 1));
    }
    return true;
}

UView* GEditController::findToolbar(UView* frame) {
    if (!frame) return nullptr;
    // Found by the name installToolbar gives, so a toolbar put in by other means needs the same
    // name to be replaced.
    for (int32 i = 0; i < frame->countChildren(); ++i)
        if (frame->getChild(i)->getName().compare("__Toolbar__", 0) == 0) return frame->getChild(i);
    return nullptr;
}

bool GEditController::installToolbar(UView* toolbar, UView* frame) {
    if (!frame) return true;
    // Taken out, the frame's reference comes back to be released.
    if (UView* old = findToolbar(frame))
        if (frame->removeViewAndShift(old, 0, UView::kVertical | UView::kForward)) old->release();
    // A null toolbar is a request to remove the old one, which is done by now.
    if (!toolbar) return true;
    // A toolbar that has no height yet gets 30.
    const int32 height = toolbar->getFrame().getHeight() > 0 ? toolbar->getFrame().getHeight() : 30;
    toolbar->setFrame(URect(0, 0, frame->getFrame().getWidth() - 1, height), false);
    toolbar->setAttachment(0x500);
    toolbar->setName("__Toolbar__");
    frame->insertViewAndShift(toolbar, 0, UView::kVertical | UView::kForward);
    return true;
}

// Builds a radio group on the shared value selectedTool, so a button press and a tool command take
// the same way through update. Null means there are no tools.
UView* GEditController::createToolbar(const URect& rect) {
    CmArray tools(0, 10);
    if (!collectTools(tools, true)) return nullptr;
    auto* group = new URadioGroup(rect, nullptr, selectedTool, 0);
    UBitmap* plain = GTool::getSkinBitmap("bmToolButton");
    UBitmap* withOptions = GTool::getSkinBitmap("bmOptionToolButton");
    // Each visible button starts where the one before ends, also when the strips differ in width.
    int32 nextLeft = 0;
    for (int32 i = 0; i < tools.getCount(); ++i) {
        auto* tool = static_cast<GTool*>(tools.at(i));
        UBitmap* bitmap = tool->countOptions() > 0 ? withOptions : plain;
        URect frame = toolButtonRect(bitmap);
        frame.offsetBy(nextLeft, 0);
        // The button is given a reference of its own, as the collected list holds none.
        tool->addRef();
        auto* button = new GToolButton(frame, bitmap, tool, 0, nullptr);
        button->setFrame(frame, false);
        // A hidden tool still gets a button, only of no size, so button positions stay equal to
        // tool indexes. With a hidden tool between two of width 20, the frames start at 0, 20 and
        // 20.
        if (tool->isHidden())
            button->setFrame(URect(frame.left, frame.top, frame.left, frame.top), false);
        else
            nextLeft = frame.right;
        group->addView(button);
    }
    group->sizeToFit(0, 0);
    return group;
}

// --- tool state ---

bool GEditController::storeToolState(FAttributes& attributes) {
    CmArray tools(0, 10);
    if (!collectTools(tools, true)) return false;
    for (int32 i = 0; i < tools.getCount(); ++i) {
        auto* tool = static_cast<GTool*>(tools.at(i));
        // Options are filed under the tool's name and so do not depend on the order of tools,
        // unlike the selected index stored below.
        if (const char* name = tool->getName()) attributes.setInt(name, tool->getOptionIndex());
    }
    attributes.setInt("SelectedToolIndex", selectedTool->getValue());
    return true;
}

bool GEditController::restoreToolState(FAttributes& attributes) {
    CmArray tools(0, 10);
    if (!collectTools(tools, true)) return false;
    int64 index = 0;
    // Without a stored index nothing is restored, the options included.
    if (!attributes.getInt("SelectedToolIndex", index)) return false;
    // The stored state may come from a longer tool list: with a maximum of 3, a stored 7 selects
    // the first tool.
    if (index > selectedTool->getMax() || index < 0) index = 0;
    selectToolIndex(int32(index));
    for (int32 i = 0; i < tools.getCount(); ++i) {
        auto* tool = static_cast<GTool*>(tools.at(i));
        int64 option = 0;
        const char* name = tool->getName();
        // A tool with no stored option, or one already at it, is skipped and causes no update.
        if (!name || !attributes.getInt(name, option) || option == tool->getOptionIndex()) continue;
        tool->selectOption(int32(option));
        // Carries the option to tools of the same class in other viewers.
        update(tool, 1);
    }
    return true;
}

void GEditController::selectToolByClass(const char* className) {
    CmArray tools(0, 10);
    collectTools(tools, true);
    for (int32 i = 0; i < tools.getCount(); ++i)
        if (tools.at(i)->isTypeOf(className)) {
            // Notifies even if this tool is already selected, unlike selectToolIndex. A class that
            // no unit offers changes nothing.
            selectedTool->setAndNotify(i);
            return;
        }
}

void GEditController::setCurrentToolOption(int32 index) {
    CmArray tools(0, 10);
    collectTools(tools, true);
    const int32 at = selectedTool->getValue();
    // The value keeps its old number when there are no tools, so it has to be checked before use.
    if (at < 0 || at >= tools.getCount()) return;
    auto* tool = static_cast<GTool*>(tools.at(at));
    if (tool->getOptionIndex() == index) return;
    tool->selectOption(index);
    // Selecting the option affects this one instance; update brings the other viewers' tools of
    // its class into line.
    update(tool, 1);
}

int32 GEditController::getCurrentToolOption() {
    CmArray tools(0, 10);
    collectTools(tools, true);
    const int32 at = selectedTool->getValue();
    // 0 also stands for no tool at that index, so callers cannot tell it from the first option.
    return at >= 0 && at < tools.getCount() ? static_cast<GTool*>(tools.at(at))->getOptionIndex() : 0;
}

void GEditController::addToolCommands(UContextMenu* context) {
    CmArray tools(0, 10);
    collectTools(tools, true);
    // Hidden tools count towards the two needed here, though they are left out of the menu below.
    if (!context || tools.getCount() < 2) return;
    for (int32 i = 0; i < tools.getCount(); ++i) {
        auto* tool = static_cast<GTool*>(tools.at(i));
        if (tool->isHidden() || !tool->getName()) continue;
        // The command carries the tool's name, which handleToolAction later compares with the
        // collected tools. The translated title serves for display only.
        GCommand* command = GCommandManager::global().findOrCreateCommand("Tool", tool->getName(), tool->getTitle());
        // The item's bitmap data is its icon.
        UMenu* menu = context->getMenu();
        if (!menu) return;
        const char* title = tool->getTitle() ? tool->getTitle() : tool->getName();
        if (UCommandMenuItem* item = menu->addCommand(title, 0, command, tool->getIcon()))
            item->setName(tool->getName());
    }
}

bool GEditController::storeAttributes(FAttributes& attributes) {
    // All units are queued under one key, so their order is the only thing that tells them apart.
    // Loading goes through them in the same order, and a changed order would hand a unit another's
    // state.
    for (CmLinkedListNode* node = units.getHead(); node; node = node->next)
        attributes.queueStoredObject("Controller", node->element, false);
    return true;
}

bool GEditController::loadAttributes(FAttributes& attributes) {
    // Stops at the first unit without stored data, as entries are matched by position.
    for (CmLinkedListNode* node = units.getHead(); node; node = node->next)
        if (!attributes.unqueueStoredObject("Controller", node->element)) break;
    // Puts the list back to its start, so that it can be read again.
    attributes.rewindList("Controller");
    return true;
}

// --- preferences and navigation ---

void GEditController::registerPreferences() {
    // Without a preference manager the setting keeps its built-in value.
    if (!gPreferenceManager) return;
    auto* item = new GPrefBoolValue(UTranslator::translate("Popup Toolbox on right Click"), &popupToolboxOnRightClick);
    item->setDefaultsKey("GEditor", "Popup Toolbox");
    // The path of headings ends with a null entry.
    const char* path[] = {UTranslator::translate("Editing"), UTranslator::translate("Tools"), nullptr};
    gPreferenceManager->addPreference(path, item);
}

// Translates a command name to a key and whether the selection is extended: "Add Left" gives key
// 11 with extend set, "Left" the same key without. An unknown or null name answers false and
// leaves both outputs untouched.
bool GEditController::navigationKeyOf(const char* name, int32& virtualKey, bool& extend) {
    struct Row {
        const char* name;
        int32 key;
        bool extend;
    };
    static constexpr Row kRows[] = {{"Left", 11, false},     {"Add Left", 11, true}, {"Right", 13, false},
                                    {"Add Right", 13, true}, {"Up", 12, false},      {"Add Up", 12, true},
                                    {"Down", 14, false},     {"Add Down", 14, true}, {"Top", 10, false},
                                    {"Bottom", 9, false}};
    if (!name) return false;
    for (const Row& row : kRows)
        if (std::strcmp(row.name, name) == 0) {
            virtualKey = row.key;
            extend = row.extend;
            return true;
        }
    return false;
}

// --- messages ---

int32 GEditController::forward(FMessage* message) {
    // The active unit is asked first and a final answer from it ends the matter. The others follow
    // in list order until one gives a final answer; failing that, the last answer stands.
    int32 answer = 0;
    if (activeUnit) {
        answer = activeUnit->notify(message);
        if (isFinal(answer)) return answer;
    }
    for (CmLinkedListNode* node = units.getHead(); node; node = node->next) {
        if (node->element == activeUnit) continue;
        const int32 each = unitOf(node)->notify(message);
        // An answer of 2 sticks: the remaining units still receive the message, but their answers
        // are dropped.
        if (answer == 2) continue;
        answer = each;
        if (isFinal(answer)) return answer;
    }
    if (answer == 2) {
        // The action is performed once for all units, however many asked for it, and counts as
        // taken even without a processor.
        if (auto* action = dynamic_cast<GAction*>(message->getObject(GAction::kActionArgument)))
            if (GActionProcessorBase* processor = getActionProcessor()) processor->perform(action);
        answer = 1;
    }
    return answer;
}

// Undo, Redo and History are settled with this controller's processor and do not reach the units;
// other edit actions are forwarded.
int32 GEditController::handleEdit(GAction* action, bool checkOnly, FMessage* message) {
    const FString& name = action->getName();
    const bool undo = name.compare("Undo", 0) == 0;
    if (undo || name.compare("Redo", 0) == 0) {
        GActionProcessorBase* processor = getActionProcessor();
        // The processor is left alone while it is locked.
        if (!processor || processor->isLocked() || checkOnly) return -1;
        if (undo)
            processor->undo();
        else
            processor->redo();
        return 1;
    }
    if (name.compare("History", 0) == 0) {
        GActionProcessorBase* processor = getActionProcessor();
        // A processor of another kind gives 0, so the command is not claimed here.
        if (!processor || !processor->isKindOf("GActionProcessor")) return 0;
        if (processor->isLocked()) return -1;
        // There is a history to show if at least one action can be undone or redone.
        if (checkOnly) return processor->getUndoAction() || processor->getRedoAction() ? 1 : 0;
        if (historyRunner) historyRunner(processor);
        return 1;
    }
    return forward(message);
}

// Copies into the context menu those commands of a menu that would be taken now, then does the
// same for its submenus. A null parent puts them at the top level. A single taken "Align" in
// "Arrange" becomes "Arrange - Align"; two or more become a submenu "Arrange".
void GEditController::addMenuCommands(UContextMenu* context, UMenu* source, bool& needSeparator, UMenu* parent) {
    if (!context || !source) return;
    auto* probe = new GAction;
    FMessage asking("CanInterpret");
    // The message refers to the one probe action, so giving that a new category and name is enough
    // to ask about the next command.
    asking.setObject(GAction::kActionArgument, probe, 0);
    std::vector<UMenuItem*> taken;
    std::vector<UMenu*> later;
    UWindow* window = findWindow();
    const CmArray& items = source->getItems();
    for (int32 i = 0; i < items.getCount(); ++i) {
        auto* item = static_cast<UMenuItem*>(items.at(i));
        if (UMenu* sub = item->getSubMenu()) {
            // Submenus wait until this menu's own commands have been placed, so those come first.
            later.push_back(sub);
            continue;
        }
        auto* command = dynamic_cast<GCommand*>(item->getTarget());
        // Items without a command of this kind, hidden ones and the File category are not offered.
        if (!command || item->isHidden() || command->getCategory().compare("File", 0) == 0) continue;
        probe->setCategory(command->getCategory().str());
        probe->setName(command->getName().str());
        // A command of the window's own, or one a plug-in's editor takes.
        if (notify(&asking) > 0 || (window && GCommandManager::global().interpretForEditor(&asking)))
            taken.push_back(item);
    }
    probe->release();
    // The separator is added just before the first real entry, so none is left dangling if nothing
    // is taken. The flag is shared through the recursion and by the caller's loop, which limits it
    // to one.
    if (!taken.empty() && needSeparator) {
        context->addCommand(UMenuItem::kSeparatorTitle, 0, nullptr);
        needSeparator = false;
    }
    // Keeps the tag, the target and the check mark of the original item.
    auto copyItem = [](UMenu* into, UMenuItem* item, const char* title) {
        UCommandMenuItem* made = into->addCommand(title, item->getTag(), item->getTarget());
        if (made && item->isChecked()) made->setChecked(true);
    };
    const char* sourceTitle = source->getTitle() ? source->getTitle() : "";
    if (taken.size() == 1) {
        const std::string title = std::string(sourceTitle) + " - " + (taken[0]->getTitle() ? taken[0]->getTitle() : "");
        copyItem(parent ? parent : context->getMenu(), taken[0], title.c_str());
    } else if (taken.size() > 1) {
        auto* sub = new UMenu(sourceTitle, 0x400);
        for (UMenuItem* item : taken)
            copyItem(sub, item, item->getTitle());
        if (parent)
            parent->addItem(sub);
        else
            context->addItem(sub);
    }
    for (UMenu* sub : later) {
        int32 nested = 0;
        for (int32 i = 0; i < sub->getItems().getCount(); ++i)
            if (static_cast<UMenuItem*>(sub->getItems().at(i))->getSubMenu()) ++nested;
        // A submenu with at most one submenu of its own is flattened into the present level. With
        // two or more it gets a group that collects its parts.
        if (nested < 2) {
            addMenuCommands(context, sub, needSeparator, parent);
            continue;
        }
        auto* group = new UMenu(sub->getTitle(), 0x400);
        addMenuCommands(context, sub, needSeparator, group);
        // The recursion may find nothing to take; an empty group is released and not shown.
        if (group->getItems().getCount() == 0)
            group->release();
        else if (parent)
            parent->addItem(group);
        else
            context->addItem(group);
    }
}

// Fills the context menu from the menu bar, or from the registered commands when there is none,
// and then lets the active unit add to it or refuse it with -1.
int32 GEditController::handleContextMenu(FMessage* message) {
    if (rightClickToolPopupActive) return -1;
    auto* context = dynamic_cast<UContextMenu*>(message->getObject("ContextMenu"));
    if (!(editFlags & kEditNoMenuCommands) && context) {
        // A separator is needed only if the menu already holds items.
        bool needSeparator = context->getItemCount() > 0;
        UController* app = UController::getController();
        UMenuBar* bar = nullptr;
        // In mode 1 the menu bar belongs to the window named in the message, in other modes to the
        // application.
        if (app && app->getMode() == 1) {
            if (auto* window = dynamic_cast<UWindow*>(message->getObject("Window"))) bar = window->getMenuBar();
        } else if (app) {
            bar = app->getMenuBar();
        }
        if (bar) {
            for (int32 i = 0; i < bar->countMenus(); ++i)
                addMenuCommands(context, bar->getMenu(i), needSeparator, nullptr);
        } else {
            // Without a menu bar the command categories take the place of menus, with the same
            // rule: one taken command is shown as "Category - Title", several go into a submenu.
            GCommandManager& manager = GCommandManager::global();
            auto* probe = new GAction;
            FMessage asking("CanInterpret");
            asking.setObject(GAction::kActionArgument, probe, 0);
            for (int32 c = 0; c < manager.countCategories(); ++c) {
                GCommandCategory* category = manager.getCategory(c);
                if (!category || category->getName().compare("File", 0) == 0) continue;
                std::vector<GCommand*> found;
                for (int32 k = 0; k < category->countCommands(); ++k) {
                    GCommand* command = category->getCommand(k);
                    probe->setCategory(category->getName().str());
                    probe->setName(command->getName().str());
                    // Asks this controller itself, so the menu offers just what a later command
                    // would find a taker for.
                    if (notify(&asking) > 0) found.push_back(command);
                }
                if (found.empty()) continue;
                if (needSeparator) {
                    context->addCommand(UMenuItem::kSeparatorTitle, 0, nullptr);
                    needSeparator = false;
                }
                if (found.size() == 1) {
                    const std::string title = std::string(category->getName().str()) + " - " +
                                              (found[0]->getTitle().str() ? found[0]->getTitle().str() : "");
                    context->addCommandItem(category->getName().str(), found[0]->getName().str(), title.c_str(), 0,
                                            found[0]);
                } else {
                    auto* sub = new UMenu(UTranslator::translate(category->getName().str()), 0x400);
                    UApplication* application = UApplication::getApplication();
                    auto* generic = application && application->isKindOf("GApplication")
                                        ? static_cast<GApplication*>(application)
                                        : nullptr;
                    for (GCommand* command : found) {
                        // The application builds the item when it is of the right class; otherwise
                        // a plain one is made and named here.
                        if (generic) {
                            generic->insertCommandItem(sub, category->getName().str(), command->getName().str(),
                                                       nullptr, -1, nullptr, nullptr);
                            continue;
                        }
                        UCommandMenuItem* item = sub->addCommand(command->getTitle().str(), 0, command);
                        if (item) item->setName(command->getName().str());
                    }
                    context->addItem(sub);
                }
            }
            probe->release();
        }
    }
    if (!activeUnit) return 1;
    // Answers other than a refusal count as consent to show the menu.
    return activeUnit->notify(message) == -1 ? -1 : 1;
}

int32 GEditController::handleRightClick(FMessage* message) {
    UController* app = UController::getController();
    const bool plain = !app || app->getModifiers() == 0;
    // With the preference on, a click without modifiers opens the tools; with it off, a click with
    // modifiers does. Other clicks, and editors without a choice of tools, go to the units.
    if (!hasToolChoice() || popupToolboxOnRightClick != plain) return forward(message);
    rightClickToolPopupActive = true;
    auto* window = dynamic_cast<UWindow*>(message->getObject("Window"));
    auto* view = dynamic_cast<UView*>(message->getObject("MouseView"));
    auto* context = new UContextMenu("Popup Menu", window);
    // The context menu goes first, while the flag makes handleContextMenu refuse. The tool pop-up
    // follows only if no menu was shown.
    const bool shown = view && context->popup(view, true);
    context->release();
    if (!shown) new GToolPopup(this, true);
    rightClickToolPopupActive = false;
    return 1;
}

// Sorts messages by name. Window and manipulation messages are answered here, actions are tried
// here before they are forwarded, and unknown names go straight to the units.
int32 GEditController::notify(FMessage* message) {
    if (!message) return 0;
    if (message->hasName("MsgWindowSized")) {
        auto* window = dynamic_cast<UWindow*>(message->getObject("Window"));
        CmObject* oldSize = message->getObject("OldSize");
        // Needs both the window and its former size; the window controller is told in any case.
        if (window && oldSize) windowResized(oldSize, URect(0, 0, window->getWidth(), window->getHeight()));
        windowController.notify(message);
        return 1;
    }
    if (message->hasName("MsgWindowMaximized") || message->hasName("MsgWindowTitle")) {
        windowController.notify(message);
        return 1;
    }
    if (message->hasName("MsgWindowSizeStart") || message->hasName("MsgWindowSizeEnd")) return 1;
    if (message->hasName("ContextMenu")) return handleContextMenu(message);
    const bool checkOnly = message->hasName("CanInterpret");
    if (checkOnly || message->hasName("Interpret")) {
        auto* action = dynamic_cast<GAction*>(message->getObject(GAction::kActionArgument));
        // A message without an action cannot be sorted by category, so the units decide.
        if (!action) return forward(message);
        if (action->getCategory().compare("Edit", 0) == 0) return handleEdit(action, checkOnly, message);
        if (action->getCategory().compare("Tool", 0) == 0) {
            if (action->getName().compare("Popup Tools", 0) == 0) {
                // The pop-up is made only for a real command; a check just learns that it is
                // known.
                if (!checkOnly) new GToolPopup(this, false);
                return 1;
            }
            // A tool name not recognised falls through to the units.
            if (handleToolAction(action, checkOnly)) return 1;
        }
        return forward(message);
    }
    if (message->hasName("Select Tool")) {
        selectToolIndex(int32(message->getInt("Index")));
        return 1;
    }
    const bool begin = message->hasName("Begin Manipulation");
    if (begin || message->hasName("End Manipulation")) {
        // Tracking is set before the units hear of it. All of them are told and their answers
        // ignored, unlike in forward.
        setTracking(begin);
        for (CmLinkedListNode* node = units.getHead(); node; node = node->next)
            unitOf(node)->notify(message);
        return 1;
    }
    if (message->hasName("RightMouseClick")) return handleRightClick(message);
    if (message->hasName("MsgWindowOnActivate")) {
        activate(message->getInt("State") != 0);
        return 1;
    }
    if (message->hasName("MsgCloseRequest")) {
        for (CmLinkedListNode* node = units.getHead(); node; node = node->next)
            if (!unitOf(node)->canClose()) return -1;
        return 1;
    }
    if (message->hasName("Before Open")) {
        for (CmLinkedListNode* node = units.getHead(); node; node = node->next)
            unitOf(node)->notify(message);
        return 1;
    }
    return forward(message);
}

// --- the controller interface ---

CmObject* GEditController::getValue(const char* name) {
    // The window's own values take precedence over a unit's of the same name; among units the
    // first in the list wins.
    if (CmObject* value = windowController.getValue(name)) return value;
    for (CmLinkedListNode* node = units.getHead(); node; node = node->next)
        if (CmObject* value = unitOf(node)->getValue(name)) return value;
    return nullptr;
}

bool GEditController::checkCondition(const char* name) {
    // True as soon as one unit says so; false may also mean that no unit knows the name.
    for (CmLinkedListNode* node = units.getHead(); node; node = node->next)
        if (unitOf(node)->checkCondition(name)) return true;
    return false;
}

IController* GEditController::getController(const char* name) {
    for (CmLinkedListNode* node = units.getHead(); node; node = node->next)
        if (IController* found = unitOf(node)->getController(name)) return found;
    return nullptr;
}

UView* GEditController::createView(FViewNode* description, UIDescription* skin) {
    // The tool buttons are shared by all units, so this name is served here before the units are
    // asked.
    if (description && description->getName().compare("toolGroup", 0) == 0)
        return createToolbar(description->getRect());
    for (CmLinkedListNode* node = units.getHead(); node; node = node->next)
        if (UView* made = unitOf(node)->createView(description, skin)) return made;
    return nullptr;
}

UView* GEditController::viewCreated(UView* view, FViewNode* description) {
    for (CmLinkedListNode* node = units.getHead(); node; node = node->next) {
        UView* answer = unitOf(node)->viewCreated(view, description);
        // A unit that answers with another view, null included, has the last word, and later units
        // do not see the original.
        if (answer != view) return answer;
    }
    return view;
}

void GEditController::templateCreated(UView* root, FViewNode* description) {
    // There is no answer to wait for, so all units are told.
    for (CmLinkedListNode* node = units.getHead(); node; node = node->next)
        unitOf(node)->templateCreated(root, description);
}
