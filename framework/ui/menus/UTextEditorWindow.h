#pragma once

#include "framework/ui/application/UDocWindow.h"
#include "framework/ui/drawing/UFont.h"
#include "framework/ui/views/UPanel.h"

class UTextEditorBuffer;
class UTextEditorView;

// A document window filled by one text editor over a buffer; found again by its buffer through
// "ModelCompare". The commands "Edit"/"Find" (the find dialog over its buffer) and "Edit"/"Find
// Next" act on its editor.
class UTextEditorWindow : public UDocWindow {
    CM_DECLARE_CLASS(UTextEditorWindow, UDocWindow)
public:
    // The standard window bits without maximize, remembering size and position.
    static constexpr int32 kWindowStyle = 0x30FB;

    UTextEditorWindow(const URect& frame, const char* title, UTextEditorBuffer* buffer, int32 editorStyle,
                      const UFont* font);
    void setFont(const UFont& font);
    // The first child, when it is an editor.
    UTextEditorView* getEditor() const;
    int32 notify(FMessage* message) override;
};

// The same in a floating panel with a white background.
class UTextEditorPanel : public UPanel {
    CM_DECLARE_CLASS(UTextEditorPanel, UPanel)
public:
    UTextEditorPanel(const URect& frame, const char* title, UTextEditorBuffer* buffer, int32 editorStyle,
                     const UFont* font);
    void setFont(const UFont& font);
    UTextEditorView* getEditor() const;
    // "ModelCompare", the find commands, and "MLTEFocusBugWorkaround", which tells the editor it
    // lost the focus.
    int32 notify(FMessage* message) override;
};

// A resizable modal dialog editing a text with OK and Cancel; it lives on its caller's stack.
class UTextEditorDialog : public UModalDialog {
    CM_DECLARE_CLASS(UTextEditorDialog, UModalDialog)
public:
    static constexpr int32 kDialogWindowStyle = 0x1001;
    static constexpr int32 kMinimumWidth = 200;
    static constexpr int32 kMinimumHeight = 150;

    UTextEditorDialog(const URect& frame, const char* title, int32 editorStyle);
    // Both reach the editor once the dialog has its native window.
    void setFont(const UFont& newFont);
    void setText(const char* newText);
    // The editor's text once the dialog has its native window, else the text given.
    const FString& getText();
    bool wasCancelled() const { return cancelled; }
    UTextEditorView* getEditor() const { return editor; }

    bool attached(UView* parent) override;
    // OK (tag 1) and Cancel (tag -1) close the dialog; only OK clears the cancelled flag.
    void update(CmObject* sender, int32 message) override;
    using UModalDialog::update;

private:
    UTextEditorView* editor = nullptr;
    UFont font;
    FString text;
    bool cancelled = true;
};
