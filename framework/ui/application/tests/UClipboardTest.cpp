/*
 * Exercises the clipboard and its item container against the system scrap: which text goes out
 * when an object is added, and what is read back from bytes another program left there. The
 * helpers at the top play that other program by using the platform scrap directly, so the
 * framework's view is compared with the raw bytes. The clipboard instance and the scrap are shared
 * by the whole process, so the fixture empties them around a test. The last two tests work mainly
 * on a package of their own and cover lookup by class, conversion through filters and the sharing
 * of items.
 */
#include "framework/ui/application/UClipboard.h"

#include "framework/files/FNPath.h"
#include "framework/object/CmString.h"
#include "framework/ui/application/tests/ConverterTestSupport.h"
#include "framework/ui/drawing/UBitmap.h"
#include "platform/PlatClipboard.h"
#include "platform/PlatText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// What another program reads of the system clipboard's text: UTF-16 units in host order.
std::u16string scrapText() {
    std::vector<uint8_t> bytes;
    if (!plat::getScrapFlavor(plat::kScrapUnicodeText, bytes)) return u"<none>";
    // Whole units only: 5 bytes give 2 units and the last byte is dropped.
    std::u16string units(bytes.size() / 2, u'\0');
    std::memcpy(units.data(), bytes.data(), units.size() * 2);
    return units;
}

// Another program copies text it holds in an encoding of its own.
void otherProgramCopies(const std::string& bytes, uint32_t encoding) {
    plat::UText* text = plat::UText::createFromBytes(bytes.data(), bytes.size(), encoding);
    // A failing ASSERT leaves this helper only; the calling test goes on.
    ASSERT_NE(text, nullptr);
    plat::clearScrap();
    plat::putScrapFlavor(plat::kScrapUnicodeText, text->units(), text->length() * 2);
    text->release();
}

// Null and objects of another class both give the marker, so the cast is reached only for a
// string.
std::string textOf(CmObject* object) {
    return object && object->isKindOf("CmString") ? static_cast<CmString*>(object)->str() : "<none>";
}

// getText hands the caller a reference, so the characters are copied out before it is released.
std::string pasted(int32 kind = UClipboard::kText) {
    CmString* text = UClipboard::getText(kind);
    std::string result = text ? text->str() : "<none>";
    releaseObject(text);
    return result;
}

class UClipboardTest : public ::testing::Test {
protected:
    UClipboardTest() { UClipboard::instance->removeAll(); }
    ~UClipboardTest() override { UClipboard::instance->removeAll(); }

    ConverterFixture filters;
    UClipboard& clipboard = *UClipboard::instance;
};

TEST_F(UClipboardTest, CopiedTextReachesOtherProgramsAsUnicode) {
    auto* first = new CmString("first");
    auto* second = new CmString("Grüße, 日本");
    clipboard.add(first);
    clipboard.add(second);
    // Both stay on the clipboard in order; only the last text is on the system clipboard.
    ASSERT_EQ(clipboard.getCount(), 2);
    EXPECT_EQ(clipboard.getItem(0), first);
    EXPECT_EQ(clipboard.getItem(1), second);
    EXPECT_EQ(scrapText(), u"Grüße, 日本");
    // One reference is the test's and one the clipboard's. After the releases below the clipboard
    // holds the last one, so neither pointer may be used once removeAll has run.
    EXPECT_EQ(first->getRefCount(), 2);
    first->release();
    second->release();

    // Emptying the clipboard empties the system clipboard too.
    clipboard.removeAll();
    EXPECT_EQ(clipboard.getCount(), 0);
    EXPECT_EQ(scrapText(), u"<none>");
}

TEST_F(UClipboardTest, ObjectsWithoutTextLeaveTheSystemClipboardAlone) {
    otherProgramCopies("kept", plat::kEncodingUTF8);
    CmString empty("");
    TestStringKind derived("derived text");
    CmArray array;
    // The second object holds characters and still leaves the scrap alone, so having text is not
    // enough to replace it.
    for (CmObject* object : std::initializer_list<CmObject*>{&empty, &derived, &array})
        EXPECT_TRUE(clipboard.add(object));
    EXPECT_EQ(clipboard.getCount(), 3);
    EXPECT_EQ(scrapText(), u"kept");
    EXPECT_FALSE(clipboard.add(nullptr));
    // Must run here: the three items are locals and are gone before the fixture's destructor
    // empties the clipboard.
    clipboard.removeAll();
}

TEST_F(UClipboardTest, GetTextReadsOtherProgramsTexts) {
    struct Case {
        const char* name;
        std::string bytes;
        uint32_t encoding;
        std::string expected;
    };
    const Case cases[] = {
        {"Mac OS Roman", "Caf\x8E \xA5", plat::kEncodingMacRoman, "Café •"},
        {"Latin-1", "na\xEFve \xA3", plat::kEncodingISOLatin1, "naïve £"},
        {"Japanese", "\x93\xfa\x96\x7b\x8c\xea", plat::kEncodingShiftJIS_X0213, "日本語"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        otherProgramCopies(c.bytes, c.encoding);
        EXPECT_TRUE(UClipboard::hasData(UClipboard::kText));
        EXPECT_EQ(pasted(UClipboard::kText), c.expected);
        EXPECT_EQ(pasted(UClipboard::kUnicodeText), c.expected);
        std::string plain;
        EXPECT_TRUE(plat::getClipboardText(plain));
        EXPECT_EQ(plain, c.expected);
    }
    // The scrap still holds the text of the last case, yet a picture kind or an unknown kind reads
    // none of it.
    EXPECT_EQ(pasted(UClipboard::kPicture), "<none>");
    EXPECT_EQ(pasted(5), "<none>");
}

TEST_F(UClipboardTest, ScrapTextOfEveryShapeReadsOrIsRefused) {
    // Packs UTF-16 units as raw bytes in host order; the string is a byte container here and may
    // hold zero bytes.
    auto units = [](std::u16string text) {
        return std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2);
    };
    // Three units, the mark, h and i, make six bytes. Swapping each pair gives the text as a
    // machine of the other byte order would write it.
    std::string swapped = units(u"\uFEFFhi");
    std::swap(swapped[0], swapped[1]);
    std::swap(swapped[2], swapped[3]);
    std::swap(swapped[4], swapped[5]);
    struct Case {
        const char* name;
        std::string bytes;
        std::string expected;
    };
    // The odd case has 7 bytes, which is no whole number of units. The surrogate case passes the
    // length 2 because its first byte is zero and would otherwise end the string.
    const Case cases[] = {
        {"host order", units(u"abc"), "abc"},
        {"byte-order mark of the host", units(u"\uFEFFabc"), "abc"},
        {"byte-order mark of the other order", swapped, "hi"},
        {"odd length", units(u"abc") + "x", "<none>"},
        {"empty", "", "<none>"},
        {"lone surrogate", units(u"a") + std::string("\x00\xD8", 2), "<none>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plat::clearScrap();
        plat::putScrapFlavor(plat::kScrapUnicodeText, c.bytes.data(), c.bytes.size());
        EXPECT_EQ(pasted(), c.expected);
    }
    plat::clearScrap();
    EXPECT_EQ(pasted(), "<none>");
    EXPECT_FALSE(UClipboard::hasData(UClipboard::kText));
}

TEST_F(UClipboardTest, PicturesAreSeenButNeverWritten) {
    EXPECT_FALSE(UClipboard::hasData(UClipboard::kPicture));
    const uint8_t picture[] = {1, 2, 3, 4};
    plat::putScrapFlavor(plat::kScrapPicture, picture, sizeof picture);
    EXPECT_TRUE(UClipboard::hasData(UClipboard::kPicture));
    EXPECT_FALSE(UClipboard::hasData(3));
    EXPECT_FALSE(UClipboard::hasData(-1));

    UBitmap bitmap;
    // Refused without touching the scrap: the four picture bytes are read back unchanged below.
    EXPECT_FALSE(UClipboard::putData(&bitmap, UClipboard::kPicture));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(plat::getScrapFlavor(plat::kScrapPicture, bytes));
    EXPECT_EQ(bytes, std::vector<uint8_t>(picture, picture + 4));

    // Text is put beside the picture, without clearing.
    CmString text("beside");
    EXPECT_TRUE(UClipboard::putData(&text, UClipboard::kUnicodeText));
    EXPECT_TRUE(UClipboard::hasData(UClipboard::kPicture));
    EXPECT_EQ(scrapText(), u"beside");
    // Three refusals: an object that does not fit the kind, a kind that is not known, and no
    // object.
    EXPECT_FALSE(UClipboard::putData(&bitmap, UClipboard::kText));
    EXPECT_FALSE(UClipboard::putData(&text, 3));
    EXPECT_FALSE(UClipboard::putData(nullptr, UClipboard::kText));
}

TEST_F(UClipboardTest, ItemsAreHandedOutAsTheClassAsked) {
    // The flag before the log tells whether the filter yields an object. This one offers the
    // conversion and then yields nothing.
    filters.add(new RecordingObjectFilter("CmString", "FNPath", "as path", false, filters.log));
    filters.add(new RecordingObjectFilter("CmString", "CmString", "converted", true, filters.log));
    UDataPackage package;
    CmString text("item");
    package.add(&text);

    EXPECT_EQ(package.getItem(0), &text);
    EXPECT_EQ(package.getItem(0, "CmString"), &text);
    // getItem with a class filters but does not convert, so the filter above is no help here.
    EXPECT_EQ(package.getItem(0, "FPath"), nullptr);
    EXPECT_EQ(package.getItem(-1), nullptr);
    EXPECT_EQ(package.getItem(1), nullptr);

    // The item itself when it is of the class (a reference for the caller), else a new object.
    CmObject* same = package.getItemAs(0, "CmObject");
    EXPECT_EQ(same, &text);
    // One reference of the local itself, one of the package and one for the caller of getItemAs.
    EXPECT_EQ(text.getRefCount(), 3);
    releaseObject(same);
    // True means that a filter offers the class, not that the conversion will succeed, so the
    // result of getItemAs still has to be tested for null.
    EXPECT_TRUE(package.canGetItemAs(0, "FPath"));
    EXPECT_EQ(package.getItemAs(0, "FPath"), nullptr);
    EXPECT_FALSE(package.canGetItemAs(1, "CmObject"));
    EXPECT_EQ(package.getItemAs(-1, "CmObject"), nullptr);

    // A clone shares the items.
    auto* copy = static_cast<UDataPackage*>(package.clone());
    EXPECT_EQ(copy->getItem(0), &text);
    EXPECT_EQ(text.getRefCount(), 3);
    copy->release();
    auto* clipboardCopy = clipboard.clone();
    EXPECT_TRUE(clipboardCopy->isTypeOf("UClipboard"));
    clipboardCopy->release();
    package.removeAll();
    // The package and its clone have given back their references; what is left is the local's own.
    EXPECT_EQ(text.getRefCount(), 1);
}

TEST_F(UClipboardTest, ConvertPathsReplacesEveryPathAFilterTurnsIntoAnObject) {
    filters.add(new RecordingObjectFilter("FNPath", "CmString", "from path", true, filters.log));
    UDataPackage package;
    auto* path = new FNPath("/tmp/a.txt", FPath::kFile);
    auto* other = new FPath;
    CmString text("text");
    package.add(&text);
    package.add(path);
    package.add(other);
    // The package keeps its own references. The path may be deleted once it is replaced, so it is
    // not used after convertPaths.
    path->release();
    other->release();

    package.convertPaths();
    // Replacement happens in place, so count and order are kept.
    ASSERT_EQ(package.getCount(), 3);
    EXPECT_EQ(package.getItem(0), &text);
    CmObject* converted = package.getItem(1);
    EXPECT_EQ(textOf(converted), "from path");
    // The package is the sole owner: the new object's first reference was handed over and none was
    // added.
    EXPECT_EQ(converted->getRefCount(), 1);
    // A path no filter takes stays as it is.
    EXPECT_EQ(package.getItem(2), other);
    EXPECT_EQ(filters.log, std::vector<std::string>{"from path"});
}

} // namespace
