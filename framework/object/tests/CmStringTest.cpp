/*
 * Covers a string class that is at once a counted object and a text: construction, hashing,
 * comparison, splitting, and its archive and attribute forms. Comparison and splitting depend on a
 * process-wide case setting, which a small guard changes for the length of a block and then puts
 * back. The attribute tests also follow who owns the text buffer, since a stored text may still
 * belong to the string it came from.
 */
#include "framework/object/CmString.h"

#include "framework/attributes/FAttributes.h"
#include "framework/files/FMemoryStream.h"
#include "framework/files/FSimpleArchive.h"
#include "framework/foundation/FClassRegistry.h"
#include "framework/object/CmArray.h"
#include "framework/object/CmLinkedList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Restores the process-wide case default a test changes.
class CaseDefault {
public:
    // The old setting is read in the initializer, before the body overwrites it. The destructor
    // restores it even when a failed assertion leaves the test early, so later tests see the
    // setting they expect.
    explicit CaseDefault(bool caseSensitive) : saved(FTypes::String::getDefaultCaseSensitive()) {
        FTypes::String::setDefaultCaseSensitive(caseSensitive);
    }
    ~CaseDefault() { FTypes::String::setDefaultCaseSensitive(saved); }

private:
    bool saved;
};

std::vector<std::string> textsOf(const CmContainer& list) {
    std::vector<std::string> out;
    // The cast is unchecked, so the container may hold nothing but CmString elements.
    for (int32 i = 0; i < list.getCount(); i++)
        out.push_back(static_cast<CmString*>(list.at(i))->str());
    return out;
}

} // namespace

TEST(CmStringTest, IdentityAndConstruction) {
    CmObject* made = FClassRegistry::createInstance("CmString");
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isKindOf("CmObject"));
    // A string made without a text has a null text, not an empty one.
    EXPECT_EQ(static_cast<CmString*>(made)->getText(), nullptr);
    made->release();

    CmString a("abcdef", 3);
    EXPECT_STREQ(a.str(), "abc");
    EXPECT_EQ(a.getRefCount(), 1);
    CmString b(3, 'x');
    EXPECT_STREQ(b.str(), "xxx");
    FTypes::String plain("hello");
    CmString c(plain, 4);
    EXPECT_STREQ(c.str(), "hell");
    // The view starts at index 1 and is 3 long, which cuts "ell" out of "hello".
    CmString d(plain.view(1, 3));
    EXPECT_STREQ(d.str(), "ell");

    CmObject* cloned = a.clone();
    EXPECT_STREQ(static_cast<CmString*>(cloned)->str(), "abc");
    EXPECT_EQ(cloned->getRefCount(), 1);
    EXPECT_TRUE(cloned->isEqual(&a));
    cloned->release();
}

TEST(CmStringTest, HashIsTheTextBase64Polynomial) {
    EXPECT_EQ(CmString("A").hash(7), 2u);
    // Each character multiplies the value so far by 64 and adds its code: "AB" gives 65 * 64 + 66
    // = 4226, and 4226 % 7 is 5.
    EXPECT_EQ(CmString("AB").hash(7), (65u * 64 + 66) % 7);
    EXPECT_EQ(CmString().hash(7), 0u);
    EXPECT_EQ(CmString("").hash(7), 0u);
    // A table size of zero answers 0 instead of dividing by it.
    EXPECT_EQ(CmString("A").hash(0), 0u);
    // Bytes count unsigned; the product wraps in 32 bits before each reduction.
    EXPECT_EQ(CmString("\xFF").hash(1000), 255u);
    // The 32-bit type matters: with a modulus this large, h * 64 overflows and has to wrap just as
    // it does in the method. A wider type would give another result.
    uint32 h = 0;
    for (unsigned char ch : std::string("a fairly long text to wrap"))
        h = (h * 64 + ch) % 4000000007u;
    EXPECT_EQ(CmString("a fairly long text to wrap").hash(4000000007u), h);
}

TEST(CmStringTest, EqualityAndOrderFollowTheCaseDefault) {
    CmString upper("ABC");
    CmString lower("abc");
    {
        CaseDefault sensitive(true);
        EXPECT_FALSE(upper.isEqual(&lower));
        // In ASCII "A" is 65 and "a" is 97, so upper case sorts first when case counts.
        EXPECT_LT(upper.compare(&lower), 0);
    }
    {
        CaseDefault insensitive(false);
        EXPECT_TRUE(upper.isEqual(&lower));
        EXPECT_EQ(upper.compare(&lower), 0);
    }
    // A missing text equals the empty one.
    CmString missing;
    CmString empty("");
    EXPECT_TRUE(missing.isEqual(&empty));

    // Against other objects: identity and address order.
    CmObject other;
    EXPECT_FALSE(upper.isEqual(&other));
    // Swapping the two sides must flip the sign, whichever of them is the string; otherwise
    // sorting a mixed container would be inconsistent.
    EXPECT_EQ(upper.compare(&other), -other.compare(&upper));
    EXPECT_NE(upper.compare(&other), 0);
    EXPECT_FALSE(upper.isEqual(nullptr));
}

TEST(CmStringTest, ArchiveForm) {
    for (const char* text : {"some text", static_cast<const char*>(nullptr)}) {
        auto* s = new CmString(text);
        FMemoryStream stream;
        {
            FSimpleArchive out(&stream, true);
            ASSERT_TRUE(s->write(out));
        }
        // The stream form alone: a missing text is the count 0.
        EXPECT_EQ(stream.getSize(), text ? int64(std::strlen(text) + 5) : 4);
        stream.rewind();
        FSimpleArchive in(&stream, false);
        // The old content shows that reading replaces the text, also when the stored one is
        // missing.
        CmString back("previous");
        ASSERT_TRUE(back.read(in));
        // The qualified call picks the text comparison of the base class rather than the
        // comparison between objects.
        EXPECT_EQ(back.FString::compare(*s, 1), 0);
        if (!text) {
            EXPECT_EQ(back.getText(), nullptr);
        }
        s->release();
    }
}

TEST(CmStringTest, SplitDropsEmptyPartsAndTrims) {
    // Trimming comes before the test for emptiness: ", , ," has two parts of one blank, which are
    // kept untrimmed but vanish when trimmed. An empty or null text gives no parts.
    struct Case {
        const char* text;
        char separator;
        bool trim;
        std::vector<std::string> parts;
    } cases[] = {
        {"a,,b", ',', false, {"a", "b"}},
        {" a , b ", ',', true, {"a", "b"}},
        {" a , b ", ',', false, {" a ", " b "}},
        {",a,", ',', false, {"a"}},
        {", , ,", ',', true, {}},
        {", , ,", ',', false, {" ", " "}},
        {"", ',', false, {}},
        {nullptr, ',', false, {}},
        {"no separator", ',', false, {"no separator"}},
        {"a;b;c", ';', false, {"a", "b", "c"}},
    };
    for (const Case& c : cases) {
        CmLinkedList list;
        EXPECT_EQ(CmString::split(c.text, list, c.separator, c.trim), int32(c.parts.size()))
            << (c.text ? c.text : "null");
        // Splitting itself makes the list owning, also in the rows where no part is added.
        EXPECT_EQ(list.getOwnership(), CmContainer::kOwning);
        EXPECT_EQ(textsOf(list), c.parts) << (c.text ? c.text : "null");
    }
}

TEST(CmStringTest, SplitAddsToWhatTheContainerHolds) {
    CmArray array;
    array.add(new CmString("first"));
    array.setOwnership(CmContainer::kOwning);
    // The result is the container's count after the split, not the number of parts added: one
    // element was there and two came.
    EXPECT_EQ(CmString::split("x|y", array, '|', false), 3);
    EXPECT_EQ(textsOf(array), (std::vector<std::string>{"first", "x", "y"}));
    array.removeAll();
}

TEST(CmStringTest, SplitFindsALetterSeparatorAsTheCaseDefaultSays) {
    CmLinkedList list;
    {
        CaseDefault sensitive(true);
        EXPECT_EQ(CmString::split("1x2X3", list, 'x', false), 2);
        // With case counting, only the small "x" separates and the capital one stays inside the
        // second part.
        EXPECT_EQ(textsOf(list), (std::vector<std::string>{"1", "2X3"}));
    }
    // The old parts must go first, since the result of the next split counts what the list already
    // holds.
    list.removeAll();
    {
        CaseDefault insensitive(false);
        EXPECT_EQ(CmString::split("1x2X3", list, 'x', false), 3);
    }
}

TEST(CmStringTest, AttributeFormRoundTrips) {
    for (const char* text : {"hello", ""}) {
        CmString source(text);
        FAttributes attributes;
        ASSERT_TRUE(source.storeAttributes(attributes));
        // The earlier text proves that loading an empty string really overwrites.
        CmString loaded("old");
        ASSERT_TRUE(loaded.loadAttributes(attributes));
        EXPECT_TRUE(loaded.isEqual(&source)) << text;
        EXPECT_STREQ(loaded.str(), text);
    }
    // A string object under "s" serves as its text.
    FAttributes attributes;
    ASSERT_TRUE(attributes.setObject("s", new CmString("object"), 1));
    CmString loaded;
    ASSERT_TRUE(loaded.loadAttributes(attributes));
    EXPECT_STREQ(loaded.str(), "object");
}

TEST(CmStringTest, AttributeLoadFailsWithoutAText) {
    FAttributes attributes;
    CmString loaded("kept");
    // Loading fails both with no entry under "s" and with an object there that is not a string.
    // Neither failure touches the text already held.
    EXPECT_FALSE(loaded.loadAttributes(attributes));
    attributes.setObject("s", new CmObject, 1);
    EXPECT_FALSE(loaded.loadAttributes(attributes));
    EXPECT_STREQ(loaded.str(), "kept");
}

// "s" points into the string's own buffer; making the set self-contained gives it a copy that
// outlives the string.
TEST(CmStringTest, StoredTextIsTheStringsOwnUntilTheSetIsSelfContained) {
    auto* source = new CmString("shared");
    FAttributes attributes;
    ASSERT_TRUE(source->storeAttributes(attributes));
    // This compares addresses, not characters: the set holds the string's own pointer, so until it
    // has a copy the string must outlive it.
    EXPECT_EQ(attributes.getString("s"), source->getText());
    ASSERT_TRUE(attributes.makeSelfContained());
    EXPECT_NE(attributes.getString("s"), source->getText());
    source->release();
    CmString loaded;
    ASSERT_TRUE(loaded.loadAttributes(attributes));
    EXPECT_STREQ(loaded.str(), "shared");
}

// Loading from the set a string stored itself into reads its own buffer.
TEST(CmStringTest, LoadingItsOwnStoredText) {
    CmString text("self");
    FAttributes attributes;
    ASSERT_TRUE(text.storeAttributes(attributes));
    // Source and target are the same buffer here; a load that freed the old text before copying
    // would read released memory.
    ASSERT_TRUE(text.loadAttributes(attributes));
    EXPECT_STREQ(text.str(), "self");
}
