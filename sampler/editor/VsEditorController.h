#pragma once

#include "framework/object/CmObject.h"
#include "framework/ui/values/UValueContainer.h"
#include "sampler/editor/vstgui/CControl.h"

class KorvelEditor;

// The base of the editor's page controllers: a counted object, the value container the page's
// skin binds to by name, and the listener of the page's custom controls. Values report to the
// page by tag through update; engine changes reach a page that made itself a dependent of the
// editor. The editor (not held) creates its pages and outlives them.
class VsEditorController : public CmObject, public UValueContainer, public CControlListener {
    CM_DECLARE_CLASS(VsEditorController, CmObject)
    CM_DECLARE_CLONE(VsEditorController)
public:
    explicit VsEditorController(KorvelEditor* owner) : editor(owner) {}
    VsEditorController(const VsEditorController& other) = default;
    VsEditorController& operator=(const VsEditorController&) = delete;
    ~VsEditorController() override = default;

    // A key command offered to the page; true when it handled it.
    virtual bool performCommand(const char* category, const char* name) { return false; }

    uint32 addRef() override { return incRef(); }
    uint32 release() override { return decRef(); }
    CmObject* getObject() override { return this; }
    // Messages that come as an object and as a controller meet in one handler.
    int32 notify(FMessage* message) override { return CmObject::notify(message); }
    void valueChanged(CControl* control) override {}

    KorvelEditor* getEditor() const { return editor; }

protected:
    KorvelEditor* editor;
};
