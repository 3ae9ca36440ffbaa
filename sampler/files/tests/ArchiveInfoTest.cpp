/*
 * Checks archive descriptions from a single text up to the stored list. The first tests send
 * values through XML text and through an attribute set and compare what comes back. Another test
 * packs a folder, mounts the container through a global file system and reads program categories
 * from it. The last tests write a stored list to disk, let the shared cache load it at creation,
 * and look at what it keeps, drops or moves aside. The file system, the category reader, the
 * cache's content name and its legacy source are process-wide, so they are set before the object
 * that uses them and put back afterwards.
 */
#include "sampler/files/ArchiveInfo.h"

#include "framework/attributes/FAttributes.h"
#include "framework/files/FMemoryStream.h"
#include "framework/files/FNPath.h"
#include "framework/files/FResourceArchive.h"
#include "framework/files/tests/BaseFolders.h"
#include "sampler/files/ArchiveInfoCache.h"
#include "sampler/files/FVstFileSystem.h"
#include "sampler/files/VstFileStream.h"
#include "sampler/files/VstPath.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Descriptions take the GUID with braces and hyphens; the "short GUID" case below shows that the
// bare 32 digits are refused.
constexpr const char* kGuid = "{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}";

// The string is built from pointer and size, so the stream data needs no terminating zero. A
// failed write is reported by EXPECT and the text gathered so far is still returned.
std::string xmlOf(const ArchiveInfo& info) {
    FMemoryStream stream;
    EXPECT_TRUE(info.writeXml(&stream));
    return std::string(reinterpret_cast<const char*>(stream.getData()), size_t(stream.getSize()));
}

// Writing leaves the stream at its end, so it is rewound before parsing. The result is null for a
// refused text; otherwise the caller has to release it.
ArchiveInfo* parse(const std::string& text) {
    FMemoryStream stream;
    stream.write(text.data(), int64(text.size()));
    stream.rewind();
    return ArchiveInfo::parseDescription(&stream);
}

class ArchiveInfoTest : public BaseFolders {};

// The values are set as GUID, ShortName, FriendlyName but come out as FriendlyName, ShortName,
// GUID: the writer has its own order, whatever the order of the calls. Names that were not set
// give no element at all.
TEST_F(ArchiveInfoTest, TheDescriptionFileListsItsValuesInOrder) {
    ArchiveInfo info;
    info.setValue("GUID", kGuid);
    info.setValue("ShortName", "GP");
    info.setValue("FriendlyName", "Grand Piano");
    EXPECT_EQ(xmlOf(info), std::string("<ArchiveInfo>\r\n") +
                               "\t<info name=\"FriendlyName\" value=\"Grand Piano\"/>\r\n" +
                               "\t<info name=\"ShortName\" value=\"GP\"/>\r\n" + "\t<info name=\"GUID\" value=\"" +
                               kGuid + "\"/>\r\n" + "</ArchiveInfo>\r\n");

    // The ampersand, angle brackets and quotes would break an attribute value if written raw, so
    // this value and the website check the escaping in both directions.
    info.setValue("Manufacturer", "A & B <\"Sound\">");
    info.setValue("Comment", "line one");
    info.setValue("Website", "http://example.org/?a=1&b=2");
    info.setValue("VstUniqueID", "Kvl1");
    info.setValue("Unknown", "ignored");
    // The deleter calls release() rather than delete, because descriptions are reference counted.
    // It also runs when an ASSERT leaves the test early.
    std::unique_ptr<ArchiveInfo, void (*)(ArchiveInfo*)> back(parse(xmlOf(info)), [](ArchiveInfo* i) { i->release(); });
    ASSERT_TRUE(back);
    for (const char* name :
         {"FriendlyName", "ShortName", "Manufacturer", "Comment", "Website", "GUID", "VstUniqueID"}) {
        FString a, b;
        EXPECT_STREQ(info.getValue(a, name).str(), back->getValue(b, name).str()) << name;
    }
    // A name the description does not know is swallowed by setValue and reads as empty. "Path" is
    // empty as well, since no path was set.
    FString none;
    EXPECT_STREQ(info.getValue(none, "Unknown").str(), "");
    EXPECT_STREQ(info.getValue(none, "Path").str(), "");
}

// A text counts only if it is well formed to the end and yields FriendlyName, ShortName and GUID
// inside the root. Each refused case spoils one of these conditions.
TEST_F(ArchiveInfoTest, OnlyInfoElementsInsideArchiveInfoWithBothValuesCount) {
    const std::string guid = std::string("\"") + kGuid + "\"";
    struct Case {
        const char* why;
        std::string text;
        const char* shortName; // null: no valid description
    };
    // The nested case is accepted, so depth below the root does not matter. The mismatched end tag
    // and the broken tag come after all three values and still refuse the whole text. The garbage
    // text gives its length of 7 explicitly, because it starts with a zero byte and would
    // otherwise become an empty string.
    const Case cases[] = {
        {"plain",
         "<ArchiveInfo><info name=\"FriendlyName\" value=\"F\"/><info name=\"ShortName\" value=\"S\"/>"
         "<info name=\"GUID\" value=" +
             guid + "/></ArchiveInfo>",
         "S"},
        {"with a declaration and nested content",
         "<?xml version=\"1.0\"?>\n<ArchiveInfo><group><info name=\"ShortName\" value=\"Inner\"></info></group>"
         "<info name=\"FriendlyName\" value=\"F\"/><info name=\"GUID\" value=" +
             guid + "/></ArchiveInfo>",
         "Inner"},
        {"outside the root",
         "<info name=\"ShortName\" value=\"Out\"/><ArchiveInfo><info name=\"FriendlyName\" "
         "value=\"F\"/><info name=\"GUID\" value=" +
             guid + "/></ArchiveInfo>",
         nullptr},
        {"after the root",
         "<ArchiveInfo><info name=\"FriendlyName\" value=\"F\"/><info name=\"GUID\" value=" + guid +
             "/></ArchiveInfo><info name=\"ShortName\" value=\"Late\"/>",
         nullptr},
        {"empty value",
         "<ArchiveInfo><info name=\"FriendlyName\" value=\"F\"/><info name=\"ShortName\" value=\"\"/>"
         "<info name=\"GUID\" value=" +
             guid + "/></ArchiveInfo>",
         nullptr},
        {"no value",
         "<ArchiveInfo><info name=\"FriendlyName\" value=\"F\"/><info name=\"ShortName\"/>"
         "<info name=\"GUID\" value=" +
             guid + "/></ArchiveInfo>",
         nullptr},
        {"case of the tag",
         "<archiveinfo><info name=\"FriendlyName\" value=\"F\"/><info name=\"ShortName\" "
         "value=\"S\"/><info name=\"GUID\" value=" +
             guid + "/></archiveinfo>",
         nullptr},
        {"short GUID",
         "<ArchiveInfo><info name=\"FriendlyName\" value=\"F\"/><info name=\"ShortName\" value=\"S\"/>"
         "<info name=\"GUID\" value=\"0A1B2C3D4E5F60718293A4B5C6D7E8F9\"/></ArchiveInfo>",
         nullptr},
        {"unterminated", "<ArchiveInfo><info name=\"FriendlyName\" value=\"F\"/><info name=\"ShortName\" value=\"S",
         nullptr},
        {"mismatched end tag",
         "<ArchiveInfo><info name=\"FriendlyName\" value=\"F\"/><info name=\"ShortName\" "
         "value=\"S\"/><info name=\"GUID\" value=" +
             guid + "/></Other>",
         nullptr},
        {"broken tag after the values",
         "<ArchiveInfo><info name=\"FriendlyName\" value=\"F\"/><info name=\"ShortName\" "
         "value=\"S\"/><info name=\"GUID\" value=" +
             guid + "/><<<",
         nullptr},
        {"garbage", std::string("\x00\xFF<<>>\x01", 7), nullptr},
        {"empty", "", nullptr},
    };
    for (const Case& c : cases) {
        ArchiveInfo* info = parse(c.text);
        if (!c.shortName) {
            EXPECT_EQ(info, nullptr) << c.why;
        } else {
            ASSERT_NE(info, nullptr) << c.why;
            EXPECT_STREQ(info->ShortName.str(), c.shortName) << c.why;
        }
        // Runs for refused texts too, where the pointer is null.
        releaseObject(info);
    }
}

// Sends a full description through an attribute set and back, including an empty value, the path,
// the categories and the resources.
TEST_F(ArchiveInfoTest, AttributesKeepEverythingAndCategoriesAsSignedPairs) {
    auto* info = new ArchiveInfo;
    info->setValue("GUID", kGuid);
    info->setValue("FriendlyName", "Friendly");
    info->setValue("ShortName", "Short");
    // An empty value is still stored: the attribute set has to contain this name further down.
    info->setValue("VstUniqueID", "");
    info->modifiedTime.setSeconds(123456789);
    // The description keeps its own reference to the path. The local one is released at once, and
    // getPath() is still used after that.
    auto* path = new FNPath(at("Lib.mrf").c_str(), FPath::kFile);
    info->setPath(path);
    path->release();
    info->addCategory({3, 2});
    info->addCategory({-1, -1});
    // This repeats the first pair and is dropped, so three calls leave two entries, kept in the
    // order they were added.
    info->addCategory({3, 2});
    info->addResource(new ArchiveResource(ArchiveInfo::kIconName), true);
    // A second resource under the same name does not add to the count: icon, icon and image make
    // 2.
    info->addResource(new ArchiveResource(ArchiveInfo::kIconName), true);
    info->addResource(new ArchiveResource(ArchiveInfo::kImageName), true);
    EXPECT_EQ(info->countResources(), 2);

    FAttributes attributes;
    ASSERT_TRUE(info->storeAttributes(attributes));
    EXPECT_EQ(attributes.getListCount("categories"), 2);
    EXPECT_TRUE(attributes.contains("VstUniqueID"));
    ArchiveInfo back;
    ASSERT_TRUE(back.loadAttributes(attributes));
    EXPECT_EQ(back.GUID, info->GUID);
    EXPECT_STREQ(back.ShortName.str(), "Short");
    EXPECT_EQ(back.modifiedTime.getSeconds(), 123456789u);
    ASSERT_NE(back.getPath(), nullptr);
    EXPECT_TRUE(back.getPath()->isEqual(info->getPath()));
    ASSERT_NE(back.getCategories(), nullptr);
    EXPECT_EQ(*back.getCategories(), (std::vector<VsPatchCategory>{{3, 2}, {-1, -1}}));
    EXPECT_NE(back.findResource(ArchiveInfo::kIconName), nullptr);
    EXPECT_EQ(back.countResources(), 2);
    // Categories from the stored list are used as they are, without a scan.
    EXPECT_TRUE(back.hasCategory({3, -1}));
    EXPECT_TRUE(back.hasCategory({-1, -1}));
    // A query of {3, -1} found the stored {3, 2}, so -1 in a query stands for any second number.
    // The stored {-1, -1} is no such wildcard, or {3, 3} would match it here.
    EXPECT_FALSE(back.hasCategory({3, 3}));

    // A copy has its own category list.
    ArchiveInfo copy(back);
    copy.addCategory({7, 7});
    EXPECT_EQ(back.getCategories()->size(), 2u);
    EXPECT_EQ(copy.getCategories()->size(), 3u);
    info->release();
}

// Without a path the new description is called "Noname"; with one it takes the file name without
// its extension, so "Strings.mrf" gives "Strings". The path must therefore be set before
// initNewDescription(). Each call makes a new GUID.
TEST_F(ArchiveInfoTest, ANewDescriptionIsNamedAfterItsFile) {
    ArchiveInfo unnamed;
    unnamed.initNewDescription();
    EXPECT_STREQ(unnamed.ShortName.str(), "Noname");
    EXPECT_TRUE(unnamed.GUID.isValid());
    ArchiveInfo named;
    auto* path = new FNPath(at("Strings.mrf").c_str(), FPath::kFile);
    named.setPath(path);
    path->release();
    named.initNewDescription();
    EXPECT_STREQ(named.FriendlyName.str(), "Strings");
    EXPECT_STREQ(named.ShortName.str(), "Strings");
    EXPECT_TRUE(named.isValid());
    EXPECT_NE(named.GUID, unnamed.GUID);
    FString text;
    named.getValue(text, "Path");
    EXPECT_EQ(std::string(text.str()), at("Strings.mrf"));
}

// Program files of the test archive: the first two bytes are the category pair.
bool readTestCategory(const VstPath& url, VsPatchCategory& out) {
    char name[VstPath::kBufferSize];
    // Other files are refused here, which is why the bytes of notes.txt never become a category.
    if (!url.getName(name) || !std::string(name).ends_with(".fxp")) return false;
    VstFileStream stream(&url);
    int8 main = 0, sub = 0;
    // The order of the reads matters: first byte main, second byte sub. A file shorter than two
    // bytes fails, and out is written only on success.
    if (!stream.open(1) || !stream.readInt8(main) || !stream.readInt8(sub)) return false;
    out = VsPatchCategory{main, sub};
    return true;
}

TEST_F(ArchiveInfoTest, CategoriesAreGatheredFromTheProgramsOfTheMountedArchive) {
    folder("src/Bass");
    touch("src/archive.xml", std::string("<ArchiveInfo><info name=\"FriendlyName\" value=\"F\"/>") +
                                 "<info name=\"ShortName\" value=\"S\"/><info name=\"GUID\" value=\"" + kGuid +
                                 "\"/></ArchiveInfo>");
    touch("src/Bass/a.fxp", std::string("\x03\x02", 2));
    touch("src/Bass/b.fxp", std::string("\x03\x04", 2));
    // The length is given because the second byte is zero; without it the string would end after
    // one byte. 0x11 is 17, so this program's pair is {17, 0}.
    touch("src/lead.fxp", std::string("\x11\x00", 2));
    touch("src/notes.txt", std::string("\x05\x05", 2));
    {
        // The archive object lives only in this block, so it is gone before the container is
        // mounted below. The container lies beside the source folder, not in it, and so is not
        // packed into itself.
        FNPath container(at("Cats.mrf").c_str(), FPath::kFile);
        FNPath source(at("src").c_str(), FPath::kFolder);
        FResourceArchive archive(&container);
        ASSERT_TRUE(archive.build(&source, FResourceArchive::kIncludeSubFolders, nullptr, nullptr));
    }
    FVstFileSystem fileSystem;
    fileSystem.flags = FVstFileSystem::describeOnMount;
    IVstFileSystem::setGlobal(&fileSystem);
    ArchiveInfo::categoryReader = readTestCategory;

    // It has the GUID of the archive that is mounted later, so only the earlier question, answered
    // while nothing was mounted, can explain an empty list afterwards.
    ArchiveInfo notMounted;
    notMounted.setValue("GUID", kGuid);
    EXPECT_FALSE(notMounted.hasCategory({3, -1}));
    // The empty list of an archive that was not mounted stays empty.
    FString token;
    FNPath container(at("Cats.mrf").c_str(), FPath::kFile);
    ASSERT_TRUE(fileSystem.mountArchive(container, token, false));
    EXPECT_FALSE(notMounted.hasCategory({3, -1}));

    ArchiveInfo* info = fileSystem.getArchiveInfo(token.str());
    ASSERT_NE(info, nullptr);
    // The pairs come from a.fxp {3, 2}, b.fxp {3, 4} and lead.fxp {17, 0}. The first two lie in a
    // subfolder, so the scan goes below the top level. {5, 5} stands only in the text file and
    // must not appear.
    EXPECT_TRUE(info->hasCategory({3, -1}));
    EXPECT_TRUE(info->hasCategory({3, 4}));
    EXPECT_TRUE(info->hasCategory({17, 0}));
    EXPECT_FALSE(info->hasCategory({3, 3}));
    EXPECT_FALSE(info->hasCategory({5, 5}));
    EXPECT_EQ(info->getCategories()->size(), 3u);

    ArchiveInfo::categoryReader = nullptr;
    // The file system is a local object, so the global pointer has to be cleared before it goes
    // out of scope.
    IVstFileSystem::setGlobal(nullptr);
}

// --- the stored list ---

struct Stored {
    // Left empty, no GUID element is written.
    std::string guid;
    std::string path; // empty: no path
    std::string shortName;
};

// Builds the stored list as text. IDs count on through the nested path objects, so none is used
// twice: a first item without a path gets 1, the next item 2 and its path 3.
std::string storedList(const std::vector<Stored>& items) {
    std::string xml = "<ArchiveList>\r<list name=\"descriptions\" type=\"obj\">\r";
    int id = 1;
    for (const Stored& item : items) {
        xml += "<obj class=\"ArchiveInfo\" ID=\"" + std::to_string(id++) + "\">\r";
        xml += "<string name=\"ShortName\" value=\"" + item.shortName + "\"/>\r";
        xml += "<string name=\"FriendlyName\" value=\"F\"/>\r";
        if (!item.guid.empty()) xml += "<string name=\"GUID\" value=\"" + item.guid + "\"/>\r";
        if (!item.path.empty()) {
            // The path is split after its last slash, and the folder part keeps the slash:
            // "/a/p1.mrf" is stored as Name "p1.mrf" and Path "/a/".
            const size_t slash = item.path.rfind('/');
            xml += "<obj class=\"FNPath\" name=\"Path\" ID=\"" + std::to_string(id++) + "\">\r";
            xml += "<string name=\"Name\" value=\"" + item.path.substr(slash + 1) + "\"/>\r";
            xml += "<string name=\"Path\" value=\"" + item.path.substr(0, slash + 1) + "\"/>\r";
            xml += "<int name=\"PathType\" value=\"2\"/>\r</obj>\r";
        }
        xml += "</obj>\r";
    }
    return xml + "</list>\r</ArchiveList>\r";
}

// Casts each element without a check, so the list may hold nothing but descriptions. A description
// without a name shows up as an empty string.
std::vector<std::string> shortNames(const CmLinkedList& list) {
    std::vector<std::string> out;
    for (CmLinkedListNode* node = list.getHead(); node; node = node->next)
        out.push_back(static_cast<ArchiveInfo*>(node->element)->ShortName.str());
    return out;
}

constexpr const char* kG1 = "{11111111-0000-0000-0000-000000000000}";
constexpr const char* kG2 = "{22222222-0000-0000-0000-000000000000}";
constexpr const char* kG3 = "{33333333-0000-0000-0000-000000000000}";
constexpr const char* kG4 = "{44444444-0000-0000-0000-000000000000}";

// "A" and "C" share p1.mrf and both go, "D" and "E" share a GUID and only "E" stays, and "F" names
// a file that is never created. "NoPath" has the GUID of "A" but survives, as "A" is dropped for
// its doubled path.
TEST_F(ArchiveInfoTest, TheStoredListIsCleanedUpWhenLoaded) {
    folder("prefs");
    for (const char* name : {"p1.mrf", "p2.mrf", "p3.mrf", "p4.mrf"})
        touch(name, "x");
    // The stream is a temporary that closes at the end of this statement, so the whole file is on
    // disk before the cache is created and reads it.
    std::ofstream(at("prefs/archives.xml"), std::ios::binary) << storedList({
        {kG1, "", "NoPath"},
        {kG1, at("p1.mrf"), "A"},
        {kG2, at("p2.mrf"), "B"},
        {kG3, at("p1.mrf"), "C"},
        {kG4, at("p3.mrf"), "D"},
        {kG4, at("p4.mrf"), "E"},
        {kG3, at("gone.mrf"), "F"},
    });
    ArchiveInfoCache* cache = ArchiveInfoCache::getInstance(false);
    // A path listed twice leaves one fresh description at the end; of two with one GUID the later
    // stays; a missing file moves aside.
    EXPECT_EQ(shortNames(cache->getDescriptions()), (std::vector<std::string>{"NoPath", "B", "E", ""}));
    EXPECT_EQ(shortNames(cache->getMissingArchives()), (std::vector<std::string>{"F"}));
    FNPath p1(at("p1.mrf").c_str(), FPath::kFile);
    ArchiveInfo* fresh = cache->findByPath(&p1);
    ASSERT_NE(fresh, nullptr);
    // The new description for p1.mrf takes over neither of the two old ones: it has no GUID and no
    // name, which is the empty string at the end of the list.
    EXPECT_FALSE(fresh->GUID.isValid());
    // The token is the GUID's 32 digits without braces and hyphens.
    EXPECT_EQ(cache->findByToken("44444444000000000000000000000000")->ShortName, "E");

    CmLinkedList paths;
    // Four descriptions give three paths, because "NoPath" has none.
    EXPECT_EQ(cache->collectPaths(paths), 3);
    FNPath p2(at("p2.mrf").c_str(), FPath::kFile);
    EXPECT_TRUE(cache->removeByPath(&p2));
    EXPECT_FALSE(cache->removeByPath(&p2));
    // This drops the last reference, so the shared instance goes away and the next getInstance()
    // has to load the saved list again.
    cache->release();
    EXPECT_EQ(ArchiveInfoCache::peekInstance(), nullptr);

    // Saved without the missing ones and without the removed one.
    cache = ArchiveInfoCache::getInstance(false);
    EXPECT_EQ(shortNames(cache->getDescriptions()), (std::vector<std::string>{"NoPath", "E", ""}));
    EXPECT_TRUE(cache->getMissingArchives().isEmpty());
    cache->release();
}

TEST_F(ArchiveInfoTest, AMissingOrBrokenStoredListLeavesTheCacheEmpty) {
    ArchiveInfoCache* cache = ArchiveInfoCache::getInstance(false);
    EXPECT_TRUE(cache->getDescriptions().isEmpty());
    cache->release();
    // The third text is a good list cut after 60 characters. The root and list tags take 52 of
    // them, so the cut falls inside the first obj tag.
    for (const std::string& text : {std::string("<ArchiveList><list name=\"descriptions\" type=\"obj\"><obj class="),
                                    std::string("\xFF\xFE garbage"), storedList({{kG1, "", "X"}}).substr(0, 60)}) {
        std::ofstream(at("prefs/archives.xml"), std::ios::binary | std::ios::trunc) << text;
        cache = ArchiveInfoCache::getInstance(false);
        EXPECT_TRUE(cache->getDescriptions().isEmpty());
        cache->release();
        // Removing the file leaves each round with nothing but its own text.
        std::filesystem::remove(at("prefs/archives.xml"));
    }
}

// The source is a plain function without a context argument, so its input and the domain it was
// asked for pass through these two variables.
std::string legacyDomain;
std::vector<std::string> legacyPaths;
void legacySource(const char* domain, CmContainer& out) {
    legacyDomain = domain;
    for (const std::string& path : legacyPaths)
        out.add(new FNPath(path.c_str(), FPath::kFile));
}

TEST_F(ArchiveInfoTest, TheLegacyListIsImportedForPathsNotYetKnown) {
    touch("old.mrf", "x");
    touch("known.mrf", "x");
    folder("prefs");
    std::ofstream(at("prefs/archives.xml"), std::ios::binary) << storedList({{kG1, at("known.mrf"), "Known"}});
    // The name and the source must be in place before getInstance(true), which does the import.
    // The domain is built from the name in lower case, with an underscore for the space.
    ArchiveInfoCache::setContentName("Korvel Content");
    ArchiveInfoCache::legacyListSource = legacySource;
    // One path of each kind: old.mrf exists and is new, so it gets a nameless description;
    // vanished.mrf has no file and goes to the missing ones; known.mrf is already listed and is
    // not added again.
    legacyPaths = {at("old.mrf"), at("vanished.mrf"), at("known.mrf")};
    ArchiveInfoCache* cache = ArchiveInfoCache::getInstance(true);
    ArchiveInfoCache::legacyListSource = nullptr;
    EXPECT_EQ(legacyDomain, "org.morvantic.korvel_content");
    EXPECT_EQ(shortNames(cache->getDescriptions()), (std::vector<std::string>{"Known", ""}));
    EXPECT_EQ(cache->getMissingArchives().getCount(), 1);
    cache->release();
    // The content name outlives the cache, so it is set back for the tests that follow.
    ArchiveInfoCache::setContentName("Noname");
}

} // namespace
