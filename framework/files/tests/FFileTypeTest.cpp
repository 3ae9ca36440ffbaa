/*
 * Checks how a file type is built, matched, looked up, detected and stored. One static type, wave,
 * is registered together with a detector before the tests run, and lookups are expected to give
 * back that very object. The storage tests send types through the info record, the binary archive
 * and the attribute set, and check which parts survive each form.
 */
#include "framework/files/FFileType.h"

#include "framework/attributes/FAttributes.h"
#include "framework/files/FMemoryStream.h"
#include "framework/files/FSimpleArchive.h"
#include "framework/files/FileTypeInfo.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Must stay above registration: statics in one file are built in order, and registration passes on
// this address. It must also live as long as lookups can return it.
FFileType wave("Wave File", "WAVE", "WAV", "wav", "audio/x-wav");

FFileType* detectRiff(unsigned char* data, long count) {
    // The length is tested first, so memcmp does not read past a head shorter than four bytes.
    return count >= 4 && std::memcmp(data, "RIFF", 4) == 0 ? &wave : nullptr;
}

struct Registration {
    Registration() {
        FFileType::registerFileType(&wave);
        FFileType::registerDetector(detectRiff);
    }
} registration;

} // namespace

TEST(FFileTypeTest, ConstructionLowersIdentifiersAndReadsTheMacTypeBigEndian) {
    EXPECT_STREQ(wave.getExtension().str(), "wav");
    EXPECT_STREQ(wave.getDescription().str(), "Wave File");
    // The letters W, A, V, E are 57, 41, 56 and 45 in hex, the first in the highest byte. A
    // shorter text is filled with zero bytes at the low end, as "ab" shows.
    EXPECT_EQ(uint32(wave.getMacType()), 0x57415645u);
    EXPECT_EQ(uint32(FFileType::makeMacType("ab")), 0x61620000u);
    EXPECT_EQ(FFileType::makeMacType(nullptr), 0);
    EXPECT_TRUE(wave.isSet());
    FFileType onlyDescription("Text", nullptr, nullptr);
    // A description alone identifies nothing.
    EXPECT_FALSE(onlyDescription.isSet());
}

// One shared identifier is enough, and a MIME type may match the other side's second MIME type, in
// either direction. Parts empty on both sides do not count as equal, so two empty types do not
// match.
TEST(FFileTypeTest, MatchingUsesEveryIdentifierButTheDescription) {
    struct Case {
        FFileType a, b;
        bool match;
    } cases[] = {
        {wave, FFileType(FFileType::makeMacType("WAVE")), true},
        {FFileType("Same", nullptr, "a"), FFileType("Same", nullptr, "b"), false},
        {FFileType(nullptr, nullptr, nullptr, nullptr, "x/one", nullptr),
         FFileType(nullptr, nullptr, nullptr, nullptr, "x/two", "x/one"), true},
        {FFileType(nullptr, nullptr, nullptr, nullptr, nullptr, "x/two"),
         FFileType(nullptr, nullptr, nullptr, nullptr, "x/two", nullptr), true},
        {FFileType(nullptr, nullptr, nullptr, "tar"), FFileType(nullptr, nullptr, nullptr, "tar"), true},
        {FFileType(), FFileType(), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.matches(c.b), c.match) << c.a.getDescription().str();
        EXPECT_EQ(c.a.isEqual(&c.b), c.match);
    }
}

TEST(FFileTypeTest, FindTypeBuildsAProbeFromTheText) {
    EXPECT_EQ(FFileType::findType("wav"), &wave);
    EXPECT_EQ(FFileType::findType("WAV"), &wave);
    // Here the Mac type must do the matching, as neither extension is "wave".
    EXPECT_EQ(FFileType::findType("WAVE"), &wave);
    EXPECT_EQ(FFileType::findType("audio/x-wav"), &wave);
    EXPECT_EQ(FFileType::findType("xyz-nothing"), nullptr);
    EXPECT_EQ(FFileType::findType(nullptr), nullptr);
}

TEST(FFileTypeTest, DetectionReadsTheHeadOfTheStream) {
    char riff[] = "RIFF....WAVEfmt ";
    // The - 1 leaves out the terminating zero of the literal.
    FMemoryStream stream(riff, int32(sizeof riff - 1));
    EXPECT_EQ(FFileType::detect(&stream), &wave);
    FMemoryStream empty;
    EXPECT_EQ(FFileType::detect(&empty), nullptr);
    char other[] = "FORM";
    // Long enough for the detector, so it is the comparison that turns it down.
    FMemoryStream unknown(other, 4);
    EXPECT_EQ(FFileType::detect(&unknown), nullptr);
}

TEST(FFileTypeTest, InfoRecordCutsTextsToTheirFields) {
    FFileType type(std::string(80, 'd').c_str(), "TEXT", "longextension");
    FileTypeInfo info;
    type.toInfo(&info);
    // One byte of the field goes to the terminator: 63 of 80 letters stay, and 7 of the
    // extension's 13.
    EXPECT_EQ(std::string(info.description), std::string(63, 'd'));
    EXPECT_STREQ(info.extension, "longext");
    EXPECT_EQ(info.macType, FFileType::makeMacType("TEXT"));

    FileTypeInfo in = {};
    in.macType = 7;
    std::memcpy(in.extension, "ABCDEFGH", 8); // no terminator
    std::strcpy(in.description, "Desc");
    // Starts as a copy of wave to show that fromInfo clears the parts the record has no field for,
    // instead of keeping old ones.
    FFileType back(wave);
    back.fromInfo(&in);
    EXPECT_STREQ(back.getExtension().str(), "abcdefgh");
    EXPECT_STREQ(back.getDescription().str(), "Desc");
    EXPECT_TRUE(back.getUnixExtension().isEmpty());
    EXPECT_TRUE(back.getMimeType().isEmpty());
}

TEST(FFileTypeTest, BinaryFormRoundTripsWithoutTheMimeTypes) {
    FMemoryStream stream;
    {
        // The scope ends the writing archive before the stream is rewound and read.
        FSimpleArchive archive(&stream, true);
        ASSERT_TRUE(archive.writeObject(&wave, false));
    }
    stream.rewind();
    FSimpleArchive archive(&stream, false);
    CmObject* read = archive.readObject("FFileType");
    ASSERT_NE(read, nullptr);
    auto* type = static_cast<FFileType*>(read);
    EXPECT_EQ(type->getMacType(), wave.getMacType());
    EXPECT_STREQ(type->getExtension().str(), "wav");
    EXPECT_STREQ(type->getUnixExtension().str(), "wav");
    EXPECT_STREQ(type->getDescription().str(), "Wave File");
    EXPECT_TRUE(type->getMimeType().isEmpty());
    read->release();
}

TEST(FFileTypeTest, AttributeFormRoundTripsWithoutTheMimeTypes) {
    FAttributes attributes;
    {
        // Texts are copied: the set outlives the type.
        FFileType source("Wave File", "WAVE", "WAV", "wav", "audio/x-wav", "audio/wav");
        ASSERT_TRUE(source.storeAttributes(attributes));
    }
    EXPECT_EQ(attributes.getInt("MacType"), 0x57415645);
    EXPECT_STREQ(attributes.getString("DosType"), "wav");
    EXPECT_STREQ(attributes.getString("UnixType"), "wav");
    EXPECT_STREQ(attributes.getString("Name"), "Wave File");
    // Four members for six parts: neither MIME type is stored.
    EXPECT_EQ(attributes.getMemberCount(), 4);

    FFileType loaded;
    ASSERT_TRUE(loaded.loadAttributes(attributes));
    EXPECT_EQ(loaded.getMacType(), wave.getMacType());
    EXPECT_STREQ(loaded.getExtension().str(), "wav");
    EXPECT_STREQ(loaded.getUnixExtension().str(), "wav");
    EXPECT_STREQ(loaded.getDescription().str(), "Wave File");
    EXPECT_TRUE(loaded.getMimeType().isEmpty());
    EXPECT_TRUE(loaded.getMimeType2().isEmpty());

    // A Mac type with the high bit set comes back whole.
    FFileType high(int32(0x8A424344));
    FAttributes highAttributes;
    ASSERT_TRUE(high.storeAttributes(highAttributes));
    EXPECT_EQ(highAttributes.getMemberCount(), 1);
    FFileType highLoaded;
    ASSERT_TRUE(highLoaded.loadAttributes(highAttributes));
    EXPECT_EQ(highLoaded.getMacType(), int32(0x8A424344));
}

TEST(FFileTypeTest, AttributeFormOfAnEmptyTypeIsEmpty) {
    FFileType empty;
    FAttributes attributes;
    EXPECT_TRUE(empty.storeAttributes(attributes));
    EXPECT_EQ(attributes.getMemberCount(), 0);
    FFileType loaded(wave);
    EXPECT_TRUE(loaded.loadAttributes(attributes));
    // Parts that are not set are not stored, and loading treats a missing member as no change, so
    // wave's values remain.
    EXPECT_TRUE(loaded.matches(wave));
    EXPECT_STREQ(loaded.getDescription().str(), "Wave File");
}

// Loading takes what is present as stored and keeps the rest.
TEST(FFileTypeTest, AttributeLoadKeepsMissingPartsAndTheStoredCase) {
    const bool saved = FTypes::String::getDefaultCaseSensitive();
    // Makes "WAV" and "wav" differ, or the last check could not tell whether loading kept the
    // stored case. The setting is shared, so the old value is put back at the end.
    FTypes::String::setDefaultCaseSensitive(true);
    FAttributes attributes;
    attributes.setString("DosType", "WAV", true);
    FFileType loaded("Sound", "AIFF", "aif");
    ASSERT_TRUE(loaded.loadAttributes(attributes));
    EXPECT_EQ(uint32(loaded.getMacType()), 0x41494646u);
    EXPECT_STREQ(loaded.getExtension().str(), "WAV");
    EXPECT_STREQ(loaded.getDescription().str(), "Sound");
    FFileType lower(nullptr, nullptr, "wav");
    // The extension is the only identifier both have, and it differs in case. The constructor
    // lowers its text; loading does not.
    EXPECT_FALSE(loaded.matches(lower));
    FTypes::String::setDefaultCaseSensitive(saved);
}
