/*
 * Builds device descriptions in memory or from markup text and checks what they keep, cut or
 * refuse. The file tests fill one description, write it out, read it into a second one and compare
 * the two, so writer and reader are checked against each other. The text tests go straight to the
 * parser and need no disk. Channel names and stereo flags are checked both as derived from output
 * counts and as listed in the markup.
 */
#include "host/rewire/ReWireDeviceDesc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// The process id in the path keeps test processes that run at once from sharing a file. Within one
// process the tests use the same path in turn, and the destructor clears it between them, also
// after a failed assertion.
class DescriptionFile : public ::testing::Test {
protected:
    ~DescriptionFile() override { std::filesystem::remove(path); }
    std::string path =
        (std::filesystem::temp_directory_path() / ("desc-" + std::to_string(getpid()) + ".rwdef")).string();
};

// The root element is left open on purpose: a test appends its channel list and the closing tag to
// get a complete text.
const char* const kHeader = "<ReWireDeviceDescription><ReWireDeviceInfos>"
                            "<info name=\"deviceIPCName\" value=\"Q\"/></ReWireDeviceInfos>";

// The length passed leaves out the terminating null, so an empty string goes in as size 0.
bool parseText(ReWireDeviceDesc& desc, const std::string& text) {
    return desc.parse(text.c_str(), std::int32_t(text.size()));
}

} // namespace

TEST_F(DescriptionFile, InitOutputsWriteAndReadBack) {
    ReWireDeviceDesc desc;
    desc.init("X", "abcd");
    // One stereo pair, one mono output and no 5.1 output give 2 + 1 + 0 = 3 channels, the pair
    // first.
    ASSERT_TRUE(desc.setOutputs(VstOutputCounts{1, 1, 0}, "X"));
    EXPECT_STREQ(desc.deviceIPCName, "XIPC");
    ASSERT_EQ(desc.numChannels, 3);
    EXPECT_STREQ(desc.channel(0).name, "X St(1) L");
    EXPECT_EQ(desc.channel(0).stereo, 1);
    EXPECT_STREQ(desc.channel(1).name, "X St(1) R");
    EXPECT_STREQ(desc.channel(2).name, "X Mono 1");
    EXPECT_EQ(desc.channel(2).stereo, 0);
    // Set only to show that the file does not carry the prefix: it reads back empty below, while
    // the 16 MIDI channels set next to it survive.
    std::strcpy(desc.midiChannelPrefix, "never written");
    desc.numMidiChannels = 16;
    ASSERT_TRUE(desc.writeFile(path.c_str()));

    ReWireDeviceDesc back;
    ASSERT_TRUE(back.readFile(path.c_str()));
    EXPECT_STREQ(back.deviceName, "X");
    EXPECT_STREQ(back.deviceDLLName, "X");
    EXPECT_STREQ(back.deviceIPCName, "XIPC");
    EXPECT_STREQ(back.deviceSignature, "abcd");
    EXPECT_EQ(back.numMidiChannels, 16);
    EXPECT_EQ(back.numStereoOutputs, 1);
    EXPECT_EQ(back.numMonoOutputs, 1);
    EXPECT_STREQ(back.midiChannelPrefix, "");
    ASSERT_EQ(back.numChannels, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_STREQ(back.channel(i).name, desc.channel(i).name);
        EXPECT_EQ(back.channel(i).stereo, desc.channel(i).stereo);
    }
    // The root tag has to be the whole first line, so no XML declaration may come before it.
    std::ifstream in(path);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, "<ReWireDeviceDescription>");
}

TEST_F(DescriptionFile, QuotesAndMarkupRoundTrip) {
    ReWireDeviceDesc desc;
    // Quotes, angle brackets and ampersands would end the attribute or start markup if written
    // raw, so these texts come back equal only when writer and reader escape alike.
    desc.init("A \"quoted\" <name> & more", "ab&d");
    ASSERT_TRUE(desc.setChannelCount(1));
    desc.setChannel(0, "L<R>&\"", true);
    ASSERT_TRUE(desc.writeFile(path.c_str()));
    ReWireDeviceDesc back;
    ASSERT_TRUE(back.readFile(path.c_str()));
    EXPECT_STREQ(back.deviceName, desc.deviceName);
    EXPECT_STREQ(back.deviceSignature, "ab&d");
    EXPECT_STREQ(back.channel(0).name, "L<R>&\"");
}

TEST(ReWireDeviceDesc, FiveOneOutputsAndCountsThatDoNotAddUp) {
    ReWireDeviceDesc desc;
    ASSERT_TRUE(desc.setOutputs(VstOutputCounts{0, 0, 1}, "P"));
    ASSERT_EQ(desc.numChannels, 6);
    EXPECT_STREQ(desc.channel(0).name, "P 5.1(1) Front L");
    EXPECT_STREQ(desc.channel(5).name, "P 5.1(1) Rear R");
    // The flag marks the first channel of a pair, not both: 0 and 4 carry 1, while 5, the right
    // rear channel, carries 0.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(desc.channel(i).stereo, i == 0 || i == 4 ? 1 : 0);
    // The counts now call for 6 + 1 = 7 channels while the list holds 6. Naming has to refuse
    // before it touches any name, so channel 0 still begins with "P" and not "Q".
    desc.numMonoOutputs = 1;
    EXPECT_FALSE(desc.nameChannels("Q"));
    EXPECT_STREQ(desc.channel(0).name, "P 5.1(1) Front L");
    // An index past the list is allowed and gives a channel with an empty name.
    EXPECT_STREQ(desc.channel(99).name, "");
}

TEST(ReWireDeviceDesc, ChannelListsFromTheFile) {
    // The count is what the list holds after parsing, also after a refusal, and lastName belongs
    // to the last channel kept, not to the last one in the text.
    struct Case {
        const char* channels;
        bool parses;
        std::int32_t count;
        const char* lastName;
    };
    const Case cases[] = {
        // Extra channel elements are dropped.
        {"<ReWireChannels numChannels=\"2\"><channel name=\"a\" stereo=\"1\"/><channel name=\"b\"/>"
         "<channel name=\"c\"/></ReWireChannels>",
         true, 2, "b"},
        // Counts that are no number or not positive leave the list as it was.
        {"<ReWireChannels numChannels=\"abc\"><channel name=\"a\"/></ReWireChannels>", true, 0, ""},
        {"<ReWireChannels numChannels=\"-1\"><channel name=\"a\"/></ReWireChannels>", true, 0, ""},
        // More names than the mixer's record holds: refused.
        {"<ReWireChannels numChannels=\"100000\"><channel name=\"a\"/></ReWireChannels>", false, 0, ""},
        // Channels nested in another element still count; a channel without a name is empty.
        {"<ReWireChannels numChannels=\"1\"><group><channel stereo=\"yes\"/></group></ReWireChannels>", true, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channels);
        // A new description for each case makes 0 the starting count, so an ignored or refused
        // list shows as 0.
        ReWireDeviceDesc desc;
        EXPECT_EQ(parseText(desc, std::string(kHeader) + c.channels + "</ReWireDeviceDescription>"), c.parses);
        EXPECT_EQ(desc.numChannels, c.count);
        if (c.count > 0) {
            EXPECT_STREQ(desc.channel(c.count - 1).name, c.lastName);
            // Both cases that keep channels expect 0 here: "b" has no stereo attribute, and "yes"
            // does not count as set.
            EXPECT_EQ(desc.channel(c.count - 1).stereo, std::strcmp(c.lastName, "a") == 0 ? 1 : 0);
        }
    }
}

TEST(ReWireDeviceDesc, BadTextsAreRefusedOrBounded) {
    // One description goes through all the texts, so the refusals must leave it able to take the
    // good text at the end.
    ReWireDeviceDesc desc;
    EXPECT_FALSE(parseText(desc, "<Other/>"));
    EXPECT_FALSE(parseText(desc, ""));
    // Ten thousand elements are opened and none is closed. The parser has to return false here,
    // not run out of stack by descending one call per level.
    std::string deep = "<ReWireDeviceDescription>";
    for (int i = 0; i < 10000; ++i)
        deep += "<a>";
    EXPECT_FALSE(parseText(desc, deep));
    // Texts are cut to 255 characters, MIDI channels kept to one bus of 16.
    const std::string longName(300, 'n');
    // A text without a channel list still parses. The name of 300 characters is kept to 255, the
    // count 99 becomes 16, and an info element without a value gives an empty text.
    ASSERT_TRUE(parseText(desc, "<ReWireDeviceDescription><VSTOutputInfos><info name=\"deviceName\" value=\"" +
                                    longName +
                                    "\"/><info name=\"numMidiChannels\" value=\"99\"/><info name=\"deviceDLLName\"/>"
                                    "</VSTOutputInfos></ReWireDeviceDescription>"));
    EXPECT_EQ(std::strlen(desc.deviceName), 255u);
    EXPECT_EQ(desc.numMidiChannels, 16);
    EXPECT_STREQ(desc.deviceDLLName, "");
}
