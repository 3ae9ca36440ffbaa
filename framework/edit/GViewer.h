#pragma once

#include "framework/ui/views/UView.h"

class GSelection;

// The view base of the editing layer: a view that shows a model object and keeps the selection
// of the objects chosen in it. The viewer holds a reference on its model and is one of its
// dependents; the selection is made on first use and owned.
class GViewer : public UView {
    CM_DECLARE_CLASS(GViewer, UView)
    CM_DECLARE_CLASS_RECORD()
public:
    GViewer() = default;
    GViewer(const URect& frame, CmObject* model);
    // The same frame and model (with a reference and a dependency of its own); no selection yet.
    GViewer(const GViewer& other);
    GViewer& operator=(const GViewer&) = delete;
    ~GViewer() override;
    CmObject* clone() const override { return new GViewer(*this); }

    virtual CmObject* getModel() { return model; }
    // Leaves the old model and takes a reference on the new one, becoming its dependent.
    virtual void setModel(CmObject* newModel);
    // Takes over the caller's reference, releasing the selection held before.
    virtual void setSelection(GSelection* newSelection);
    // Made by createSelection on the first request.
    virtual GSelection* getSelection();
    // A new GSelectionList owned by this viewer.
    virtual GSelection* createSelection();

protected:
    CmObject* model = nullptr;
    GSelection* selection = nullptr;
};
