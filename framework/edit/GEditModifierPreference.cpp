/*
 * Lets the modifier assignments be edited on a private copy and moves them between pools through
 * attributes. A factory snapshot, the global pool and, while the page is open, an edit pool take
 * part. createView makes the edit pool, applyEdit copies it to the global pool and viewClosed
 * drops it, so changes not applied are lost. Both loading paths take the snapshot before stored
 * assignments can reach the global pool.
 */
#include "framework/edit/GEditModifierPreference.h"

#include "framework/attributes/FAttributes.h"
#include "framework/attributes/FXmlFile.h"
#include "framework/edit/GEditModifierView.h"
#include "framework/edit/GEditModifiers.h"
#include "framework/foundation/FTerminator.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/drawing/URect.h"

CM_IMPLEMENT_CLASS(GEditModifierPreference, GPreference, 0)

namespace {

// The pool as registered, before any stored assignment; lives until the module unloads.
GEditModifierPool* factoryPool = nullptr;

bool releaseFactoryPool() {
    releaseObject(factoryPool);
    factoryPool = nullptr;
    return true;
}

FTerminator factoryTerminator(releaseFactoryPool, "GEditModifierPreference");

// Copies the assignments of one pool into another through their attribute form.
void copyAssignments(GEditModifierPool& from, GEditModifierPool& to) {
    // Changes only the combinations of sets and actions the target already holds. Its set objects
    // stay in place, so the view's pointer to the current set remains valid.
    auto* attributes = new FAttributes;
    from.storeAttributes(*attributes);
    to.loadAttributes(*attributes);
    attributes->release();
}

} // namespace

GEditModifierPreference::GEditModifierPreference() : GPreference(UTranslator::translate("Tool Modifiers")) {}

GEditModifierPreference::~GEditModifierPreference() {
    releaseObject(editPool);
}

GEditModifierPool* GEditModifierPreference::getFactoryPool() {
    return factoryPool;
}

bool GEditModifierPreference::loadAttributes(FAttributes& attributes) {
    // Taken once: a snapshot made after a load would hold the user's assignments, and
    // resetToDefault could no longer bring back the registered ones.
    if (!factoryPool) factoryPool = new GEditModifierPool(GEditModifierPool::getModifierPool());
    (editPool ? *editPool : GEditModifierPool::getModifierPool()).loadAttributes(attributes);
    if (view) view->redrawVisible();
    return true;
}

bool GEditModifierPreference::storeAttributes(FAttributes& attributes) {
    return (editPool ? *editPool : GEditModifierPool::getModifierPool()).storeAttributes(attributes);
}

UView* GEditModifierPreference::createView(const URect& area) {
    if (!editPool) editPool = new GEditModifierPool(GEditModifierPool::getModifierPool());
    URect r(area);
    // The page is at least 350 wide: an area from 10 to 310 is extended to 360.
    if (r.getWidth() < 350) r.right = r.left + 350;
    view = new GEditModifierView(r, editPool);
    return view;
}

void GEditModifierPreference::applyEdit() {
    if (editPool) copyAssignments(*editPool, GEditModifierPool::getModifierPool());
}

void GEditModifierPreference::resetToDefault() {
    if (!factoryPool || !editPool) return;
    copyAssignments(*factoryPool, *editPool);
    // Passing the edit pool as sender takes the view's redraw branch, which keeps the selected set
    // and row.
    if (view) view->update(editPool, 1);
}

void GEditModifierPreference::viewClosed() {
    releaseObject(editPool);
    editPool = nullptr;
    view = nullptr;
}

bool GEditModifierPreference::getPresetKey(FString& out) {
    out.assign(kFileName);
    return true;
}

void GEditModifierPreference::writeDefaults() {
    saveObjectToXmlFile(kFileName, kRootName, this, false);
}

void GEditModifierPreference::readDefaults() {
    // The snapshot is taken even when no file can be read.
    if (!factoryPool) factoryPool = new GEditModifierPool(GEditModifierPool::getModifierPool());
    loadObjectFromXmlFile(kFileName, kRootName, this);
}
