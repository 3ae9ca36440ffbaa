/*
 * Builds the page's key-zone view and its overviews from skin descriptions, and keeps the
 * navigation, the page view, the keyboard and the program's zoom record on the same section.
 * Navigation changes arrive in update and go out through applyZoom; a program change runs the
 * other way, from the record into the navigation. The page view is a plain pointer that holds
 * until its kDestroyed message clears it, so the methods that use it test it first.
 */
#include "sampler/editor/views/VsKeyZonesController.h"

#include "framework/foundation/FDefaultPool.h"
#include <cstring>
#include "framework/ui/skin/FViewNode.h"
#include "sampler/editor/KorvelEditor.h"
#include "sampler/editor/views/KeyboardView.h"
#include "sampler/editor/views/VsNavigation.h"
#include "sampler/model/VstSamplerPatch.h"
#include "sampler/plugin/VstSampler.h"

namespace {

constexpr const char* kGroup = "keyzone";
constexpr const char* kPatternFillKey = "PatternFill";

CRect frameOf(FViewNode* description) {
    const URect r = description->getRect();
    return CRect(r.left, r.top, r.right, r.bottom);
}

// Null when the editor, its sampler or the current program is missing, so callers need a single
// test.
VstSamplerPatch* currentProgramOf(KorvelEditor* editor) {
    VstSampler* sampler = editor ? editor->getSampler() : nullptr;
    return sampler ? sampler->getCurrentProgram() : nullptr;
}

} // namespace

// This and the commands below only forward to the editor; with a null editor they do nothing.
void KorvelKeyZonesCommands::performCommand(const char* category, const char* name) {
    if (editor) editor->performCommand(category, name);
}

void KorvelKeyZonesCommands::performProgramCommand(VstSamplerPatch* patch, const char* category, const char* name) {
    if (editor) editor->performProgramCommand(patch, category, name);
}

void KorvelKeyZonesCommands::showZoneMenu(VstSample* zone) {
    if (editor) editor->showZoneMenu(zone);
}

void KorvelKeyZonesCommands::showProgramMenu(VstSamplerPatch* patch) {
    if (editor) editor->showProgramMenu(patch);
}

void KorvelKeyZonesCommands::splitZones(int32 key, int32 velocity, int32 mode) {
    if (editor) editor->splitZones(key, velocity, mode);
}

VsKeyZonesController::VsKeyZonesController(KorvelEditor* owner)
    : VsEditorController(owner), navigation(new VsNavigation), commands(owner) {
    // The editor's zone, program and selection messages then reach update; the destructor ends the
    // registration.
    if (editor) editor->addDependent(this);
    navigation->setOwner(this);
    // The y position then runs over 0.1..1, the range the key-zone view expects.
    navigation->yOffset = 0.1;
    navigation->yScale = 0.9;
}

VsKeyZonesController::VsKeyZonesController(const VsKeyZonesController& other)
    : VsEditorController(other), navigation(other.navigation), view(other.view), commands(other.commands),
      patternFill(other.patternFill) {
    // The copy holds a reference of its own, which its destructor releases. It leaves the
    // navigation's owner alone, which is why the destructor compares the owner before clearing it.
    navigation->addRef();
}

VsKeyZonesController::~VsKeyZonesController() {
    // The command object is a member of this controller, so a view that lives on must let go of it
    // first. A view that was given other commands keeps them.
    if (view && view->getCommands() == &commands) view->setCommands(nullptr);
    if (view) view->removeDependent(this);
    if (editor) editor->removeDependent(this);
    if (navigation->getOwner() == this) navigation->setOwner(nullptr);
    navigation->release();
}

// A page value hides an editor value of the same name. An editor result that is no UValue comes
// back as null.
UValue* VsKeyZonesController::getValue(const char* name) {
    if (UValue* own = UValueContainer::getValue(name)) return own;
    return editor ? dynamic_cast<UValue*>(editor->getValue(name)) : nullptr;
}

IController* VsKeyZonesController::getController(const char* name) {
    return name && std::strcmp(name, "navigation") == 0 ? navigation : nullptr;
}

UView* VsKeyZonesController::createView(FViewNode* description, UIDescription* skin) {
    if (!description) return nullptr;
    const FString& name = description->getName();
    const bool pageView = name == "keyzones";
    // Only the first "keyzones" becomes the page view; while it exists, a further one falls
    // through to the overview below.
    if (pageView && !view) {
        view = new KeyZonesView(frameOf(description), 0, nullptr, editor ? editor->getSampler() : nullptr, 0);
        // The view member is already set here, so a navigation update raised by the loading can
        // zoom the new view.
        loadProgramZoom();
        view->addDependent(this);
        view->setCommands(&commands);
        // The fill starts at 1, so without a settings pool the pattern is on.
        int32 fill = 1;
        if (FDefaultPool* pool = FDefaultPool::getGlobal()) pool->getInt(kGroup, kPatternFillKey, fill);
        patternFill = fill > 0;
        view->setPatternFill(patternFill);
        return view;
    }
    if (!pageView && name != "macroKeyzones") return nullptr;
    auto* overview = new KeyZonesMacroView(frameOf(description), editor);
    overview->setMouseEnabled(false);
    // All 128 keys in about 339 pixels and every velocity row in the view's height.
    overview->setZoom({0.0, 0.0, 0.1135, 1.0});
    return overview;
}

void VsKeyZonesController::update(CmObject* sender, int32 message) {
    if (view && sender == view) {
        // The view is no key-zone view any more while it announces that it goes: only its object
        // part is asked, and the option comes from what this page gave it.
        if (message == kDestroyed) {
            if (FDefaultPool* pool = FDefaultPool::getGlobal())
                pool->setInt(kGroup, kPatternFillKey, patternFill ? 1 : 0);
            sender->removeDependent(this);
            // Keeps the destructor off the dead view and lets the next "keyzones" request make a
            // new page view.
            view = nullptr;
        }
        return;
    }
    if (sender == navigation) {
        applyZoom();
        return;
    }
    switch (message) {
    case VstSamplerEditor::kCurrentZoneChanged:
        refreshView();
        break;
    case VstSamplerEditor::kCurrentProgramChanged:
        refreshView();
        // Each program has its own zoom record, so the navigation takes over the new program's.
        loadProgramZoom();
        break;
    case VstSamplerEditor::kSelectionChanged:
        // A selection change only repaints, while refreshView also invalidates the view's
        // contents.
        if (view) view->setDirty(true);
        break;
    default:
        break;
    }
}

void VsKeyZonesController::loadProgramZoom() {
    VstSamplerPatch* program = currentProgramOf(editor);
    // Record 0 holds x position, y position, x zoom and y zoom, in the order applyZoom writes
    // them. Without a program or record the navigation stays where it is.
    const double* record = program ? program->getRecord(0) : nullptr;
    if (!record) return;
    // The stored position is read through its own zoom level's scale, whatever the level shown
    // before (or none, on a page made just now).
    applyScale(navigation->zoomLevelXOf(record[2]));
    navigation->setPosition({record[0], record[1], record[2], record[3]}, true);
}

void VsKeyZonesController::applyScale(int32 level) {
    static constexpr struct { double scale, visible; } kLevels[3] = {{0.16, 0.84}, {0.6, 0.4}, {0.8, 1.0 - 0.8}};
    // Scale and visible share add up to 1 in each row: level 1 has 0.6 and 0.4. A level outside
    // 0..2 gets scale 1 and share 0.
    const bool known = level >= 0 && level < 3;
    navigation->xScale = known ? kLevels[level].scale : 1.0;
    navigation->setVisibleX(known ? kLevels[level].visible : 0.0);
}

void VsKeyZonesController::applyZoom() {
    // The scale is set before the position is read, the same order as in loadProgramZoom, so the
    // record below belongs to the level now shown.
    applyScale(navigation->getZoomLevelX());
    KeyZoneZoom record;
    navigation->getPosition(record);
    navigation->setVisibleY(record.yZoom);
    if (view) view->setZoom(record);
    if (auto* keyboard = editor ? dynamic_cast<KeyboardViewBase*>(editor->getKeyboardView()) : nullptr)
        keyboard->setZoom(record);
    // Written back at each change, so loadProgramZoom finds this section again when the program is
    // next made current.
    if (VstSamplerPatch* program = currentProgramOf(editor)) {
        double* stored = program->getRecord(0);
        stored[0] = record.xPosition;
        stored[1] = record.yPosition;
        stored[2] = record.xZoom;
        stored[3] = record.yZoom;
    }
}

void VsKeyZonesController::refreshView() {
    if (!view) return;
    view->invalidateAll();
    view->setDirty(true);
}

// Hands back the page view whichever way the lock went, or null when the page has none.
KeyZonesView* VsKeyZonesController::setLocked(bool locked) {
    if (view) view->setLocked(locked);
    return view;
}

void VsKeyZonesController::setPatternFill(bool on) {
    // update stores this copy when the view goes.
    patternFill = on;
    if (view) view->setPatternFill(on);
}

void VsKeyZonesController::centerZone(VstSamplerPatch* program, VstSample* zone) {
    if (view) view->centerZone(program, zone);
}

void VsKeyZonesController::moveZones(VstSamplerPatch* program, int32 keyDelta, int32 velocityDelta, bool moveRootKey) {
    if (view) view->moveSelectedZones(program, keyDelta, velocityDelta, moveRootKey);
}

void VsKeyZonesController::resizeZones(VstSamplerPatch* program, int32 lowKeyDelta, int32 highKeyDelta,
                                       int32 lowVelocityDelta, int32 highVelocityDelta) {
    if (view) view->resizeSelectedZones(program, lowKeyDelta, highKeyDelta, lowVelocityDelta, highVelocityDelta);
}

// No drawing context is at hand here, so the view gets null for it. False when there is no view.
bool VsKeyZonesController::onWheel(UPoint& where, float distance) {
    return view && view->onWheel(nullptr, where, distance);
}

KeyZonesMacroView::KeyZonesMacroView(const CRect& size, KorvelEditor* owner)
    : KeyZonesView(size, 0, nullptr, owner ? owner->getSampler() : nullptr, 1), editor(owner) {
    // The overview listens to the editor itself, independently of the page controller, and so must
    // unregister in its destructor.
    if (editor) editor->addDependent(this);
}

KeyZonesMacroView::~KeyZonesMacroView() {
    if (editor) editor->removeDependent(this);
}

// Selection messages are ignored, and nothing is passed on to the base class.
void KeyZonesMacroView::update(CmObject* sender, int32 message) {
    if (message == VstSamplerEditor::kCurrentZoneChanged || message == VstSamplerEditor::kCurrentProgramChanged)
        setDirty(true);
}
