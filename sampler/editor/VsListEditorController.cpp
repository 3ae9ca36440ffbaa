/*
 * Keeps a list view and a navigation object showing the same scroll position and zoom. A
 * navigation change arrives in update and is copied to the list by followNavigation; a scroll in
 * the list arrives in valueChanged and is copied back without notification, which stops the loop.
 * Editor messages scroll or redraw the list.
 */
#include "sampler/editor/VsListEditorController.h"

#include "framework/ui/skin/FViewNode.h"
#include "sampler/editor/KorvelEditor.h"
#include "sampler/editor/views/VsListView.h"
#include "sampler/editor/views/VsNavigation.h"
#include "sampler/model/VstSamplerPatch.h"
#include "sampler/plugin/VstSamplerEditor.h"
#include "sampler/plugin/VstSampler.h"

#include <cstring>

VsListEditorController::VsListEditorController(KorvelEditor* owner)
    : VsEditorController(owner), navigation(new VsNavigation), commands(owner) {
    if (editor) editor->addDependent(this);
    // The second number is the vertical position and the fourth the vertical zoom, as valueChanged
    // fills them: the page starts at the top with zoom 0.5.
    navigation->setPosition({0.0, 0.0, 1.0, 0.5}, false);
    navigation->setOwner(this);
    navigation->yZoomStep = 0.25;
}

VsListEditorController::VsListEditorController(const VsListEditorController& other)
    : VsEditorController(other), navigation(other.navigation), listView(other.listView), commands(other.commands) {
    navigation->addRef();
}

VsListEditorController::~VsListEditorController() {
    if (listView) {
        listView->removeDependent(this);
        // The list may outlive the page: it must not keep asking this page's commands.
        if (listView->getCommands() == &commands) listView->setCommands(nullptr);
    }
    if (editor) editor->removeDependent(this);
    // Copies share the navigation, so the owner is cleared only if it is still this page.
    if (navigation->getOwner() == this) navigation->setOwner(nullptr);
    navigation->release();
}

IController* VsListEditorController::getController(const char* name) {
    return name && std::strcmp(name, "navigation") == 0 ? navigation : nullptr;
}

UView* VsListEditorController::createView(FViewNode* description, UIDescription* skin) {
    // One list per page: listView holds a single pointer, so further requests get null until that
    // list is destroyed.
    if (!description || listView || description->getName() != "listView") return nullptr;
    const URect r = description->getRect();
    listView = new VsListView(CRect(r.left, r.top, r.right, r.bottom), this, 0, editor ? editor->getSampler() : nullptr,
                              nullptr);
    listView->setCommands(&commands);
    listView->addDependent(this);
    // A new list takes over the navigation's position at once.
    followNavigation();
    return listView;
}

void VsListEditorController::followNavigation() {
    if (!listView) return;
    navigation->setVisibleY(listView->getVisibleFraction());
    KeyZoneZoom record;
    navigation->getPosition(record);
    listView->setPosition(record);
    listView->setDirty(true);
}

void VsListEditorController::valueChanged(CControl* control) {
    if (!listView || control != listView) return;
    navigation->setVisibleY(listView->getVisibleFraction());
    // Not back to this page: the list already shows where it is.
    navigation->setPosition({0.0, listView->getPosition(), 0.0, listView->getZoom()}, false);
}

void VsListEditorController::update(CmObject* sender, int32 message) {
    if (listView && sender == static_cast<CmObject*>(listView)) {
        // Forgetting the pointer keeps the destructor off a dead list and lets createView make a
        // new one.
        if (message == kDestroyed) {
            sender->removeDependent(this);
            listView = nullptr;
        }
        return;
    }
    if (sender == static_cast<CmObject*>(navigation)) {
        followNavigation();
        return;
    }
    if (!listView || !editor || sender != static_cast<CmObject*>(editor)) return;
    switch (message) {
    case VstSamplerEditor::kCurrentProgramChanged: {
        VstSampler* sampler = editor->getSampler();
        VstSamplerPatch* patch = sampler ? sampler->getCurrentProgram() : nullptr;
        // Scrolls only when the current patch is itself the program; for a patch inside one, the
        // list is just redrawn where it stands.
        if (patch && patch->getProgram() == patch) listView->showProgram(patch);
        listView->setDirty(true);
        break;
    }
    case VstSamplerEditor::kCurrentZoneChanged:
    case VstSamplerEditor::kSelectionChanged:
        listView->setDirty(true);
        break;
    default:
        break;
    }
}
