#include "framework/edit/GViewer.h"

#include "framework/edit/GSelectionList.h"

CM_IMPLEMENT_CLASS(GViewer, UView, 0)

GViewer::GViewer(const URect& frame, CmObject* shown) : UView(frame) {
    setModel(shown);
}

GViewer::GViewer(const GViewer& other) : UView(other) {
    setModel(other.model);
}

GViewer::~GViewer() {
    if (selection) {
        selection->setNotifying(false);
        selection->release();
    }
    setModel(nullptr);
}

void GViewer::setModel(CmObject* newModel) {
    if (newModel == model) return;
    if (model) {
        model->removeDependent(this);
        model->release();
    }
    model = newModel;
    if (model) {
        model->addRef();
        model->addDependent(this);
    }
}

void GViewer::setSelection(GSelection* newSelection) {
    if (newSelection == selection) return;
    releaseObject(selection);
    selection = newSelection;
}

GSelection* GViewer::getSelection() {
    if (!selection) selection = createSelection();
    return selection;
}

GSelection* GViewer::createSelection() {
    return new GSelectionList(this);
}
