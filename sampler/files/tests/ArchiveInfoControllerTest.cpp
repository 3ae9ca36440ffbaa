/*
 * Drives the archive description dialog in two ways: through the controller's named values, and
 * through the real modal dialogs with a hook that acts as the user. File choices and alert answers
 * are scripted before the press that uses them, and the results are read from the ArchiveInfo.
 * GUID and picture changes reach the description at once, whereas the other texts are written back
 * when the controller is released. A test therefore releases the controller first and the
 * description last.
 */
#include "sampler/files/ArchiveInfoController.h"

#include "framework/ui/controls/tests/ControlTestSupport.h"

#include "framework/files/FNPath.h"
#include "framework/foundation/FDependencies.h"
#include "framework/object/CmLinkedList.h"
#include "framework/ui/application/UAlert.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/controls/UImage.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/menus/ULabel.h"
#include "framework/ui/skin/FViewNode.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/values/UValue.h"
#include "framework/ui/views/UMultiPane.h"
#include "framework/ui/views/UPanel.h"
#include "platform/PlatFileDialogs.h"
#include "platform/PlatGraphics.h"
#include "platform/PlatWindows.h"
#include "sampler/files/ArchiveInfo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// In upper case with braces, the form in which the controller gives a GUID back, so it can be
// compared as text.
constexpr const char* kGuid = "{00112233-4455-6677-8899-AABBCCDDEEFF}";

// A description with every text set.
ArchiveInfo* makeInfo(const char* shortName = "Strings") {
    // The caller owns this reference. The tests release it themselves, except where an owning list
    // takes it over.
    auto* info = new ArchiveInfo;
    info->setValue("GUID", kGuid);
    info->FriendlyName = "Orchestral Strings";
    info->ShortName = shortName;
    info->Manufacturer = "Maker";
    info->Comment = "Bowed";
    info->Website = "https://example.org/";
    return info;
}

class ArchiveInfoControllerTest : public ControlFixture {
protected:
    ArchiveInfoControllerTest() {
        std::string pattern = (std::filesystem::temp_directory_path() / "archive-info-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable string,
        // and each test gets a folder of its own.
        if (mkdtemp(pattern.data())) folder = pattern;
        // Must come before build(), which creates its view from a template by name.
        UIWizard::getInstance()->loadSkinFile(FNPath(SAMPLER_DEFAULT_SKIN, FPath::kFile));
        UAlert::clearShownMessages();
        UAlert::clearScriptedAnswers();
        plat::clearNavScripts();
    }
    ~ArchiveInfoControllerTest() override {
        // The hook goes first, since a hook set by a test may refer to locals of that test that no
        // longer exist.
        plat::setModalLoopHook(nullptr);
        plat::clearNavScripts();
        UAlert::clearScriptedAnswers();
        // A view that has a parent is left to that parent. The others are released here, while the
        // wizard that made them still exists.
        for (UView* view : views)
            if (!view->getParent()) view->release();
        UIWizard::deleteInstance();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    // Gives an empty string both for a name without a value and for a value without text, so a
    // comparison with a real text fails instead of crashing.
    std::string text(IController& controller, const char* name) {
        auto* value = dynamic_cast<UValue*>(controller.getValue(name));
        FTypes::String out;
        if (value) value->getString(out);
        return out.str() ? out.str() : "";
    }
    void edit(IController& controller, const char* name, const char* typed) {
        auto* value = dynamic_cast<UValue*>(controller.getValue(name));
        ASSERT_NE(value, nullptr) << name;
        // The notifying setter lets the controller react as it does to typing. It works on a
        // disabled value too, which the tests use to try edits that must have no effect.
        value->setTextNotify(typed, true);
    }
    void press(IController& controller, const char* name) {
        auto* value = dynamic_cast<UValue*>(controller.getValue(name));
        ASSERT_NE(value, nullptr) << name;
        // A press is the value going to 1 with a notification. The whole choice of a picture,
        // alerts included, has run when this returns.
        value->setValueNotify(1, true);
    }
    // A PNG of that size drawn here, at a path in the temporary folder.
    std::string png(const char* name, int32 width, int32 height) {
        // Four bytes a pixel, all 0xFF, which is opaque white. A picture of 20 x 20 takes 1600
        // bytes, with 80 to a row.
        std::vector<uint8> bytes(size_t(width) * size_t(height) * 4, 0xFF);
        const std::string path = (folder / name).string();
        EXPECT_TRUE(plat::writePng(path, bytes.data(), width, height, width * 4));
        return path;
    }
    std::string file(const char* name, const std::string& bytes) {
        const std::string path = (folder / name).string();
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before its path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // Has to be called before the press that opens the file dialog. The second field is false for
    // a choice made and true for a dialog left without one.
    static void choose(const std::string& path) { plat::pushNavScript({{}, false, {path}, "", 0}); }
    // Builds the template with the controller and keeps the view.
    UView* build(ArchiveInfoController& controller) {
        UView* view = UIWizard::getInstance()->createView("ArchiveInfoDialog", &controller);
        // Kept so that the destructor releases the view even when an ASSERT ends the test early.
        if (view) views.push_back(view);
        return view;
    }

    std::filesystem::path folder;
    std::vector<UView*> views;
};

// The bytes of a PNG that claims a size and stops after its header.
std::string pngHeaderOnly(uint32 width, uint32 height) {
    // PNG stores its numbers with the high byte first: 40000 is 0x9C40 and becomes 00 00 9C 40.
    auto be = [](uint32 v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
    // After the size come 8 bits a channel, colour type 6 for RGBA, and the standard compression,
    // filter and interlace methods. The data is 4 + 4 + 5 = 13 bytes.
    std::string ihdr = "IHDR" + be(width) + be(height) + std::string{8, 6, 0, 0, 0};
    // The checksum covers the chunk's type and data but not its length. It has to be right, or a
    // decoder could reject the header before it looks at the size or misses the pixels.
    uint32 crc = 0xFFFFFFFFu;
    for (unsigned char c : ihdr) {
        crc ^= c;
        // One step for each bit. The subtraction gives all ones when the low bit is set and zero
        // otherwise, so the polynomial is applied only for a set bit.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    // 33 bytes in all: the signature of 8, the length of 4, the type and data of 17, and the
    // inverted checksum of 4. No pixel data and no end chunk follow.
    return std::string("\x89PNG\r\n\x1a\n", 8) + be(13) + ihdr + be(~crc);
}

} // namespace

TEST_F(ArchiveInfoControllerTest, WithoutCanEditOnlyTheGuidIsEnabledAndItsEditsAreUndone) {
    ArchiveInfo* info = makeInfo();
    {
        auto* controller = new ArchiveInfoController(info, 0);
        for (const char* name :
             {"FriendlyName", "ShortName", "Manufacturer", "Comment", "Path", "Website", "selectImage", "selectIcon"})
            EXPECT_FALSE(dynamic_cast<UValue*>(controller->getValue(name))->isEnabled()) << name;
        EXPECT_TRUE(dynamic_cast<UValue*>(controller->getValue("GUID"))->isEnabled());
        EXPECT_EQ(text(*controller, "GUID"), kGuid);
        // A valid GUID, so it is the missing canEdit flag and not the form of the text that undoes
        // the edit.
        edit(*controller, "GUID", "{FFFFFFFF-4455-6677-8899-AABBCCDDEEFF}");
        EXPECT_EQ(text(*controller, "GUID"), kGuid);
        // The value takes this text although it is disabled. The check after the release shows
        // that it never reaches the description.
        edit(*controller, "FriendlyName", "Changed");
        EXPECT_FALSE(controller->checkCondition("canEdit"));
        EXPECT_TRUE(controller->checkCondition("hasWebsite"));
        EXPECT_FALSE(controller->checkCondition("archive-image"));

        UView* view = build(*controller);
        ASSERT_NE(view, nullptr);
        ASSERT_NE(controller->getImageView(), nullptr);
        ASSERT_EQ(controller->getImageView()->countChildren(), 1);
        auto* label = dynamic_cast<ULabel*>(controller->getImageView()->getChild(0));
        ASSERT_NE(label, nullptr);
        EXPECT_STREQ(label->getName().str(), "[No Image]");
        // The release is the moment of writing back, so the description is checked only after it.
        controller->release();
    }
    FString guid;
    EXPECT_STREQ(info->getValue(guid, "GUID").str(), kGuid);
    EXPECT_STREQ(info->FriendlyName.str(), "Orchestral Strings") << "nothing is written back without canEdit";
    info->release();
}

TEST_F(ArchiveInfoControllerTest, GuidEditsApplyOnlyInTheirBracedForm) {
    ArchiveInfo* info = makeInfo();
    auto* controller = new ArchiveInfoController(info, ArchiveInfoController::kCanEdit);
    // The rows share one controller and build on each other. The first is trimmed and applied, and
    // the next five must leave its GUID in place: an empty text, no braces, other characters for
    // the braces, one digit too many, and a G that is no hex digit. The last is applied and turned
    // into upper case.
    const struct {
        const char* typed;
        const char* expected;
    } rows[] = {
        {"  {A0112233-4455-6677-8899-AABBCCDDEEFF}  ", "{A0112233-4455-6677-8899-AABBCCDDEEFF}"},
        {"", "{A0112233-4455-6677-8899-AABBCCDDEEFF}"},
        {"B0112233-4455-6677-8899-AABBCCDDEEFF", "{A0112233-4455-6677-8899-AABBCCDDEEFF}"},
        {"xB0112233-4455-6677-8899-AABBCCDDEEFFx", "{A0112233-4455-6677-8899-AABBCCDDEEFF}"},
        {"{B0112233-4455-6677-8899-AABBCCDDEEFF0}", "{A0112233-4455-6677-8899-AABBCCDDEEFF}"},
        {"{G0112233-4455-6677-8899-AABBCCDDEEFF}", "{A0112233-4455-6677-8899-AABBCCDDEEFF}"},
        {"{c0112233-4455-6677-8899-aabbccddeeff}", "{C0112233-4455-6677-8899-AABBCCDDEEFF}"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        edit(*controller, "GUID", row.typed);
        EXPECT_EQ(text(*controller, "GUID"), row.expected);
        FString guid;
        // Read while the controller is still alive, because the GUID does not wait for the release
        // as the texts do.
        EXPECT_STREQ(info->getValue(guid, "GUID").str(), row.expected);
    }
    controller->release();
    info->release();
}

TEST_F(ArchiveInfoControllerTest, TheTextsAreWrittenBackWhenTheControllerGoesButNotThePath) {
    ArchiveInfo* info = makeInfo();
    auto* controller = new ArchiveInfoController(info, ArchiveInfoController::kCanEdit);
    // The path stays disabled even with kCanEdit. The edit below is made all the same, and the
    // description still has no path afterwards.
    EXPECT_FALSE(dynamic_cast<UValue*>(controller->getValue("Path"))->isEnabled());
    edit(*controller, "FriendlyName", "Solo Strings");
    edit(*controller, "Comment", "Legato");
    edit(*controller, "Path", "/elsewhere");
    EXPECT_STREQ(info->FriendlyName.str(), "Orchestral Strings") << "not before the release";
    controller->release();
    EXPECT_STREQ(info->FriendlyName.str(), "Solo Strings");
    EXPECT_STREQ(info->Comment.str(), "Legato");
    EXPECT_EQ(info->getPath(), nullptr);
    info->release();
}

TEST_F(ArchiveInfoControllerTest, AnIconTooLargeIsScaledOnlyAfterContinue) {
    // The limit is 16 x 16. At 20 the user is asked: answer 2 declines and leaves no icon, answer
    // 1 continues and scales it to 16. At exactly 16 there is no question, so no answer is
    // scripted.
    const struct {
        int32 size;
        std::vector<int32> answers;
        bool asked, taken;
        int32 width;
    } rows[] = {
        {20, {2}, true, false, 0},
        {20, {1}, true, true, 16},
        {16, {}, false, true, 16},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.size);
        ArchiveInfo* info = makeInfo();
        auto* controller = new ArchiveInfoController(info, ArchiveInfoController::kCanEdit);
        UAlert::clearShownMessages();
        UAlert::scriptAnswers(row.answers);
        choose(png("icon.png", row.size, row.size));
        press(*controller, "selectIcon");
        const std::vector<std::string> shown = UAlert::getShownMessages();
        EXPECT_EQ(!shown.empty(), row.asked);
        if (row.asked) {
            // Finding the text at position 0 tests for a beginning only, since the alert may go on
            // after this sentence.
            EXPECT_EQ(shown.front().rfind("Image too big, size will be adjusted to 16 x 16.", 0), 0u) << shown.front();
        }
        auto* bitmap = dynamic_cast<UBitmap*>(info->findBitmap("archive-icon"));
        EXPECT_EQ(bitmap != nullptr, row.taken);
        if (bitmap) {
            EXPECT_EQ(bitmap->getWidth(), row.width);
            EXPECT_EQ(bitmap->getHeight(), row.width);
        }
        // The button's value returns to 0 whether or not the icon was taken, so that it can be
        // pressed again.
        EXPECT_EQ(dynamic_cast<UValue*>(controller->getValue("selectIcon"))->getValue(), 0);
        controller->release();
        info->release();
    }
}

TEST_F(ArchiveInfoControllerTest, APictureThatDoesNotDecodeIsReportedAndChangesNothing) {
    // Each row fails in its own way: bytes that are no PNG, a size of 40000 x 40000 that would
    // need 6.4 billion bytes at four a pixel, a modest 64 x 64 whose pixels are absent, and a file
    // without any bytes.
    const struct {
        const char* name;
        std::string bytes;
    } rows[] = {
        {"text.png", "not a picture"},
        {"huge.png", pngHeaderOnly(40000, 40000)},
        {"short.png", pngHeaderOnly(64, 64)},
        {"empty.png", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ArchiveInfo* info = makeInfo();
        auto* controller = new ArchiveInfoController(info, ArchiveInfoController::kCanEdit);
        UAlert::clearShownMessages();
        choose(file(row.name, row.bytes));
        press(*controller, "selectImage");
        // The alert gives the file's name without its folder, and it is the only one shown.
        EXPECT_EQ(UAlert::getShownMessages(),
                  std::vector<std::string>{std::string("Failed to load image ") + row.name + "!"});
        EXPECT_EQ(info->countResources(), 0);
        controller->release();
        info->release();
    }
    // No file chosen: nothing at all.
    ArchiveInfo* info = makeInfo();
    auto* controller = new ArchiveInfoController(info, ArchiveInfoController::kCanEdit);
    UAlert::clearShownMessages();
    plat::pushNavScript({{}, true, {}, "", 0});
    press(*controller, "selectImage");
    EXPECT_TRUE(UAlert::getShownMessages().empty());
    EXPECT_EQ(info->countResources(), 0);
    controller->release();
    info->release();
}

TEST_F(ArchiveInfoControllerTest, AnImageFitsTheImageViewAndShowsInIt) {
    ArchiveInfo* info = makeInfo();
    auto* controller = new ArchiveInfoController(info, ArchiveInfoController::kCanEdit);
    // Built before the press, because the picture is fitted to the frame of the image view.
    UView* view = build(*controller);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(controller->getImageView(), nullptr);
    EXPECT_EQ(controller->getImageView()->countChildren(), 0) << "an editable image view has no label";
    // The picture does not have the size of the view, so the question about adjusting it is
    // answered with continue.
    UAlert::scriptAnswers({1});
    choose(png("wide.png", 640, 100));
    press(*controller, "selectImage");
    auto* bitmap = dynamic_cast<UBitmap*>(info->findBitmap("archive-image"));
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->getWidth(), controller->getImageView()->getFrame().getWidth());
    EXPECT_EQ(bitmap->getHeight(), controller->getImageView()->getFrame().getHeight());
    // The view shows the very bitmap that the description holds, not a second one.
    EXPECT_EQ(controller->getImageView()->getBitmap(), bitmap);
    EXPECT_TRUE(controller->checkCondition("archive-image"));
    controller->release();
    info->release();
}

TEST_F(ArchiveInfoControllerTest, TheDialogAnswersOkAndCancelOnlyWhenItCanBeEdited) {
    // OK gives true and Cancel false when the description can be edited. Without kCanEdit there is
    // nothing to discard, so the button tagged -1 gives true as well.
    const struct {
        bool ok;
        int32 flags;
        bool expected;
    } rows[] = {{true, ArchiveInfoController::kCanEdit, true},
                {false, ArchiveInfoController::kCanEdit, false},
                {false, 0, true}};
    for (const auto& row : rows) {
        const bool ok = row.ok;
        SCOPED_TRACE(std::string(ok ? "OK" : "Cancel") + (row.flags ? " editable" : ""));
        ArchiveInfo* info = makeInfo();
        // Runs inside the modal loop in place of the user. The captured flag lets it press just
        // once for each dialog, even if the loop calls it again.
        plat::setModalLoopHook([ok, done = false](plat::WindowRef window) mutable {
            UWindow* dialog = UDesktop::getDesktop()->getFrontModalWindow();
            if (!done && dialog) {
                done = true;
                if (UView* button = findControlByTag(dialog, ok ? 1 : -1)) button->mouseDown(UPoint(1, 1));
            }
            // Ends the loop when the press did not close the dialog or no dialog is in front, so a
            // missing button fails the comparison instead of hanging the test.
            if (!dialog || !dialog->isClosed()) plat::quitAppModalLoop(window);
        });
        EXPECT_EQ(showArchiveInfo(info, "Archive", row.flags), row.expected);
        info->release();
    }
}

TEST_F(ArchiveInfoControllerTest, AListOpensOnTheSelectedDescriptionAndItsMenuSwitchesPages) {
    CmLinkedList infos;
    // The list takes each description's reference.
    infos.setOwnership(CmContainer::kOwning);
    ArchiveInfo* selected = nullptr;
    for (const char* name : {"One", "Two", "Three"}) {
        ArchiveInfo* info = makeInfo(name);
        // Only remembered for the call below; the reference itself belongs to the list.
        if (std::string(name) == "Two") selected = info;
        infos.add(info);
    }
    int32 activeAtOpen = -1, pages = 0, activeAfterSwitch = -1;
    plat::setModalLoopHook([&, done = false](plat::WindowRef window) mutable {
        UWindow* dialog = UDesktop::getDesktop()->getFrontModalWindow();
        if (!done && dialog) {
            done = true;
            // Value changes reach their views when the loop delivers them.
            FDependencies::instance->deliverDeferredChanges(nullptr);
            // Searches the window's views with a stack of its own. The pages are recognised as the
            // multi pane with three panes, one for each description.
            std::vector<UView*> stack{dialog};
            while (!stack.empty()) {
                UView* view = stack.back();
                stack.pop_back();
                if (auto* pane = dynamic_cast<UMultiPane*>(view); pane && pane->getPaneCount() == 3) {
                    activeAtOpen = pane->getActivePane();
                    pages = pane->getPaneCount();
                    // Panes count from 0, so 2 selects "Three", while the dialog should have
                    // opened on 1, which is "Two".
                    if (UValue* value = pane->getValue()) value->setValueNotify(2, true);
                    // The switch is deferred like any value change, so the active pane is read
                    // only after a second delivery.
                    FDependencies::instance->deliverDeferredChanges(nullptr);
                    activeAfterSwitch = pane->getActivePane();
                }
                for (int32 i = 0; i < view->countChildren(); ++i)
                    stack.push_back(view->getChild(i));
            }
        }
        // No button is pressed here, so the hook itself has to end the loop.
        if (!dialog || !dialog->isClosed()) plat::quitAppModalLoop(window);
    });
    EXPECT_TRUE(showArchiveInfoList(&infos, "Archives", 0, selected));
    EXPECT_EQ(pages, 3);
    EXPECT_EQ(activeAtOpen, 1);
    EXPECT_EQ(activeAfterSwitch, 2);
    // The hook refers to this test's locals. A null or empty list must return false without
    // needing it, as there is no page to show.
    plat::setModalLoopHook(nullptr);
    CmLinkedList empty;
    EXPECT_FALSE(showArchiveInfoList(&empty, "Archives", 0, nullptr));
    EXPECT_FALSE(showArchiveInfoList(nullptr, "Archives", 0, nullptr));
}

TEST_F(ArchiveInfoControllerTest, TheDialogShowsTheDescriptionAsItsGolden) {
    ArchiveInfo* info = makeInfo();
    auto* controller =
        new ArchiveInfoController(info, ArchiveInfoController::kCanEdit | ArchiveInfoController::kExtended);
    UView* view = build(*controller);
    ASSERT_NE(view, nullptr);
    // The window holds the view from here on, so the destructor must not release it too.
    views.clear();
    const URect& frame = view->getFrame();
    // The window's area is exactly as large as the view, so the compared picture has no margin
    // that depends on anything else.
    UDocWindow* window = showInWindow(view, URect(40, 40, 40 + frame.getWidth(), 40 + frame.getHeight()));
    EXPECT_TRUE(matchesGolden("archive-info-dialog", window));
    window->close();
    // The closed window is taken off the fixture's list so that it is not handled again at the
    // end. The controller is released only after the views that use it are closed.
    windows.clear();
    controller->release();
    info->release();
}
