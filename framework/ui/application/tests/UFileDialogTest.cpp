/*
 * Runs the framework's own file dialog from opening to answer with nobody at the screen. Each test
 * queues its steps with user() and then calls UFileSelector::choose(), which stays in the dialog's
 * modal loop while the hook performs one step per pass. The returned path is then compared with a
 * small folder tree that the fixture builds on disk. The steps must be queued before choose() is
 * called, because the hook is what answers the dialog and ends the loop.
 */
#include "framework/ui/application/UFileDialog.h"

#include "framework/files/FFileType.h"
#include "framework/files/FNPath.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/application/UFileSelector.h"
#include "framework/ui/controls/UControl.h"
#include "framework/ui/controls/UListBox.h"
#include "framework/ui/menus/UTextEdit.h"
#include "framework/ui/values/UValue.h"
#include "platform/PlatClock.h"
#include "platform/PlatEvents.h"
#include "platform/PlatFileDialogs.h"
#include "platform/PlatInput.h"
#include "platform/PlatWindows.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Without a dialog program the dialogs are the framework's own window: the user (the hook of the
// window's modal loop here) clicks its rows, types a name and pushes OK or Cancel.
class UFileDialogTest : public ::testing::Test {
protected:
    UFileDialogTest() {
        plat::mainQueue().flush();
        plat::resetInput();
        plat::setNavDriver(plat::NavDriver::kAutomatic);
        // The driver itself stays automatic and this variable steers it to the window, which the
        // first test confirms through activeNavDriver(). The destructor unsets it again, so later
        // tests in the same process do not inherit it.
        setenv("SAMPLER_FILE_DIALOGS", "window", 1);
        // The process id keeps test programs that run side by side out of each other's folder.
        // Whatever an earlier run left under the same name is removed first, since the tests
        // compare exact lists of rows.
        root = fs::temp_directory_path() / ("file-dialog-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "Banks" / "Old");
        for (const char* name : {"Banks/a.fxb", "Banks/b.fxb", "Banks/notes.txt", "Banks/.hidden.fxb"})
            std::ofstream(root / name) << "x";
    }
    ~UFileDialogTest() override {
        // The hook holds the address of this fixture, so it has to go before the object does.
        plat::setModalLoopHook(nullptr);
        unsetenv("SAMPLER_FILE_DIALOGS");
        fs::remove_all(root);
    }
    // Each pass of the dialog's loop after the first (where it takes the focus) runs the next step
    // with the dialog; after the last the loop is left as a user's Esc would.
    void user(std::vector<std::function<void(UFileDialog&)>> steps) {
        // The steps are copied into the hook because they run later, inside choose(). The locals
        // they capture by reference belong to the test body, which is still waiting in choose() at
        // that time. Each call of user() starts again with pass at 0.
        plat::setModalLoopHook([this, steps, pass = size_t(0)](plat::WindowRef window) mutable {
            auto* dialog = dynamic_cast<UFileDialog*>(UDesktop::getDesktop()->findWindowByNativeWindow(window));
            if (!dialog) return;
            // The counter belongs to the fixture and user() does not reset it. When a test opens a
            // second dialog, that dialog therefore gets its first step on its very first pass.
            if (shown++ == 0) return;
            if (pass < steps.size())
                steps[pass++](*dialog);
            else
                plat::quitAppModalLoop(window);
        });
    }
    // Setting the value with notification stands in for the mouse click. The cast is unchecked, so
    // the view passed in must really be a control.
    static void push(UView* button) { static_cast<UControl*>(button)->getValue()->setAndNotify(1); }
    static void ok(UFileDialog& dialog) { push(dialog.getDefaultButton()); }
    std::string at(const char* name) const { return (root / name).string(); }

    // Declared before the controller, so the fake time is in force when the controller is built
    // and until after it is destroyed.
    plat::ScopedFakeClock clock{100000};
    UController controller;
    fs::path root;
    FFileType bank{"Bank", "FXB ", "fxb"};
    int32 shown = 0;
};

TEST_F(UFileDialogTest, OpenListsTheFoldersAndTheMatchingFilesAndTakesTheClickedOne) {
    EXPECT_EQ(plat::activeNavDriver(), plat::NavDriver::kWindow);
    FNPath start(at("Banks").c_str(), FPath::kFolder);
    std::vector<std::string> tree, files;
    user({[&](UFileDialog& dialog) {
              tree = dialog.getTreeRows();
              files = dialog.getFileRows();
              // A click on the second file puts its name into the field.
              dialog.getFiles()->getValue()->setAndNotify(1);
          },
          ok});
    FPath* chosen = UFileSelector::choose(UFileSelector::kOpen, "Load Bank...", nullptr, &start);
    ASSERT_NE(chosen, nullptr) << "the dialog answered";
    FTypes::String text;
    static_cast<FNPath*>(chosen)->getNativeText(text);
    // The file rows count from 0, so the click on row 1 chose b.fxb.
    EXPECT_EQ(std::string(text.str()), at("Banks/b.fxb"));
    chosen->release();
    ASSERT_FALSE(tree.empty());
    EXPECT_EQ(tree.front(), "/");
    // Counts the parts of the root path, including the leading "/". For /tmp/file-dialog-7 that is
    // 3, so "Banks" is row 3 with 6 spaces before it, "Old" is row 4 with 8, and the tree has 5
    // rows.
    const size_t depth = std::distance(root.begin(), root.end());
    ASSERT_EQ(tree.size(), depth + 2) << "the folders down to Banks, then its one sub-folder";
    EXPECT_EQ(tree[depth], std::string(2 * depth, ' ') + "Banks");
    EXPECT_EQ(tree.back(), std::string(2 * depth + 2, ' ') + "Old");
    EXPECT_EQ(files, (std::vector<std::string>{"a.fxb", "b.fxb", "notes.txt"})) << "no filter: every visible file";
}

TEST_F(UFileDialogTest, SaveTakesTheTypedNameInTheFolderItWentTo) {
    FNPath start(at("Banks").c_str(), FPath::kFolder);
    std::string folderAfterClick;
    user({[&](UFileDialog& dialog) {
              // The folder row below the current one: "Old".
              UValue* rows = dialog.getTree()->getValue();
              // The highest value is the last row, which is "Old" because Banks has no other
              // sub-folder.
              rows->setAndNotify(rows->getMax());
              folderAfterClick = dialog.getFolder();
          },
          [](UFileDialog& dialog) { dialog.getNameField()->setText("Mine.fxb"); }, ok});
    FPath* chosen = UFileSelector::choose(UFileSelector::kSave, "Save Bank...", nullptr, &start);
    ASSERT_NE(chosen, nullptr);
    FTypes::String text;
    static_cast<FNPath*>(chosen)->getNativeText(text);
    EXPECT_EQ(std::string(text.str()), at("Banks/Old/Mine.fxb"));
    EXPECT_EQ(folderAfterClick, at("Banks/Old"));
    chosen->release();
}

TEST_F(UFileDialogTest, ANamedFolderIsEnteredAndCancelAnswersNothing) {
    FNPath start(at("Banks").c_str(), FPath::kFolder);
    std::string folder;
    bool stayed = false;
    // "Old" with OK enters that folder and keeps the dialog open. "missing.fxb" with OK also keeps
    // it open, this time without an answer. Cancel then closes it, and choose() returns null.
    user({[](UFileDialog& dialog) { dialog.getNameField()->setText("Old"); }, ok,
          [&](UFileDialog& dialog) {
              folder = dialog.getFolder();
              dialog.getNameField()->setText("missing.fxb");
          },
          ok,
          [&](UFileDialog& dialog) {
              stayed = !dialog.isClosed();
              dialog.getNameField()->setText("");
          },
          [](UFileDialog& dialog) {
              // Cancel stands left of OK.
              for (int32 i = 0; i < dialog.countChildren(); i++)
                  if (auto* control = dynamic_cast<UControl*>(dialog.getChild(i));
                      control && control != dialog.getDefaultButton() && control->getValue() &&
                      control->getValue()->getTag() == UFileDialog::kCancelTag)
                      push(control);
          }});
    FPath* chosen = UFileSelector::choose(UFileSelector::kOpen, "Load Bank...", nullptr, &start);
    EXPECT_EQ(chosen, nullptr);
    EXPECT_EQ(folder, at("Banks/Old"));
    EXPECT_TRUE(stayed) << "a file that is not there opens nothing";
    EXPECT_GE(shown, 5) << "the window was there for the user";

    // A folder dialog answers the folder it stands in.
    user({[](UFileDialog& dialog) { dialog.getNameField()->setText("Old"); }, ok, ok});
    FPath* picked = UFileSelector::choose(UFileSelector::kExistingFolder, "Locate", nullptr, &start);
    ASSERT_NE(picked, nullptr);
    FTypes::String text;
    static_cast<FNPath*>(picked)->getNativeText(text);
    std::string answer = text.str();
    // The text of a folder path may end in a slash, which at() does not add.
    if (!answer.empty() && answer.back() == '/') answer.pop_back();
    EXPECT_EQ(answer, at("Banks/Old"));
    picked->release();
}

} // namespace
