/*
 * Checks the bitmap kinds that take their picture from elsewhere: a bundle file, a list of
 * resource ids, the current skin, an animation, a platform icon or a path object. A typical case
 * looks at the object before and after the call that makes it load or resolve, then clones it and
 * follows the reference counts. Two fixtures replace process-wide state, an environment variable
 * and the skin description, and put it back or clear it when they go out of scope. They therefore
 * have to be constructed before the bitmaps that look things up through them. Pixel checks read
 * bytes in A, R, G, B order, so index 1 is red and index 2 is green.
 */
#include "framework/ui/drawing/UAnimatedBitmap.h"
#include "framework/ui/drawing/UBitmapCollection.h"
#include "framework/ui/drawing/UBitmapFile.h"
#include "framework/ui/drawing/UBitmapImp.h"
#include "framework/ui/drawing/UBitmapResource.h"
#include "framework/ui/drawing/UDIBitmap.h"
#include "framework/ui/drawing/UIconBitmap.h"
#include "framework/ui/drawing/UOffscreen.h"
#include "framework/ui/drawing/USkinBitmap.h"
#include "framework/ui/drawing/USkinBitmapCollection.h"
#include "framework/ui/drawing/tests/DrawTraceTestSupport.h"
#include "framework/ui/windows/UAnimation.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/files/FNPath.h"
#include "framework/foundation/FHostClasses.h"
#include "platform/PlatGraphics.h"
#include "platform/PlatIcons.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// A bundle resources folder of the test's own, in place of the program's.
class BundleFolder {
public:
    BundleFolder() {
        std::filesystem::create_directories(folder);
        const char* old = std::getenv("SAMPLER_RESOURCES_DIR");
        // The value is copied because the setenv call below may invalidate the string that getenv
        // returned.
        if (old) saved = old;
        hadOld = old != nullptr;
        ::setenv("SAMPLER_RESOURCES_DIR", folder.c_str(), 1);
    }
    ~BundleFolder() {
        // A variable that was set to an empty string is restored as empty, and one that was not
        // set is removed again, which the saved text alone could not tell apart.
        if (hadOld)
            ::setenv("SAMPLER_RESOURCES_DIR", saved.c_str(), 1);
        else
            ::unsetenv("SAMPLER_RESOURCES_DIR");
        std::filesystem::remove_all(folder);
    }
    // A copy would restore the variable and delete the folder a second time from its own
    // destructor.
    BundleFolder(const BundleFolder&) = delete;
    BundleFolder& operator=(const BundleFolder&) = delete;

    // An opaque PNG of one colour.
    void writePng(const std::string& name, int width, int height, uint8 red) const {
        // The vector starts out as zeros, so green and blue stay 0 and the loop has to write just
        // alpha and red.
        std::vector<uint8> bytes(size_t(width) * size_t(height) * 4);
        for (size_t i = 0; i < bytes.size(); i += 4) {
            bytes[i] = 255;
            bytes[i + 1] = red;
        }
        // A fatal assertion can only stand in a function returning void, and it leaves this helper
        // alone: the calling test carries on after a failure here.
        ASSERT_TRUE(plat::writePng((folder / name).string(), bytes.data(), width, height, width * 4));
    }

    // The process id keeps test programs running at the same time apart. Tests within one process
    // share the path in turn, which works because the destructor removes the folder.
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("bitmap-kinds-" + std::to_string(::getpid()));

private:
    std::string saved;
    // Tells an unset variable from one set to an empty string.
    bool hadOld = false;
};

// A skin description of the test's own, removed again.
class SkinFixture {
public:
    // The new description is handed to the wizard and not kept here, so a test may replace it
    // without telling the fixture.
    SkinFixture() { UIWizard::getInstance()->setDescription(new UIDescription); }
    ~SkinFixture() { UIWizard::getInstance()->setDescription(nullptr); }
    SkinFixture(const SkinFixture&) = delete;
    SkinFixture& operator=(const SkinFixture&) = delete;

    // Asks the wizard on each call, so after a test installs another description this returns the
    // new one.
    UIDescription& description() { return UIWizard::getInstance()->getDescription(); }
};

TEST(UBitmapResourceTest, FindsItsBundleFileOnceAndNeverSearchesAgain) {
    BundleFolder bundle;
    bundle.writePng("bmp00123.png", 6, 4, 200);
    UBitmapResource found(123);
    // getPixels() does not load, whereas the size query after it does. This check must therefore
    // stay ahead of getWidth().
    EXPECT_EQ(found.getPixels(), nullptr) << "nothing is loaded when made";
    EXPECT_EQ(found.getWidth(), 6);
    EXPECT_EQ(found.getHeight(), 4);
    ASSERT_NE(found.getPixels(), nullptr);
    EXPECT_EQ(found.getPixels()[1], 200);

    UBitmapResource missing(124);
    UDIBitmap target(UPoint(10, 10), 32);
    UOffscreen device(&target);
    // Drawing counts as the one attempt to load. It reports true even though there is no picture
    // to show.
    EXPECT_TRUE(missing.draw(&device, URect(0, 0, 5, 5), URect(0, 0, 5, 5), UBitmap::kModeCopy));
    EXPECT_TRUE(missing.wasLoadTried());
    // Files for id 124 now exist under both extensions, so a second search would have something to
    // find. The image staying null shows that the failed attempt is remembered.
    bundle.writePng("bmp00124.bmp", 3, 3, 10);
    bundle.writePng("bmp00124.png", 3, 3, 10);
    EXPECT_TRUE(missing.draw(&device, URect(0, 0, 5, 5), URect(0, 0, 5, 5), UBitmap::kModeCopy));
    EXPECT_EQ(missing.getImage(), nullptr) << "a resource bitmap tries once";

    // The clone takes over the id and the tried flag along with the picture. It comes back with a
    // reference of its own, which the test gives up below.
    auto* copy = static_cast<UBitmapResource*>(found.clone());
    EXPECT_TRUE(copy->isTypeOf("UBitmapResource"));
    EXPECT_TRUE(copy->isKindOf("UBitmap"));
    EXPECT_EQ(copy->getId(), 123);
    EXPECT_TRUE(copy->wasLoadTried());
    EXPECT_EQ(copy->getWidth(), 6);
    copy->release();
}

TEST(UBitmapResourceTest, BadIdsAndUnreadableFilesFindNothing) {
    BundleFolder bundle;
    // A folder carrying the right name for id 7 shows that a matching name is not enough. Id 8
    // gets a regular file whose contents cannot be decoded.
    std::filesystem::create_directories(bundle.folder / "bmp00007.bmp");
    {
        std::FILE* file = std::fopen((bundle.folder / "bmp00008.png").c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fputs("not a picture", file);
        std::fclose(file);
    }
    EXPECT_EQ(UBitmapResource::fileBaseName(123), "bmp00123");
    // The ids -1 and 100000 cover values that do not fit the five-digit pattern, while 7 and 8
    // meet the unusable entries made above.
    for (int32 id : {-1, 7, 8, 100000}) {
        UBitmapResource bitmap(id);
        EXPECT_EQ(bitmap.getImage(), nullptr) << id;
        EXPECT_EQ(bitmap.getWidth(), 0) << id;
    }
}

TEST(UBitmapCollectionTest, ResourceListsSelectionAndReleases) {
    // The 0 ends the list and is not an entry itself, so three numbers give two bitmaps.
    const int32 ids[] = {200, 201, 0};
    UBitmapCollection fromList(ids, 0);
    EXPECT_EQ(fromList.getCount(), 2);
    ASSERT_NE(fromList.getAt(0), nullptr);
    EXPECT_TRUE(fromList.getAt(0)->isTypeOf("UBitmapResource"));
    EXPECT_EQ(fromList.getCurrent(), fromList.getAt(0));
    EXPECT_EQ(static_cast<UBitmapResource*>(fromList.getAt(1))->getId(), 201);
    EXPECT_TRUE(fromList.select(1));
    EXPECT_EQ(fromList.getSelected(), fromList.getAt(1));
    // These are the values just outside the valid range 0 to 1. Selecting them succeeds and means
    // no current bitmap; it neither fails nor keeps the old selection.
    for (int32 index : {-1, 2}) {
        EXPECT_TRUE(fromList.select(index));
        EXPECT_EQ(fromList.getCurrent(), nullptr);
    }
    EXPECT_EQ(fromList.getAt(-1), nullptr);
    EXPECT_EQ(fromList.getAt(2), nullptr);

    // Here the arguments are a first id and a count. A count of 0 gives an empty collection, and
    // 300 with a count of 3 gives 300, 301 and 302.
    UBitmapCollection none(200, 0, 0);
    EXPECT_EQ(none.getCount(), 0);
    EXPECT_EQ(none.getCurrent(), nullptr);
    UBitmapCollection range(300, 3, 0);
    EXPECT_EQ(range.getCount(), 3);
    EXPECT_EQ(static_cast<UBitmapResource*>(range.getAt(2))->getId(), 302);

    auto* first = new UBitmap(UPoint(2, 2));
    auto* second = new UBitmap(UPoint(2, 2));
    // The extra references keep both bitmaps alive past the collections, so their counts can still
    // be read. The collection takes over the creation reference: first stands at 2 while held has
    // it, 3 with the copy, 2 once held is gone and 1 after the copy goes.
    first->addRef();
    second->addRef();
    auto* held = new UBitmapCollection(first);
    EXPECT_EQ(held->getCurrent(), first);
    EXPECT_TRUE(held->add(second));
    EXPECT_FALSE(held->add(nullptr));
    auto* copy = static_cast<UBitmapCollection*>(held->clone());
    EXPECT_EQ(copy->getCount(), 2);
    EXPECT_EQ(copy->getCurrent(), first);
    held->release();
    EXPECT_EQ(first->getRefCount(), 2) << "the copy keeps its own reference";
    copy->release();
    EXPECT_EQ(first->getRefCount(), 1);
    EXPECT_EQ(second->getRefCount(), 1);
    first->release();
    second->release();
}

TEST(USkinBitmapTest, ResolvesOnEverySkinChangeAndClonesKeepTheirOwnReference) {
    SkinFixture skin;
    auto* knob = new UBitmap(UPoint(3, 5));
    // The description takes over the creation reference, so the test must not release knob for it.
    skin.description().addBitmap("knob", knob);
    // The name is looked up during construction, so the skin entry has to exist already for the
    // bitmap to be valid at once.
    auto* bitmap = new USkinBitmap("knob");
    USkinBitmap unknown("nothing");
    EXPECT_TRUE(bitmap->isValid());
    EXPECT_FALSE(unknown.isValid());
    EXPECT_EQ(unknown.getWidth(), 0);
    URect bounds(1, 2, 3, 4);
    // An unresolved name yields an empty rectangle and does not leave the caller's old values in
    // place.
    EXPECT_EQ(unknown.getBounds(bounds), URect());
    EXPECT_EQ(bitmap->getResolved(), knob);
    EXPECT_EQ(bitmap->getWidth(), 3);
    EXPECT_EQ(bitmap->getHeight(), 5);
    bitmap->setTransparentColor(UColor(0xFF0000u));
    EXPECT_TRUE(knob->hasTransparentColor()) << "forwarded to the skin's bitmap";

    auto* copy = static_cast<USkinBitmap*>(bitmap->clone());
    EXPECT_TRUE(copy->isTypeOf("USkinBitmap"));
    EXPECT_STREQ(copy->getName(), "knob");
    EXPECT_EQ(copy->getResolved(), knob);
    // The three references belong to the description, the bitmap and its clone.
    EXPECT_EQ(knob->getRefCount(), 3);
    copy->release();
    EXPECT_EQ(knob->getRefCount(), 2);
    EXPECT_EQ(bitmap->getResolved(), knob);
    EXPECT_EQ(bitmap->getWidth(), 3);

    // A new skin: the previous skin's bitmap is released and the new one shown.
    knob->addRef();
    auto* next = new UIDescription;
    auto* newKnob = new UBitmap(UPoint(7, 7));
    next->addBitmap("knob", newKnob);
    // The new description must be in place before the notification, because that is when the
    // bitmap looks its name up again.
    UIWizard::getInstance()->setDescription(next);
    UIWizard::getInstance()->notifySkinChanged();
    EXPECT_EQ(bitmap->getResolved(), newKnob);
    // With the reference added above, knob had three. The old description and the skin bitmap have
    // both let go, so just the test's own is left.
    EXPECT_EQ(knob->getRefCount(), 1);
    knob->release();
    EXPECT_EQ(bitmap->getWidth(), 7);
    bitmap->release();
}

TEST(USkinBitmapCollectionTest, StaysEmptyUntilTheFirstSkinChange) {
    SkinFixture skin;
    auto* frames = new UBitmapCollection(new UBitmap(UPoint(1, 1)));
    skin.description().addBitmapCollection("frames", frames);
    USkinBitmapCollection collection("frames");
    // The skin already has "frames", yet the collection is not valid: unlike USkinBitmap, it does
    // not look its name up when constructed.
    EXPECT_FALSE(collection.isValid());
    EXPECT_EQ(collection.getCount(), 0);
    EXPECT_FALSE(collection.select(0));
    EXPECT_EQ(collection.getCurrent(), nullptr);
    UIWizard::getInstance()->notifySkinChanged();
    EXPECT_TRUE(collection.isValid());
    EXPECT_EQ(collection.getResolved(), frames);
    EXPECT_EQ(collection.getCount(), 1);
    // Adding and selecting pass through to the skin's own collection, so the change shows in
    // frames as well.
    EXPECT_TRUE(collection.addResource(5, 0));
    EXPECT_EQ(frames->getCount(), 2);
    EXPECT_TRUE(collection.select(1));
    EXPECT_EQ(collection.getCurrent(), frames->getAt(1));
    auto* copy = static_cast<USkinBitmapCollection*>(collection.clone());
    EXPECT_TRUE(copy->isKindOf("UBitmapCollection"));
    EXPECT_EQ(copy->getResolved(), frames);
    copy->release();
    // The clone's reference is gone again, which leaves the description's and the collection's.
    EXPECT_EQ(frames->getRefCount(), 2);
}

// Stands in for a real animation: it paints nothing, counts its calls and lets the test choose the
// result. That result decides whether the target bitmap is drawn too.
class CountingAnimation : public UAnimation {
public:
    bool draw(UPhysicalDrawDevice*, const URect&, const URect&) override {
        ++calls;
        return drawsItself;
    }
    int calls = 0;
    bool drawsItself = true;
};

TEST(UAnimatedBitmapTest, TheAnimationDrawsFirst) {
    auto* target = new UDIBitmap(UPoint(2, 2), 32);
    target->fill(UColor(0x00FF00u));
    UAnimatedBitmap animated(target);
    // The animated bitmap holds its own reference to the target, so the test can drop its one
    // here.
    target->release();
    CountingAnimation animation;
    animated.setAnimation(&animation);
    UDIBitmap canvas(UPoint(2, 2), 32);
    {
        // The inner scope ends the device before the canvas bytes are read.
        UOffscreen device(&canvas);
        EXPECT_TRUE(animated.draw(&device, URect(0, 0, 2, 2), URect(0, 0, 2, 2), UBitmap::kModeCopy));
    }
    EXPECT_EQ(animation.calls, 1);
    EXPECT_EQ(canvas.getBuffer()[2], 0) << "the target was not drawn";
    animation.drawsItself = false;
    {
        UOffscreen device(&canvas);
        animated.draw(&device, URect(0, 0, 2, 2), URect(0, 0, 2, 2), UBitmap::kModeCopy);
    }
    // Once the animation returns false, the target's green is drawn and the byte goes from 0 to
    // 255.
    EXPECT_EQ(canvas.getBuffer()[2], 255);
    auto* copy = static_cast<UAnimatedBitmap*>(animated.clone());
    // The clone points to the same animation object and does not duplicate it.
    EXPECT_EQ(copy->getAnimation(), &animation);
    EXPECT_TRUE(copy->isKindOf("UDelegatedBitmap"));
    EXPECT_FALSE(copy->markModifiedAt(UPoint(0, 0)));
    copy->release();
}

TEST(UBitmapFileTest, NeverLoads) {
    UBitmapFile file;
    EXPECT_EQ(file.getImage(), nullptr);
    EXPECT_EQ(file.getWidth(), 0);
    // Sixteen bytes hold 2 x 2 pixels of four bytes. The bitmap keeps this very block, as the
    // pointer comparison shows, so it must stay allocated while the bitmap uses it.
    auto* pixels = static_cast<uint8*>(std::calloc(16, 1));
    file.setPixels(pixels, UPoint(2, 2));
    EXPECT_EQ(file.getImage(), pixels);
    EXPECT_EQ(file.getWidth(), 2);
    auto* copy = static_cast<UBitmapFile*>(file.clone());
    EXPECT_TRUE(copy->isTypeOf("UBitmapFile"));
    EXPECT_EQ(copy->getWidth(), 2);
    copy->release();
}

TEST(UIconBitmapTest, IsPlottedAtTheSizeIconServicesChoose) {
    struct Case {
        int32 side, plotted, inset;
    };
    // The icon is drawn at a fixed size and centred, not stretched to the rectangle. For a side of
    // 32 it is plotted at 24, leaving (32 - 24) / 2 = 4 on each edge; for 200 it is 128, leaving
    // 36.
    for (const Case& c : {Case{32, 24, 4}, Case{16, 14, 1}, Case{64, 32, 16}, Case{200, 128, 36}}) {
        // The uneven origin 10, 20 would reveal swapped axes or a result that ignores where the
        // destination starts.
        const URect plot = UIconBitmap::plotRect(URect(0, 0, 128, 128), URect(10, 20, 10 + c.side, 20 + c.side));
        EXPECT_EQ(plot, URect(10 + c.inset, 20 + c.inset, 10 + c.inset + c.plotted, 20 + c.inset + c.plotted))
            << c.side;
    }
    UIconBitmap folder(FFileType::makeMacType("fldr"));
    ASSERT_NE(folder.getIcon(), nullptr);
    EXPECT_EQ(folder.getIcon()->name(), "folder");
    EXPECT_EQ(folder.getSize().x, 128);
    UDIBitmap canvas(UPoint(40, 40), 32);
    {
        UOffscreen device(&canvas);
        DrawTrace trace;
        EXPECT_TRUE(folder.draw(&device, URect(0, 0, 128, 128), URect(0, 0, 32, 32), UBitmap::kModeCopy));
        // The trace holds x, y, width and height. This is the 32 case from the table above, seen
        // in a real draw.
        EXPECT_EQ(trace.last("drawImage"), (std::vector<double>{4, 4, 24, 24}));
    }
    // Pixel (20, 20) lies inside the plotted square from 4 to 28, and (2, 2) lies outside it. Rows
    // are stepped by getRowBytes() so that the offset does not depend on packed rows.
    const uint8* inside = canvas.getBuffer() + 20 * canvas.getRowBytes() + 20 * 4;
    EXPECT_EQ(inside[0], 255) << "the icon's pixels reach the device";
    EXPECT_EQ(canvas.getBuffer()[2 * canvas.getRowBytes() + 2 * 4], 0) << "outside the plot rect";

    auto* copy = static_cast<UIconBitmap*>(folder.clone());
    EXPECT_EQ(copy->getIcon(), folder.getIcon());
    // Clone and original share one icon, each with a reference.
    EXPECT_EQ(folder.getIcon()->getRefCount(), 2);
    copy->release();
    EXPECT_EQ(folder.getIcon()->getRefCount(), 1);
}

TEST(UIconBitmapTest, MissingIconsLeaveAPlainBitmap) {
    FNPath missing("/nonexistent/icon/file.wav", FPath::kFile);
    UIconBitmap byPath(missing);
    EXPECT_EQ(byPath.getIcon(), nullptr);
    // Without an icon to supply a size the bitmap is empty, while the constructor below keeps the
    // size it was given.
    EXPECT_EQ(byPath.getSize().x, 0);
    UIconBitmap sized(UPoint(16, 16), missing);
    EXPECT_EQ(sized.getIcon(), nullptr);
    EXPECT_EQ(sized.getSize().x, 16);
    UIconBitmap unknownType(FFileType::makeMacType("zzzz"));
    EXPECT_EQ(unknownType.getIcon(), nullptr);
}

TEST(UBitmapImpTest, InterfaceAnswersAndBothClassIds) {
    auto* imp = new UBitmapImp;
    // Fills the pointer with a value that is not null and is never followed, so the check below
    // proves that a failed getBitmap() writes null.
    UBitmap* out = reinterpret_cast<UBitmap*>(&imp);
    EXPECT_EQ(imp->getBitmap(&out), 1);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(imp->getBitmap(nullptr), 2);
    EXPECT_EQ(imp->getInfo(nullptr), 2);
    IBitmap2::Info info;
    // The stale width shows that getInfo() clears the structure when there is no bitmap, although
    // it still reports 0 for success.
    info.width = 9;
    EXPECT_EQ(imp->getInfo(&info), 0);
    EXPECT_EQ(info.width, 0);
    EXPECT_EQ(info.pixels, nullptr);
    EXPECT_EQ(imp->getRow(0), nullptr);
    EXPECT_EQ(imp->load(nullptr, 0), 2);
    EXPECT_EQ(imp->unsupported(), 3);
    EXPECT_STREQ(imp->getClassName(), "CmObject");

    void* asked = nullptr;
    // A successful query adds a reference for the caller, taking the count from 1 to 2, and it
    // must be released through the returned interface.
    EXPECT_EQ(imp->queryInterface(IBitmap2::iid.getData(), &asked), 0);
    EXPECT_EQ(asked, static_cast<IBitmap2*>(imp));
    EXPECT_EQ(imp->getRefCount(), 2);
    static_cast<IBitmap2*>(asked)->release();
    EXPECT_EQ(imp->getRefCount(), 1);
    imp->release();

    // The hooks have to run before createInstance() is asked for either class id.
    FHostClasses::runRegistrationHooks();
    for (const FUID& id : {IBitmap2::iid, UBitmapImp::kSecondClassId}) {
        FUnknown* made = FHostClasses::createInstance(id.getData());
        ASSERT_NE(made, nullptr);
        void* bitmap = nullptr;
        ASSERT_EQ(made->queryInterface(IBitmap2::iid.getData(), &bitmap), 0);
        static_cast<IBitmap2*>(bitmap)->release();
        made->release();
    }
}

TEST(UBitmapImpTest, LoadsAFileAndKeepsTheOldBitmapOnFailure) {
    BundleFolder bundle;
    bundle.writePng("picture.png", 5, 3, 77);
    auto* imp = new UBitmapImp;
    auto* good = new FNPath((bundle.folder / "picture.png").c_str(), FPath::kFile);
    auto* bad = new FNPath((bundle.folder / "missing.png").c_str(), FPath::kFile);
    IPath2* goodPath = nullptr;
    IPath2* badPath = nullptr;
    // load() wants the path interface, not the object. Each query adds a reference, so both the
    // interface and the object are released at the end.
    ASSERT_EQ(good->queryInterface(IPath2::iid.getData(), reinterpret_cast<void**>(&goodPath)), 0);
    ASSERT_EQ(bad->queryInterface(IPath2::iid.getData(), reinterpret_cast<void**>(&badPath)), 0);
    EXPECT_EQ(imp->load(goodPath, 0), 0);
    IBitmap2::Info info;
    EXPECT_EQ(imp->getInfo(&info), 0);
    EXPECT_EQ(info.width, 5);
    EXPECT_EQ(info.height, 3);
    EXPECT_NE(info.pixels, nullptr);
    // A row address is the base plus the row number times rowBytes. With a height of 3 the valid
    // rows are 0 to 2, and those on either side give null.
    EXPECT_EQ(imp->getRow(2), static_cast<uint8*>(info.pixels) + 2 * info.rowBytes);
    EXPECT_EQ(imp->getRow(3), nullptr);
    EXPECT_EQ(imp->getRow(-1), nullptr);
    EXPECT_EQ(static_cast<uint8*>(imp->getRow(1))[1], 77);
    UBitmap* held = nullptr;
    // A failed load returns 1 but must not disturb the picture already held: the width is still 5
    // afterwards. getBitmap() hands out a reference, hence the release.
    EXPECT_EQ(imp->load(badPath, 0), 1);
    EXPECT_EQ(imp->getBitmap(&held), 0);
    EXPECT_EQ(held->getWidth(), 5);
    held->release();
    goodPath->release();
    badPath->release();
    good->release();
    bad->release();
    imp->release();
}

} // namespace
