#pragma once

#include "framework/object/CmObject.h"
#include "framework/ui/application/IController.h"

class FTemplateNode;
class UModalDialog;
class UScheme;
class UView;

// The base of the modal dialogs described in the skin: it builds the template named like the
// dialog with itself as controller, puts it into a modal dialog sized around it, adds the buttons
// the template asks for ("buttons" with "ok" and "cancel", a "help" topic) and runs it.
// Subclasses offer their values through findValue and read them after the run.
class UDialogController : public CmObject, public IController {
    CM_DECLARE_CLASS(UDialogController, CmObject)
    CM_DECLARE_CLONE(UDialogController)
public:
    enum : int32 { kOkTag = 1, kCancelTag = -1 };

    // The name is held, not copied; the scheme is handed to the template's root view.
    explicit UDialogController(const char* templateName, UScheme* scheme = nullptr);
    UDialogController(const UDialogController& other);
    UDialogController& operator=(const UDialogController&) = delete;
    ~UDialogController() override = default;

    uint32 addRef() override { return CmObject::addRef(); }
    uint32 release() override { return CmObject::release(); }
    int32 notify(FMessage* message) override { return CmObject::notify(message); }
    CmObject* getObject() override { return this; }

    virtual CmObject* findValue(const char* name, int32 tag) { return nullptr; }
    CmObject* getValue(const char* name) override { return findValue(name, 0); }
    // Closes the running dialog; nothing outside a run.
    virtual void closeDialog();
    // The tag of the control that becomes the default button; negative: none.
    virtual int32 getDefaultButtonTag() { return 1; }

    // Builds, sizes, adds the buttons and runs the dialog modally; the title defaults to the
    // translated template name. Nothing without a template name.
    void runModal(int32 style, const char* title);
    UView* createTemplateView();
    // The name is held, not copied.
    void setTemplateName(const char* name) { templateName = name; }
    const FTemplateNode* getTemplate() const;
    UModalDialog* getRunningDialog() const { return running; }
    // Whether the last run ended with the OK button.
    bool wasAccepted() const { return accepted; }
    // The OK (tag 1) and Cancel (tag -1) buttons close the dialog.
    void update(CmObject* sender, int32 message) override;

private:
    const char* templateName = nullptr;
    UModalDialog* running = nullptr;
    UScheme* scheme = nullptr;
    bool accepted = false;
};
