/*
 * Tests the text view: how justification words become style bits, how it follows a value, how it
 * wraps and aligns text, and how an editable view opens its dialog and offers a copy command.
 * Editing runs a modal loop inside mouseDown, so a test installs a hook first that fills in and
 * closes the dialog from within that loop. The hook and the clipboard are global and are reset by
 * the fixture's destructor.
 */
#include "framework/ui/controls/UTextView.h"

#include "framework/ui/controls/tests/ControlTestSupport.h"

#include "framework/foundation/FDependencies.h"
#include "framework/foundation/FMessage.h"
#include "framework/ui/application/UContextMenu.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/menus/UTextEditorView.h"
#include "framework/ui/menus/UTextEditorWindow.h"
#include "framework/ui/values/UStringValue.h"
#include "platform/PlatClipboard.h"

#include <string>

namespace {

class UTextViewTest : public ControlFixture {
protected:
    ~UTextViewTest() override {
        plat::setModalLoopHook(nullptr);
        plat::clearClipboard();
    }
    // The next modal edit dialog gets the text and is closed with OK or Cancel.
    void scriptEditDialog(const char* text, bool ok) {
        // The lambda keeps the pointer and not a copy of the text, so the text must live until the
        // dialog has run; the tests pass literals. A front window of another type is left alone.
        plat::setModalLoopHook([text, ok](plat::WindowRef) {
            auto* dialog = dynamic_cast<UTextEditorDialog*>(UDesktop::getDesktop()->getFrontModalWindow());
            if (!dialog) return;
            dialog->getEditor()->setText(text);
            // Stands in for the dialog's button: tag 1 means OK and -1 Cancel. The text is set
            // before, because this update closes the dialog.
            auto* button = new UValue;
            button->setTag(ok ? 1 : -1);
            button->setValue(1);
            dialog->update(button, 1);
            button->release();
        });
    }
};

TEST_F(UTextViewTest, JustificationKeywordsMakeTheStyle) {
    struct Row {
        const char* just;
        int32 style;
    };
    // Words are joined by a bar or a space and add up: right 0x2 and bottom 0x20 give 0x22. They
    // count only as whole words: "centered" gives the default 0x1, not the 0 of "center". The
    // default is for text without a known word, so "bottom" alone stays 0x20.
    const Row rows[] = {{nullptr, 0x1},     {"center", 0},     {"left", 0x1},  {"right|bottom", 0x22},
                        {"top left", 0x11}, {"centered", 0x1}, {"lefty", 0x1}, {"bottom", 0x20}};
    for (const Row& row : rows)
        EXPECT_EQ(UTextView::styleFromJustification(row.just), row.style) << (row.just ? row.just : "(none)");
}

TEST_F(UTextViewTest, FollowsItsValueOnlyOnChangeMessages) {
    auto* value = new UStringValue("first");
    // The value's text wins over the text passed in, so "ignored" is not shown.
    auto* view = new UTextView(URect(0, 0, 100, 40), "ignored", 0x1, value);
    EXPECT_STREQ(view->getText(), "first");
    value->setText("second");
    // The change made by setText is deferred, so it has to be delivered before the view can show
    // it.
    FDependencies::instance->deliverDeferredChanges(nullptr);
    EXPECT_STREQ(view->getText(), "second");
    view->update(value, 2);
    view->update(value, 7);
    EXPECT_STREQ(view->getText(), "second");
    auto* clone = static_cast<UTextView*>(view->clone());
    // The clone shares the value object and does not get a copy of it.
    EXPECT_EQ(clone->getValue(), value);
    view->release();
    clone->release();
    value->release();
}

TEST_F(UTextViewTest, GoldensOfLeftRightCentredAndBottomWrapping) {
    struct Row {
        const char* golden;
        int32 style;
    };
    // The low bits place the lines sideways (0x1 left, 0x2 right, none centred) and the next ones
    // by height (0x10 top, 0x20 bottom, none middle).
    const Row rows[] = {{"text-view-left", 0x11},
                        {"text-view-right", 0x12},
                        {"text-view-centred", 0x0},
                        {"text-view-bottom", 0x21},
                        {"text-view-middle-cut", 0x2001}};
    for (const Row& row : rows) {
        auto* view = new UTextView(URect(5, 5, 155, 75),
                                   "A text that wraps by the width of its view into several lines", row.style);
        UDocWindow* window = showInWindow(view, URect(100, 100, 260, 180));
        EXPECT_TRUE(matchesGolden(row.golden, window)) << row.golden;
    }
}

TEST_F(UTextViewTest, EditableViewsEditInADialogAndOfferCopy) {
    auto* view = new UTextView(URect(5, 5, 155, 75), "old text", 0x1001);
    showInWindow(view, URect(100, 100, 260, 180));
    // Must be set before the click, since mouseDown returns only after the dialog has closed.
    scriptEditDialog("new text", true);
    EXPECT_TRUE(view->mouseDown(UPoint(10, 10)));
    EXPECT_STREQ(view->getText(), "new text");
    scriptEditDialog("dropped", false);
    EXPECT_TRUE(view->mouseDown(UPoint(10, 10)));
    EXPECT_STREQ(view->getText(), "new text");

    auto* menu = new UContextMenu("context", view);
    FMessage context("ContextMenu");
    context.setObject("ContextMenu", menu, 0);
    EXPECT_EQ(view->notify(&context), 2);
    EXPECT_EQ(menu->getItemCount(), 1);
    // Choosing the item is played by sending its message directly; tag 1 is the copy command,
    // which takes the whole text.
    FMessage copy("MenuSelect");
    copy.setInt("Tag", 1);
    EXPECT_EQ(view->notify(&copy), 1);
    std::string clip;
    ASSERT_TRUE(plat::getClipboardText(clip));
    EXPECT_EQ(clip, "new text");
    menu->release();

    // Without the editable bit the view neither edits nor offers anything.
    auto* plain = new UTextView(URect(5, 80, 155, 100), "plain", 0x1);
    view->getWindow()->addView(plain);
    auto* other = new UContextMenu("context", plain);
    FMessage again("ContextMenu");
    again.setObject("ContextMenu", other, 0);
    // A result of 0 says the message was not handled, against 2 above, and the menu stays empty.
    EXPECT_EQ(plain->notify(&again), 0);
    EXPECT_EQ(other->getItemCount(), 0);
    other->release();
}

} // namespace
