/*
 * Checks the image views from creation by style word, through placement and drawing, to animation
 * and the custom image that takes a dropped picture. The tests build small bitmaps of known
 * colours, show them in a window and read single pixels of a snapshot, so each expected colour
 * follows from the coordinates. Picture files live in a folder that the fixture makes and removes.
 * The custom image tests also touch state that outlives a test: the wizard's Skin-Name and the
 * global FDefaultPool, where the path of a dropped picture is kept under the image's key.
 */
#include "framework/ui/controls/UImage.h"

#include "framework/ui/controls/tests/ControlBitmapTestSupport.h"
#include "framework/ui/controls/tests/ControlTestSupport.h"

#include "framework/files/FNPath.h"
#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FMessage.h"
#include "framework/ui/application/UBaseView.h"
#include "framework/ui/application/UDragPack.h"
#include "framework/ui/skin/UIDescription.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/views/UTimer.h"
#include "framework/ui/windows/UAnimation.h"
#include "framework/ui/windows/UFilmStrip.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// The caller owns the returned bitmap and releases it once the views or strips built from it have
// been made.
UDIBitmap* plain(int32 width, int32 height, uint32 rgb) {
    return paintBitmap(width, height, [&](UDrawPort& port) {
        port.setBrush(UBrush(UColor(rgb)));
        port.fillRect(URect(0, 0, width, height));
    });
}

// Keeps the names of the messages it is offered.
class Receiver : public CmObject {
public:
    int32 notify(FMessage* message) override {
        // A std::string must not be built from a null pointer, so a name without text is kept as
        // an empty entry and the count of messages stays right.
        names.push_back(message->getName().str() ? message->getName().str() : "");
        return 1;
    }
    std::vector<std::string> names;
};

class UImageTest : public ControlFixture {
protected:
    UImageTest() {
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        folder = std::filesystem::temp_directory_path() / ("image-test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
    }
    ~UImageTest() override {
        std::error_code error;
        // The overload with an error code is used because a destructor must not throw when the
        // folder cannot be removed.
        std::filesystem::remove_all(folder, error);
        // The wizard is shared between tests and the Skin-Name goes into the keys of custom
        // images, so a name set by one test must not reach the next. Peeking may give null, hence
        // the check.
        if (UIWizard* wizard = UIWizard::peekInstance()) wizard->getDescription().setInfo("Skin-Name", "", false);
    }
    // A PNG file of one colour.
    std::string png(const char* name, int32 width, int32 height, uint32 rgb) {
        UDIBitmap* bitmap = plain(width, height, rgb);
        const std::string path = (folder / name).string();
        EXPECT_TRUE(plat::writePng(path, bitmap->getBuffer(), width, height, bitmap->getRowBytes()));
        bitmap->release();
        return path;
    }
    std::string textFile(const char* name, const char* text) {
        const std::string path = (folder / name).string();
        // The stream is a temporary: it is closed at the end of this statement, so the text is on
        // disk before the path is returned.
        std::ofstream(path) << text;
        return path;
    }
    // A drag of the file.
    static UDragPack* dragOf(const std::string& path, int16 kind = FNPath::kFile) {
        auto* object = new FNPath(path.c_str(), kind);
        auto* pack = new UDragPack(object, nullptr, 0);
        // The pack goes on using the path object after this release, so the caller has only the
        // pack to release.
        object->release();
        return pack;
    }
    // The editor's base view "Editor" holding a custom image 60 x 40 of a grey skin bitmap.
    UCustomImage* customInEditor(UDocWindow*& window) {
        auto* editor = new UBaseView(URect(0, 0, 200, 100), 0, "Editor");
        UDIBitmap* skinBitmap = plain(60, 40, 0x808080u);
        // The cast relies on style 0x10 making a UCustomImage, which CreationByStyleWord checks.
        // The frame of 60 x 40 at (10, 10) puts window pixel (15, 15) at the image's own (5, 5),
        // the point the tests drop on and look at.
        auto* image = static_cast<UCustomImage*>(UImage::create(URect(10, 10, 70, 50), skinBitmap, 0x10));
        skinBitmap->release();
        editor->addView(image);
        window = showInWindow(editor);
        // The mouse is put over the same local point (5, 5) that the tests pass to dragEnter and
        // receiveDrop.
        UPoint over(5, 5);
        image->localToGlobal(over);
        plat::setGlobalMouse(over.x, over.y);
        return image;
    }

    std::filesystem::path folder;
};

TEST_F(UImageTest, CreationByStyleWord) {
    UDIBitmap* bitmap = plain(40, 20, 0x3060A0u);
    // The rows pin how bits combine: 0x10 makes a custom image alone or with scale (0x11), but not
    // with the repeat bit (0x12). Both tiled bits together (0x60) choose neither tiled class and
    // fall back to a plain UImage.
    struct Case {
        int32 style;
        const char* className;
    } const cases[] = {{0, "UImage"},
                       {0x12, "UImage"},
                       {0x11, "UCustomImage"},
                       {0x10, "UCustomImage"},
                       {0x1, "UScaledImage"},
                       {0x101, "UScaledImage"},
                       {0x2, "URepeatedImage"},
                       {0x6, "URepeatedImage"},
                       {0x8, "UAnimatedImage"},
                       {0x20, "UTiledMarginImage"},
                       {0x40, "UTiledBorderImage"},
                       {0x60, "UImage"}};
    for (const Case& c : cases) {
        // The frame passed in is empty, so its size has to come from the 40 x 20 bitmap: 10 + 40 =
        // 50 and 10 + 20 = 30.
        UImage* image = UImage::create(URect(10, 10, 10, 10), bitmap, c.style);
        ASSERT_NE(image, nullptr) << c.style;
        EXPECT_TRUE(image->isTypeOf(c.className)) << c.style << " made " << image->getClassName();
        EXPECT_EQ(image->getFrame(), URect(10, 10, 50, 30)) << "the frame takes the bitmap's size";
        image->release();
    }
    EXPECT_EQ(UImage::create(URect(0, 0, 10, 10), nullptr, 0x11), nullptr) << "no custom image without a bitmap";
    // Each word adds its bit: custom 0x10 and scale 0x1 give 0x11, tiledmargin 0x20 and keepaspect
    // 0x100 give 0x120.
    EXPECT_EQ(UImage::parseStyle("custom scale"), 0x11);
    EXPECT_EQ(UImage::parseStyle("tiledmargin keepaspect"), 0x120);

    // The list: setBitmap replaces the current one, addBitmap appends, selectBitmap chooses.
    UImage list(URect(0, 0, 40, 20), bitmap);
    UDIBitmap* second = plain(10, 10, 0xFF0000u);
    list.addBitmap(second);
    EXPECT_EQ(list.countBitmaps(), 2);
    EXPECT_EQ(list.getBitmap(), bitmap);
    list.selectBitmap(1);
    EXPECT_EQ(list.getBitmap(), second);
    // An index past the end is not clamped: the list keeps its two bitmaps, but there is no
    // current one until a valid index is selected.
    list.selectBitmap(7);
    EXPECT_EQ(list.getBitmap(), nullptr);
    list.selectBitmap(0);
    // Index 0 is selected first because setBitmap works on the current entry. The new bitmap is
    // already in the list, so the count of 2 also shows that a duplicate is kept as an entry of
    // its own.
    list.setBitmap(second);
    EXPECT_EQ(list.countBitmaps(), 2) << "the current one left the list, the new one came";
    EXPECT_EQ(list.getBitmap(), second);
    second->release();
    bitmap->release();

    // Made from resources, the list starts with three entries; addResourceBitmap then appends a
    // fourth.
    UImage resources(URect(0, 0, 10, 10), 500, 3, 0);
    EXPECT_EQ(resources.countBitmaps(), 3);
    ASSERT_NE(resources.getBitmap(), nullptr);
    EXPECT_TRUE(resources.getBitmap()->isKindOf("UBitmapResource"));
    resources.addResourceBitmap(600, 0);
    EXPECT_EQ(resources.countBitmaps(), 4);
}

TEST_F(UImageTest, KeepAspectPlacementsAndNineParts) {
    UDIBitmap* wide = plain(200, 100, 0x2050A0u);
    UDIBitmap* small = plain(50, 20, 0x20A050u);
    UScaledImage fitted(URect(0, 0, 100, 100), wide, UImage::kKeepAspect);
    // 200 x 100 is halved to 100 x 50 to fit the width, and the spare height of 50 is split into
    // 25 above and 25 below.
    EXPECT_EQ(fitted.placeBitmap(200, 100), URect(0, 25, 100, 75));
    // A bitmap that already fits is not enlarged: 50 x 20 keeps its size, with (100 - 50) / 2 = 25
    // at the sides and (100 - 20) / 2 = 40 above and below.
    EXPECT_EQ(fitted.placeBitmap(50, 20), URect(25, 40, 75, 60));
    wide->release();

    // 40 x 40 with margins of 18: corners red, edges green, the centre blue.
    UDIBitmap* nine = paintBitmap(40, 40, [](UDrawPort& port) {
        // Green covers the whole bitmap first; the corners and the centre are painted over it,
        // which leaves green on the four edges alone.
        port.setBrush(UBrush(UColor(0x20C040u)));
        port.fillRect(URect(0, 0, 40, 40));
        port.setBrush(UBrush(UColor(0xC02020u)));
        for (const URect& corner :
             {URect(0, 0, 18, 18), URect(22, 0, 40, 18), URect(0, 22, 18, 40), URect(22, 22, 40, 40)})
            port.fillRect(corner);
        port.setBrush(UBrush(UColor(0x2040C0u)));
        port.fillRect(URect(18, 18, 22, 22));
    });
    // The four views do not overlap, so each pixel checked below belongs to one of them or to the
    // window's background.
    auto* root = new UView(URect(0, 0, 220, 120));
    root->addView(UImage::create(URect(0, 0, 100, 50), nine, UImage::kTiledMargin));
    root->addView(UImage::create(URect(110, 0, 210, 50), nine, UImage::kTiledBorder));
    root->addView(UImage::create(URect(0, 60, 100, 110), small, UImage::kHRepeat));
    root->addView(UImage::create(URect(110, 60, 210, 110), small, UImage::kScale | UImage::kKeepAspect));
    UDocWindow* window = showInWindow(root, URect(100, 100, 320, 220));
    const Pixels p = snapshot(window);
    EXPECT_EQ(p.at(17, 17), 0xC02020u) << "a corner of 18 x 18";
    // The first pixel of the bottom right corner: 100 - 18 = 82 and 50 - 18 = 32. Corners keep
    // their size while the frame grows.
    EXPECT_EQ(p.at(82, 32), 0xC02020u);
    EXPECT_EQ(p.at(30, 5), 0x20C040u) << "the top edge repeated";
    EXPECT_EQ(p.at(50, 25), 0x2040C0u) << "the centre repeated over the middle row";
    // The second view starts at x = 110, so this is its local (50, 25), inside the centre, where
    // the window's background shows.
    EXPECT_EQ(p.at(160, 25), 0xE8E8E8u) << "the border variant leaves the centre";
    // Local (2, 25) lies on the left edge, which the border variant still draws.
    EXPECT_EQ(p.at(112, 25), 0x20C040u);
    // The bitmap is 50 wide, so x = 95 can only be covered by the second copy, from 50 to 100.
    EXPECT_EQ(p.at(95, 65), 0x20A050u) << "copies from left to right";
    // The 50 x 20 picture sits at (135, 75) to (185, 95) in this view, so y = 62 is still
    // background and y = 85 is inside.
    EXPECT_EQ(p.at(160, 62), 0xE8E8E8u) << "a small picture centred at its size";
    EXPECT_EQ(p.at(160, 85), 0x20A050u);
    EXPECT_TRUE(matchesGolden("images", window));
    nine->release();
    small->release();
}

TEST_F(UImageTest, AnimatedImagesPlayAndTellTheReceiver) {
    UDIBitmap* frames = makeStrip(20, 20, 3);
    auto* strip = new UFilmStrip(frames, 3);
    frames->release();
    // A film strip as the bitmap together with kAnimate gives a view with an animation of its own,
    // which the rest of the test drives.
    auto* image = static_cast<UAnimatedImage*>(UImage::create(URect(10, 10, 30, 30), strip, UImage::kAnimate));
    strip->release();
    Receiver receiver;
    image->setReceiver(&receiver);
    ASSERT_NE(image->getAnimation(), nullptr);
    EXPECT_NE(image->getAnimation()->getFlags() & UAnimation::kRepeat, 0) << "a film strip repeats";
    UDocWindow* window = showInWindow(image);
    EXPECT_TRUE(image->getAnimation()->isRunning()) << "auto start when shown";
    // With a single forward pass in place of the repeating mode the animation comes to an end,
    // which the message and the stop below depend on.
    image->getAnimation()->setMode(UAnimation::kForward);
    // Each tick shows the next frame from the first; the tick past the last one ends a pass.
    FMessage tick("Timer");
    // The ticks carry the animation's own timer and are handed over directly, so the frames do not
    // depend on real time.
    tick.setObject("Timer", image->getAnimation()->getTimer(), 0);
    image->getAnimation()->notify(&tick);
    image->getAnimation()->notify(&tick);
    // Two ticks have passed: the first showed frame 0, the second frame 1.
    EXPECT_EQ(snapshot(window).at(15, 15), stripColor(1));
    image->getAnimation()->notify(&tick);
    EXPECT_TRUE(receiver.names.empty());
    // The third tick showed frame 2, the last one, without a message; this fourth one ends the
    // pass and tells the receiver once.
    image->getAnimation()->notify(&tick);
    EXPECT_EQ(receiver.names, std::vector<std::string>{"AnimationDone"});
    EXPECT_FALSE(image->getAnimation()->isRunning());
    image->hide();
    EXPECT_FALSE(image->getAnimation()->isRunning());
    // The receiver is a local that dies at the end of the test while the image lives on in its
    // window, so the pointer has to be taken back here.
    image->setReceiver(nullptr);
}

TEST_F(UImageTest, ACustomImageTakesADroppedPictureAndRemembersIt) {
    // Must come before the image is made and shown, since the name becomes the middle part of the
    // key checked below.
    UIWizard::getInstance()->getDescription().setInfo("Skin-Name", "Dark", true);
    const std::string picture = png("picture.png", 30, 20, 0xE04010u);
    UDocWindow* window = nullptr;
    UCustomImage* image = customInEditor(window);
    EXPECT_STREQ(image->getKey().str(), "UCustomImage\\Dark\\Editor");

    // What is no picture is refused while hovering and changes nothing when dropped.
    const std::string text = textFile("notes.txt", "not a picture");
    const std::string broken = textFile("broken.png", "no PNG inside");
    // One path is a real file without picture data, the other the test folder itself; each drag
    // carries the matching kind.
    for (const std::string& path : {text, folder.string()}) {
        UDragPack* pack = dragOf(path, path == text ? int16(FNPath::kFile) : int16(FNPath::kFolder));
        EXPECT_FALSE(image->dragEnter(UPoint(5, 5), pack)) << path;
        EXPECT_EQ(image->receiveDrop(UPoint(5, 5), pack), 0) << path;
        pack->release();
    }
    // The extension is that of a picture, but the content is not, so the drop has to fail on
    // decoding and leave the skin's bitmap in place.
    UDragPack* brokenPack = dragOf(broken);
    EXPECT_EQ(image->receiveDrop(UPoint(5, 5), brokenPack), 0) << "a file that does not decode";
    brokenPack->release();
    EXPECT_EQ(image->getPicturePath(), nullptr);
    EXPECT_EQ(snapshot(window).at(15, 15), 0x808080u);

    UDragPack* pack = dragOf(picture);
    EXPECT_TRUE(image->dragEnter(UPoint(5, 5), pack));
    EXPECT_EQ(image->receiveDrop(UPoint(5, 5), pack), 2);
    pack->release();
    ASSERT_NE(image->getPicturePath(), nullptr);
    EXPECT_EQ(snapshot(window).at(15, 15), 0xE04010u);

    // Remembered when the window goes, shown again in a new one.
    window->close();
    // The window is closed already, so it is taken from the fixture's list, which must not hold on
    // to it.
    windows.erase(std::find(windows.begin(), windows.end(), window));
    FDefaultPool* pool = FDefaultPool::getGlobal();
    ASSERT_NE(pool, nullptr);
    EXPECT_NE(pool->getObject("UCustomImage\\Dark\\Editor", UCustomImage::kPathEntry, "FNPath", 0), nullptr);
    UDocWindow* again = nullptr;
    // A new image under the same editor name gets the same key and so finds the stored path
    // without a drop.
    UCustomImage* restored = customInEditor(again);
    EXPECT_NE(restored->getPicturePath(), nullptr);
    EXPECT_EQ(snapshot(again).at(15, 15), 0xE04010u);

    // A skin reset forgets it.
    restored->skinReset();
    // All three places have to agree after the reset: the image's path, the pool's entry and the
    // pixels on screen.
    EXPECT_EQ(restored->getPicturePath(), nullptr);
    EXPECT_EQ(pool->getObject("UCustomImage\\Dark\\Editor", UCustomImage::kPathEntry, "FNPath", 0), nullptr);
    EXPECT_EQ(snapshot(again).at(15, 15), 0x808080u);
}

TEST_F(UImageTest, ARememberedPictureThatIsGoneLeavesTheSkinsBitmap) {
    const std::string picture = png("gone.png", 10, 10, 0x10E010u);
    auto* path = new FNPath(picture.c_str(), FNPath::kFile);
    FDefaultPool* pool = FDefaultPool::getGlobal();
    ASSERT_NE(pool, nullptr);
    ASSERT_TRUE(pool->setObject("UCustomImage\\Editor", UCustomImage::kPathEntry, path, 0));
    // The entry stays in the pool while its file is gone, so the image meets a path that it cannot
    // load.
    std::filesystem::remove(picture);
    UDocWindow* window = nullptr;
    UCustomImage* image = customInEditor(window);
    // No skin name is set in this test, so the key has no skin part and matches the entry stored
    // above.
    EXPECT_STREQ(image->getKey().str(), "UCustomImage\\Editor");
    EXPECT_EQ(image->getPicturePath(), nullptr);
    EXPECT_EQ(snapshot(window).at(15, 15), 0x808080u);
    // The pool is global: without this the stale path would still be there for a later image with
    // the same key.
    pool->setObject("UCustomImage\\Editor", UCustomImage::kPathEntry, nullptr, 0);

    // The scaled copy shares a source of its own size.
    UDIBitmap* bitmap = plain(20, 10, 0x123456u);
    UScaledBitmap scaled(bitmap);
    EXPECT_EQ(scaled.getScaled(), bitmap);
    // Twice the source's size can no longer be served by the source itself, so a separate bitmap
    // is made.
    scaled.setSize(UPoint(40, 20));
    ASSERT_NE(scaled.getScaled(), nullptr);
    EXPECT_NE(scaled.getScaled(), bitmap);
    EXPECT_EQ(scaled.getScaled()->getWidth(), 40);
    bitmap->release();
}

} // namespace
