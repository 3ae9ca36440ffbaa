/*
 * Checks the XML archive from both sides: the exact text it writes, and what the reader makes of
 * well-formed, damaged and hostile-looking documents. The helpers write a tree to a string, read a
 * string into a tree and describe a tree as canonical text, so that a tree of live objects can be
 * compared with the records read back from its document. Objects are tied together by ID: the
 * first use carries the content, later uses refer to it, and a live object is made when it is
 * asked for. Much of the rest concerns reference counts, because records can refer to each other
 * or to themselves and must still go away with their document. The fixture verifies after each
 * test that no counted object is left.
 */
#include "framework/attributes/FXmlArchive.h"

#include "framework/attributes/FAttrBuffer.h"
#include "framework/attributes/FAttributes.h"
#include "framework/attributes/FFloatList.h"
#include "framework/attributes/FIntList.h"
#include "framework/attributes/FObjectList.h"
#include "framework/attributes/FStringList.h"
#include "framework/attributes/FSubList.h"
#include "framework/attributes/FXmlArchiveParser.h"
#include "framework/attributes/FXmlInstance.h"
#include "framework/attributes/FXmlReference.h"
#include "framework/attributes/tests/AttrCounted.h"
#include "framework/files/FFileType.h"
#include "framework/files/FMemoryStream.h"
#include "framework/foundation/FPreInitializer.h"
#include "framework/object/CmBuffer.h"

#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cstring>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

class FXmlArchiveTest : public ::testing::Test {
protected:
    // Runs after the test body has returned, when the trees and archives on its stack are already
    // destroyed. An object still alive here means that some reference was taken and not given
    // back.
    void TearDown() override { EXPECT_EQ(AttrCounted::live, 0); }
};

std::string contentOf(const FMemoryStream& stream) {
    return std::string(reinterpret_cast<const char*>(stream.getData()), size_t(stream.getSize()));
}

// The document shows an ID as a signed decimal number, so an identity with its top bit set appears
// negative; the cast reproduces that.
std::string idText(const CmObject* object) {
    return std::to_string(int64(FXmlObject::identityOf(object)));
}

// Writes the tree as a document under root; empty when the write fails.
std::string write(FAttributes& tree, const char* root = "R", bool* ok = nullptr) {
    FMemoryStream out;
    FXmlArchive archive(&out, true);
    const bool written = archive.writeAttributes(root, tree);
    if (ok) *ok = written;
    // A failed write gives an empty string even if some bytes had already reached the stream.
    return written ? contentOf(out) : std::string();
}

struct ReadResult {
    bool ok;
    int32 error;
};

ReadResult read(const std::string& text, FAttributes& into, const char* root = "R") {
    // The stream constructor takes a writable pointer, so the text is copied into a vector that
    // outlives both the stream and the archive. Empty input is passed as a null pointer with size
    // 0.
    std::vector<char> bytes(text.begin(), text.end());
    FMemoryStream in(bytes.empty() ? nullptr : bytes.data(), int32(bytes.size()));
    FXmlArchive archive(&in, false);
    const bool ok = archive.readAttributes(root, into);
    return {ok, archive.getErrorCode()};
}

// A canonical text of what a tree says, the same for a tree of live objects and for the tree
// read back from its document: objects by class and stored attributes at their first use and as
// the ordinal of their ID afterwards, doubles by their bits, bytes in hex. Empty lists are left
// out, as the document leaves them out.
struct Describer {
    // Maps an ID to the order in which it was first met. The text then shows #0, #1 and so on in
    // place of values that differ from run to run, and two trees agree only when sharing occurs at
    // the same places.
    std::map<uint64, int> ids;
    std::string out;

    void tree(const FAttributes& set) {
        out += "{";
        for (int32 i = 0; i < set.getMemberCount(); i++) {
            const FStringIDAttribute* member = set.getMember(i);
            const std::string name = std::string("[") + member->getKey() + "]";
            switch (member->getKind()) {
            case FAttributeValue::kInteger:
                out += name + "i" + std::to_string(member->getInt()) + ";";
                break;
            case FAttributeValue::kFloat:
                // Comparing the bits tells 0.0 from -0.0 and catches an error in the last digit,
                // which a shortened decimal text would hide.
                out += name + "f" + std::to_string(std::bit_cast<uint64>(member->getFloat())) + ";";
                break;
            case FAttributeValue::kString:
                out += name + "s'" + (member->getString() ? member->getString() : "") + "';";
                break;
            case FAttributeValue::kObject:
            case FAttributeValue::kInterface:
                if (CmObject* object = FAttributes::objectOf(member)) {
                    // The name goes out before it is known whether the value has a text. If
                    // value() returns false, for an empty list, cutting back to the mark removes
                    // the name too.
                    const size_t mark = out.size();
                    out += name;
                    if (!value(object)) out.resize(mark);
                }
                break;
            // Members of other kinds, such as raw pointers, have no place in the document and so
            // leave no trace here.
            default:
                break;
            }
        }
        out += "}";
    }

    static std::string hex(const uint8* bytes, int64 size) {
        std::string text;
        char pair[3];
        for (int64 i = 0; i < size; i++) {
            std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
            text += pair;
        }
        return text;
    }

    // False for what the document leaves out.
    bool value(CmObject* object) {
        // The order of the tests matters: whatever no branch claims ends in entry(), which treats
        // it as an object with an ID. Nested sets, lists and blocks of bytes have none and must be
        // caught before that.
        if (object->isTypeOf("FAttributes")) {
            tree(*static_cast<FAttributes*>(object));
        } else if (object->isKindOf("FAttrList")) {
            auto* list = static_cast<FAttrList*>(object);
            if (list->getCount() == 0) return false;
            out += std::string(list->getClassName()) + "(";
            for (int32 i = 0; i < list->getCount(); i++) {
                if (object->isKindOf("FIntList")) {
                    int64 v = 0;
                    static_cast<FIntList*>(list)->get(i, v);
                    out += std::to_string(v);
                } else if (object->isKindOf("FFloatList")) {
                    double v = 0;
                    static_cast<FFloatList*>(list)->get(i, v);
                    out += std::to_string(std::bit_cast<uint64>(v));
                } else if (object->isKindOf("FStringList")) {
                    out += std::string("'") + static_cast<FStringList*>(list)->get(i) + "'";
                } else if (object->isKindOf("FSubList")) {
                    // Elements of a sub list are plain sets, so they are described in place and
                    // take no ordinal.
                    tree(*static_cast<FSubList*>(list)->get(i));
                } else {
                    entry(static_cast<FObjectList*>(list)->get(i));
                }
                out += ",";
            }
            out += ")";
        } else if (object->isTypeOf("CmBuffer")) {
            // The three holders of bytes print alike. A memory stream in the live tree can
            // therefore equal whatever class holds the block after reading.
            auto* buffer = static_cast<CmBuffer*>(object);
            out += "bin:" + hex(buffer->getData(), buffer->getSize());
        } else if (object->isTypeOf("FAttrBuffer")) {
            auto* buffer = static_cast<FAttrBuffer*>(object);
            out += "bin:" + hex(static_cast<const uint8*>(buffer->getData()), buffer->getSize());
        } else if (object->isTypeOf("FMemoryStream")) {
            auto* stream = static_cast<FMemoryStream*>(object);
            out += "bin:" + hex(stream->getData(), stream->getSize());
        } else {
            entry(object);
        }
        return true;
    }

    // Brings the three forms of an object to the same text: a live object, a record read from a
    // document, and a reference that stands for a record elsewhere in it.
    void entry(CmObject* object) {
        if (object->isKindOf("FXmlReference")) {
            auto* reference = static_cast<FXmlReference*>(object);
            if (!reference->getTarget()) {
                out += "unresolved";
                return;
            }
            // From here on a reference is indistinguishable from its target, so it shares the
            // target's ordinal.
            object = reference->getTarget();
        }
        const bool isEntry = object->isKindOf("FXmlObject");
        const uint64 id = isEntry ? static_cast<FXmlObject*>(object)->getID() : FXmlObject::identityOf(object);
        // The ID is entered before the members are walked. An object that refers to itself is then
        // found on the second meeting, prints just its ordinal and ends the recursion.
        auto [at, first] = ids.emplace(id, int(ids.size()));
        out += "#" + std::to_string(at->second);
        if (!first) return;
        if (isEntry) {
            // References were replaced by their targets above, so an FXmlObject that arrives here
            // is taken to be an FXmlInstance.
            auto* instance = static_cast<FXmlInstance*>(object);
            out += instance->getObjectClassName().str();
            tree(*instance->getAttributes());
        } else {
            // A live object has no recorded members, so it stores itself into a temporary set, and
            // that set is described in the same way as a record's.
            auto* stored = new FAttributes;
            object->storeAttributes(*stored);
            out += FXmlObject::persistentNameOf(object);
            tree(*stored);
            stored->release();
        }
    }
};

std::string describe(const FAttributes& tree) {
    // A new Describer for each tree makes the ordinals start at 0, which two descriptions need to
    // be comparable.
    Describer describer;
    describer.tree(tree);
    return describer.out;
}

// Every ASCII byte a text can hold, then UTF-8 characters of every length: the Latin-1 half,
// characters Mac OS Roman holds and characters it does not.
std::string allCharacters() {
    std::string text;
    // Starts at 1 because a zero byte would end the C strings these texts are passed as.
    for (int c = 1; c < 128; c++)
        text += char(c);
    return text + " ¡¢£¤¥¦§¨©ª«¬®¯°±²³´µ¶·¸¹º»¼½¾¿ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖ×ØÙÚÛÜÝÞßàáâãäåæçèéêëìíîïðñòóôõö÷øùúûüýþÿ"
                  "\u00AD\u0085•™∞€–“”‰ﬁŁ日本語🎹";
}

// The process locale for the scope; restored on leaving.
class LocaleScope {
public:
    // Keeps a copy of the name, since a later setlocale call may overwrite the string the returned
    // pointer refers to.
    LocaleScope() : saved(std::setlocale(LC_ALL, nullptr)) {}
    ~LocaleScope() { std::setlocale(LC_ALL, saved.c_str()); }
    // An installed locale whose decimal point is a comma, made current; false when none is.
    bool useCommaLocale() {
        // A locale that is installed but has another decimal point stays current while the search
        // goes on, also when the result is false. The destructor undoes that in either case.
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8", "it_IT.UTF-8",
                                 "es_ES.UTF-8", "ru_RU.UTF-8", "pt_BR.UTF-8", "de_DE"})
            if (std::setlocale(LC_ALL, name) && std::localeconv()->decimal_point[0] == ',') return true;
        return false;
    }

private:
    std::string saved;
};

} // namespace

// Fixes the layout that other readers of the document see: lines end in a carriage return alone,
// each level is indented by three spaces, and tabs appear just in front of hex digits.
TEST_F(FXmlArchiveTest, WritesTheDocumentFormByteForByte) {
    FAttributes example;
    example.setInt("a", 5);
    example.setFloat("b", 0.5);
    EXPECT_EQ(write(example), "<R>\r"
                              "   <int name=\"a\" value=\"5\"/>\r"
                              "   <float name=\"b\" value=\"0.5\"/>\r"
                              "</R>\r");

    FAttributes texts;
    texts.setString("say", "\"hi\" & <bye>", true);
    texts.setFloat("tenth", 0.1);
    texts.setInt("low", std::numeric_limits<int64>::min());
    // An empty list produces no element at all, which is why "empty" is absent from the expected
    // text. The third argument 1 hands the new object's reference to the set.
    texts.setObject("empty", new FIntList, 1);
    auto* nested = new FAttributes;
    // A queued value makes a list even when it is the sole one, so "l" is written as a list with
    // one item and not as an int.
    nested->queueInt("l", 7);
    nested->queueString("s", "x", true);
    texts.setAttributes("m", nested, 1);
    EXPECT_EQ(write(texts), "<R>\r"
                            "   <string name=\"say\" value=\"&quot;hi&quot; &amp; &lt;bye&gt;\"/>\r"
                            "   <float name=\"tenth\" value=\"0.1000000000000000055511151231257827021181583404541\"/>\r"
                            "   <int name=\"low\" value=\"-9223372036854775808\"/>\r"
                            "   <member name=\"m\">\r"
                            "      <list name=\"l\" type=\"int\">\r"
                            "         <item value=\"7\"/>\r"
                            "      </list>\r"
                            "      <list name=\"s\" type=\"string\">\r"
                            "         <item value=\"x\"/>\r"
                            "      </list>\r"
                            "   </member>\r"
                            "</R>\r");

    // The values wrap at 256, for instance 37 * 7 = 259 gives 03. Forty bytes show the line break:
    // 32 bytes, or 64 digits, on the first line and the other 8 on the second.
    uint8 bytes[40];
    for (int i = 0; i < 40; i++)
        bytes[i] = uint8(i * 7);
    FAttributes binary;
    binary.setBinary("x", bytes, 40, true);
    // A block without bytes still gets its element, unlike an empty list.
    binary.setBinary("none", bytes, 0, true);
    EXPECT_EQ(write(binary), "<R>\r"
                             "   <bin name=\"x\">\r"
                             "\t\t00070E151C232A31383F464D545B626970777E858C939AA1A8AFB6BDC4CBD2D9\r"
                             "\t\tE0E7EEF5FC030A11\r"
                             "   </bin>\r"
                             "   <bin name=\"none\">\r"
                             "   </bin>\r"
                             "</R>\r");

    // A shared object is written once in place and then referred to by ID.
    auto* shared = new AttrCounted(3);
    FAttributes twice;
    // With 1 the set takes over the caller's reference, with 2 it adds its own. One creation and
    // these two calls therefore balance without a release here.
    twice.setObject("first", shared, 1);
    twice.setObject("again", shared, 2);
    const std::string id = idText(shared);
    EXPECT_EQ(write(twice), "<R>\r"
                            "   <obj class=\"AttrCounted\" name=\"first\" ID=\"" +
                                id +
                                "\">\r"
                                "      <int name=\"key\" value=\"3\"/>\r"
                                "   </obj>\r"
                                "   <obj name=\"again\" ID=\"" +
                                id +
                                "\"/>\r"
                                "</R>\r");
}

TEST_F(FXmlArchiveTest, ObjectsFirstMetBelowDepthSevenAreWrittenAfterTheRoot) {
    // Members nested so that the object sits at depth 7 and at depth 8.
    auto chain = [](int32 depth, CmObject* object) {
        auto* top = new FAttributes;
        FAttributes* at = top;
        // Starting at 3 leaves one nested set for each level from 3 to depth: five for depth 7,
        // six for depth 8. The member that holds the chain takes the level above them.
        for (int32 d = 3; d <= depth; d++) {
            auto* next = new FAttributes;
            at->setAttributes("n", next, 1);
            at = next;
        }
        at->setObject("o", object, 1);
        return top;
    };
    auto* inPlace = new AttrCounted(7);
    auto* deferred = new AttrCounted(8);
    FAttributes tree;
    tree.setAttributes("seven", chain(7, inPlace), 1);
    tree.setAttributes("eight", chain(8, deferred), 1);
    const std::string text = write(tree);
    // Three spaces a level, so 21 spaces stand for depth 7 and 24 for depth 8.
    const std::string indent7(21, ' ');
    const std::string indent8(24, ' ');
    EXPECT_NE(text.find(indent7 + "<obj class=\"AttrCounted\" name=\"o\" ID=\"" + idText(inPlace) + "\">\r"),
              std::string::npos);
    // At depth 8 only a reference by ID is written in place. The full record, which has no name,
    // follows the root's members at the first level and is checked through the tail below.
    EXPECT_NE(text.find(indent8 + "<obj name=\"o\" ID=\"" + idText(deferred) + "\"/>\r"), std::string::npos);
    const std::string tail = "   </member>\r"
                             "\r"
                             "   <obj class=\"AttrCounted\" ID=\"" +
                             idText(deferred) +
                             "\">\r"
                             "      <int name=\"key\" value=\"8\"/>\r"
                             "   </obj>\r"
                             "\r"
                             "</R>\r";
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);

    FAttributes back;
    ASSERT_TRUE(read(text, back).ok);
    // The reader has to join the reference to a record that comes later in the text for the two
    // descriptions to match.
    EXPECT_EQ(describe(back), describe(tree));
    FAttributes* at = back.getAttributes("eight");
    // Follows the "n" members down to the innermost set, the one that holds "o".
    while (at && at->getAttributes("n"))
        at = at->getAttributes("n");
    ASSERT_NE(at, nullptr);
    // getObject makes the live object from its record and returns a reference that the test must
    // release.
    CmObject* made = at->getObject("o");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(static_cast<AttrCounted*>(made)->key, 8);
    made->release();
}

TEST_F(FXmlArchiveTest, EveryKindOfMemberComesBackEqual) {
    // Serves both as a value and as a member name further down, so escaping is tested in both
    // places.
    const std::string every = allCharacters();
    const double doubles[] = {0.0,
                              -0.0,
                              0.1,
                              -1.0 / 3.0,
                              3.141592653589793,
                              1e-300,
                              std::numeric_limits<double>::denorm_min(),
                              std::numeric_limits<double>::min(),
                              std::numeric_limits<double>::max(),
                              std::numeric_limits<double>::lowest(),
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity()};
    const int64 ints[] = {0, -1, 1, std::numeric_limits<int64>::min(), std::numeric_limits<int64>::max()};
    // Holds each byte value once, in descending order, so the round trip covers all 256.
    std::vector<uint8> bytes(256);
    for (int i = 0; i < 256; i++)
        bytes[size_t(i)] = uint8(255 - i);

    FAttributes tree;
    for (size_t i = 0; i < std::size(ints); i++) {
        tree.setInt(("i" + std::to_string(i)).c_str(), ints[i]);
        tree.queueInt("ints", ints[i]);
    }
    for (size_t i = 0; i < std::size(doubles); i++) {
        tree.setFloat(("f" + std::to_string(i)).c_str(), doubles[i]);
        tree.queueFloat("floats", doubles[i]);
    }
    tree.setString(every.c_str(), every.c_str(), true);
    // An empty name with an empty text is a valid member and must not be dropped.
    tree.setString("", "", true);
    tree.queueString("texts", every.c_str(), true);
    // Text that looks like an entity has to come back as these very characters and not as what the
    // entities stand for, so the writer must escape its ampersands.
    tree.queueString("texts", "&amp;&#x41;&#0;", true);
    tree.setBinary("copied", bytes.data(), uint32(bytes.size()), true);
    tree.setBinary("referenced", bytes.data(), 33, false);
    auto* stream = new FMemoryStream;
    stream->write(bytes.data(), 64);
    tree.setObject("stream", stream, 1);

    // Shared objects: one met twice in members, one in a list and a member, a chain of peers.
    auto* shared = new AttrCounted(1);
    auto* listed = new AttrCounted(2);
    auto* end = new AttrCounted(4);
    auto* middle = new AttrCounted(3);
    // Leaves end with two references, the creator's and middle's. The interface member adds a
    // third, and the release that follows drops the creator's.
    middle->setPeer(end);
    tree.setObject("shared", shared, 1);
    tree.queueObject("objects", listed, true);
    // The first member already took over the reference from creation, and queueObject with true
    // takes over another, so one has to be added beforehand.
    shared->incRef();
    tree.queueObject("objects", shared, true);
    tree.queueObject("objects", middle, true);
    tree.setObject("listedAgain", listed, 2);
    tree.getMembers().setInterface("interface", end, 2);
    end->release();
    // Points back at the tree itself. A raw pointer means nothing in a document, so it is left
    // out, and the check near the end confirms that it does not come back.
    tree.getMembers().setPointer("pointer", &tree);

    auto* level1 = new FAttributes;
    auto* level2 = new FAttributes;
    level2->setObject("sharedDeep", shared, 2);
    level2->setString("q", "'\"", true);
    level1->setAttributes("level2", level2, 1);
    auto* item = new FAttributes;
    item->setInt("n", 1);
    auto* itemNested = new FAttributes;
    itemNested->queueFloat("x", 0.25);
    item->setAttributes("nested", itemNested, 1);
    level1->queueAttributes("subs", item);
    // An empty set inside a list is kept as an element, since dropping it would change the number
    // of items.
    level1->queueAttributes("subs", new FAttributes);
    tree.setAttributes("level1", level1, 1);

    const std::string text = write(tree);
    ASSERT_FALSE(text.empty());
    FAttributes back;
    const ReadResult result = read(text, back);
    ASSERT_TRUE(result.ok) << result.error;
    // back holds records and references where tree holds live objects; the description evens that
    // out.
    EXPECT_EQ(describe(back), describe(tree));
    // Written again, the tree read gives the same document: the same IDs, the same layout.
    EXPECT_EQ(write(back), text);

    // The objects are made on first use; further uses are the same object.
    CmObject* first = back.getObject("shared", "AttrCounted");
    // The same ID under a deeper member must give the same object as the first use, not a second
    // one made from the same record.
    CmObject* deep = back.getAttributes("level1")->getAttributes("level2")->getObject("sharedDeep");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, deep);
    EXPECT_EQ(static_cast<AttrCounted*>(first)->key, 1);
    // Elements leave the list in the order they were queued: listed, shared, middle. The first
    // must therefore be the object that "listedAgain" names.
    CmObject* chained = back.unqueueObject("objects");
    CmObject* again = back.getObject("listedAgain");
    EXPECT_EQ(chained, again);
    releaseObject(chained);
    releaseObject(again);
    // This is shared, which was checked above and is let go at once to reach middle.
    back.unqueueObject("objects")->release();
    auto* peerHolder = static_cast<AttrCounted*>(back.unqueueObject("objects"));
    ASSERT_NE(peerHolder, nullptr);
    ASSERT_NE(peerHolder->peer, nullptr);
    EXPECT_EQ(peerHolder->peer->key, 4);
    CmObject* viaInterface = back.getObject("interface");
    // The member written from an interface comes back as the object that middle refers to as its
    // peer, so the ID joins both.
    EXPECT_EQ(viaInterface, peerHolder->peer);
    releaseObject(viaInterface);
    peerHolder->release();
    first->release();
    deep->release();
    EXPECT_FALSE(back.contains("pointer"));
    EXPECT_EQ(back.getBinarySize("referenced"), 33u);
}

// A comma locale changes what printf writes and what strtod accepts: there strtod reads "0.5" as
// 0, stopping at the point. The archive has to give the same text and the same numbers regardless.
TEST_F(FXmlArchiveTest, NumbersAreWrittenAndReadInTheCLocale) {
    LocaleScope scope;
    if (!scope.useCommaLocale()) GTEST_SKIP() << "no installed locale with a decimal comma";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 0.5);
    // Proves that the locale is in effect for formatting; otherwise the test could pass without
    // checking anything.
    ASSERT_STREQ(probe, "0,5");

    FAttributes tree;
    tree.setFloat("b", 0.5);
    tree.setInt("a", -1234567);
    tree.queueFloat("l", -2.5e-300);
    EXPECT_EQ(write(tree), "<R>\r"
                           "   <float name=\"b\" value=\"0.5\"/>\r"
                           "   <int name=\"a\" value=\"-1234567\"/>\r"
                           "   <list name=\"l\" type=\"float\">\r"
                           "      <item value=\"-2.4999999999999999797572690034409494052019992511652e-300\"/>\r"
                           "   </list>\r"
                           "</R>\r");
    FAttributes back;
    ASSERT_TRUE(read(write(tree), back).ok);
    EXPECT_EQ(back.getFloat("b"), 0.5);
    double element = 0;
    EXPECT_TRUE(back.unqueueFloat("l", element));
    EXPECT_EQ(element, -2.5e-300);
    EXPECT_EQ(back.getInt("a"), -1234567);
}

TEST_F(FXmlArchiveTest, FloatsMatchPrintfAndComeBackExactly) {
    // The test process runs in the C locale, where printf is the reference.
    const double values[] = {
        0.5, 1e22, 123456789.125, -7.0e-310, 2.0 / 3.0, 1e300 * 10, std::numeric_limits<double>::quiet_NaN()};
    // The values include a subnormal number, one with many digits, an integer beyond 2^53 and
    // not-a-number. 1e300 * 10 is 1e301, which is still finite.
    for (double v : values) {
        FAttributes tree;
        tree.setFloat("v", v);
        char expected[128];
        // Fifty significant digits are far more than the 17 that identify a double, and the text,
        // with sign and exponent, stays well within 128 characters.
        std::snprintf(expected, sizeof expected, "%.50g", v);
        EXPECT_EQ(write(tree), std::string("<R>\r   <float name=\"v\" value=\"") + expected + "\"/>\r</R>\r");
        FAttributes back;
        ASSERT_TRUE(read(write(tree), back).ok);
        // Not-a-number is unequal even to itself and its sign and payload need not survive as
        // text, so it is tested by class and the others by their bits.
        if (std::isnan(v)) {
            EXPECT_TRUE(std::isnan(back.getFloat("v")));
        } else {
            EXPECT_EQ(std::bit_cast<uint64>(back.getFloat("v")), std::bit_cast<uint64>(v));
        }
    }
}

TEST_F(FXmlArchiveTest, LongValuesComeBackAndValuesTheReaderCannotTakeAreNotWritten) {
    const char* const marks[] = {"\"", "&", "<", ">", "é", "•"};
    // A mark follows every 96 plain characters, so a piece is 97 to 99 bytes long. Escapes and
    // multi-byte characters thus fall at shifting offsets and get cut by any fixed-size buffer
    // sooner or later.
    std::string longText;
    for (size_t i = 0; longText.size() < 100 * 1024; i++)
        longText += std::string(96, 'x') + marks[i % 6];
    // i * 31 alone repeats every 256 bytes. Adding i >> 8 changes the pattern from one 256-byte
    // stretch to the next, so a part that is lost or swapped shows up.
    std::vector<uint8> block(300 * 1024);
    for (size_t i = 0; i < block.size(); i++)
        block[i] = uint8(i * 31 + (i >> 8));
    FAttributes tree;
    tree.setString(longText.c_str(), longText.c_str(), true);
    tree.queueString("list", longText.c_str(), true);
    tree.setBinary("block", block.data(), uint32(block.size()), false);
    FAttributes back;
    ASSERT_TRUE(read(write(tree), back).ok);
    EXPECT_STREQ(back.getString(longText.c_str()), longText.c_str());
    FTypes::String element;
    EXPECT_TRUE(back.unqueueString("list", element));
    EXPECT_STREQ(element.str(), longText.c_str());
    ASSERT_EQ(back.getBinarySize("block"), block.size());
    EXPECT_EQ(std::memcmp(back.getBinary("block"), block.data(), block.size()), 0);

    // Escaped, this value is longer than the reader takes: the write fails instead of leaving a
    // settings file that cannot be loaded.
    const std::string quotes(FXmlParser::kMaxAttributeValue / 6 + 1, '"');
    FAttributes tooLong;
    tooLong.setString("q", quotes.c_str(), true);
    // Starts as true so that the check below can only succeed if the write reported its failure.
    bool ok = true;
    write(tooLong, "R", &ok);
    EXPECT_FALSE(ok);
}

TEST_F(FXmlArchiveTest, EveryTruncatedDocumentFailsToRead) {
    auto* object = new AttrCounted(9);
    FAttributes tree;
    tree.setObject("o", object, 1);
    // The comma expression adds a reference before the list takes one over, because the member "o"
    // already owns the one from creation.
    tree.queueObject("objs", (object->incRef(), object), true);
    tree.setString("s", "text", true);
    tree.setBinary("b", "\x01\x02\x03", 3, true);
    tree.queueAttributes("subs", new FAttributes);
    const std::string text = write(tree);
    // Behind the root's end tag there is just the closing line end. A text cut between the two is
    // complete and must read; any shorter one must fail.
    const size_t complete = text.rfind("</R>") + 4;
    for (size_t n = 0; n < text.size(); n++) {
        // A new tree for each length, since a failed read may leave members behind that would
        // carry over.
        FAttributes back;
        const ReadResult result = read(text.substr(0, n), back);
        EXPECT_EQ(result.ok, n >= complete) << n;
        if (!result.ok) {
            EXPECT_NE(result.error, 0) << n;
        }
    }
}

// The deep inputs hold 100000 nested elements, also inside content that is skipped. They have to
// end in an error from a depth limit, not in exhausted stack space.
TEST_F(FXmlArchiveTest, MalformedDocumentsFailWithTheTokenizersError) {
    const std::string deepMembers = "<R>" + [] {
        std::string s;
        for (int i = 0; i < 100000; i++)
            s += "<member name=\"a\">";
        return s;
    }();
    const std::string deepRoots = [] {
        std::string s;
        for (int i = 0; i < 100000; i++)
            s += "<R>";
        return s;
    }();
    const std::string deepSkipped = "<R><list name=\"l\" type=\"none\">" + [] {
        std::string s;
        for (int i = 0; i < 100000; i++)
            s += "<x>";
        return s;
    }();
    const std::string deepItems = "<R><list name=\"l\" type=\"list\">" + [] {
        std::string s;
        // Each round opens two elements, an item and a list, so 50000 rounds reach the same depth
        // as the other inputs.
        for (int i = 0; i < 50000; i++)
            s += "<item><list name=\"l\" type=\"list\">";
        return s;
    }();
    // The errors fall into three groups. kUnexpectedEnd is for input that stops while something is
    // still open, kMalformed for broken syntax, a wrong root, oversized parts and too much
    // nesting, and kRefused for well-formed elements that do not belong where they stand. A text
    // cut inside a tag counts as malformed, not as an unexpected end.
    const struct {
        const char* what;
        std::string text;
        int32 error;
    } cases[] = {
        {"empty input", "", FXmlParser::kUnexpectedEnd},
        {"unclosed root", "<R>\r   <int name=\"a\" value=\"1\"/>\r", FXmlParser::kUnexpectedEnd},
        {"unclosed member", "<R><member name=\"m\"><int name=\"a\" value=\"1\"/>", FXmlParser::kUnexpectedEnd},
        {"tag cut short", "<R><int name=\"a\" val", FXmlParser::kMalformed},
        {"unquoted value", "<R><int name=\"a\" value=1/></R>", FXmlParser::kMalformed},
        {"mismatched end tag", "<R><member name=\"m\"></R>", FXmlParser::kMalformed},
        {"oversized element name", "<R><" + std::string(5000, 'n') + "/></R>", FXmlParser::kMalformed},
        {"oversized attribute name", "<R><int " + std::string(48, 'n') + "=\"1\"/></R>", FXmlParser::kMalformed},
        {"oversized value",
         "<R><string name=\"a\" value=\"" + std::string(FXmlParser::kMaxAttributeValue + 1, 'v') + "\"/></R>",
         FXmlParser::kMalformed},
        {"unterminated comment", "<R><!-- no end", FXmlParser::kUnexpectedEnd},
        {"unterminated CDATA", "<R><![CDATA[ no end", FXmlParser::kUnexpectedEnd},
        {"unterminated DOCTYPE", "<!DOCTYPE R [ <!ELEMENT R ANY> ", FXmlParser::kUnexpectedEnd},
        {"another root", "<Q></Q>", FXmlParser::kMalformed},
        {"member without name", "<R><member></member></R>", FXmlParser::kRefused},
        {"unknown element", "<R><member name=\"m\"><thing/></member></R>", FXmlParser::kRefused},
        {"root entry in a single tree", "<R><root name=\"r\" ID=\"5\"/></R>", FXmlParser::kRefused},
        {"object ID 0", "<R><obj class=\"AttrCounted\" name=\"o\" ID=\"0\"></obj></R>", FXmlParser::kRefused},
        {"int inside a binary block", "<R><bin name=\"b\"><int name=\"a\" value=\"1\"/></bin></R>",
         FXmlParser::kRefused},
        {"nested members", deepMembers, FXmlParser::kMalformed},
        {"nested root elements", deepRoots, FXmlParser::kMalformed},
        {"nested skipped content", deepSkipped, FXmlParser::kMalformed},
        {"nested sub lists", deepItems, FXmlParser::kMalformed},
    };
    for (const auto& c : cases) {
        FAttributes back;
        const ReadResult result = read(c.text, back);
        EXPECT_FALSE(result.ok) << c.what;
        EXPECT_EQ(result.error, c.error) << c.what;
    }
}

TEST_F(FXmlArchiveTest, NestingUpToTheLimitReadsBack) {
    // The loop adds kMaxDepth - 2 members to the root element and the member that holds top. With
    // a limit of 5 that would be R, the outer "n" and three more.
    auto* top = new FAttributes;
    FAttributes* at = top;
    // The root element and the members make FXmlArchiveParser::kMaxDepth elements.
    for (int32 d = 2; d < FXmlArchiveParser::kMaxDepth; d++) {
        auto* next = new FAttributes;
        at->setAttributes("n", next, 1);
        at = next;
    }
    at->setInt("leaf", 1);
    FAttributes tree;
    tree.setAttributes("n", top, 1);
    const std::string text = write(tree);
    FAttributes back;
    EXPECT_TRUE(read(text, back).ok);
    // at still points into the chain, which tree now owns. One more member, although it holds
    // nothing, is one element too deep, and the same tree that could be read before is refused.
    at->setAttributes("n", new FAttributes, 1);
    FAttributes deeper;
    const ReadResult result = read(write(tree), deeper);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, FXmlParser::kMalformed);
}

TEST_F(FXmlArchiveTest, ReaderRules) {
    // All of these documents must read without error, so a reader rule is visible only in what the
    // resulting tree contains. Members lacking what they need are dropped: an int or string
    // without a value disappears, while a float without one becomes 0.
    const struct {
        const char* what;
        // In the block "0a Zz-1B\r\t\t2c3" everything that is not a hex digit is passed over,
        // which leaves 0a1B2c3. The digits are taken in pairs, and the last one, having no
        // partner, is dropped.
        const char* text;
        // Written in the form of Describer: #0 is the first object met, and a further use shows
        // the number without class and members. An empty list is left out, so a string list whose
        // one item had no value does not appear.
        const char* expected;
    } cases[] = {
        // An empty-element tag is empty content: the siblings that follow stay siblings.
        {"empty elements hold nothing",
         "<R><member name=\"m\"/><bin name=\"b\"/><list name=\"l\" type=\"int\"/>"
         "<obj class=\"AttrCounted\" name=\"o\" ID=\"7\"/><int name=\"a\" value=\"1\"/></R>",
         "{[m]{}[b]bin:[o]#0AttrCounted{}[a]i1;}"},
        {"attributes a member needs", "<R><int value=\"1\"/><string name=\"s\"/><float name=\"f\"/></R>", "{[f]f0;}"},
        {"an empty name", "<R><int name=\"\" value=\"2\"/></R>", "{[]i2;}"},
        {"unknown list types are skipped",
         "<R><list name=\"l\" type=\"map\"><anything><at/><all/></anything></list><int name=\"a\" value=\"3\"/></R>",
         "{[a]i3;}"},
        {"items without value",
         "<R><list name=\"i\" type=\"int\"><item/></list>"
         "<list name=\"s\" type=\"string\"><item/></list></R>",
         "{[i]FIntList(0,)}"},
        {"hex digits of a block", "<R><bin name=\"b\">0a Zz-1B\r\t\t2c3</bin></R>", "{[b]bin:0a1b2c}"},
        {"members outside the root element", "<int name=\"before\" value=\"1\"/><R></R>", "{[before]i1;}"},
        {"an empty root element", "<R/>", "{}"},
        {"a reference to no object stays unresolved", "<R><obj name=\"o\" ID=\"77\"/></R>", "{[o]unresolved}"},
        // Entries replaced before the references are resolved.
        {"a replaced reference",
         "<R><obj name=\"x\" ID=\"5\"/><int name=\"x\" value=\"1\"/>"
         "<obj class=\"AttrCounted\" ID=\"5\"></obj></R>",
         "{[x]i1;}"},
        {"a replaced instance",
         "<R><obj class=\"AttrCounted\" name=\"x\" ID=\"5\"></obj><int name=\"x\" value=\"1\"/>"
         "<obj name=\"y\" ID=\"5\"/></R>",
         "{[x]i1;[y]#0AttrCounted{}}"},
        // Kept alive by nothing but its own reference: it must go with the reader, not leak.
        {"a record reached by nothing",
         "<R><obj class=\"AttrCounted\" ID=\"9\"><obj name=\"self\" ID=\"9\"/></obj></R>", "{}"},
        {"IDs in the unsigned form",
         "<R><obj class=\"AttrCounted\" name=\"x\" ID=\"18446744073709551615\"></obj>"
         "<obj name=\"y\" ID=\"-1\"/></R>",
         "{[x]#0AttrCounted{}[y]#0}"},
    };
    // The IDs 18446744073709551615 and -1 name one object, because both are the same 64 bits: the
    // largest unsigned value and minus one.
    for (const auto& c : cases) {
        FAttributes back;
        const ReadResult result = read(c.text, back);
        EXPECT_TRUE(result.ok) << c.what << " " << result.error;
        EXPECT_EQ(describe(back), c.expected) << c.what;
    }
    FAttributes split;
    ASSERT_TRUE(read("<R><bin name=\"b\">" + std::string(5000, '1') + "<!--c-->22</bin></R>", split).ok);
    // The text ends at the comment (after the first part of 4096 bytes); the next one is appended.
    std::vector<uint8> expected(2500, 0x11);
    // 5000 digits give 2500 bytes of 0x11. The first 4096 digits make 2048 of them and the
    // remaining 904 make 452, and the two digits behind the comment add this last byte.
    expected.push_back(0x22);
    ASSERT_EQ(split.getBinarySize("b"), expected.size());
    EXPECT_EQ(std::memcmp(split.getBinary("b"), expected.data(), expected.size()), 0);
}

TEST_F(FXmlArchiveTest, ArchiveFormKeepsTableObjectsAndRootMembers) {
    auto* tabled = new AttrCounted(11);
    auto* rooted = new AttrCounted(12);
    rooted->setPeer(tabled);
    FMemoryStream out;
    {
        FXmlArchive archive(&out, true);
        // A table object gets an entry with its ID and is written in full after the entries. A
        // root object has its members written inside its entry and carries no ID, so its peer can
        // refer to the tabled object but nothing refers to the root object itself.
        archive.setTableObject("table", tabled);
        archive.setRootObject("state", rooted);
        ASSERT_TRUE(archive.writeObjects("Presets"));
    }
    const std::string id = idText(tabled);
    EXPECT_EQ(contentOf(out), "<Presets>\r"
                              "   <rootObjects>\r"
                              "      <root name=\"table\" ID=\"" +
                                  id +
                                  "\"/>\r"
                                  "      <root name=\"state\">\r"
                                  "         <int name=\"key\" value=\"12\"/>\r"
                                  "         <obj name=\"peer\" ID=\"" +
                                  id +
                                  "\"/>\r"
                                  "      </root>\r"
                                  "   </rootObjects>\r"
                                  "\r"
                                  "   <obj class=\"AttrCounted\" ID=\"" +
                                  id +
                                  "\">\r"
                                  "      <int name=\"key\" value=\"11\"/>\r"
                                  "   </obj>\r"
                                  "\r"
                                  "</Presets>\r");
    // The archive that wrote them is gone by now. Letting go of both originals ensures that the
    // objects checked below were made from the text.
    rooted->release();
    tabled->release();

    const std::string text = contentOf(out);
    FMemoryStream in(const_cast<char*>(text.data()), int32(text.size()));
    FXmlArchive archive(&in, false);
    ASSERT_TRUE(archive.readObjects("Presets"));
    auto* table = static_cast<AttrCounted*>(archive.getTableObject("table", "AttrCounted"));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->key, 11);
    AttrCounted restored;
    // Loads into an object the caller already has, whereas a table object is created by the
    // archive.
    ASSERT_TRUE(archive.restoreRootObject("state", &restored));
    EXPECT_EQ(restored.key, 12);
    // Both paths lead to the same ID, so the peer must be the very object returned from the table
    // and not a copy of it.
    EXPECT_EQ(restored.peer, table);
    table->release();
    // Drops the last reference the test holds on the peer through restored.
    restored.setPeer(nullptr);

    // A single tree has no root entries; an archive has no members outside them.
    FAttributes tree;
    // The root entries that readObjects just accepted are refused when the same text is read as a
    // single tree.
    EXPECT_FALSE(read(text, tree, "Presets").ok);
    FMemoryStream again(const_cast<char*>(text.data()), int32(text.size()));
    FXmlArchive strict(&again, false);
    const std::string stray = "<P><int name=\"a\" value=\"1\"/></P>";
    FMemoryStream strayIn(const_cast<char*>(stray.data()), int32(stray.size()));
    FXmlArchive strayArchive(&strayIn, false);
    // The reverse case: a member directly under the root element has no entry to belong to.
    EXPECT_FALSE(strayArchive.readObjects("P"));
    EXPECT_EQ(strayArchive.getErrorCode(), FXmlParser::kRefused);
}

TEST_F(FXmlArchiveTest, ObjectsStoreAndLoadThemselvesThroughStreams) {
    AttrCounted source(21);
    auto* peer = new AttrCounted(22);
    source.setPeer(peer);
    // source keeps its own reference to the peer, so the one from creation can go.
    peer->release();
    FMemoryStream out;
    ASSERT_TRUE(saveObjectToXmlStream(&out, "Thing", &source));
    // Writing leaves the stream at its end, and loading starts at the current position.
    out.rewind();
    AttrCounted target;
    ASSERT_TRUE(loadObjectFromXmlStream(&out, "Thing", &target));
    EXPECT_EQ(target.key, 21);
    ASSERT_NE(target.peer, nullptr);
    EXPECT_EQ(target.peer->key, 22);
    target.setPeer(nullptr);

    out.rewind();
    // The document's element is Thing, so asking for another name fails although the text itself
    // is valid.
    EXPECT_FALSE(loadObjectFromXmlStream(&out, "Other", &target));
    AttrCounted refusing(1);
    // An object that declines to store itself makes the whole save fail.
    refusing.refuseStore = true;
    FMemoryStream unused;
    EXPECT_FALSE(saveObjectToXmlStream(&unused, "Thing", &refusing));
    EXPECT_FALSE(loadObjectFromXmlStream(nullptr, "Thing", &target));
}

// The first member of the set that is a recorded object.
FXmlInstance* firstRecord(const FAttributes& set) {
    for (int32 i = 0; i < set.getMemberCount(); i++)
        if (CmObject* object = FAttributes::objectOf(set.getMember(i)); object && object->isKindOf("FXmlInstance"))
            return static_cast<FXmlInstance*>(object);
    return nullptr;
}

// Cuts the tree's references and lets the tree go: nothing but the test may hold the record then.
void expectGoesWithTree(FXmlInstance* record, FAttributes* tree) {
    // Without this reference the record could be destroyed together with the tree, before its
    // count is read. The helper also takes over the caller's reference to the tree.
    record->incRef();
    FXmlArchiveParser::cutReferences(*tree);
    tree->release();
    // Any count above one would come from a reference that was not cut, such as the record's own
    // reference to itself.
    EXPECT_EQ(record->getRefCount(), 1) << "only the test holds the record";
    record->release();
}

// A damaged settings file: the object loading from it takes "key" and never asks for the record
// beside it, which refers to itself and so would keep itself alive after the document went.
TEST_F(FXmlArchiveTest, RecordsNoReaderMadeGoWithTheirDocument) {
    const std::string text = "<Thing><int name=\"key\" value=\"4\"/>"
                             "<obj class=\"AttrCounted\" name=\"ignored\" ID=\"9\"><obj name=\"self\" ID=\"9\"/></obj>"
                             "</Thing>";
    auto* tree = new FAttributes;
    ASSERT_TRUE(read(text, *tree, "Thing").ok);
    FXmlInstance* record = firstRecord(*tree);
    ASSERT_NE(record, nullptr);
    expectGoesWithTree(record, tree);

    std::vector<char> bytes(text.begin(), text.end());
    FMemoryStream in(bytes.data(), int32(bytes.size()));
    AttrCounted target;
    // Already includes target, so an equal count afterwards shows that loading made no object for
    // the ignored record, or left none behind.
    const int before = AttrCounted::live;
    ASSERT_TRUE(loadObjectFromXmlStream(&in, "Thing", &target));
    EXPECT_EQ(target.key, 4);
    EXPECT_EQ(AttrCounted::live, before);
}

// A damaged document whose record sits inside a reference to it, with no name of its own: only
// references reach it, and its own refers back to it.
TEST_F(FXmlArchiveTest, RecordsReachedOnlyThroughReferencesGoWithTheirDocument) {
    auto* tree = new FAttributes;
    ASSERT_TRUE(read("<Thing><obj name=\"peer\" ID=\"9\"><obj class=\"AttrCounted\" ID=\"9\">"
                     "<obj name=\"self\" ID=\"9\"/></obj></obj></Thing>",
                     *tree, "Thing")
                    .ok);
    // The member in the tree is the outer element, which has an ID and no class and so became a
    // reference. The record is found through its target.
    CmObject* peer = FAttributes::objectOf(tree->findMember("peer"));
    ASSERT_NE(peer, nullptr);
    ASSERT_TRUE(peer->isKindOf("FXmlReference"));
    FXmlInstance* record = static_cast<FXmlReference*>(peer)->getTarget();
    ASSERT_NE(record, nullptr);
    expectGoesWithTree(record, tree);
}

// A part of the document a reader keeps for later (a pending set) keeps its references.
TEST_F(FXmlArchiveTest, CutReferencesLeavesThePartsAReaderKeeps) {
    auto* tree = new FAttributes;
    ASSERT_TRUE(read("<R><obj class=\"AttrCounted\" name=\"shared\" ID=\"9\"><int name=\"key\" value=\"5\"/></obj>"
                     "<member name=\"kept\"><obj name=\"peer\" ID=\"9\"/></member>"
                     "<member name=\"dropped\"><obj name=\"peer\" ID=\"9\"/></member></R>",
                     *tree)
                    .ok);
    FAttributes* kept = tree->getAttributes("kept");
    ASSERT_NE(kept, nullptr);
    // This added reference is what sets the kept member apart from the dropped one. Cutting passes
    // over a set that someone besides the tree still holds.
    kept->incRef();
    FXmlArchiveParser::cutReferences(*tree);
    // The reference in the other member was cut, so the same ID gives no object there.
    EXPECT_EQ(tree->getAttributes("dropped")->getObject("peer"), nullptr);
    tree->release();
    // The tree that named the record is gone. The uncut reference in the kept set has held on to
    // it, so the object can still be made from it.
    CmObject* peer = kept->getObject("peer", "AttrCounted");
    ASSERT_NE(peer, nullptr);
    EXPECT_EQ(static_cast<AttrCounted*>(peer)->key, 5);
    peer->release();
    kept->release();
}

TEST_F(FXmlArchiveTest, FailedWritesAnswerFalse) {
    FAttributes tree;
    tree.setInt("a", 1);
    auto* refusing = new AttrCounted(2);
    // The refusal has to travel from an object inside the tree up to the result of the whole
    // write.
    refusing->refuseStore = true;
    tree.setObject("o", refusing, 1);
    bool ok = true;
    write(tree, "R", &ok);
    EXPECT_FALSE(ok);

    // A stream that takes no more bytes: the first line that does not fit fails the write.
    tree.remove("o");
    // The line "<R>" with its line end takes 4 of the 12 bytes; the line for the member a is
    // longer than what is left.
    char block[12];
    FMemoryStream small(block, int32(sizeof block));
    FXmlArchive archive(&small, true);
    EXPECT_FALSE(archive.writeAttributes("R", tree));

    // An archive without a stream can be created, but both directions fail.
    FXmlArchive noStream(nullptr, true);
    EXPECT_FALSE(noStream.writeAttributes("R", tree));
    EXPECT_FALSE(noStream.readAttributes("R", tree));
}

TEST_F(FXmlArchiveTest, ObjectsOfTemporaryTreesStayAliveWhilePending) {
    // The object at depth 7 stores a new child, which sits at depth 8 in a tree that lives only
    // while the object is written: the child is written after the root's members.
    auto* top = new FAttributes;
    FAttributes* at = top;
    // Five nested sets below top bring the parent to depth 7, the last depth at which an object is
    // written in place.
    for (int32 d = 3; d <= 7; d++) {
        auto* next = new FAttributes;
        at->setAttributes("n", next, 1);
        at = next;
    }
    auto* parent = new AttrCounted(5);
    // Makes the parent store a child that did not exist before. The temporary set is the child's
    // holder, so the archive has to keep it alive until its turn comes.
    parent->makeChild = true;
    at->setObject("parent", parent, 1);
    FAttributes tree;
    tree.setAttributes("n", top, 1);
    const std::string text = write(tree);
    // An empty line followed by a record without a name is the form of an object written after the
    // root's members, so the child was put off and not written in place.
    EXPECT_NE(text.find("\r\r   <obj class=\"AttrCounted\" ID=\""), std::string::npos);
    // The parent has key 5 and the child it makes has key 1005, which shows that the child's own
    // members were written.
    EXPECT_NE(text.find("<int name=\"key\" value=\"1005\"/>"), std::string::npos);
    FAttributes back;
    ASSERT_TRUE(read(text, back).ok);
    // Reading and writing again must reproduce the order and the IDs, including the record that
    // was put off.
    EXPECT_EQ(write(back), text);
}

TEST_F(FXmlArchiveTest, XmlFileTypes) {
    const FFileType& own = FXmlArchive::getFileType();
    EXPECT_STREQ(own.getDescription().str(), "Morvantic XML File");
    EXPECT_EQ(own.getMacType(), FFileType::makeMacType("TEXT"));
    EXPECT_STREQ(own.getExtension().str(), "xml");

    FPreInitializer::runAll();
    // This lookup by MIME type finds a more general type than the archive's own: it has another
    // description and a Mac type of 0 where the archive's has "TEXT".
    FFileType* generic = FFileType::findType("text/xml");
    ASSERT_NE(generic, nullptr);
    EXPECT_STREQ(generic->getDescription().str(), "XML File");
    EXPECT_EQ(generic->getMacType(), 0);
    EXPECT_STREQ(generic->getUnixExtension().str(), "xml");
}
