// The editor's progress, import, mapping and about dialogs.

#include "framework/foundation/FDependencies.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/drawing/tests/GoldenImageTestSupport.h"
#include "framework/ui/menus/UScrollDisplay.h"
#include "framework/ui/values/UMultiStepProgressDialog.h"
#include "framework/ui/values/UStringListValue.h"
#include "framework/ui/values/UStringValue.h"
#include "platform/PlatGraphics.h"
#include "platform/PlatWindowBackend.h"
#include "sampler/editor/VstAboutDialog.h"
#include "sampler/editor/VstImportDialog.h"
#include "sampler/editor/VstMappingDialog.h"
#include "sampler/editor/VstProgressDialog.h"
#include "sampler/editor/tests/EditorTestSupport.h"

#include <string>
#include <vector>

namespace {

// One dialog is built with the last argument false and one with it true; that flag alone decides
// whether the window is the two-bar kind. Both live in inner scopes, since the record read at the
// end must describe dialogs whose objects are already gone.
TEST(VstProgressDialogTest, StepsReachOnlyATwoBarWindowButTheStepValueIsAlwaysKept) {
    // The record of shown dialogs is static, so entries left by an earlier test would shift the
    // indexes 0 and 1 used below.
    UProgressDialog::clearShownDialogs();
    {
        VstProgressDialog single("One", nullptr, 0, false);
        single.show();
        single.setStepMaximum(4);
        single.setStepValue(3);
        single.setStepText("ignored");
        EXPECT_EQ(single.getStepValue(), 3);
        // The kind is checked by class name here because the step calls above give no sign of it:
        // the dialog accepts them without a second bar and still hands back the 3.
        EXPECT_FALSE(single.getWindow()->isKindOf(UMultiStepProgressDialog::kClassName));
        single.setText("first");
        single.setValue(2);
    }
    {
        bool cancel = false;
        VstProgressDialog steps("Two", &cancel, 1, true);
        steps.show();
        // The cast is sound only because this dialog was built with the two-bar flag; the window
        // of the first dialog is not of this class.
        auto* window = static_cast<UMultiStepProgressDialog*>(steps.getWindow());
        EXPECT_TRUE(window->hasTimeLine()) << "style 1 adds the elapsed-time line";
        steps.setStepMaximum(4);
        steps.setStepValue(2);
        steps.setStepText("pass");
        EXPECT_EQ(window->getStepValue()->getValue(), 2);
        EXPECT_EQ(window->getStepValue()->getMax(), 4);
        EXPECT_STREQ(window->getStepText().str(), "pass");
        EXPECT_FALSE(steps.isCanceled());
        // An abort in the window has to arrive in two places: the dialog's own state and the
        // caller's bool, whose address was given to the constructor.
        window->pressAbort();
        EXPECT_TRUE(steps.isCanceled());
        EXPECT_TRUE(cancel);
    }
    const auto shown = UProgressDialog::getShownDialogs();
    ASSERT_EQ(shown.size(), 2u);
    // The list holds just the main text. "ignored" was a step text, and a window with one bar has
    // nowhere to put it.
    EXPECT_EQ(shown[0].texts, std::vector<std::string>{"first"});
    EXPECT_TRUE(shown[0].closed);
    EXPECT_TRUE(shown[1].cancelled);
}

TEST(VstProgressDialogTest, TheSchemeCurrentAtConstructionComesBack) {
    auto* before = new UScheme;
    UScheme::setCurrentScheme(before);
    auto* other = new UScheme;
    {
        VstProgressDialog dialog(nullptr, nullptr, 0, false);
        // The scheme is switched while the dialog is alive, so the destructor has something to
        // undo: it must put back the scheme it met at construction, not leave the one it finds at
        // the end.
        UScheme::setCurrentScheme(other);
    }
    EXPECT_EQ(UScheme::peekCurrentScheme(), before);
    // The global scheme is cleared before the test gives up its two references, so that the next
    // test does not start with a scheme made here.
    UScheme::setCurrentScheme(nullptr);
    other->release();
    before->release();
}

class EditorDialogsTest : public KorvelEditorFixture {};

// Three dialogs are made one after another with the same name. The first ends uncancelled and so
// stores its switches, the second reads them, changes one and cancels, and the third shows which
// state was kept.
TEST_F(EditorDialogsTest, TheImportDialogRemembersItsSwitchesUnlessCancelled) {
    sampler->getProgram(99)->setName("Strings");
    sampler->getProgram(4)->setName("Bass");
    sampler->setCurrentProgram(sampler->getProgram(4));
    {
        VstImportDialog dialog(sampler, "simpleImportDialog");
        UValueContainer& values = dialog.getValues();
        // An empty store: merge, directories, shared samples and program files on.
        const int32 starts[] = {1, 0, 0, 0, 1, 1, 1};
        // The tag minus kMerge is the index into the table, so the tags from kMerge to kCreateFxp
        // must stay consecutive and the table needs an entry for each of them.
        for (int32 tag = VstImportDialog::kMerge; tag <= VstImportDialog::kCreateFxp; tag++)
            EXPECT_EQ(values.getTagValue(tag), starts[tag - VstImportDialog::kMerge]) << tag;
        // The mode is worked out from the three exclusive switches: 1 for merge, 2 for insert at
        // target, 3 for use empty, and 0 when none is on.
        EXPECT_EQ(dialog.getImportMode(), 1);
        EXPECT_EQ(values.getTagValue(VstImportDialog::kTarget), 4) << "the current program's slot";
        auto* target = static_cast<UStringListValue*>(values.findValue(VstImportDialog::kTarget));
        FTypes::String text;
        // Labels count from one and have at least two digits: slot 0 reads "01." and slot 99 reads
        // "100.".
        target->setValue(0);
        target->toString(text);
        EXPECT_STREQ(text.str(), "01. Program 1");
        target->setValue(99);
        target->toString(text);
        EXPECT_STREQ(text.str(), "100. Strings");
        dialog.setTarget(sampler->getProgram(4));
        EXPECT_EQ(dialog.getTargetSlot(), 4);

        // One way at most; switching the last one off leaves none.
        values.setTagValueAndNotify(VstImportDialog::kUseEmpty, 1);
        EXPECT_EQ(values.getTagValue(VstImportDialog::kMerge), 0);
        EXPECT_EQ(values.getTagValue(VstImportDialog::kInsertAtTarget), 0);
        EXPECT_EQ(dialog.getImportMode(), 3);
        values.setTagValueAndNotify(VstImportDialog::kUseEmpty, 0);
        EXPECT_EQ(dialog.getImportMode(), 0);
        values.setTagValueAndNotify(VstImportDialog::kInsertAtTarget, 1);
        EXPECT_EQ(dialog.getImportMode(), 2);
        // Sample sharing is outside the exclusive group, so it is simply set. Together with mode 2
        // it is what the next dialog has to find in the store.
        values.setTagValue(VstImportDialog::kShareSamples, 0);
    }
    {
        VstImportDialog again(sampler, "simpleImportDialog");
        EXPECT_EQ(again.getImportMode(), 2) << "remembered";
        EXPECT_EQ(again.getValues().getTagValue(VstImportDialog::kShareSamples), 0);
        again.getValues().setTagValueAndNotify(VstImportDialog::kMerge, 1);
        // Merge was switched on just before, so a dialog that stored its values in spite of the
        // cancel would give mode 1 to the third one.
        again.getValues().setTagValue(VstImportDialog::kCancel, 1);
    }
    VstImportDialog third(sampler, "simpleImportDialog");
    EXPECT_EQ(third.getImportMode(), 2) << "a cancelled dialog stores nothing";
}

TEST_F(EditorDialogsTest, TheImportDialogRunsFromTheSkinAndClosesWithItsButtons) {
    loadSkin();
    auto* dialog = new VstImportDialog(sampler, "simpleImportDialog");
    std::vector<std::string> shown;
    // The hook has to be installed before runModal, which does not return until the window's loop
    // ends. It runs inside that loop and presses cancel from there.
    onModal([&](UWindow* window) {
        shown.push_back(window->getName().str());
        dialog->getValues().setTagValueAndNotify(VstImportDialog::kCancel, 1);
    });
    dialog->runModal(8192, "Import");
    // A single entry shows that the cancel value closed the window at once; had it stayed open,
    // the loop would have called the hook again.
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_TRUE(dialog->isCancelled());
    dialog->release();
}

TEST_F(EditorDialogsTest, TheMappingDialogPutsTheStartOnAKeyOfTheMode) {
    using M = VstMappingDialog;
    // A start on the wrong kind of key moves up for black keys: 60 gives 61, and 64 passes the
    // white 65 to reach 66. From 71 it reaches 73 and lifts the end from 72 to 73. Above 127 there
    // is no key, so it falls back to 126. White keys move down, 61 to 60. An end below the start
    // is raised to it, as in 60 to 40.
    struct Row {
        int32 mode, start, end, shownStart, shownEnd;
    } rows[] = {
        {M::kBlackKeys, 60, 72, 61, 72},     {M::kBlackKeys, 64, 72, 66, 72},   {M::kBlackKeys, 71, 72, 73, 73},
        {M::kBlackKeys, 127, 127, 126, 127}, {M::kWhiteKeys, 61, 80, 60, 80},   {M::kWhiteKeys, 60, 80, 60, 80},
        {M::kStack, 60, 40, 60, 60},         {M::kChromatic, 36, 127, 36, 127},
    };
    for (const Row& row : rows) {
        VstMappingDialog dialog(M::KeyRange{row.start, row.end}, row.mode, true);
        const M::KeyRange range = dialog.readKeyRange();
        EXPECT_EQ(range.start, row.shownStart) << row.mode << " " << row.start;
        EXPECT_EQ(range.end, row.shownEnd) << row.mode << " " << row.start;
        EXPECT_EQ(dialog.getMappingMode(), row.mode);
        // The end lists only for stacks and velocity layers.
        EXPECT_EQ(dialog.getValues().findValue(M::kNoteEnd)->isEnabled(), row.mode == M::kStack);
    }
}

TEST_F(EditorDialogsTest, TheMappingModesAreARadioGroupAndTheListsFollowTheMode) {
    using M = VstMappingDialog;
    VstMappingDialog dialog(M::KeyRange{60, 72}, M::kChromatic, false);
    UValueContainer& values = dialog.getValues();
    EXPECT_FALSE(dialog.useRootKey());
    // A mode's switch has the tag kFirstMode plus the mode number. Turning black keys on must turn
    // chromatic off and move the start from the white key 60 to 61.
    values.setTagValueAndNotify(M::kFirstMode + M::kBlackKeys, 1);
    EXPECT_EQ(dialog.getMappingMode(), M::kBlackKeys);
    EXPECT_EQ(values.getTagValue(M::kFirstMode + M::kChromatic), 0);
    EXPECT_EQ(dialog.getKeyRange().start, 61) << "the start follows the new mode";
    // A click on the mode that is on keeps it on.
    values.setTagValueAndNotify(M::kFirstMode + M::kBlackKeys, 0);
    EXPECT_EQ(values.getTagValue(M::kFirstMode + M::kBlackKeys), 1);
    EXPECT_EQ(dialog.getMappingMode(), M::kBlackKeys);
    // Octave "8" with note "B" would be key 131: the keys end at 127.
    values.setTagValueAndNotify(M::kFirstMode + M::kStack, 1);
    // A key is the octave's index times 12 plus the note's index, here 10 * 12 + 11 = 131, which
    // is held at 127. The octave is set silently first, so the notification from the note sees
    // both new values.
    values.setTagValue(M::kOctaveEnd, 10);
    values.setTagValueAndNotify(M::kNoteEnd, 11);
    EXPECT_EQ(dialog.getKeyRange().end, 127);
    values.setTagValue(M::kOctaveStart, 10);
    values.setTagValueAndNotify(M::kNoteStart, 11);
    EXPECT_EQ(dialog.getKeyRange().start, 127);
    EXPECT_EQ(dialog.getKeyRange().end, 127);
}

TEST_F(EditorDialogsTest, TheAboutBoxWithoutItsTemplateIsTheBitmapOrFiveHundredByThree) {
    // No skin has been loaded in this test and the bitmap is null, so neither a template nor a
    // picture gives the box its size and the fixed 500 by 300 applies.
    auto* plain = new VstAboutDialog("3.3.2.459 - Built on Jul 16 2007", "", nullptr);
    EXPECT_FALSE(plain->usesTemplate());
    EXPECT_EQ(plain->getWidth(), 500);
    EXPECT_EQ(plain->getHeight(), 300);
    FTypes::String text;
    static_cast<UValue*>(plain->getValue("thanks"))->toString(text);
    EXPECT_STREQ(text.str(), "3.3.2.459 - Built on Jul 16 2007");
    EXPECT_EQ(static_cast<UValue*>(plain->getValue("scroll"))->getValue(), 1);
    plain->close();

    auto* credits = new VstAboutDialog("1.0", " with thanks", nullptr);
    static_cast<UValue*>(credits->getValue("thanks"))->toString(text);
    // The second argument is joined directly to the version, which is why it brings its own
    // leading space, and the joined line is pushed in by thirty spaces.
    EXPECT_EQ(std::string(text.str()), std::string(30, ' ') + "1.0 with thanks");
    credits->close();
}

TEST_F(EditorDialogsTest, TheAboutBoxShowsTheSkinsTemplateAndABackgroundClickClosesIt) {
    loadSkin();
    int32 passes = 0;
    bool matched = false;
    onModal([&](UWindow* window) {
        // The first pass does the whole test and should close the box. A second pass means it
        // stayed open; the loop is then ended by force, so the test fails on the count of passes
        // instead of hanging.
        if (passes++ > 0) {
            plat::quitAppModalLoop(static_cast<plat::WindowRef>(window->getNativeWindow()));
            return;
        }
        auto* about = dynamic_cast<VstAboutDialog*>(window);
        // A failed ASSERT leaves just this lambda, not the test. The loop then calls the hook
        // again, and the check at its top ends it.
        ASSERT_NE(about, nullptr);
        EXPECT_TRUE(about->usesTemplate());
        // Named for window lists, though it has no title bar; the version line is the credits'
        // ticker, which the scroll switch starts and stops.
        EXPECT_STREQ(about->getTitle(), "About");
        CmArray tickers;
        window->collectViews("UScrollDisplay", &tickers, true);
        ASSERT_EQ(tickers.getCount(), 1);
        auto* ticker = static_cast<UScrollDisplay*>(tickers.at(0));
        FTypes::String text;
        ticker->getValue()->toString(text);
        EXPECT_NE(std::string(text.str()).find("Built on"), std::string::npos);
        auto* scrollSwitch = static_cast<UValue*>(about->getValue("scroll"));
        EXPECT_TRUE(ticker->isRunning());
        scrollSwitch->setAndNotify(0);
        // Value changes are queued for their dependents. Without this delivery the ticker would
        // not have heard of the switch when its state is checked.
        FDependencies::instance->deliverDeferredChanges(nullptr);
        EXPECT_FALSE(ticker->isRunning()) << "the switch does not stop the credits";
        scrollSwitch->setAndNotify(1);
        FDependencies::instance->deliverDeferredChanges(nullptr);
        EXPECT_TRUE(ticker->isRunning());
        auto* native = static_cast<plat::WindowRef>(window->getNativeWindow());
        // The whole window is marked dirty and repainted before the back buffer is read, so that
        // the picture compared does not depend on what happened to be drawn earlier.
        window->invalidateAll();
        plat::updateWindows();
        window->update(true);
        std::vector<uint8> bytes;
        int32 width = 0, height = 0;
        plat::readSurfacePixels(plat::windowBackbuffer(native), bytes, width, height);
        // The result is kept for the check after showAbout. As it starts out false, a hook that
        // never came this far also fails the test.
        matched = golden::matchesGolden("korvel-editor-about", bytes.data(), width, height, width * 4);
        // The scroll switch takes its click; the background closes the box.
        CmArray controls;
        window->collectViews("UControl", &controls, true);
        UControl* scroll = nullptr;
        // The control is recognised by the value object it shares with the box, compared by
        // pointer, so the search does not depend on a tag or a position.
        for (int32 i = 0; i < controls.getCount(); i++)
            if (static_cast<UControl*>(controls.at(i))->getValue() == about->getValue("scroll"))
                scroll = static_cast<UControl*>(controls.at(i));
        ASSERT_NE(scroll, nullptr);
        const URect frame = scroll->getFrame();
        // Two pixels inside the frame's corner is a point on the switch; 200, 100 is taken as
        // background. The order matters, because the second click closes the box.
        about->mouseDown(UPoint(frame.left + 2, frame.top + 2));
        EXPECT_FALSE(about->isClosed());
        about->mouseDown(UPoint(200, 100));
        EXPECT_TRUE(about->isClosed());
    });
    // This call blocks until the box is gone, so the checks of the hook have run by the time it
    // returns.
    editor->showAbout();
    EXPECT_TRUE(matched);
    EXPECT_EQ(passes, 1);
}

// The editor's "about" button opens the box and springs back.
TEST_F(EditorDialogsTest, TheAboutValueOpensTheAboutBoxAndSpringsBack) {
    loadSkin();
    int32 boxes = 0;
    onModal([&](UWindow* window) {
        // The loop is ended for whatever window appears, but just the about box is counted, so
        // another dialog would not pass for it.
        if (dynamic_cast<VstAboutDialog*>(window)) boxes++;
        plat::quitAppModalLoop(static_cast<plat::WindowRef>(window->getNativeWindow()));
    });
    auto* about = static_cast<UValue*>(editor->getValue("about"));
    ASSERT_NE(about, nullptr);
    // The notification opens the box and waits for it to close, so both the count and the value's
    // return to 0 can be checked on the next lines.
    about->setAndNotify(1);
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(about->getValue(), 0);
    about->setAndNotify(0);
    EXPECT_EQ(boxes, 1) << "only a press opens it";
}

} // namespace
