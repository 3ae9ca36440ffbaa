/*
 * Collects the views that a skin names after the key range, velocity range and root key
 * parameters, and moves the keyboard focus to them on a "Focus" message. viewCreated() fills the
 * slots while the skin is built, and notify() looks a slot up by its focus name. Slot changes go
 * through remember(), which keeps one registration per view; update() empties the slots of a view
 * that is destroyed.
 */
#include "sampler/editor/VsTopEditor.h"

#include "framework/foundation/FMessage.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/skin/FViewNode.h"
#include "framework/ui/views/UView.h"
#include "sampler/editor/KorvelEditor.h"

#include <cstring>

namespace {

// Both name tables are indexed by Field, so their order must match the enum.
constexpr const char* kParameterNames[VsTopEditor::kFieldCount] = {"Note Low", "Note High", "Velocity Low",
                                                                   "Velocity High", "Root Key"};
constexpr const char* kFocusNames[VsTopEditor::kFieldCount] = {"Focus LoKey", "Focus HiKey", "Focus LoVel",
                                                               "Focus HiVel", "Focus RootKey"};

} // namespace

VsTopEditor::VsTopEditor(KorvelEditor* owner) : editor(owner) {}

// The slots start out null and are filled through remember(), so the copy registers itself with
// each view instead of merely copying pointers.
VsTopEditor::VsTopEditor(const VsTopEditor& other) : FController(other), editor(other.editor) {
    for (int32 field = 0; field < kFieldCount; field++)
        remember(field, other.views[field]);
}

VsTopEditor::~VsTopEditor() {
    for (int32 field = 0; field < kFieldCount; field++)
        remember(field, nullptr);
}

void VsTopEditor::remember(int32 field, UView* view) {
    UView*& slot = views[field];
    if (slot == view) return;
    UView* old = slot;
    slot = view;
    // One watch per view, however many fields it fills.
    bool stillKept = false;
    // The slot already holds the new view, so the old one is found here only if another field
    // still uses it.
    for (UView* kept : views)
        stillKept = stillKept || (old && kept == old);
    if (old && !stillKept) old->removeDependent(this);
    bool alreadyWatched = false;
    // The field itself is skipped, since its slot was just set and would count as a watch that
    // does not exist yet.
    for (int32 other = 0; other < kFieldCount; other++)
        alreadyWatched = alreadyWatched || (view && other != field && views[other] == view);
    if (view && !alreadyWatched) view->addDependent(this);
}

CmObject* VsTopEditor::getValue(const char* name) {
    return editor ? editor->getValue(name) : nullptr;
}

UView* VsTopEditor::viewCreated(UView* view, FViewNode* description) {
    if (!view || !description) return view;
    const char* name = description->getName().str();
    constexpr const char kPrefix[] = "param:";
    if (!name || std::strncmp(name, kPrefix, sizeof kPrefix - 1) != 0) return view;
    // "param:Root Key" leaves "Root Key", which fills field 4.
    const char* parameter = name + sizeof kPrefix - 1;
    for (int32 field = 0; field < kFieldCount; field++)
        if (std::strcmp(parameter, kParameterNames[field]) == 0) remember(field, view);
    return view;
}

int32 VsTopEditor::notify(FMessage* message) {
    if (!message || !message->hasName("Focus")) return 0;
    const char* name = message->getString("name");
    for (int32 field = 0; name && field < kFieldCount; field++) {
        if (std::strcmp(name, kFocusNames[field]) != 0) continue;
        if (views[field])
            if (UController* controller = UController::getController()) controller->setFocus(views[field]);
        break;
    }
    // An unknown name or an empty slot still counts as handled.
    return 1;
}

void VsTopEditor::update(CmObject* sender, int32 message) {
    if (!sender || message != kDestroyed) return;
    bool watched = false;
    for (UView*& view : views)
        if (view == sender) {
            view = nullptr;
            watched = true;
        }
    // The pair goes too: a later view at the same address must not call this one.
    if (watched) sender->removeDependent(this);
}
