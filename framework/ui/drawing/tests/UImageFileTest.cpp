/*
 * Writes small pictures to a folder of its own and reads them back by path, by stream and through
 * the preview, checking formats, handler lookup, export, file choosers and damaged input. Modal
 * dialogs are answered by a hook and file dialogs by scripts, so no test waits for a user. Hook
 * and file dialog driver are global, which is why they are reset after use. Pictures made by the
 * helpers belong to the test, which releases them.
 */
#include "framework/ui/drawing/UImageFile.h"

#include "framework/files/FFileType.h"
#include "framework/files/FMemoryStream.h"
#include "framework/files/FNPath.h"
#include "framework/foundation/FMessage.h"
#include "framework/object/CmLinkedList.h"
#include "framework/object/CmString.h"
#include "framework/ui/application/UAlert.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/application/UFileSelector.h"
#include "framework/ui/controls/UImage.h"
#include "framework/ui/drawing/QuartzGraphicHandler.h"
#include "framework/ui/drawing/UBitmapFileHandler.h"
#include "framework/ui/drawing/UColor.h"
#include "framework/ui/drawing/UDIBitmap.h"
#include "framework/ui/drawing/UGraphicSettingsDialog.h"
#include "framework/ui/drawing/UImagePreview.h"
#include "framework/ui/values/UValue.h"
#include "framework/ui/views/UWindow.h"
#include "platform/PlatFileDialogs.h"
#include "platform/PlatGraphics.h"
#include "platform/PlatWindows.h"

#include "framework/ui/application/tests/ControllerTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <zlib.h>

namespace {

namespace fs = std::filesystem;

// Reads in binary so that bytes are compared unchanged. A missing file gives an empty string.
std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A 3 x 2 opaque picture with distinct pixels.
UDIBitmap* makePicture() {
    auto* bitmap = new UDIBitmap(UPoint(3, 2), 32);
    for (int32 y = 0; y < 2; ++y)
        for (int32 x = 0; x < 3; ++x) {
            // Rows are addressed through getRowBytes, because a row may be longer than its three
            // pixels of four bytes.
            uint8* p = bitmap->getBuffer() + y * bitmap->getRowBytes() + 4 * x;
            // Byte 0 is the constant that makes the pixel opaque; the others vary with position so
            // that swapped channels, rows or columns show up. Pixel (2, 1) holds 255, 90, 120, 90.
            p[0] = 255;
            p[1] = uint8(40 * x + 10);
            p[2] = uint8(100 * y + 20);
            p[3] = uint8(30 * (x + y));
        }
    return bitmap;
}

// Compares four bytes per pixel row by row, so both bitmaps must be 32 bits deep, while padding at
// the row ends may differ. A bitmap without a buffer matches nothing, not even another empty one.
bool samePixels(UDIBitmap& a, UDIBitmap& b) {
    if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight() || !a.getBuffer() || !b.getBuffer()) return false;
    for (int32 y = 0; y < a.getHeight(); ++y)
        if (std::memcmp(a.getBuffer() + y * a.getRowBytes(), b.getBuffer() + y * b.getRowBytes(), size_t(4 * a.getWidth())) != 0)
            return false;
    return true;
}

// Reports its own destruction through the flag, which must outlive the handler.
class CountedHandler : public UGraphicFileHandler {
public:
    explicit CountedHandler(bool* gone) : gone(gone) {}
    ~CountedHandler() override { *gone = true; }
    bool readBitmap(UDIBitmap&, FStream&, int32, int32, FIDValueList*) override { return false; }
    bool* gone;
};

class UImageFileTest : public ControllerFixture {
protected:
    UImageFileTest() {
        // The folder name holds the process id, and leftovers of an earlier run with the same id
        // are removed before use.
        root = fs::temp_directory_path() / ("images-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
    }
    ~UImageFileTest() override {
        // The hook is global and would otherwise go on answering dialogs in later tests.
        plat::setModalLoopHook(nullptr);
        fs::remove_all(root);
    }
    // Only builds the path; the file need not exist yet.
    FNPath file(const char* name) const { return FNPath((root / name).string().c_str(), FPath::kFile); }
    // Each "Image Options" dialog is ended with the button of that tag.
    void answerOptions(int32 tag) {
        // The tag is captured by value because the hook runs long after this method has returned.
        plat::setModalLoopHook([tag](plat::WindowRef native) {
            UWindow* window = UDesktop::getDesktop() ? UDesktop::getDesktop()->findWindowByNativeWindow(native) : nullptr;
            // Any other modal window is ended right away, since nobody would answer it and the
            // test would hang.
            if (!window || !window->isKindOf("UGraphicSettingsDialog")) {
                plat::quitAppModalLoop(native);
                return;
            }
            UValue button;
            button.setTag(tag);
            // Sends the dialog the same change notice as a pressed button with that tag.
            window->update(&button, kChanged);
        });
    }
    fs::path root;
};

TEST_F(UImageFileTest, PngAndJpegRoundTripsAndTheImporterReadsByContent) {
    UDIBitmap* picture = makePicture();
    FNPath png = file("pic.png");
    ASSERT_TRUE(writeImageFile(picture, &png, false, 0));
    UDIBitmap back(png, 32);
    EXPECT_TRUE(samePixels(*picture, back)) << "PNG keeps every pixel";

    // The same bytes under a name no handler claims go to the importer.
    fs::copy_file(root / "pic.png", root / "pic.unknownext");
    UDIBitmap imported(file("pic.unknownext"), 32);
    EXPECT_TRUE(samePixels(*picture, imported));

    FNPath jpeg = file("pic.jpg");
    ASSERT_TRUE(writeImageFile(picture, &jpeg, false, 100));
    // These three bytes open a JPEG file. The format loses detail even at quality 100, so below
    // only the size is compared, not the pixels.
    EXPECT_EQ(contents(root / "pic.jpg").substr(0, 3), "\xFF\xD8\xFF");
    UDIBitmap fromJpeg(jpeg, 32);
    ASSERT_EQ(fromJpeg.getWidth(), 3);
    ASSERT_EQ(fromJpeg.getHeight(), 2);

    // A stream's type is detected from its bytes; a non-picture gets the importer type.
    const std::string bytes = contents(root / "pic.png");
    FMemoryStream stream(reinterpret_cast<uint8*>(const_cast<char*>(bytes.data())), int32(bytes.size()));
    UDIBitmap fromStream(&stream, 32);
    EXPECT_TRUE(samePixels(*picture, fromStream));
    // Constructing the bitmap also records the detected type on the stream, which is what this and
    // the later description check read.
    EXPECT_TRUE(stream.getFileType().isEqual(&QuartzGraphicHandler::getPngType()));
    char text[] = "just some text, no picture";
    FMemoryStream plain(reinterpret_cast<uint8*>(text), int32(sizeof(text)));
    UDIBitmap none(&plain, 32);
    EXPECT_EQ(none.getBuffer(), nullptr);
    EXPECT_STREQ(plain.getFileType().getDescription().str(), "Meta Bitmap Importer");
    picture->release();
}

TEST_F(UImageFileTest, HandlerTableRefusesEqualTypesAndListsNoImporter) {
    bool gone = false;
    // The description and the second code differ from the built-in bitmap type, but the extension
    // "bmp" is enough to make the types equal.
    FFileType otherBmp("Other bitmap", "XBMP", "bmp");
    // Registration takes over the handler even when it refuses it, so the caller must not release
    // it again.
    EXPECT_FALSE(registerGraphicHandler(otherBmp, new CountedHandler(&gone)));
    EXPECT_TRUE(gone) << "the second handler is released";
    EXPECT_TRUE(findGraphicHandler(&otherBmp)->isTypeOf("UBitmapFileHandler"));

    CmLinkedList all, writable;
    // The lists merely point at types that belong to the handlers, so they must not release them.
    all.setOwnership(CmContainer::kNone);
    writable.setOwnership(CmContainer::kNone);
    collectGraphicFileTypes(all, false);
    collectGraphicFileTypes(writable, true);
    EXPECT_GE(all.getCount(), 3);
    for (int32 i = 0; i < all.getCount(); ++i)
        EXPECT_FALSE(all.at(i)->isEqual(&getGraphicImporterType())) << i;
    for (int32 i = 0; i < writable.getCount(); ++i)
        EXPECT_TRUE(findGraphicHandler(static_cast<FFileType*>(writable.at(i)))->canWrite());
    // The importer stays out of the lists but can still be found by its own type, as the fallback
    // for unclaimed files needs.
    EXPECT_NE(findGraphicHandler(&getGraphicImporterType()), nullptr);
    all.removeAll();
    writable.removeAll();
}

TEST_F(UImageFileTest, CancelledOrFailedExportKeepsTheOldFile) {
    UDIBitmap* picture = makePicture();
    std::ofstream(root / "old.jpg") << "old contents";
    FNPath jpeg = file("old.jpg");
    // Cancel ends the export before anything is written, so the old text must survive unchanged.
    answerOptions(UGraphicSettingsDialog::kCancelTag);
    EXPECT_FALSE(writeImageFile(picture, &jpeg, true, 0));
    EXPECT_EQ(contents(root / "old.jpg"), "old contents");

    // No pixels: the handler fails, the old file stays and no temporary is left.
    auto* empty = new UDIBitmap;
    UAlert::clearShownMessages();
    answerOptions(UGraphicSettingsDialog::kOkTag);
    // OK is pressed here, so the failure comes from the handler and not from the dialog. The new
    // file replaces the old one only after a successful write.
    EXPECT_FALSE(writeImageFile(empty, &jpeg, true, 0));
    EXPECT_EQ(contents(root / "old.jpg"), "old contents");
    EXPECT_FALSE(fs::exists(root / "old.jpg.tmp"));
    EXPECT_EQ(UAlert::getShownMessages().size(), 1u) << "the handler's reason is shown";
    empty->release();

    // The hook set above still answers OK, so this export runs through the same dialog and
    // succeeds.
    EXPECT_TRUE(writeImageFile(picture, &jpeg, true, 0)) << "OK writes";
    EXPECT_EQ(contents(root / "old.jpg").substr(0, 3), "\xFF\xD8\xFF");
    // A format without settings writes at once.
    plat::setModalLoopHook(nullptr);
    // No hook is installed any more, so an unexpected settings dialog would not be answered here.
    FNPath png = file("direct.png");
    EXPECT_TRUE(writeImageFile(picture, &png, true, 0));
    picture->release();
}

TEST_F(UImageFileTest, PreviewFollowsTheSelection) {
    UDIBitmap* picture = makePicture();
    FNPath png = file("shown.png");
    ASSERT_TRUE(writeImageFile(picture, &png, false, 0));
    std::ofstream(root / "notes.txt") << "not a picture";
    FNPath notes = file("notes.txt");

    auto* preview = new UImagePreview(URect(0, 0, 200, 150));
    UView* image = preview->getImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(preview->getAttachment(), uint32(UView::kAttachMask));
    // The type string is created for the message and handed over with 1. The path lives on the
    // test's stack and is passed with 0, so the message must not release it.
    auto send = [&](const char* type, FPath* path) {
        FMessage message("FileSelector");
        if (type) message.setObject("Type", new CmString(type), 1);
        if (path) message.setObject("SelectedPath", path, 0);
        return preview->notify(&message);
    };
    FMessage other("Other");
    // The results differ by case: 0 for a message of another name, -1 for a selector message
    // without a type, and 1 for one that was handled.
    EXPECT_EQ(preview->notify(&other), 0);
    EXPECT_EQ(send(nullptr, nullptr), -1);
    EXPECT_EQ(send("NewSelectedPath", &png), 1);
    UBitmap* shown = preview->getImage()->getBitmap();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getWidth(), 3);
    EXPECT_EQ(static_cast<UDIBitmap*>(shown)->getConstantAlpha(), 255);
    EXPECT_EQ(send("NewSelectedPath", &notes), 1);
    // The pointer itself is unchanged, so the old bitmap was neither released nor reloaded.
    EXPECT_EQ(preview->getImage()->getBitmap(), shown) << "a non-picture keeps the picture";
    EXPECT_EQ(send("OkClicked", nullptr), 1);
    preview->release();
    picture->release();
}

namespace {

// A window with a document window of its own on the platform, where the preview paints.
class PreviewWindow : public UWindow {
public:
    PreviewWindow(const URect& frame, const char* name) : UWindow(frame, 0, name) {}
    bool createNativeWindow() override { return createNativeWindowOfClass(plat::kWindowDocument, 0); }
};

} // namespace

TEST_F(UImageFileTest, PreviewDrawsThePictureCentredInItsWindow) {
    auto* red = new UDIBitmap(UPoint(6, 4), 32);
    // A single strong colour makes the picture easy to tell from the window's background.
    red->fill(UColor(0xFFFF, 0, 0));
    FNPath png = file("red.png");
    ASSERT_TRUE(writeImageFile(red, &png, false, 0));
    red->release();

    auto* window = new PreviewWindow(URect(0, 0, 200, 150), "preview");
    // The platform window must exist before drawing, as the pixels are later read from its back
    // buffer.
    window->createNativeWindow();
    window->show();
    auto* preview = new UImagePreview(URect(0, 0, 200, 150));
    window->addView(preview);
    FMessage message("FileSelector");
    message.setObject("Type", new CmString("NewSelectedPath"), 1);
    message.setObject("SelectedPath", &png, 0);
    EXPECT_EQ(preview->notify(&message), 1);
    URect client;
    window->getClientBounds(client);
    // Drawing is called directly, so the test does not depend on paint events arriving.
    window->drawContent(client);
    std::vector<std::uint8_t> pixels;
    int32 width = 0, height = 0;
    plat::readSurfacePixels(plat::windowBackbuffer(static_cast<plat::NativeWindow*>(window->getNativeWindow())), pixels,
                            width, height);
    // Skips byte 0 and packs the other three as 0xRRGGBB. Rows follow each other without gaps, so
    // (100, 75) in a 200-wide buffer starts at byte (75 * 200 + 100) * 4 = 60400.
    auto pixel = [&](int32 x, int32 y) {
        const std::uint8_t* p = pixels.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
        return (uint32(p[1]) << 16) | (uint32(p[2]) << 8) | p[3];
    };
    ASSERT_EQ(width, 200);
    // A 6 x 4 picture centred in 200 x 150 covers columns 97 to 102 and rows 73 to 76. Column 100
    // is therefore inside, and column 104 is just beyond the right edge.
    EXPECT_EQ(pixel(100, 75), 0xFF0000u) << "the picture, centred at its natural size";
    EXPECT_NE(pixel(100 + 4, 75), 0xFF0000u);
    EXPECT_NE(pixel(5, 5), 0xFF0000u);
    window->close();
}

TEST_F(UImageFileTest, ChoosersStartOnAllReadableAndOnBmp) {
    // Scripted dialogs return their prepared answer at once. Earlier records are cleared so that
    // exactly one shown dialog is expected below.
    plat::setNavDriver(plat::NavDriver::kScripted);
    plat::clearShownNavDialogs();
    plat::NavScript script;
    script.steps = {{plat::NavStep::kSelectEntry, (root / "pic.png").string()}};
    // A cancelled chooser returns null, but its options were still recorded and can be examined.
    script.cancel = true;
    plat::pushNavScript(script);
    EXPECT_EQ(chooseImageFile("Open Picture", true), nullptr);
    auto shown = plat::getShownNavDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].selectedEntry, 0) << "All Readable Documents";
    EXPECT_EQ(shown[0].options.popup[0].text, "All Readable Documents");

    // This script confirms the folder and the bare name "saved"; the chooser adds the extension of
    // the selected type.
    plat::pushNavScript({{}, false, {root.string()}, "saved", 0});
    FPath* chosen = chooseImageSavePath("Save Picture", nullptr, nullptr);
    ASSERT_NE(chosen, nullptr);
    EXPECT_STREQ(chosen->getName().str(), "saved.bmp") << "BMP is the start type";
    chosen->release();
    plat::setNavDriver(plat::NavDriver::kAutomatic);
}

TEST_F(UImageFileTest, DamagedAndHugePicturesAreRefused) {
    UDIBitmap* picture = makePicture();
    FNPath png = file("cut.png");
    FNPath jpeg = file("cut.jpg");
    ASSERT_TRUE(writeImageFile(picture, &png, false, 0));
    ASSERT_TRUE(writeImageFile(picture, &jpeg, false, 90));
    // The importer is called directly, so the result does not depend on which handler a file name
    // or type would select.
    QuartzGraphicHandler importer(QuartzGraphicHandler::kAnyFormat);
    for (const char* name : {"cut.png", "cut.jpg"}) {
        const std::string whole = contents(root / name);
        // A PNG cut only inside its end marker still has all its pixels: cuts go into the data.
        const size_t last = std::string(name) == "cut.jpg" ? whole.size() - 2 : whole.size() - 20;
        // The cuts cover an empty stream, a broken signature, a broken header, half the file and a
        // nearly complete one.
        for (size_t cut : {size_t(0), size_t(3), size_t(20), whole.size() / 2, last}) {
            std::string part = whole.substr(0, cut);
            FMemoryStream stream(reinterpret_cast<uint8*>(part.data()), int32(part.size()));
            UDIBitmap bitmap;
            EXPECT_FALSE(importer.readBitmap(bitmap, stream, 32, 0, nullptr)) << name << " cut at " << cut;
        }
    }
    // A PNG header claiming 100000 x 100000 is refused from its header.
    std::string huge("\x89PNG\r\n\x1A\n", 8);
    // Width and height are stored high byte first: 0, 1, 0x86, 0xA0 is 65536 + 34464 = 100000.
    unsigned char ihdr[17] = {'I', 'H', 'D', 'R', 0, 1, 0x86, 0xA0, 0, 1, 0x86, 0xA0, 8, 6, 0, 0, 0};
    // The checksum covers the chunk's name and its 13 data bytes, 17 in total. It has to be right,
    // or the header would be refused for its checksum and the size would not be tested.
    const uLong crc = crc32(0, ihdr, 17);
    // The explicit length 4 is needed because the text starts with zero bytes, which would
    // otherwise end the string at once.
    huge += std::string("\0\0\0\x0D", 4) + std::string(reinterpret_cast<char*>(ihdr), 17);
    for (int shift : {24, 16, 8, 0})
        huge += char((crc >> shift) & 0xFF);
    FMemoryStream stream(reinterpret_cast<uint8*>(huge.data()), int32(huge.size()));
    UDIBitmap bitmap;
    EXPECT_FALSE(importer.readBitmap(bitmap, stream, 32, 0, nullptr));
    // Refusal must come before any pixel memory is allocated, as four bytes per pixel would need
    // 40 billion bytes.
    EXPECT_EQ(bitmap.getBuffer(), nullptr);
    picture->release();
}

// The JPEG handler keeps its settings view once shown, to the program's end; the windows that are
// still open then were listed after the handlers were. Ending the program takes the view away
// after the list of windows: in a fresh process, ended as a program ends.
TEST(UImageFileEnd, AProgramThatShowedTheJpegSettingsEndsCleanly) {
    // In this style the child starts the test program anew instead of continuing from a fork, so
    // handlers and window lists set up by earlier tests are absent.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            UGraphicFileHandler* jpeg = findGraphicHandler(&QuartzGraphicHandler::getJpegType());
            const bool shown = jpeg && jpeg->getSettingsView();
            // Held where the leak checker finds them: open windows, not lost ones.
            static UWindow* open[3];
            for (UWindow*& window : open)
                window = new UWindow(URect(0, 0, 100, 100), 0, "open at the end");
            std::exit(shown ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
