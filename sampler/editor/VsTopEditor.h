#pragma once

#include "framework/ui/application/FController.h"

class KorvelEditor;
class UView;

// The registry's "topEditor": a skin template built with it binds to the editor's values, and
// it remembers the views of the current zone's key and velocity window and root key, so that the
// "Focus" key commands can move the keyboard focus to them. A remembered view is forgotten as it
// goes away.
class VsTopEditor : public FController {
    CM_DECLARE_CLASS(VsTopEditor, FController)
public:
    enum Field : int32 { kNoteLow, kNoteHigh, kVelocityLow, kVelocityHigh, kRootKey, kFieldCount };

    // The editor is not held; it outlives its registry.
    explicit VsTopEditor(KorvelEditor* owner);
    VsTopEditor(const VsTopEditor& other);
    VsTopEditor& operator=(const VsTopEditor&) = delete;
    ~VsTopEditor() override;
    CmObject* clone() const override { return new VsTopEditor(*this); }

    // The editor's values, "param:" names among them.
    CmObject* getValue(const char* name) override;
    // A view named "param:" and one of the five parameter names is remembered.
    UView* viewCreated(UView* view, FViewNode* description) override;
    // "Focus" with the name "Focus LoKey", "Focus HiKey", "Focus LoVel", "Focus HiVel" or
    // "Focus RootKey" focuses that view when there is one; 1 for every "Focus", else 0.
    int32 notify(FMessage* message) override;
    void update(CmObject* sender, int32 message) override;

    UView* getView(int32 field) const { return field >= 0 && field < kFieldCount ? views[field] : nullptr; }

private:
    void remember(int32 field, UView* view);

    KorvelEditor* editor;
    // Not held: each is watched and forgotten when it goes.
    UView* views[kFieldCount] = {};
};
