#include "framework/edit/GWindowsBrowser.h"

#include "framework/edit/GSelection.h"
#include "framework/edit/GTree.h"
#include "framework/edit/GTreeEntry.h"
#include "framework/edit/GTreeView.h"
#include "framework/edit/GTreeViewer.h"
#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FDefaults.h"
#include "framework/foundation/FInitializer.h"
#include "framework/foundation/FMessage.h"
#include "framework/foundation/FMessenger.h"
#include "framework/object/CmArray.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/application/UHelpButton.h"
#include "framework/ui/application/UOnlineHelp.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/menus/UOptionToggle.h"
#include "framework/ui/menus/UTextButton.h"
#include "framework/ui/values/UStringListValue.h"
#include "framework/ui/views/UWindow.h"

#include <algorithm>
#include <cmath>

CM_IMPLEMENT_CLASS(GWindowsInformer, GTreeInformer, 0)
CM_IMPLEMENT_CLASS(GWindowsBrowserView, UView, 0)
CM_IMPLEMENT_CLASS(GWindowsBrowserWindow, UDocWindow, 0)
CM_IMPLEMENT_CLASS(GWindowsBrowserDialog, UModalDialog, 0)

namespace {

FInitializer browserDefaults(GWindowsBrowserWindow::initializeDefaults, "GWindowsBrowser", nullptr);

constexpr int32 kInformerFlags = GTreeInformer::kInformerNoRename | GTreeInformer::kInformerNoMove;
constexpr int32 kTreeOptions = 1082;
constexpr int32 kTreeStyle = 19;
constexpr int32 kScrollBarSize = 16;
// A resizable document window with the usual boxes; it keeps its frame in the defaults itself.
constexpr int32 kWindowStyle =
    UWindow::kResizable | UWindow::kZoomBox | UWindow::kCollapseBox | UWindow::kCloseBox | UWindow::kDialogBackground;

UWindow* asWindow(CmObject* object) {
    return object && object->isKindOf("UWindow") ? static_cast<UWindow*>(object) : nullptr;
}

struct Metrics {
    int32 a, b, c;
};

Metrics metricsOf(const UView& view) {
    UScheme* scheme = view.getScheme();
    if (!scheme) scheme = UScheme::getSystemScheme();
    if (!scheme) return {8, 20, 80};
    return {scheme->getMetric(0), scheme->getMetric(1), scheme->getMetric(2)};
}

// The windows the desktop holds at the top: those attached to it, then those of its planes that
// no window owns.
void topLevelWindows(UDesktop* desktop, std::vector<UWindow*>& out) {
    if (!desktop) return;
    for (CmLinkedListNode* node = desktop->getOwnedWindows()->getHead(); node; node = node->next)
        if (UWindow* window = asWindow(node->element)) out.push_back(window);
    CmArray planes(0, 16);
    desktop->collectWindows("UWindow", &planes);
    for (int32 i = 0; i < planes.getCount(); ++i) {
        auto* window = static_cast<UWindow*>(planes.at(i));
        if (window == desktop || window->getOwnerWindow()) continue;
        if (std::find(out.begin(), out.end(), window) == out.end()) out.push_back(window);
    }
    planes.removeAll();
}

void collectRows(GTreeEntry* entry, CmObject* desktop, std::vector<UWindow*>& out) {
    for (GTreeEntry* sub = entry ? entry->firstSubEntry() : nullptr; sub; sub = sub->nextSibling()) {
        if (UWindow* window = asWindow(sub->dataObject))
            if (sub->dataObject != desktop) {
                window->addRef();
                out.push_back(window);
            }
        collectRows(sub, desktop, out);
    }
}

// Saves a process-wide switch and puts it back when the action ends.
class SwitchHold {
public:
    SwitchHold(bool& target, bool state) : target(target), saved(target) { target = state; }
    ~SwitchHold() { target = saved; }
    SwitchHold(const SwitchHold&) = delete;
    SwitchHold& operator=(const SwitchHold&) = delete;

private:
    bool& target;
    bool saved;
};

void releaseAll(std::vector<UWindow*>& windows) {
    for (UWindow* window : windows)
        window->release();
    windows.clear();
}

} // namespace

// --- GWindowsInformer ---

GWindowsInformer::GWindowsInformer() : GTreeInformer(nullptr, kInformerFlags), desktop(UDesktop::getDesktop()) {
    auto* own = new GTree(nullptr, desktop, 0);
    tree = own;
    own->setInformer(this);
    if (desktop) own->root->flags |= GTreeEntry::kEntryFolder;
    own->expandAll(true);
    if (desktop) desktop->addDependent(this);
}

GWindowsInformer::~GWindowsInformer() {
    if (desktop) desktop->removeDependent(this);
}

void GWindowsInformer::update(CmObject* sender, int32 message) {
    if (!sender || sender != desktop) return;
    const bool gone = message == kDestroyed;
    if (gone) {
        // The desktop is halfway gone: neither it nor the windows it let go are listed again.
        desktop->removeDependent(this);
        desktop = nullptr;
    }
    if (!tree) return;
    for (CmLinkedListNode* node = viewers.getHead(); node; node = node->next)
        if (auto* viewer = dynamic_cast<GTreeViewerBase*>(node->element)) {
            if (GSelection* selection = viewer->peekSelection()) selection->removeAll();
            viewer->showEntry(nullptr, false, false);
        }
    tree->clear();
    if (gone) {
        tree->root->dataObject = nullptr;
        tree->root->flags &= ~GTreeEntry::kEntryFolder;
    }
    tree->root->flags &= ~GTreeEntry::kEntryFilled;
    tree->expandAll(true);
    for (CmLinkedListNode* node = viewers.getHead(); node; node = node->next)
        if (auto* viewer = dynamic_cast<GTreeViewerBase*>(node->element)) {
            viewer->updateSize(true, true);
            viewer->redrawVisible();
        }
}

const char* GWindowsInformer::getText(CmObject* object) {
    UWindow* window = asWindow(object);
    if (!window) return nullptr;
    const char* name = window->getName().str();
    return name ? name : "";
}

bool GWindowsInformer::cellClicked(GTreeEntry* entry, URect*, int32, GViewer*, int32 kind) {
    if (kind != 1 || !entry) return false;
    UWindow* window = asWindow(entry->dataObject);
    if (!window) return false;
    window->bringToFront();
    if (UController* controller = UController::getController())
        if (auto* first = dynamic_cast<UView*>(getViewer(0))) controller->setFocus(first);
    return true;
}

bool GWindowsInformer::isFolder(CmObject* object, GTreeEntry*) {
    return asWindow(object) != nullptr;
}

bool GWindowsInformer::getChildren(CmObject* object, CmContainer* out, int32*) {
    if (desktop && object == desktop) {
        std::vector<UWindow*> windows;
        topLevelWindows(desktop, windows);
        for (UWindow* window : windows)
            out->add(window);
        return true;
    }
    if (UWindow* window = asWindow(object))
        for (CmLinkedListNode* node = window->getOwnedWindows()->getHead(); node; node = node->next)
            out->add(node->element);
    return true;
}

std::vector<UWindow*> GWindowsInformer::collectWindows(bool all) {
    std::vector<UWindow*> windows;
    if (all) {
        if (tree) collectRows(tree->root, desktop, windows);
        return windows;
    }
    CmArray selected(0, 8);
    collectSelection(&selected, true, nullptr);
    for (int32 i = 0; i < selected.getCount(); ++i)
        if (UWindow* window = asWindow(selected.at(i))) {
            window->addRef();
            windows.push_back(window);
        }
    selected.removeAll();
    return windows;
}

// --- GWindowsBrowserView ---

GWindowsBrowserView::GWindowsBrowserView(const URect& frame) : UView(frame) {
    const Metrics m = metricsOf(*this);
    const int32 w = int32(std::trunc(1.5 * m.c));
    URect area;
    getClientBounds(area);
    area.insetBy(m.a, m.a);
    URect treeRect = area;
    treeRect.right -= m.a + w;
    informer = new GWindowsInformer;
    auto* treeView = new GTreeView(treeRect, informer, kTreeOptions, kTreeStyle, kScrollBarSize);
    treeView->setAttachment(0xF00);
    addView(treeView);

    URect control(area.right - w, area.top, area.right, area.top + m.b);
    auto button = [&](const char* title, int32 tag) {
        auto* value = new UValue;
        value->setController(this, tag, false);
        value->setTag(tag);
        auto* made = new UTextButton(control, 0, value, UTranslator::translate(title));
        value->release();
        made->setAttachment(0x700);
        addView(made);
    };
    button("OK", kOkTag);
    control.offsetBy(0, m.b + 2 * m.a);
    control.bottom = control.top + (m.b - m.a / 2);
    const char* modes[] = {UTranslator::translate("Selected"), UTranslator::translate("Cascaded"),
                           UTranslator::translate("All"), nullptr};
    mode = new UStringListValue(modes);
    addView(new UOptionToggle(control, 1, mode, UTranslator::translate("Mode"), 3 * w / 4));
    mode->release();
    control.offsetBy(0, (m.b - m.a / 2) + m.a);
    control.bottom = control.top + m.b;
    UController* controller = UController::getController();
    if (controller && controller->getMode() == 0) {
        button("Activate", kActivateTag);
        control.offsetBy(0, m.b + m.a);
    }
    button("Minimize", kMinimizeTag);
    control.offsetBy(0, m.b + m.a);
    button("Restore", kRestoreTag);
    control.offsetBy(0, m.b + m.a);
    button("Close Windows", kCloseTag);
    if (UOnlineHelp::getGlobal()) {
        const URect help(area.right - w, getHeight() - m.a - m.b, area.right, getHeight() - m.a);
        auto* helpButton = new UHelpButton(help, 0, nullptr, "window/windows");
        helpButton->setAttachment(0x700);
        addView(helpButton);
    }
    sizeToFit(m.a, m.a);
}

GWindowsBrowserView::GWindowsBrowserView(const GWindowsBrowserView& other)
    : UView(other), informer(other.informer), mode(other.mode) {
    if (informer) informer->addRef();
}

GWindowsBrowserView::~GWindowsBrowserView() {
    // The tree view detaches from the informer as it goes.
    removeAllViews();
    if (informer) informer->release();
}

int32 GWindowsBrowserView::getMode() const {
    return mode ? mode->getValue() : kModeSelected;
}

void GWindowsBrowserView::update(CmObject* sender, int32 message) {
    if (message != 1 || !sender || !sender->isKindOf("UValue")) return;
    auto* value = static_cast<UValue*>(sender);
    const int32 tag = value->getTag();
    if (tag == kOkTag || tag == -1) {
        if (UWindow* window = getWindow()) window->update(sender, 1);
        return;
    }
    if (tag == kCascadeTag) {
        UWindow::minimizeOwnedWindows = value->getValue() != 0;
        return;
    }
    act(tag);
}

void GWindowsBrowserView::act(int32 tag) {
    if (!informer) return;
    const int32 chosen = getMode();
    SwitchHold cascade(UWindow::minimizeOwnedWindows, chosen == kModeCascaded);
    // The targets are gathered first, each held: closing or minimizing a window changes the
    // desktop's list and rebuilds the tree, and a closed window takes its owned ones along.
    std::vector<UWindow*> targets;
    if (tag == kCloseTag) {
        SwitchHold force(UWindow::closeDuringModal, true);
        if (chosen == kModeAll) {
            topLevelWindows(UDesktop::getDesktop(), targets);
            for (UWindow* window : targets)
                window->addRef();
        } else {
            targets = informer->collectWindows(false);
        }
        for (UWindow* window : targets)
            window->requestClose();
        releaseAll(targets);
        return;
    }
    if (tag == kActivateTag) {
        targets = informer->collectWindows(false);
        if (!targets.empty()) targets.front()->bringToFront();
        releaseAll(targets);
        tag = kRestoreTag;
    }
    if (tag != kMinimizeTag && tag != kRestoreTag) return;
    targets = informer->collectWindows(chosen == kModeAll);
    for (UWindow* window : targets)
        window->setMinimized(tag == kMinimizeTag);
    releaseAll(targets);
}

// --- GWindowsBrowserWindow ---

bool GWindowsBrowserWindow::initializeDefaults() {
    FDefaultPool* pool = FDefaultPool::getGlobal();
    FDefaults* group = pool ? pool->getDefaults(kGroup, 0, true) : nullptr;
    if (!group) return true;
    group->initInt("Width", 350);
    group->initInt("Height", 350);
    group->initInt("XPos", -1);
    group->initInt("YPos", -1);
    return true;
}

GWindowsBrowserWindow::GWindowsBrowserWindow()
    : UDocWindow(URect(0, 0, 350, 350), kWindowStyle, UTranslator::translate("Windows")) {
    URect area;
    getClientBounds(area);
    auto* view = new GWindowsBrowserView(area);
    view->setFrame(area, false);
    view->setAttachment(0xF00);
    addView(view);
    initializeDefaults();
    FDefaultPool* pool = FDefaultPool::getGlobal();
    int32 x = -1, y = -1, width = 350, height = 350;
    if (pool) {
        pool->getInt(kGroup, "XPos", x);
        pool->getInt(kGroup, "YPos", y);
        pool->getInt(kGroup, "Width", width);
        pool->getInt(kGroup, "Height", height);
    }
    if (x != -1) {
        setPosition(UPoint(x, y));
        setFrame(URect(getFrame().left, getFrame().top, getFrame().left + width, getFrame().top + height), false);
    } else {
        center();
    }
    const Metrics m = metricsOf(*this);
    setSizeLimits(URect(2 * int32(std::trunc(1.5 * m.c)), 7 * m.a + 6 * m.b, 1000, 1000));
    show();
}

GWindowsBrowserWindow::~GWindowsBrowserWindow() {
    FDefaultPool* pool = FDefaultPool::getGlobal();
    if (!pool) return;
    const URect& frame = getFrame();
    pool->setInt(kGroup, "Width", frame.getWidth());
    pool->setInt(kGroup, "Height", frame.getHeight());
    pool->setInt(kGroup, "XPos", frame.left);
    pool->setInt(kGroup, "YPos", frame.top);
}

GWindowsBrowserView* GWindowsBrowserWindow::getBrowserView() const {
    for (int32 i = 0; i < countChildren(); ++i)
        if (auto* view = dynamic_cast<GWindowsBrowserView*>(getChild(i))) return view;
    return nullptr;
}

void GWindowsBrowserWindow::update(CmObject* sender, int32 message) {
    if (message != 1 || !sender || !sender->isKindOf("UValue")) return;
    const int32 tag = static_cast<UValue*>(sender)->getTag();
    if (tag == GWindowsBrowserView::kOkTag || tag == -1) requestClose();
}

// --- GWindowsBrowserDialog ---

GWindowsBrowserDialog::GWindowsBrowserDialog()
    : UModalDialog(URect(0, 0, 450, 350), UModalDialog::kDialogStyle, UTranslator::translate("Windows")) {
    URect area;
    getClientBounds(area);
    auto* view = new GWindowsBrowserView(area);
    view->setFrame(area, false);
    view->setAttachment(0xF00);
    addView(view);
    sizeToFit(0, 0);
}

GWindowsBrowserView* GWindowsBrowserDialog::getBrowserView() const {
    for (int32 i = 0; i < countChildren(); ++i)
        if (auto* view = dynamic_cast<GWindowsBrowserView*>(getChild(i))) return view;
    return nullptr;
}

void GWindowsBrowserDialog::update(CmObject* sender, int32 message) {
    if (message != 1 || !sender || !sender->isKindOf("UValue")) return;
    const int32 tag = static_cast<UValue*>(sender)->getTag();
    if (tag == GWindowsBrowserView::kOkTag) {
        if (GWindowsBrowserView* view = getBrowserView())
            if (GWindowsInformer* informer = view->getInformer()) {
                std::vector<UWindow*> selected = informer->collectWindows(false);
                if (!selected.empty() && FMessenger::instance)
                    FMessenger::instance->post(static_cast<CmObject*>(selected.front()), new FMessage("Activate"),
                                               false);
                releaseAll(selected);
            }
    }
    if (tag == GWindowsBrowserView::kOkTag || tag == -1) requestClose();
}
