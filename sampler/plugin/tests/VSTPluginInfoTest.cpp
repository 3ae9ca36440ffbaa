/*
 * Checks how VSTPluginInfo is filled from XML, written back, loaded from attributes and found
 * inside a packaged skin. The first tests wrap member lines in the root element and parse them
 * from memory, often into an object that already holds values, since what a load leaves alone
 * matters as much as what it sets. The skin test builds a real archive in a temporary folder and
 * looks the file up by folder name or by search.
 */
#include "sampler/plugin/VSTPluginInfo.h"

#include "framework/attributes/FAttributes.h"
#include "framework/attributes/FXmlArchive.h"
#include "framework/files/FMemoryStream.h"
#include "framework/files/FNPath.h"
#include "framework/files/FResourceArchive.h"
#include "framework/files/tests/TempFolder.h"
#include "framework/object/CmString.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Lines end in a bare carriage return, and the members must bring their own.
std::string document(const std::string& members) {
    return "<VSTPluginInfo>\r" + members + "</VSTPluginInfo>\r";
}

// Takes the text by value because the memory stream wants a writable buffer. The info is not reset
// first, so a second call shows what a load keeps and what it replaces.
bool readDocument(VSTPluginInfo& info, std::string text) {
    FMemoryStream in(text.data(), int32(text.size()));
    return loadObjectFromXmlStream(&in, VSTPluginInfo::kRootElement, &info);
}

TEST(VSTPluginInfoTest, AUniqueIDAloneLeavesTheDefaults) {
    VSTPluginInfo info;
    ASSERT_TRUE(readDocument(info, document("   <string name=\"uniqueID\" value=\"AbCd\"/>\r")));
    // The first character ends up in the highest byte: "AbCd" is 0x41624364.
    EXPECT_EQ(info.uniqueID, int32('A') << 24 | int32('b') << 16 | int32('C') << 8 | int32('d'));
    EXPECT_EQ(info.numMonoOutputs, -1);
    EXPECT_EQ(info.num51Outputs, -1);
    EXPECT_EQ(info.masterTuneCenterHz, 440.0);
    EXPECT_EQ(info.receiveMidiCC, 1);
    EXPECT_EQ(info.defaultCategory, -1);
    EXPECT_FALSE(info.classID.isValid());

    // Loaded over the first result: a two-character id and a class id without braces are both
    // passed over, yet the load itself succeeds. The id from before stays.
    ASSERT_TRUE(
        readDocument(info, document("   <string name=\"uniqueID\" value=\"Xy\"/>\r"
                                    "   <string name=\"CLSID\" value=\"00112233-4455-6677-8899-AABBCCDDEEFF\"/>\r")));
    EXPECT_EQ(info.uniqueID, int32('A') << 24 | int32('b') << 16 | int32('C') << 8 | int32('d'));
    EXPECT_FALSE(info.classID.isValid());
    // Text that breaks off inside an element fails as a whole, as does text that is no XML.
    EXPECT_FALSE(readDocument(info, "<VSTPluginInfo>\r   <string name=\"x\""));
    EXPECT_FALSE(readDocument(info, "not xml at all"));
}

TEST(VSTPluginInfoTest, WrittenAndReadBackWithListsAndClassIDs) {
    VSTPluginInfo info;
    const char* braced = "{00112233-4455-6677-8899-AABBCCDDEEFF}";
    ASSERT_TRUE(readDocument(info, document(std::string("   <string name=\"CLSID\" value=\"") + braced + "\"/>\r")));
    // The bytes follow the order of the printed digits, 0x00, 0x11, 0x22 up to 0xFF, with no group
    // swapped.
    for (int i = 0; i < 16; i++)
        EXPECT_EQ(info.classID.getData()[i], uint8(i * 0x11)) << i;
    info.effectName = "Player";
    auto* link = new VSTPluginInfo::WebLink;
    link->title = "Home";
    link->url = "https://example.org/";
    // The lists keep the objects added here; nothing in this test releases them.
    info.links.add(link);
    info.stereoOutputNames.add(new CmString("Drums"));
    info.stereoOutputNames.add(new CmString("Bass"));
    // The count is a field of its own and is set by hand to match the two names.
    info.numStereoOutputs = 2;

    FMemoryStream out;
    ASSERT_TRUE(saveObjectToXmlStream(&out, VSTPluginInfo::kRootElement, &info));
    const std::string text(reinterpret_cast<const char*>(out.getData()), size_t(out.getSize()));
    EXPECT_NE(text.find(braced), std::string::npos);

    VSTPluginInfo copy;
    // Reads twice into the same object. One link afterwards means that a load replaces the lists
    // and does not append to them.
    for (int pass = 0; pass < 2; pass++) {
        std::string again = text;
        ASSERT_TRUE(readDocument(copy, again));
    }
    EXPECT_EQ(copy.links.getCount(), 1);
    ASSERT_NE(copy.findLink("Home"), nullptr);
    EXPECT_STREQ(copy.findLink("Home")->url.str(), "https://example.org/");
    EXPECT_EQ(copy.findLink("Away"), nullptr);
    EXPECT_EQ(copy.classID, info.classID);
    EXPECT_STREQ(copy.effectName.str(), "Player");
    EXPECT_EQ(copy.numStereoOutputs, 2);
    std::string name;
    // Kind 1 picks the stereo names.
    EXPECT_TRUE(copy.getOutputName(1, 0, name));
    EXPECT_EQ(name, "Drums");
    // A failed lookup also clears the name, so "Drums" from the call before does not linger.
    EXPECT_FALSE(copy.getOutputName(3, 0, name));
    EXPECT_EQ(name, "");
    // Two names are there, so index 2 is the first past the end.
    EXPECT_FALSE(copy.getOutputName(1, 2, name));
}

TEST(VSTPluginInfoTest, ObjectsOfTheWrongClassAreDropped) {
    FAttributes attributes;
    attributes.queueObject("links", new CmString("not a link"), true);
    // The wrong object is queued ahead of the right one under the same name: it must be skipped
    // without ending the list or failing the load.
    attributes.queueObject("monoOutputNames", new VSTPluginInfo::WebLink, true);
    attributes.queueObject("monoOutputNames", new CmString("Kick"), true);
    VSTPluginInfo info;
    ASSERT_TRUE(info.loadAttributes(attributes));
    EXPECT_EQ(info.links.getCount(), 0);
    EXPECT_EQ(info.monoOutputNames.getCount(), 1);
}

class VSTPluginInfoSkin : public TempFolder {};

TEST_F(VSTPluginInfoSkin, APackagesFirstFolderHoldingTheFileIsRead) {
    ASSERT_TRUE(FResourceArchive::registerFileType());
    // Left empty and sorting before "edition", so a search without a folder name has to go on past
    // a folder that lacks the file.
    std::filesystem::create_directories(at("skin/aaa"));
    std::filesystem::create_directories(at("skin/edition"));
    std::ofstream(at("skin/edition/vstpluginfo.xml"), std::ios::binary)
        << document("   <string name=\"effectName\" value=\"Edition\"/>\r");
    FNPath archivePath(at("skin.mrf").c_str(), FPath::kFile);
    {
        auto* archive = new FResourceArchive(&archivePath);
        FNPath folder(at("skin").c_str(), FPath::kFolder);
        ASSERT_TRUE(archive->build(&folder, FResourceArchive::kIncludeSubFolders, nullptr, nullptr));
        // Closed and released before the package is read, because loadFromSkin opens it again by
        // its path.
        archive->close();
        archive->release();
    }
    VSTPluginInfo info;
    ASSERT_TRUE(info.loadFromSkin(&archivePath, nullptr));
    EXPECT_STREQ(info.effectName.str(), "Edition");
    // Emptied so that the next check can pass only if the second load really fills it.
    info.effectName = "";
    ASSERT_TRUE(info.loadFromSkin(&archivePath, "edition"));
    EXPECT_STREQ(info.effectName.str(), "Edition");
    // A folder asked for by name is the only one looked at; "edition" does not step in for it.
    EXPECT_FALSE(info.loadFromSkin(&archivePath, "aaa"));
    // The right content in a plain file is still no package.
    FNPath notAPackage(at("skin/edition/vstpluginfo.xml").c_str(), FPath::kFile);
    EXPECT_FALSE(info.loadFromSkin(&notAPackage, nullptr));
}

} // namespace
