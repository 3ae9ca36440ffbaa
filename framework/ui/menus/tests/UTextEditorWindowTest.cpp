/*
 * Checks the text editor window, panel and edit dialog against live buffers. The first test sends
 * a ModelCompare message through compareModel to see which window belongs to which buffer, and
 * checks how the editor fills its window. The second puts text into a dialog, reads it back
 * through the editor and ends the dialog with a tagged button value, once as OK and once as
 * Cancel.
 */
#include "framework/ui/menus/UTextEditorWindow.h"

#include "framework/ui/controls/tests/ControlTestSupport.h"

#include "framework/foundation/FMessage.h"
#include "framework/ui/menus/UTextEditorBuffer.h"
#include "framework/ui/menus/UTextEditorView.h"
#include "framework/ui/values/UIntValue.h"

#include <string>

namespace {

std::string textOf(UTextEditorView* view) {
    FTypes::Buffer bytes;
    view->getText(bytes);
    // The bytes are read as a C string up to the first zero. An empty buffer returns "" without
    // reading its data pointer.
    return bytes.getFillSize() ? reinterpret_cast<const char*>(bytes.getData()) : "";
}

int32 compareModel(UWindow* window, CmObject* model) {
    FMessage message("ModelCompare");
    message.setObject("Model", model, 0);
    return window->notify(&message);
}

using UTextEditorWindowTest = ControlFixture;

TEST_F(UTextEditorWindowTest, WindowsAndPanelsAnswerModelCompareForTheirBuffer) {
    auto* buffer = new UTextEditorBuffer;
    buffer->setText("document");
    auto* other = new UTextEditorBuffer;
    UFont font(2, 14, 0, 0, 1.f);
    auto* window = new UTextEditorWindow(URect(100, 100, 400, 300), "Notes", buffer, UTextEditorView::kWordWrap, &font);
    auto* panel = new UTextEditorPanel(URect(450, 100, 650, 300), "Panel", other, 0, nullptr);
    for (UWindow* each : {static_cast<UWindow*>(window), static_cast<UWindow*>(panel)}) {
        each->show();
        windows.push_back(each);
    }
    EXPECT_EQ(window->getStyle() & 0x30FF, UTextEditorWindow::kWindowStyle);
    UTextEditorView* editor = window->getEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->getFrame(), URect(0, 0, window->getWidth(), window->getHeight()));
    EXPECT_EQ(editor->getAttachment(), 0xF00u);
    EXPECT_EQ(editor->getFont().getSize(), 14);
    EXPECT_EQ(textOf(editor), "document");
    EXPECT_EQ(compareModel(window, buffer), 1);
    EXPECT_EQ(compareModel(window, other), 0);
    EXPECT_EQ(compareModel(panel, other), 1);
    EXPECT_EQ(compareModel(panel, nullptr), 0);

    // The panel's workaround message ends the editor's focus: with sync-on-focus it would store.
    FMessage workaround("MLTEFocusBugWorkaround");
    EXPECT_EQ(panel->notify(&workaround), 1);
    // The test gives up its own references only after the last comparison has used the pointers.
    other->release();
    buffer->release();
}

TEST_F(UTextEditorWindowTest, EditDialogKeepsItsMinimumSizeAndOkOrCancelDecide) {
    for (const bool ok : {true, false}) {
        UTextEditorDialog dialog(URect(0, 0, 80, 40), "Edit", UTextEditorView::kWordWrap);
        // The dialog lives on the stack, so closing it must not release it.
        dialog.setReleasedOnClose(false);
        const URect& limits = dialog.getSizeLimits();
        // The frame asks for 80 by 40, below the minimum; left and top of the limits carry the
        // least width and height.
        EXPECT_GE(limits.left, 200);
        EXPECT_GE(limits.top, 150);
        EXPECT_EQ(dialog.getEditor()->getStyle() & UTextEditorView::kBorder, UTextEditorView::kBorder);
        dialog.setText("before");
        dialog.createNativeWindow();
        dialog.show();
        EXPECT_EQ(textOf(dialog.getEditor()), "before");
        dialog.getEditor()->setText("after");
        EXPECT_STREQ(dialog.getText().str(), "after");
        auto* button = new UIntValue(0, 1);
        button->setValue(1);
        // The tag carries the decision: 1 confirms, -1 cancels.
        button->setTag(ok ? 1 : -1);
        dialog.update(button, 1);
        button->release();
        EXPECT_EQ(dialog.wasCancelled(), !ok);
    }
}

} // namespace
