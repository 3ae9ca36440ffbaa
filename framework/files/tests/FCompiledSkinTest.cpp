/*
 * Checks that a parsed skin can be written to a binary cache and read back as the same tree, and
 * that unusable caches are refused. The fixture writes a skin and its include to disk, parses the
 * same text and attaches a bitmap with known pixels. Some tests go through saveCompiledSkin and
 * loadCompiledSkin, where file times and language decide whether a cache counts. Others call the
 * body writer and reader on memory streams, so that bytes can be inspected, shortened or altered.
 * Trees are compared by their text dumps, so a difference shows up only if the dump prints it.
 */
#include "framework/files/FCompiledSkin.h"

#include "framework/files/FMemoryStream.h"
#include "framework/files/FNFileSystem.h"
#include "framework/files/FNPath.h"
#include "framework/files/PZlibEngine.h"
#include "framework/ui/drawing/UDIBitmap.h"
#include "framework/ui/skin/FResourceNodes.h"
#include "framework/ui/skin/FSkinDump.h"
#include "framework/ui/skin/UIDescription.h"
#include "framework/ui/skin/UIParser.h"

#include "BaseFolders.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

// Gives up one reference through release() instead of deleting, so a description that is also
// referenced elsewhere survives the end of its smart pointer.
struct Release {
    void operator()(UIDescription* description) const { description->release(); }
};
using Description = std::unique_ptr<UIDescription, Release>;

// A skin of the four stored sections, with a bitmap that holds pixels.
constexpr const char* kSkin = R"skin(<skin>
<header><info name="Skin-Name" value="Cached"/><include file="part.xml"/></header>
<resources><bitmap name="dots" path="dots.png" mask="#FF00FF" alpha="200"/><preset name="p" path="p.preset"/></resources>
<scheme><color name="accent" value="#112233"/><size name="gap" value="4"/></scheme>
<templates><template name="Main" size="0,0,40,30" title="Main"><view name="v" size="1,2,3,4"/>
<switch onMousedown="go()"/></template></templates>
<scripts><script name="onLoad">start()</script></scripts>
</skin>)skin";

// A parse error is recorded but does not stop the test, so the description is still taken and
// handed to the caller.
Description parse(const char* text) {
    UIParser parser(text, int32(std::strlen(text)));
    EXPECT_TRUE(parser.parse(nullptr)) << parser.getErrorText();
    return Description(parser.takeDescription(true));
}

std::string dumpOf(UIDescription& description) {
    std::string out;
    FSkinDump::dump(*description.getRoot(), out);
    return out;
}

// The four stored sections in their order, whether or not the root holds them yet.
std::string sectionsOf(UIDescription& description) {
    FSkinNode* root = description.getRoot();
    std::string out;
    for (FTagNode* section : {root->getHeader(), root->getResources(), root->getScheme(), root->getTemplates()})
        FSkinDump::dump(*section, out);
    return out;
}

std::string readBytes(const std::string& path) {
    std::ifstream input(path, std::ios::binary);
    std::stringstream content;
    content << input.rdbuf();
    return content.str();
}

// Parses a body straight from memory, without the file times that loadCompiledSkin compares. The
// stream and its bytes are locals, so the description that is returned must not depend on them
// afterwards.
UIDescription* readBody(const std::string& bytes, bool headerOnly = false) {
    std::string copy = bytes;
    FMemoryStream stream(copy.data(), int32(copy.size()));
    FCompiledSkinReader reader;
    reader.stream = &stream;
    return readCompiledSkin(reader, headerOnly);
}

// Lays the values out in the machine's own byte order, four bytes each, to match or forge the
// integers of a record.
std::string int32Bytes(std::initializer_list<int32> values) {
    std::string out;
    for (int32 v : values)
        out.append(reinterpret_cast<const char*>(&v), 4);
    return out;
}

// Shifts the stamp relative to its present value: negative seconds make the file older, and a
// shift of 120 is undone by one of -120.
void ageBy(const std::string& path, int seconds) {
    namespace fs = std::filesystem;
    fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(seconds));
}

class FCompiledSkinTest : public BaseFolders {
protected:
    void SetUp() override {
        BaseFolders::SetUp();
        folder("skins");
        touch("skins/skin.xml", kSkin);
        touch("skins/part.xml", "<skin/>");
        source = std::make_unique<FNPath>(at("skins/skin.xml").c_str(), FPath::kFile);
        description = parse(kSkin);
        // Each byte follows from its index, so one sample is enough to show whether the pixels
        // came back: byte 65 holds 65 * 7 = 455, which is 199 in eight bits.
        auto* dots = new UDIBitmap(UPoint(5, 3), 32);
        for (int i = 0; i < dots->getRowBytes() * 3; ++i)
            dots->getBuffer()[i] = uint8(i * 7);
        description->addBitmap("dots", dots);
    }
    std::string cacheFile(const FPath& of) const {
        std::unique_ptr<FNPath> path(compiledSkinPath(&of));
        FString native;
        path->getFullPath(native);
        return native.str();
    }
    // Sources and includes one minute older than the cache.
    void ageSources() {
        // Sources and cache are written within moments of each other, so their stamps may be too
        // close to order. Moving the sources back makes the cache clearly newer.
        ageBy(at("skins/skin.xml"), -60);
        ageBy(at("skins/part.xml"), -60);
    }

    std::unique_ptr<FNPath> source;
    Description description;
};

} // namespace

TEST_F(FCompiledSkinTest, CacheFileNameHashesTheFolderText) {
    EXPECT_EQ(hashSkinFolder("/"), 0x000013B7u);
    std::unique_ptr<FNPath> path(compiledSkinPath(std::make_unique<FPath>("/Skins/skin.xml", FPath::kFile).get()));
    // The name joins the folder hash as eight hex digits, the name of the source file and the
    // cache suffix.
    EXPECT_STREQ(path->getName().str(), "01A56E43_skin.xml.compiled");
    FString native;
    path->getFullPath(native);
    EXPECT_EQ(std::filesystem::path(native.str()).parent_path().filename(), "Compiled Skins");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(std::filesystem::path(native.str()).parent_path().parent_path().string().rfind(at("prefs"), 0), 0u);
    // Equal file names in different folders must not share a cache, or one skin would be loaded in
    // place of the other.
    std::unique_ptr<FNPath> other(compiledSkinPath(std::make_unique<FPath>("/Other/skin.xml", FPath::kFile).get()));
    EXPECT_STRNE(other->getName().str(), path->getName().str());
}

TEST_F(FCompiledSkinTest, SkinReadsBackAsTheSameTree) {
    const std::string before = dumpOf(*description);
    ASSERT_TRUE(saveCompiledSkin(description.get(), source.get()));
    ageSources();
    Description loaded(loadCompiledSkin(source.get(), false));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(dumpOf(*loaded), before);
    // The bitmap is the first entry of the resources in the skin text; the unchecked cast depends
    // on that order.
    auto* node = static_cast<FBitmapNode*>(loaded->getRoot()->getResources()->getChild(0));
    auto* pixels = dynamic_cast<UDIBitmap*>(node->getBitmap());
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels->getBuffer()[64 + 1], uint8((64 + 1) * 7));
    EXPECT_EQ(pixels->getConstantAlpha(), 200);
    ASSERT_NE(loaded->findScriptNode("onLoad"), nullptr) << "the scripts come back after the templates";
    EXPECT_STREQ(loaded->findScriptNode("onLoad")->getText(), "start()");

    // A header-only load stops early: the info and include entries are there, while resources and
    // templates stay empty although the cache holds them.
    Description header(loadCompiledSkin(source.get(), true));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->getRoot()->getHeader()->countChildren(), 2);
    EXPECT_EQ(header->getRoot()->getResources()->countChildren(), 0);
    EXPECT_EQ(header->getRoot()->getTemplates()->countChildren(), 0);
}

TEST_F(FCompiledSkinTest, StaleCachesAreRefused) {
    ASSERT_TRUE(saveCompiledSkin(description.get(), source.get()));
    ageSources();
    ASSERT_TRUE(Description(loadCompiledSkin(source.get(), false)));

    // Written under another language: the language text follows magic and version.
    const std::string file = cacheFile(*source);
    std::string bytes = readBytes(file);
    std::string foreign = bytes;
    // Four bytes of magic and four of version put the length of the language text at offset 8 and
    // its first character at offset 12. The length check makes sure that the byte changed next
    // belongs to that text.
    const int32 count = *reinterpret_cast<const int32*>(foreign.data() + 8);
    ASSERT_GT(count, 1);
    foreign[12] = char(foreign[12] ^ 0x20);
    // The temporary stream closes at the end of this statement, so the whole file is on disk
    // before the next load. Rewriting also renews the stamp, which keeps age from being the reason
    // for the refusal.
    std::ofstream(file, std::ios::binary) << foreign;
    EXPECT_FALSE(Description(loadCompiledSkin(source.get(), false)));
    std::ofstream(file, std::ios::binary) << bytes;
    // With the original bytes back the cache loads again, so the changed language byte alone
    // caused the refusal.
    ASSERT_TRUE(Description(loadCompiledSkin(source.get(), false)));

    // An included file changed after the cache was written.
    ageBy(at("skins/part.xml"), 120);
    // The include was 60 seconds older than the cache; adding 120 leaves it about 60 seconds
    // newer. The header-only load has to notice this as well.
    EXPECT_FALSE(Description(loadCompiledSkin(source.get(), false)));
    EXPECT_FALSE(Description(loadCompiledSkin(source.get(), true)));
    // Puts the include back in the past, so that the next refusal can come only from the source
    // itself.
    ageBy(at("skins/part.xml"), -120);

    // The source changed after the cache was written.
    ageBy(at("skins/skin.xml"), 120);
    EXPECT_FALSE(Description(loadCompiledSkin(source.get(), false)));
}

TEST_F(FCompiledSkinTest, IncludesOfAResourceFileSourceAreNotChecked) {
    touch("skins/skin.mrf", "not read");
    FNPath container(at("skins/skin.mrf").c_str(), FPath::kFile);
    ASSERT_TRUE(saveCompiledSkin(description.get(), &container));
    ageBy(at("skins/skin.mrf"), -60);
    // This include is now newer than the cache, which would refuse an XML source. For the
    // container only its own stamp matters.
    ageBy(at("skins/part.xml"), 120);
    EXPECT_TRUE(Description(loadCompiledSkin(&container, false)));
    // Without a source there is nothing to check against.
    std::filesystem::remove(at("skins/skin.mrf"));
    EXPECT_FALSE(Description(loadCompiledSkin(&container, false)));
}

TEST_F(FCompiledSkinTest, EmptySkinIsFourZeroTags) {
    Description empty(new UIDescription);
    FMemoryStream stream;
    ASSERT_TRUE(writeCompiledSkin(&stream, empty.get()));
    const std::string bytes(reinterpret_cast<const char*>(stream.getData()), size_t(stream.getSize()));
    EXPECT_EQ(bytes.substr(0, 8), std::string("UIDC") + int32Bytes({4106}));
    // Each missing section is stored as a single zero integer, so four of them make up the last 16
    // bytes.
    EXPECT_EQ(bytes.substr(bytes.size() - 16), int32Bytes({0, 0, 0, 0}));
    Description back(readBody(bytes));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->getRoot()->getHeader()->countChildren() + back->getRoot()->getResources()->countChildren() +
                  back->getRoot()->getTemplates()->countChildren(),
              0);
    // Reading the zero tag must not create a scheme, otherwise an empty skin would come back
    // claiming to have one.
    EXPECT_FALSE(back->hasScheme());
}

TEST_F(FCompiledSkinTest, EmptySectionsLeaveTheFollowingOnesInPlace) {
    const char* const skins[] = {
        "<skin><templates><template name=\"T\"/></templates></skin>",
        "<skin><header><info name=\"i\" value=\"v\"/></header><templates><template name=\"T\"/></templates></skin>",
        "<skin><resources><preset name=\"p\" path=\"p\"/></resources><templates><template name=\"T\"/>"
        "</templates></skin>",
        "<skin><scheme><size name=\"s\" value=\"1\"/></scheme><templates><template name=\"T\"/></templates></skin>",
        "<skin><header><info name=\"i\" value=\"v\"/></header><scheme><size name=\"s\" value=\"1\"/></scheme>"
        "</skin>",
    };
    // Every text leaves out at least one section, before, between or after those present. If the
    // reader skipped a zero tag wrongly, the next section would land in the wrong place and the
    // dumps would differ.
    for (const char* text : skins) {
        Description skin = parse(text);
        FMemoryStream stream;
        ASSERT_TRUE(writeCompiledSkin(&stream, skin.get()));
        Description back(
            readBody(std::string(reinterpret_cast<const char*>(stream.getData()), size_t(stream.getSize()))));
        ASSERT_TRUE(back) << text;
        EXPECT_EQ(sectionsOf(*back), sectionsOf(*skin)) << text;
    }
}

TEST_F(FCompiledSkinTest, CutOrDamagedBodiesGiveNoDescriptionOrAShorterOne) {
    FMemoryStream stream;
    ASSERT_TRUE(writeCompiledSkin(&stream, description.get()));
    const std::string bytes(reinterpret_cast<const char*>(stream.getData()), size_t(stream.getSize()));
    Description whole(readBody(bytes));
    ASSERT_TRUE(whole);
    const std::string full = dumpOf(*whole);
    // Tries every possible length from zero up to one byte short. A null result is acceptable, and
    // so is a partial tree, but a shortened body must not pass for the complete skin.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        Description part(readBody(bytes.substr(0, cut)));
        if (part) {
            EXPECT_NE(dumpOf(*part), full) << cut;
        }
    }
    EXPECT_FALSE(Description(readBody("UIDX" + bytes.substr(4))));
    // The version sits in bytes 4 to 7; 4105 instead of the 4106 that is written must be refused,
    // even with an intact body behind it.
    EXPECT_FALSE(Description(readBody(bytes.substr(0, 4) + int32Bytes({4105}) + bytes.substr(8))));
}

TEST_F(FCompiledSkinTest, BitmapRecords) {
    // The compressed round needs an engine to be registered before the bitmap is written.
    ASSERT_TRUE(PZlibEngine::registerComponent());
    UDIBitmap bitmap(UPoint(10, 2), 32);
    for (int i = 0; i < 128; ++i)
        bitmap.getBuffer()[i] = uint8(i % 3);
    for (float compression : {0.0f, 1.0f}) {
        FMemoryStream stream;
        ASSERT_TRUE(writeBitmap(&stream, &bitmap, compression));
        // A marker directly behind the record: reading it correctly afterwards proves that
        // readBitmap consumed exactly its own bytes.
        ASSERT_TRUE(stream.writeInt32(0x11223344));
        const std::string bytes(reinterpret_cast<const char*>(stream.getData()), size_t(stream.getSize()));
        // Width, height, depth and length take four bytes each, so the length is at offset 12, the
        // compression flag at 16 and the pixel data from 17. Uncompressed, the total with the
        // marker is 17 + 128 + 4 = 149.
        const int32 length = *reinterpret_cast<const int32*>(bytes.data() + 12);
        EXPECT_EQ(bytes[16], compression > 0 ? 1 : 0);
        if (compression == 0) {
            EXPECT_EQ(length, 128);
        }
        EXPECT_EQ(int64(bytes.size()), 17 + length + 4);
        std::string copy = bytes;
        FMemoryStream in(copy.data(), int32(copy.size()));
        UDIBitmap* back = readBitmap(&in);
        ASSERT_NE(back, nullptr) << compression;
        EXPECT_EQ(std::memcmp(back->getBuffer(), bitmap.getBuffer(), 128), 0);
        back->release();
        int32 after = 0;
        ASSERT_TRUE(in.readInt32(&after));
        EXPECT_EQ(after, 0x11223344);
    }

    struct Case {
        const char* what;
        int32 width, height, length;
    };
    // The large sizes would overflow 32-bit arithmetic: 65536 * 65536 pixels of four bytes are
    // 2^34 bytes. The length of 129 is one more than the 128 bytes that a 10 by 2 bitmap holds.
    const Case refused[] = {
        {"no width", 0, 2, 0},
        {"negative", -1, 2, 0},
        {"huge", 65536, 65536, 0},
        {"largest", INT32_MAX, 1, 0},
        {"largest high", 1, INT32_MAX, 0},
        {"past the buffer", 10, 2, 129},
        {"negative length", 10, 2, -1},
    };
    for (const Case& c : refused) {
        // With 256 bytes of payload the stream does not run dry at a length of 129, so the refusal
        // must come from the size check.
        std::string bytes =
            int32Bytes({c.width, c.height, 32, c.length}) + std::string(1, '\0') + std::string(256, 'x');
        FMemoryStream in(bytes.data(), int32(bytes.size()));
        EXPECT_EQ(readBitmap(&in), nullptr) << c.what;
    }

    // Compressed data that expands beyond the pixel buffer.
    UDIBitmap large(UPoint(40, 4), 32);
    FMemoryStream packed;
    ASSERT_TRUE(writeBitmap(&packed, &large, 1.0f));
    std::string bytes(reinterpret_cast<const char*>(packed.getData()), size_t(packed.getSize()));
    // Only width and height are overwritten. The packed data still expands to at least 40 * 4 * 4
    // = 640 bytes, while the declared 10 by 2 bitmap has room for 128.
    std::memcpy(bytes.data(), int32Bytes({10, 2}).data(), 8);
    FMemoryStream in(bytes.data(), int32(bytes.size()));
    EXPECT_EQ(readBitmap(&in), nullptr);
}

TEST_F(FCompiledSkinTest, FailedWritesAnswerFalseAndKeepTheOldCache) {
    FNFileSystem& files = FNFileSystem::getNative();
    FNPath full("/dev/full", FPath::kFile);
    FStream* device = files.openWrite(&full, 7, nullptr);
    ASSERT_NE(device, nullptr);
    const bool written = writeCompiledSkin(device, description.get());
    const bool closed = files.closeStream(device);
    // Every write to this device fails for lack of space, but a buffered stream may find out only
    // when it is closed. Either answer may therefore report the failure.
    EXPECT_FALSE(written && closed);

    ASSERT_TRUE(saveCompiledSkin(description.get(), source.get()));
    const std::string file = cacheFile(*source);
    const std::string before = readBytes(file);
    // Without write permission on the folder no file can be created or replaced in it.
    chmod(std::filesystem::path(file).parent_path().c_str(), 0555);
    lockedFolders.push_back(std::filesystem::path(file).parent_path().string());
    Description other = parse("<skin><header><info name=\"Skin-Name\" value=\"Other\"/></header></skin>");
    // A privileged process may ignore the folder's mode, and the save would then succeed, so the
    // attempt runs without those rights.
    EXPECT_TRUE(asUnprivileged([&] { return !saveCompiledSkin(other.get(), source.get()); }));
    EXPECT_EQ(readBytes(file), before);
}
