/*
 * Drives the folder selector view and the two path controllers against real folders on disk. Every
 * test gets a temporary folder of its own holding "one" and "two", and a queue of prepared answers
 * takes the place of the file dialog, so browsing needs no user. A test changes a text value or
 * presses a button value, then compares the text with the path behind it. The answers and the
 * logged requests are static state shared between tests, so the fixture empties both before a test
 * starts.
 */
#include "framework/ui/menus/UPathSelectorView.h"

#include "framework/ui/controls/tests/ControlTestSupport.h"

#include "framework/files/FNPath.h"
#include "framework/foundation/FDependencies.h"
#include "framework/object/CmArray.h"
#include "framework/ui/application/UFileSelector.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/menus/UPathController.h"
#include "framework/ui/menus/UPathListController.h"
#include "framework/ui/values/UStringListValue.h"
#include "framework/ui/values/UStringValue.h"

#include <filesystem>
#include <string>

namespace {

class UPathSelectorViewTest : public ControlFixture {
protected:
    UPathSelectorViewTest() {
        // Process id and test name together keep two test runs, or two tests of one run, from
        // working in and deleting the same folder.
        folder =
            std::filesystem::temp_directory_path() / ("path-selector-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder / "one");
        std::filesystem::create_directories(folder / "two");
        UFileSelector::clearAnswers();
        UFileSelector::clearRequests();
    }
    ~UPathSelectorViewTest() override {
        UFileSelector::clearAnswers();
        std::filesystem::remove_all(folder);
    }
    std::string sub(const char* name) const { return (folder / name).string(); }
    // An empty path queues a reply that holds no paths at all, which is how the tests play a
    // cancelled dialog.
    static void answer(const std::string& path) {
        UFileSelector::Answer reply;
        if (!path.empty()) reply.paths.push_back(path);
        UFileSelector::pushAnswer(reply);
    }
    // The view tests call this between setTextAndNotify and reading the path, so that changes
    // still waiting are delivered before the check.
    static void pass() { FDependencies::instance->deliverDeferredChanges(nullptr); }
    // The text pointer can be null, and a std::string must not be built from null, so that case
    // becomes "".
    static std::string textOf(UStringValue* value) { return value->getText().str() ? value->getText().str() : ""; }
    static std::string pathText(FPath* path) {
        FTypes::String text;
        path->getFullPath(text);
        return text.str() ? text.str() : "";
    }
    // The controller is notified while the value is 1. Going back to 0 afterwards sends no
    // notification and lets the next press be a change from 0 to 1 again.
    static void press(UValue* value) {
        value->setValue(1);
        value->notifyController();
        value->setValue(0);
    }

    std::filesystem::path folder;
};

TEST_F(UPathSelectorViewTest, TheLayoutFollowsTheSchemeMetrics) {
    UScheme* s = UScheme::getCurrentScheme();
    // As used below, m0 is the gap between title, field and button, m3 the field's height and m1
    // the height the field is centred in. With m1 = 20 and m3 = 16 the field starts 2 pixels below
    // the button's top; a field at least as high as m1 gets no offset.
    const int32 m0 = s->getMetric(0), m1 = s->getMetric(1), m3 = s->getMetric(3);
    for (const int32 style : {0, int32(UPathSelectorView::kTitleAbove)}) {
        auto* view = new UPathSelectorView(URect(0, 0, 300, 60), style, nullptr, "Folder", "Browse...", nullptr);
        const URect& label = view->getTitleLabel()->getFrame();
        const URect& button = view->getBrowseButton()->getFrame();
        const URect& field = view->getField()->getFrame();
        EXPECT_EQ(button.right, 300);
        EXPECT_EQ(field.right, button.left - m0);
        // A title above pushes field and button down by its own height plus half a gap; a title at
        // the side leaves both at 0.
        const int32 fieldTop = style ? m0 / 2 + label.bottom : 0;
        EXPECT_EQ(field.left, style ? 0 : m0 + label.right);
        EXPECT_EQ(field.top, fieldTop + (m3 < m1 ? (m1 - m3) / 2 : 0));
        EXPECT_EQ(field.getHeight(), m3);
        EXPECT_EQ(button.top, fieldTop);
        view->release();
    }
}

TEST_F(UPathSelectorViewTest, AMustExistSelectorPutsBackThePreviousTextForAMissingFolder) {
    auto* value = new UStringValue(sub("one").c_str());
    auto* view = new UPathSelectorView(URect(0, 0, 300, 30), UPathSelectorView::kMustExist, nullptr, nullptr,
                                       "Browse...", value);
    showInWindow(view, URect(100, 100, 400, 130));
    // Read back from the value instead of reusing sub("one"), so the comparisons hold whatever
    // spelling the path has after the selector took it.
    const std::string before = textOf(value);
    value->setTextAndNotify(sub("missing").c_str());
    pass();
    EXPECT_EQ(textOf(value), before);
    EXPECT_EQ(pathText(view->getPath()), before);
    value->setTextAndNotify(sub("two").c_str());
    pass();
    EXPECT_EQ(pathText(view->getPath()), textOf(value));

    // Without the bit any text is taken.
    auto* free = new UStringValue;
    auto* open = new UPathSelectorView(URect(0, 40, 300, 70), 0, nullptr, nullptr, nullptr, free);
    free->setTextAndNotify(sub("nowhere").c_str());
    pass();
    EXPECT_EQ(pathText(open->getPath()), textOf(free));
    open->release();
    free->release();
    value->release();
}

TEST_F(UPathSelectorViewTest, BrowseTakesTheTypedTextFirstAndACancelChangesNothing) {
    auto* value = new UStringValue(sub("one").c_str());
    auto* view = new UPathSelectorView(URect(0, 0, 300, 30), 0, nullptr, nullptr, "Browse...", value);
    showInWindow(view, URect(100, 100, 400, 130));
    // setText tells nobody, so the view still holds "one" here. The request below must
    // nevertheless start in "two", which shows that pressing the button reads the text first.
    value->setText(sub("two").c_str());
    answer("");
    press(view->getBrowseButton()->getValue());
    const auto requests = UFileSelector::getRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].mode, int32(UFileSelector::kFolder));
    EXPECT_NE(requests[0].start.find("two"), std::string::npos);
    EXPECT_EQ(pathText(view->getPath()), textOf(value));

    answer(sub("one"));
    press(view->getBrowseButton()->getValue());
    EXPECT_NE(textOf(value).find("one"), std::string::npos);
    value->release();
}

TEST_F(UPathSelectorViewTest, ThePathControllerRestoresAMissingPathAndBrowses) {
    auto* controller = new UPathController(true);
    controller->setOptions(UPathController::kMustExist);
    auto* text = static_cast<UStringValue*>(controller->getValue("pathString"));
    text->setTextAndNotify(sub("one").c_str());
    EXPECT_EQ(pathText(controller->getPath()), textOf(text));
    const std::string before = textOf(text);
    // No pass() is needed here: the controller has already put the old text back when
    // setTextAndNotify returns.
    text->setTextAndNotify(sub("missing").c_str());
    EXPECT_EQ(textOf(text), before);
    answer(sub("two"));
    press(static_cast<UValue*>(controller->getValue("browse")));
    EXPECT_NE(textOf(text).find("two"), std::string::npos);
    controller->release();
}

TEST_F(UPathSelectorViewTest, PathListsAddAFolderOnceAndRemoveTheSelectedEntry) {
    auto* controller = new UPathListController;
    auto* list = new CmArray;
    // The list owns its entries, so the FNPath added below is not released by the test.
    list->setOwnership(CmContainer::kOwning);
    // Nothing listed and nothing selected: "removePath" removes nothing.
    controller->setPathList(list);
    EXPECT_EQ(static_cast<UValue*>(controller->getValue("pathList"))->getValue(), -1);
    press(controller->findValue(UPathListController::kRemovePathTag));
    EXPECT_EQ(list->getCount(), 0);
    list->add(new FNPath(sub("one").c_str(), FPath::kFolder));
    // The entry was added behind the controller's back; handing over the same list again makes it
    // read the entries anew.
    controller->setPathList(list);
    auto* shown = static_cast<UStringListValue*>(controller->getValue("pathList"));
    ASSERT_EQ(shown->getCount(), 1);
    UValue* add = controller->findValue(UPathListController::kAddPathTag);
    // The same folder is chosen twice. The first press makes the list "one", "two"; the second
    // finds "two" already there and leaves the count at 2.
    answer(sub("two"));
    press(add);
    answer(sub("two"));
    press(add);
    EXPECT_EQ(list->getCount(), 2);
    EXPECT_EQ(shown->getCount(), 2);

    UValue* remove = controller->findValue(UPathListController::kRemovePathTag);
    // Index 0 is "one", so after the removal "two" has moved up to index 0.
    shown->setValue(0);
    press(remove);
    EXPECT_EQ(list->getCount(), 1);
    ASSERT_EQ(shown->getCount(), 1);
    EXPECT_NE(std::string(shown->getStringAt(0)).find("two"), std::string::npos);
    list->release();
    controller->release();
}

} // namespace
