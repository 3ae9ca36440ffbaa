#pragma once

#include "framework/object/FString.h"
#include "framework/ui/application/FController.h"
#include "framework/ui/values/UValueContainer.h"

class CmLinkedList;
class UTextEditorBuffer;
class UWindow;

// The controller of the find dialog: it searches the editor view that shows its buffer, keeps
// the recent find texts and the options in the defaults group of its name, and builds the dialog
// from the "FindTextDialog" template.
class UTextFindConroller : public FController {
    CM_DECLARE_CLASS(UTextFindConroller, FController)
public:
    enum : int32 { kFindText = 0, kMatchCase = 1, kMatchWholeWord = 2, kFindNext = 3, kClose = 4, kHistory = 5 };
    // Entries of the stored history the dialog offers.
    static constexpr int32 kShownHistory = 31;
    // A selection proposed as the find text is shorter than this, with its terminator.
    static constexpr uint32 kProposedSelectionLimit = 50;
    static constexpr const char* kTemplateName = "FindTextDialog";
    // The built-in template, added to a skin that has none of that name.
    static const char* const kTemplateText;

    // A reference on the model (null allowed); the defaults group of the name is made on demand.
    UTextFindConroller(UTextEditorBuffer* model, const char* name);
    // The values and name copied; the model (with a reference) and the history list shared.
    UTextFindConroller(const UTextFindConroller& other);
    UTextFindConroller& operator=(const UTextFindConroller&) = delete;
    ~UTextFindConroller() override;
    CmObject* clone() const override { return new UTextFindConroller(*this); }

    CmObject* getValue(const char* name) override { return values.getValue(name); }
    UValue* findValue(int32 tag) { return values.findValue(tag); }
    const FString& getName() const { return name; }
    UTextEditorBuffer* getModel() const { return model; }

    // Searches on a change of "findText" or a press of "findNext"; "close" closes the dialog and
    // stores history and options.
    void update(CmObject* sender, int32 message) override;
    // "ModelCompare" and "Windowized".
    int32 notify(FMessage* message) override;

    // The dialog from the skin's template (without a name "FindTextDialog", built in when the
    // skin has none) in a new panel owned by the owner, or by the desktop; the window, or null
    // when no view could be built.
    UWindow* openDialog(UWindow* owner, const char* templateName);

private:
    void search(bool fromTextField);
    void close();
    // The control of the window bound to the value that takes the focus when clicked.
    UView* controlBoundTo(UWindow* window, int32 tag) const;

    UValueContainer values;
    UTextEditorBuffer* model = nullptr;
    FString name;
    CmLinkedList* history = nullptr;
};
