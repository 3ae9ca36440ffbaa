/*
 * Checks the controller that opens a text file through a file selector, holds it as a stream and
 * saves that stream again. A test queues the selector's reply with answer(), calls press() to send
 * a tagged value to the controller, and then looks at the file written, the window title or the
 * stream. The reply has to be queued first, because the selector takes it during the press. Every
 * test works in a folder of its own, removed at the end.
 */
#include "framework/ui/menus/UTextEditController.h"

#include "framework/ui/controls/tests/ControlTestSupport.h"

#include "framework/files/FMemoryStream.h"
#include "framework/files/FNPath.h"
#include "framework/files/FPath.h"
#include "framework/ui/application/UFileSelector.h"
#include "framework/ui/menus/UTextStreamViewer.h"
#include "framework/ui/skin/FViewNode.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

class UTextEditControllerTest : public ControlFixture {
protected:
    UTextEditControllerTest() {
        // Process id and test name make the folder unique, so runs side by side do not touch each
        // other's files.
        folder =
            std::filesystem::temp_directory_path() / ("text-edit-controller-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        UFileSelector::clearAnswers();
        controller = new UTextEditController;
        window = showInWindow(nullptr);
        window->setController(controller);
    }
    ~UTextEditControllerTest() override {
        UFileSelector::clearAnswers();
        // The window lets go of the controller before the fixture drops its own reference.
        window->setController(nullptr);
        controller->release();
        std::filesystem::remove_all(folder);
    }
    std::string file(const char* name, const std::string& content) {
        const std::string path = (folder / name).string();
        // The temporary stream is destroyed at the end of this statement, which writes out and
        // closes the file before the path is returned.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    static std::string contentOf(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream out;
        out << in.rdbuf();
        return out.str();
    }
    void press(int32 tag) {
        UValue* value = controller->findValue(tag);
        value->setValue(1);
        value->notifyController();
        value->setValue(0);
    }
    static void answer(const std::string& path) {
        UFileSelector::Answer reply;
        // An answer without paths stands for a cancelled selector.
        if (!path.empty()) reply.paths.push_back(path);
        UFileSelector::pushAnswer(reply);
    }
    std::string title() const { return window->getName().str() ? window->getName().str() : ""; }

    std::filesystem::path folder;
    UTextEditController* controller = nullptr;
    UWindow* window = nullptr;
};

TEST_F(UTextEditControllerTest, OpenAndSaveThroughTheFileSelectorsAndTheTitleFollows) {
    const std::string source = file("notes.txt", "first\nsecond\n");
    answer(source);
    press(UTextEditController::kOpenFile);
    ASSERT_NE(controller->getStream(), nullptr);
    EXPECT_EQ(title(), "notes.txt");

    const std::string copy = (folder / "copy.txt").string();
    answer(copy);
    press(UTextEditController::kSaveFile);
    EXPECT_EQ(contentOf(copy), "first\nsecond\n");
    EXPECT_EQ(title(), "copy.txt");

    // A cancelled selector changes nothing.
    answer("");
    press(UTextEditController::kOpenFile);
    EXPECT_EQ(title(), "copy.txt");
}

// The 500 lines come to 4390 bytes. Reading 10 of them moves the stream's position, and a save
// that went on from there would lose the head of the text. The folder must end up with one entry,
// so no helper file may stay behind.
TEST_F(UTextEditControllerTest, SavingOntoTheViewedFileKeepsItsWholeText) {
    std::string text;
    for (int i = 0; i < 500; ++i)
        text += "line " + std::to_string(i) + "\n";
    const std::string path = file("same.txt", text);
    answer(path);
    press(UTextEditController::kOpenFile);
    // Read past its start first: the whole stream is saved all the same.
    char head[10];
    controller->getStream()->read(head, 10);
    answer(path);
    press(UTextEditController::kSaveFile);
    EXPECT_EQ(contentOf(path), text);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
}

TEST_F(UTextEditControllerTest, AFailedSaveIsReportedAndKeepsTheTitle) {
    auto* stream = new FMemoryStream;
    stream->write("data", 4);
    controller->setStream(stream);
    stream->release();
    EXPECT_EQ(title(), "Untitled");
    // A full disk: the device is written in place, never replaced, and the failure is told.
    auto* full = new FNPath("/dev/full", FPath::kFile);
    EXPECT_FALSE(controller->saveTo(full));
    full->release();
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));

    // Without a stream nothing is asked.
    controller->setStream(nullptr);
    UFileSelector::clearRequests();
    press(UTextEditController::kSaveFile);
    EXPECT_TRUE(UFileSelector::getRequests().empty());
}

// A node named editView gets a view, one named other gets null. The caller owns the returned view
// and releases it at the end.
TEST_F(UTextEditControllerTest, EditViewGetsAViewerInAScrollView) {
    auto* stream = new FMemoryStream;
    stream->write("a\nb", 3);
    controller->setStream(stream);
    stream->release();
    FViewNode node;
    node.setName("other");
    EXPECT_EQ(controller->createView(&node, nullptr), nullptr);
    node.setName("editView");
    UView* made = controller->createView(&node, nullptr);
    ASSERT_NE(made, nullptr);
    ASSERT_NE(controller->getViewer(), nullptr);
    EXPECT_EQ(controller->getViewer()->getLineCount(), 2);
    made->release();
}

} // namespace
