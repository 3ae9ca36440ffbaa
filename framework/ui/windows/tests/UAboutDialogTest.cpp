/*
 * Builds about dialogs with and without a picture and checks their size, their first child, and
 * how they answer a press, status texts and added labels. The fixture supplies the application
 * whose name stands in for a missing picture, and a mover that counts presses. The window mover,
 * the mouse buttons and the resource folder variable are shared by the whole process, so the tests
 * put them back after use.
 */
#include "framework/ui/windows/UAboutDialog.h"

#include "framework/ui/controls/tests/ControlTestSupport.h"

#include "framework/ui/application/UApplication.h"
#include "framework/ui/application/UCarbonEventHandler.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/controls/UImage.h"
#include "framework/ui/drawing/UDIBitmap.h"
#include "framework/ui/menus/ULabel.h"
#include "framework/ui/views/UWindowMover.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Records the clicks it is given.
class RecordingMover : public UWindowMover {
public:
    // Answers that the press was handled without moving anything, so a test can tell from the
    // count alone that the dialog passed it on.
    bool mouseDown(UWindow* window, const UPoint& where) override {
        ++clicks;
        return true;
    }
    int32 clicks = 0;
};

class UAboutDialogTest : public ControlFixture {
protected:
    // UWindow::windowMover is a static pointer to a member of this fixture. It is cleared here,
    // even after a failed assertion, so that it doesn't outlive the mover; a pointer set by
    // someone else is left alone.
    ~UAboutDialogTest() override {
        if (UWindow::windowMover == &mover) UWindow::windowMover = nullptr;
    }
    UApplication application{0, "Korvel Test", true};
    RecordingMover mover;
};

} // namespace

TEST_F(UAboutDialogTest, WithoutAPictureItShowsTheNameCentredAndAClickClosesIt) {
    auto* about = new UAboutDialog(true, "About", static_cast<UBitmap*>(nullptr), false);
    // Keeps the object alive after closing, so that isClosed() can still be asked; the release at
    // the end then frees the test's reference.
    about->setReleasedOnClose(false);
    EXPECT_EQ(about->getWidth(), 300);
    EXPECT_EQ(about->getHeight(), 200);
    EXPECT_TRUE(about->isSplash());
    auto* name = dynamic_cast<ULabel*>(about->getFirstChild());
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name->getName().str(), "Korvel Test");
    EXPECT_EQ(about->getStyle() & (UWindow::kNoTitleBar | UWindow::kTransparentBackground), 0);
    const URect desktop = UDesktop::getBounds();
    // On a desktop that starts at 0 and is 1024 wide, the left edge is (1024 - 300) / 2 = 362.
    EXPECT_EQ(about->getFrame().left, desktop.left + (desktop.getWidth() - 300) / 2);
    EXPECT_TRUE(about->isKindOf("UModalDialog"));
    EXPECT_EQ(about->clone(), nullptr);

    about->showDialog();
    EXPECT_TRUE(about->isShown());
    about->setDrawingSuspended(false);
    EXPECT_TRUE(matchesGolden("about-no-picture", about));
    // The point lies inside the 300 x 200 dialog, and this test has installed no mover and no
    // drag, so the press counts as a plain click.
    EXPECT_TRUE(about->mouseDown(UPoint(150, 190)));
    EXPECT_TRUE(about->isClosed()) << "a click closes it";
    about->release();
}

TEST_F(UAboutDialogTest, APictureSizesItAndADragGoesToTheWindowMover) {
    auto* picture = new UDIBitmap(UPoint(120, 80), 32);
    auto* about = new UAboutDialog(false, "About", picture, false);
    // The test gives up its reference at once; the dialog has to hold its own for as long as it
    // shows the picture.
    picture->release();
    about->setReleasedOnClose(false);
    EXPECT_EQ(about->getWidth(), 120);
    EXPECT_EQ(about->getHeight(), 80);
    EXPECT_NE(dynamic_cast<UImage*>(about->getFirstChild()), nullptr);
    EXPECT_NE(about->getStyle() & UWindow::kClientMovable, 0);

    UWindow::windowMover = &mover;
    UCarbonEventHandler handler;
    // The button state and the drag event must be in place before mouseDown() is called, because
    // the dialog decides between click and drag during that call.
    plat::setCurrentButtons(1);
    plat::inject::mouseDragged(500, 500);
    EXPECT_TRUE(about->mouseDown(UPoint(10, 10)));
    EXPECT_EQ(mover.clicks, 1);
    EXPECT_FALSE(about->isClosed()) << "a drag moves it instead";
    // The button goes up again so that later presses don't start from a held one.
    plat::setCurrentButtons(0);
    about->close();
    about->release();

    // The picture of a bundle resource file; one that cannot be loaded gives the name instead.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("about-dialog-" + std::to_string(::getpid()));
    // The process id in the name keeps test programs that run side by side out of each other's
    // folder.
    std::filesystem::create_directories(folder);
    const char* old = std::getenv("SAMPLER_RESOURCES_DIR");
    // The text is copied because setenv may invalidate what getenv returned. After that, the old
    // pointer tells only whether the variable was set at all.
    const std::string saved = old ? old : "";
    ::setenv("SAMPLER_RESOURCES_DIR", folder.c_str(), 1);
    std::vector<uint8> pixels(140 * 90 * 4, 255);
    // Resource number 123 is looked up as "bmp00123.png", the number padded to five digits. The
    // image has a size of its own, 140 x 90, so it can't be mistaken for the 300 x 200 fallback.
    ASSERT_TRUE(plat::writePng((folder / "bmp00123.png").string(), pixels.data(), 140, 90, 140 * 4));
    auto* fromResource = new UAboutDialog(false, "About", 123, false);
    EXPECT_EQ(fromResource->getWidth(), 140);
    EXPECT_EQ(fromResource->getHeight(), 90);
    EXPECT_NE(dynamic_cast<UImage*>(fromResource->getFirstChild()), nullptr);
    fromResource->release();
    // The folder has no picture for this number, so the dialog falls back to the name label and
    // the default width.
    auto* missing = new UAboutDialog(false, "About", 99999, true);
    EXPECT_EQ(missing->getWidth(), 300);
    EXPECT_NE(dynamic_cast<ULabel*>(missing->getFirstChild()), nullptr);
    missing->release();
    if (old)
        ::setenv("SAMPLER_RESOURCES_DIR", saved.c_str(), 1);
    else
        ::unsetenv("SAMPLER_RESOURCES_DIR");
    std::filesystem::remove_all(folder);
}

TEST_F(UAboutDialogTest, StatusTextsNeedAStatusLabelAndInsetLabelsKeepTheirMargins) {
    auto* about = new UAboutDialog(true, "About", static_cast<UBitmap*>(nullptr), false);
    // Without a status label the text is dropped, not kept for a label that is set later.
    about->setStatusText("early");
    EXPECT_EQ(about->getStatusText(), "");
    ULabel* status = addInsetLabel(about, "", nullptr, ULabel::kLeft | ULabel::kBottom, 10, 5);
    about->setStatusLabel(status);
    about->setStatusText("Loading samples");
    EXPECT_STREQ(status->getName().str(), "Loading samples");

    // Left and bottom: (10, 0, 300, 195) before it is sized around its bottom-left corner.
    ULabel* inset = addInsetLabel(about, "Version", nullptr, 0x21, 10, 5);
    EXPECT_EQ(inset->getFrame().left, 10);
    // The bottom margin of 5 is taken from the dialog's height: 200 - 5 = 195.
    EXPECT_EQ(inset->getFrame().bottom, 195);
    EXPECT_LT(inset->getFrame().right, 300) << "sized to its text";
    ULabel* placed = addLabel(about, URect(20, 30, 200, 50), "Made here", nullptr, ULabel::kLeft | ULabel::kTop);
    EXPECT_EQ(placed->getParent(), about);
    EXPECT_EQ(placed->getFrame().left, 20);
    EXPECT_EQ(placed->getFrame().top, 30);
    about->release();
}
