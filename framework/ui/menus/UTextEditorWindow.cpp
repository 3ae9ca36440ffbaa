/*
 * Puts one text editor into a document window, a floating panel or a modal dialog. Window and
 * panel share the helpers below: these fill the frame with the editor, match it by its buffer and
 * carry out the find commands. They reach the editor as the window's first child, so no other view
 * may be placed before it. Find opens a dialog that searches through the shared buffer, while Find
 * Next goes straight to the editor. The modal dialog keeps its own copy of font and text, hands
 * both to the editor when it is attached, and reads the text back before it closes.
 */
#include "framework/ui/menus/UTextEditorWindow.h"

#include "framework/attributes/FTypesBuffer.h"
#include "framework/edit/GAction.h"
#include "framework/edit/GCommandManager.h"
#include "framework/foundation/FMessage.h"
#include "framework/object/CmLinkedList.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/drawing/UBrush.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/menus/UTextEditorBuffer.h"
#include "framework/ui/menus/UTextEditorValue.h"
#include "framework/ui/menus/UTextEditorView.h"
#include "framework/ui/menus/UTextFindConroller.h"
#include "framework/ui/views/UViewSupport.h"

#include <algorithm>

namespace {

constexpr int32 kMarginMetric = 0, kButtonHeightMetric = 1;
constexpr int32 kAllEdges = 0xF00;

// Null for a window without children as well as for a first child of another class, so the callers
// test the result.
UTextEditorView* firstEditor(const UWindow* window) {
    return dynamic_cast<UTextEditorView*>(window->getFirstChild());
}

// The editor over the buffer, filling the window and following all its edges.
void fillWithEditor(UWindow* window, UTextEditorBuffer* buffer, int32 editorStyle, const UFont* font) {
    // The rect is relative to the window: a frame of (100, 50, 500, 350) gives an editor at (0, 0,
    // 400, 300).
    auto* editor = new UTextEditorView(URect(0, 0, window->getWidth(), window->getHeight()), buffer, editorStyle);
    editor->setAttachment(int16(kAllEdges));
    if (font) editor->setFont(*font);
    window->addView(editor);
    window->setFocusView(editor);
    // The window answers these commands: they are there for the user's keys.
    GCommandManager& commands = GCommandManager::global();
    // Find or create, so opening a second editor window does not register the commands twice.
    commands.findOrCreateCommand("Edit", "Find", "Find");
    commands.findOrCreateCommand("Edit", "Find Next", "Find Next");
}

// 1 when the message's "Model" is the buffer of the window's editor.
int32 compareModel(const UWindow* window, FMessage* message) {
    UTextEditorView* editor = firstEditor(window);
    CmObject* model = message->getObject("Model");
    // A null model is refused first; otherwise it would equal the null that getBuffer gives for an
    // editor with a value of another kind.
    return editor && model && model == editor->getBuffer() ? 1 : 0;
}

// The defaults group of the editors' find dialog, and its title.
constexpr const char* kFindName = "Find";

// The open find dialog over the buffer, or null.
UWindow* findDialogOf(UTextEditorBuffer* buffer) {
    UDesktop* desktop = UDesktop::getDesktop();
    // Without a buffer there is nothing to match: a find dialog made without one has a null model
    // and would compare equal.
    if (!desktop || !buffer) return nullptr;
    for (CmLinkedListNode* node = desktop->getPanelPlane()->getWindows().getHead(); node; node = node->next) {
        auto* window = static_cast<UWindow*>(node->element);
        // Panels with another controller, or with none, fail the cast and are passed over.
        auto* find = dynamic_cast<UTextFindConroller*>(window->getController());
        if (find && find->getModel() == buffer) return window;
    }
    return nullptr;
}

// "Edit"/"Find" opens the find dialog over the editor's buffer, owned by the window (or brings the
// open one to the front); "Edit"/"Find Next" searches again. 0 for everything else.
int32 interpretFind(UWindow* window, FMessage* message) {
    // The question and the command run through the same tests, so a command reported as possible
    // is also one that gets carried out.
    const bool interpreting = message->hasName(GCommandManager::kInterpret);
    if (!interpreting && !message->hasName(GCommandManager::kCanInterpret)) return 0;
    auto* action = dynamic_cast<GAction*>(message->getObject(GAction::kActionArgument));
    UTextEditorView* editor = firstEditor(window);
    if (!action || !editor || action->getCategory().compare("Edit", 0) != 0) return 0;
    const bool find = action->getName().compare("Find", 0) == 0;
    if (!find && action->getName().compare("Find Next", 0) != 0) return 0;
    // The question ends here with yes, before anything is searched or opened.
    if (!interpreting) return 1;
    if (!find) {
        // Uses the text and options the editor kept from its last find, which the dialog's
        // searches also set. The command counts as handled even when no search ran.
        editor->findNext();
        return 1;
    }
    UTextEditorBuffer* buffer = editor->getBuffer();
    if (UWindow* open = findDialogOf(buffer)) {
        open->toFront();
        return 1;
    }
    auto* controller = new UTextFindConroller(buffer, kFindName);
    // When no panel comes up, the release below drops the creator's reference all the same, so the
    // controller does not leak.
    controller->openDialog(window, nullptr);
    // The dialog's view holds the controller from now on.
    controller->release();
    return 1;
}

} // namespace

UTextEditorWindow::UTextEditorWindow(const URect& frame, const char* title, UTextEditorBuffer* buffer,
                                     int32 editorStyle, const UFont* font)
    : UDocWindow(frame, kWindowStyle, title) {
    fillWithEditor(this, buffer, editorStyle, font);
}

UTextEditorView* UTextEditorWindow::getEditor() const {
    return firstEditor(this);
}

void UTextEditorWindow::setFont(const UFont& font) {
    if (UTextEditorView* editor = getEditor()) editor->setFont(font);
}

// The buffer comparison is final, even with 0 as its answer. For the find commands 0 means not
// taken, and the message goes on to the base class.
int32 UTextEditorWindow::notify(FMessage* message) {
    if (message && message->getName() == "ModelCompare") return compareModel(this, message);
    if (const int32 answer = message ? interpretFind(this, message) : 0) return answer;
    return UDocWindow::notify(message);
}

UTextEditorPanel::UTextEditorPanel(const URect& frame, const char* title, UTextEditorBuffer* buffer, int32 editorStyle,
                                   const UFont* font)
    : UPanel(frame, UTextEditorWindow::kWindowStyle, title) {
    setBackground(UBrush(1));
    fillWithEditor(this, buffer, editorStyle, font);
}

UTextEditorView* UTextEditorPanel::getEditor() const {
    return firstEditor(this);
}

void UTextEditorPanel::setFont(const UFont& font) {
    if (UTextEditorView* editor = getEditor()) editor->setFont(font);
}

int32 UTextEditorPanel::notify(FMessage* message) {
    if (message && message->getName() == "ModelCompare") return compareModel(this, message);
    // Calls the editor directly and answers 1 with or without an editor, so the base class does
    // not see this message.
    if (message && message->getName() == "MLTEFocusBugWorkaround") {
        if (UTextEditorView* editor = getEditor()) editor->focusLost();
        return 1;
    }
    if (const int32 answer = message ? interpretFind(this, message) : 0) return answer;
    return UPanel::notify(message);
}

UTextEditorDialog::UTextEditorDialog(const URect& frame, const char* title, int32 editorStyle)
    : UModalDialog(frame, kDialogWindowStyle, title) {
    UScheme* scheme = schemeOrStandard(this);
    const int32 m = scheme->getMetric(kMarginMetric), n = scheme->getMetric(kButtonHeightMetric);
    URect area(0, 0, frame.getWidth(), frame.getHeight());
    area.insetBy(m, m);
    // The cast picks the constructor that takes a value; a bare null would fit the buffer overload
    // just as well. The border is added whatever style the caller gives.
    editor = new UTextEditorView(area, static_cast<UValue*>(nullptr), editorStyle | UTextEditorView::kBorder);
    editor->setAttachment(int16(kAllEdges));
    addView(editor);
    // The editor follows all edges, so it would be stretched by the resize and cover the new
    // space. With the layout suspended it keeps its size while room for the buttons appears: with
    // m = 10 and n = 20, n + 2 * m leaves 40 below it, a button row of 20 with 10 above and below.
    setChildLayoutSuspended(true);
    sizeToFit(m, n + 2 * m);
    setChildLayoutSuspended(false);
    // These two tags are the ones update tests for, so they have to change together.
    addOkCancelButtons(1, -1);
    const URect& limits = getSizeLimits();
    // Only raises the minimum: existing limits of 120 by 180 become 200 by 180.
    setSizeLimits(URect(std::max(limits.left, kMinimumWidth), std::max(limits.top, kMinimumHeight), 0, 0));
}

// The font is kept in any case, because attached applies the stored one again.
void UTextEditorDialog::setFont(const UFont& newFont) {
    font = newFont;
    if (getNativeWindow()) editor->setFont(font);
}

void UTextEditorDialog::setText(const char* newText) {
    text.assign(newText ? newText : "");
    // The editor ignores a text while it is detached; until then the stored copy waits for
    // attached.
    if (getNativeWindow()) editor->setText(text.str());
}

// Refreshes the stored text from the editor while there is a native window. After closing it
// returns what was stored last: the edited text after OK, read by update. The reference is to the
// member, so a later setText or getText changes what the caller sees.
const FString& UTextEditorDialog::getText() {
    if (getNativeWindow()) {
        FTypes::Buffer bytes;
        editor->getText(bytes);
        // An empty text leaves the buffer without bytes, so its data must not be read as a string
        // then.
        text.assign(bytes.getFillSize() ? reinterpret_cast<const char*>(bytes.getData()) : "");
    }
    return text;
}

bool UTextEditorDialog::attached(UView* parentView) {
    // The base class goes first, since the editor can take the text only once its native objects
    // exist.
    const bool result = UModalDialog::attached(parentView);
    editor->setFont(font);
    editor->setText(text.str());
    if (UController* controller = UController::getController()) controller->setFocus(editor);
    return result;
}

void UTextEditorDialog::update(CmObject* sender, int32 message) {
    auto* value = dynamic_cast<UValue*>(sender);
    if (!value) return;
    const int32 tag = value->getTag();
    if (tag != 1 && tag != -1) return;
    // Only a button value above zero counts; the change back to zero must not close the dialog a
    // second time.
    if (value->getValue() <= 0) return;
    // Closing may drop the dialog's buttons; the value outlives this call.
    value->addRef();
    // Ends the editor's hold on the window's raw keys while its native objects are still there.
    editor->focusLost();
    if (tag == 1) {
        // The editor's text goes with the native window: it is read before closing.
        getText();
        cancelled = false;
    }
    close();
    value->release();
}
