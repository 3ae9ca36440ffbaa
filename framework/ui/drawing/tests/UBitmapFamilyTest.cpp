/*
 * Checks the bitmap classes together: class names, kinds and clones, validity, the optional
 * platform function, and color keying. The keying tests go from the inside out, first the bytes
 * that UColorKeyedSource hands over with its position, then whole bitmaps drawn onto a canvas.
 * Pixels are four bytes in the order A, R, G, B throughout. The start-up test changes a platform
 * table shared by the whole program and puts it back before it ends.
 */
#include "framework/files/FFileType.h"
#include "framework/ui/drawing/UAnimatedBitmap.h"
#include "framework/ui/drawing/UBitmapCollection.h"
#include "framework/ui/drawing/UBitmapFile.h"
#include "framework/ui/drawing/UBitmapResource.h"
#include "framework/ui/drawing/UColorKeyedSource.h"
#include "framework/ui/drawing/UDIBitmap.h"
#include "framework/ui/drawing/UDynamicBitmap.h"
#include "framework/ui/drawing/UIconBitmap.h"
#include "framework/ui/drawing/UOffscreen.h"
#include "framework/ui/drawing/USkinBitmap.h"
#include "framework/ui/drawing/USkinBitmapCollection.h"
#include "platform/PlatGraphics.h"
#include "platform/PlatIcons.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

TEST(UBitmapFamilyTest, IdentitiesAndClones) {
    // Shared by three wrappers and their clones; the count checked at the end shows whether they
    // all gave their references back.
    auto* target = new UBitmap(UPoint(2, 2));
    plat::Icon* icon = plat::getSystemIcon(FFileType::makeMacType("fldr"));
    std::vector<CmObject*> objects = {
        new UBitmap(UPoint(2, 2)),    new UBitmapResource(5),         new UBitmapFile,
        new USkinBitmap("none"),      new UBitmapCollection,          new USkinBitmapCollection("none"),
        new UDelegatedBitmap(target), new UAnimatedBitmap(target),    new UDynamicBitmap(target, 0, URect(0, 0, 1, 1)),
        new UIconBitmap(icon),        new UDIBitmap(UPoint(2, 2), 32)};
    // The test drops its own reference here, so the later clone of the UIconBitmap works with what
    // the bitmap itself holds.
    icon->release();
    // Paired with objects by index, so both lists must change together. The first name is the
    // class itself, the second its direct base, and the rest lead up to CmObject.
    const std::vector<std::vector<std::string>> kinds = {
        {"UBitmap", "CmObject"},
        {"UBitmapResource", "UBitmap", "CmObject"},
        {"UBitmapFile", "UBitmap", "CmObject"},
        {"USkinBitmap", "UBitmap", "CmObject"},
        {"UBitmapCollection", "CmObject"},
        {"USkinBitmapCollection", "UBitmapCollection", "CmObject"},
        {"UDelegatedBitmap", "UBitmap", "CmObject"},
        {"UAnimatedBitmap", "UDelegatedBitmap", "UBitmap", "CmObject"},
        {"UDynamicBitmap", "UDelegatedBitmap", "UBitmap", "CmObject"},
        {"UIconBitmap", "UBitmap", "CmObject"},
        {"UDIBitmap", "UBitmap", "CmObject"},
    };
    for (size_t i = 0; i < objects.size(); ++i) {
        CmObject* object = objects[i];
        const auto& names = kinds[i];
        EXPECT_EQ(object->getClassName(), names[0]);
        EXPECT_TRUE(object->isTypeOf(names[0].c_str()));
        // isTypeOf matches the exact class, while isKindOf below accepts the bases too.
        EXPECT_FALSE(object->isTypeOf(names[1].c_str())) << names[0];
        for (const auto& name : names)
            EXPECT_TRUE(object->isKindOf(name.c_str())) << names[0] << " of " << name;
        EXPECT_FALSE(object->isKindOf("UColor")) << names[0];
        CmObject* copy = object->clone();
        ASSERT_NE(copy, nullptr) << names[0];
        EXPECT_TRUE(copy->isTypeOf(names[0].c_str())) << names[0];
        // The clone goes before its source, so a reference shared without being counted would show
        // in the target's count.
        copy->release();
        object->release();
    }
    EXPECT_EQ(target->getRefCount(), 1) << "each clone released its own reference to the target";
    target->release();
}

TEST(UBitmapFamilyTest, ValidityFollowsResolution) {
    UBitmap plain(UPoint(1, 1));
    UBitmapCollection collection;
    // No skin picture answers to this name, so the object exists but is not valid; an empty
    // UBitmapCollection, in contrast, is.
    USkinBitmap skin("none");
    USkinBitmapCollection skinCollection("none");
    EXPECT_TRUE(plain.isValid());
    EXPECT_TRUE(collection.isValid());
    EXPECT_FALSE(skin.isValid());
    EXPECT_FALSE(skinCollection.isValid());
    EXPECT_FALSE(plain.hasTransparentColor());
    EXPECT_EQ(plain.getTransparentColor(), nullptr);
    // A color of 0 is still a key once set: the getter tells unset from set by a null pointer, not
    // by the color's value.
    plain.setTransparentColor(UColor(0u));
    ASSERT_NE(plain.getTransparentColor(), nullptr);
    EXPECT_EQ(*plain.getTransparentColor(), UColor(0u));
}

TEST(UBitmapFamilyTest, StartUpHookTakesTheOptionalFunctionWhenThePlatformHasIt) {
    // With the entry emptied, initializeUnit must still succeed and leave a null function.
    plat::optionalFunctions().imageInRect = nullptr;
    EXPECT_TRUE(UBitmap::initializeUnit());
    EXPECT_EQ(UBitmap::getImageInRectFunction(), nullptr);
    // Restored before the second initializeUnit, which fetches the function again; tests that run
    // later then find it in place.
    plat::resetOptionalFunctions();
    EXPECT_TRUE(UBitmap::initializeUnit());
    EXPECT_NE(UBitmap::getImageInRectFunction(), nullptr);
}

// Pure red as the key.
struct KeyedSourceFixture {
    // Three pixels: the key itself, a red one level below it, and a faint one with alpha 10.
    // Declared before source, whose initializer reads this buffer.
    std::vector<uint8> pixels = {255, 255, 0, 0, 255, 254, 0, 0, 10, 0, 0, 200};
    // UColor takes 16-bit components; the source keeps their high bytes, so 0xFFFF is matched as
    // 255.
    UColorKeyedSource* source = new UColorKeyedSource(pixels.data(), UColor(0xFFFF, 0, 0));
    ~KeyedSourceFixture() { UColorKeyedSource::releaseProvider(source); }
};

TEST(UColorKeyedSourceTest, KeyPixelsBecomeTransparentByTheHighBytes) {
    KeyedSourceFixture fx;
    EXPECT_EQ(fx.source->keyRed, 255);
    EXPECT_EQ(fx.source->keyGreen, 0);
    uint8 out[12];
    // The 0xAA filling makes bytes that getBytes leaves alone visible.
    std::fill(std::begin(out), std::end(out), 0xAA);
    EXPECT_EQ(UColorKeyedSource::getBytes(fx.source, out, 12), 12u);
    // The key pixel turns to zeros, alpha included; 254 is not 255, so the second pixel passes
    // unchanged.
    EXPECT_EQ(std::vector<uint8>(out, out + 12), (std::vector<uint8>{0, 0, 0, 0, 255, 254, 0, 0, 10, 0, 0, 200}));
    EXPECT_EQ(fx.source->position, 12);

    UColorKeyedSource::rewind(fx.source);
    EXPECT_EQ(fx.source->position, 0);
    std::fill(std::begin(out), std::end(out), 0xAA);
    // Three bytes hold no pixel, yet they are reported as delivered and the position moves by 3.
    EXPECT_EQ(UColorKeyedSource::getBytes(fx.source, out, 3), 3u) << "no whole pixel";
    EXPECT_EQ(out[0], 0xAA);
    EXPECT_EQ(fx.source->position, 3);
    UColorKeyedSource::rewind(fx.source);
    EXPECT_EQ(UColorKeyedSource::skipBytes(fx.source, 4), 4u);
    // out still holds 0xAA from the last filling, since the 3-byte request wrote nothing. From
    // position 4, six bytes cover the second pixel and half of the third, ending at 10.
    EXPECT_EQ(UColorKeyedSource::getBytes(fx.source, out, 6), 6u);
    EXPECT_EQ(std::vector<uint8>(out, out + 6), (std::vector<uint8>{255, 254, 0, 0, 0xAA, 0xAA}))
        << "one pixel; the partial one is not written";
    EXPECT_EQ(fx.source->position, 10);
}

TEST(UColorKeyedSourceTest, KeyedBitmapsShowTheBackgroundAtKeyPixels) {
    UBitmap plain(UPoint(2, 1));
    ASSERT_NE(plain.getImage(), nullptr);
    // One red pixel, equal to the key, and one blue.
    const uint8 bytes[8] = {255, 255, 0, 0, 255, 0, 0, 255};
    std::copy(std::begin(bytes), std::end(bytes), plain.getPixels());
    plain.setTransparentColor(UColor(0xFFFF, 0, 0));

    UDIBitmap pixel(UPoint(2, 1), 32);
    std::copy(std::begin(bytes), std::end(bytes), pixel.getBuffer());
    pixel.setTransparentColor(UColor(0xFFFF, 0, 0));

    // The casts give the list a single element type, so one loop can draw both classes.
    for (UBitmap* bitmap : {static_cast<UBitmap*>(&plain), static_cast<UBitmap*>(&pixel)}) {
        UDIBitmap canvas(UPoint(2, 1), 32);
        canvas.fill(UColor(0x00FF00u));
        {
            // The inner scope ends the device before the canvas buffer is read.
            UOffscreen device(&canvas);
            bitmap->draw(&device, URect(0, 0, 2, 1), URect(0, 0, 2, 1), UBitmap::kModeCopy);
        }
        const uint8* p = canvas.getBuffer();
        // Green shows through at the red key pixel, and blue covers the second one.
        EXPECT_EQ(std::vector<uint8>(p, p + 8), (std::vector<uint8>{255, 0, 255, 0, 255, 0, 0, 255}))
            << bitmap->getClassName();
    }
}

} // namespace
