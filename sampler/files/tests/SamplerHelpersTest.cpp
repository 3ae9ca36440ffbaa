/*
 * Tests the sampler's free helper functions: note names to and from numbers, size and version
 * texts, the clipboard, opening URLs and manuals, the preferences folder, free space and deleting
 * files. The text conversions run over tables of input and expected result. The tests that need
 * files or the opener share a fixture that works below a folder named by root and compares the
 * list of URLs the platform layer has recorded.
 */
#include "sampler/files/SamplerHelpers.h"

#include "framework/files/tests/BaseFolders.h"
#include "platform/PlatOpen.h"
#include "sampler/files/VstPath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

TEST(SamplerHelpersTest, NoteNames) {
    // The octave is note / 12 - 2, so 60 gives 5 - 2 = 3. It takes at least two characters, which
    // is why "C  3" has two spaces and "C -2" one; B comes without the space that follows the
    // other natural notes. INT32_MAX is 12 * 178956970 + 7, hence G in octave 178956968, the
    // longest name here that has to fit into kNoteNameSize.
    const struct {
        int32 note;
        const char* name;
    } cases[] = {{-1, "?"},      {-200, "?"},
                 {0, "C -2"},    {1, "C#-2"},
                 {11, "B-2"},    {12, "C -1"},
                 {59, "B 2"},    {60, "C  3"},
                 {61, "C# 3"},   {69, "A  3"},
                 {71, "B 3"},    {127, "G  8"},
                 {1000, "E 81"}, {INT32_MAX, "G 178956968"}};
    for (const auto& c : cases) {
        char out[kNoteNameSize];
        getNoteName(c.note, out);
        EXPECT_STREQ(out, c.name) << c.note;
    }
    // There is no result to compare; the call just has to return.
    getNoteName(60, nullptr);
}

TEST(SamplerHelpersTest, TypedNoteNames) {
    // A name gives (octave + 2) * 12 plus the step, so "A-1" is 12 + 9 = 21, and a name without an
    // octave counts as octave 0: "C" is 24. H is read as B. Results outside 0 to 127 are clamped
    // ("B#8" would be 132), but plain numbers outside that range, with a leading zero or with
    // anything after the digits are refused with -1.
    const struct {
        const char* text;
        int32 note;
    } cases[] = {{"C3", 60},  {"c#3", 61},  {"Db3", 61}, {"A-1", 21},  {"C-2", 0},    {"Cb-2", 0},  {"G9", 31},
                 {"G8", 127}, {"B#8", 127}, {"128", -1}, {"64", 64},   {"0", 0},      {"127", 127}, {"0127", -1},
                 {"", -1},    {"C", 24},    {"H3", 71},  {"C 3", 60},  {"C # 3", 61}, {"A- 1", 21}, {"A-x", 0},
                 {"6x", -1},  {"6 ", -1},   {"bb3", 70}, {nullptr, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(parseNoteName(c.text), c.note) << (c.text ? c.text : "null");
}

TEST(SamplerHelpersTest, NotesInFileNames) {
    // The numeric mode looks for a number from 1 to 127 and, unlike typed notes, accepts leading
    // zeros and refuses 0. The other mode wants a note letter that does not follow another letter
    // ("Bell_A_3" counts, "BellA_3" does not) and insists on an octave, so "C" gives -1 here
    // although it gives 24 when typed. A minus sign belongs to the octave: "g-2" is 7.
    const struct {
        const char* text;
        bool numeric;
        int32 note;
    } cases[] = {
        {"Kick 036.wav", true, 36}, {"abc", true, -1},         {"0", true, -1},         {"200", true, -1},
        {"x127", true, 127},        {"99999999999", true, -1}, {"", true, -1},          {"Piano_C3.wav", false, 60},
        {"Str Db2", false, 49},     {"Bass_E#3", false, -1},   {"Pad_F#-1", false, 18}, {"Lead C 4", false, 72},
        {"Bell_A_3", false, 69},    {"BellA_3", false, -1},    {"Fb3", false, 71},      {"Cb3", false, 71},
        {"x_G_ 2", false, 55},      {"bass", false, -1},       {"Ab", false, -1},       {"Bb8", false, 127},
        {"g-2", false, 7},          {"", false, -1},           {"C", false, -1},        {"C#", false, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseNoteInName(c.text, c.numeric), c.note) << c.text << (c.numeric ? " numeric" : "");
    EXPECT_EQ(parseNoteInName(nullptr, false), -1);
    EXPECT_EQ(parseNoteInName(nullptr, true), -1);
}

TEST(SamplerHelpersTest, ByteSizesAndVersions) {
    // A unit is left only when its limit is exceeded: 1024 stays in bytes and 1025 becomes 1 KB.
    // KB and MB are rounded to whole numbers (1.5 gives 2), GB keeps two decimals and is the
    // largest unit. Negative and non-finite sizes read as 0.
    const struct {
        double bytes;
        const char* text;
    } sizes[] = {{0, "0 Bytes"},
                 {1023.4, "1023 Bytes"},
                 {1024, "1024 Bytes"},
                 {1536, "2 KB"},
                 {1025, "1 KB"},
                 {3.5 * 1024 * 1024, "4 MB"},
                 {3.0 * 1073741824.0, "3.00 GB"},
                 {1099511627776.0, "1024.00 GB"},
                 {-5, "0 Bytes"},
                 {NAN, "0 Bytes"},
                 {INFINITY, "0 Bytes"}};
    for (const auto& c : sizes) {
        char out[kByteSizeTextSize];
        formatByteSize(out, c.bytes);
        EXPECT_STREQ(out, c.text) << c.bytes;
    }

    char version[64];
    EXPECT_TRUE(formatVersion(1, 2, 3, 4, 0, version, sizeof version));
    EXPECT_STREQ(version, "1.2.3.4");
    const char* stages[] = {"", " Alpha", " Beta", " RC", " PreRelease"};
    for (int32 stage = 1; stage <= 4; ++stage) {
        EXPECT_TRUE(formatVersion(2, 0, 10, 255, stage, version, sizeof version));
        EXPECT_EQ(std::string(version), std::string("2.0.10.255") + stages[stage]);
    }
    // Six bytes hold five characters and the terminator. A cut text still counts as success.
    EXPECT_TRUE(formatVersion(1, 2, 3, 4, 2, version, 6));
    EXPECT_STREQ(version, "1.2.3");
    // A stage outside 0 to 4 fails and empties the buffer, so no text of an earlier call remains.
    EXPECT_FALSE(formatVersion(1, 2, 3, 4, 5, version, sizeof version));
    EXPECT_STREQ(version, "");
    EXPECT_FALSE(formatVersion(1, 2, 3, 4, -1, version, sizeof version));
    EXPECT_FALSE(formatVersion(1, 2, 3, 4, 0, nullptr, 10));

    // The stage takes the top 3 bits, the first number the next 5 and the other three 8 bits each:
    // 2 << 29 | 3 << 24 | 1 << 16 | 7 is 0x43010007. Each value is masked to its field, so 32, 256
    // and stage 8 become 0 and -1 becomes 0xFF.
    EXPECT_EQ(packVersion(1, 2, 3, 4, 0), 0x01020304u);
    EXPECT_EQ(packVersion(31, 255, 255, 255, 7), 0xFFFFFFFFu);
    EXPECT_EQ(packVersion(3, 1, 0, 7, 2), 0x43010007u);
    EXPECT_EQ(packVersion(32, 256, -1, 0, 8), 0x0000FF00u);
}

TEST(SamplerHelpersTest, ClipboardTextRoundTrip) {
    clearClipboard();
    EXPECT_FALSE(hasClipboardText());
    // Starts as a non-null pointer to show that the call itself sets it to null.
    char* text = reinterpret_cast<char*>(1);
    EXPECT_EQ(getClipboardText(&text), 0);
    EXPECT_EQ(text, nullptr);

    EXPECT_TRUE(putClipboardText("<Region key=\"60\"/>\n"));
    EXPECT_TRUE(hasClipboardText());
    // The length leaves out the terminating zero. The text is a copy that the caller releases with
    // free().
    EXPECT_EQ(getClipboardText(&text), 19);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "<Region key=\"60\"/>\n");
    std::free(text);

    // Refused text leaves the clipboard as it was, with the earlier text still on it.
    EXPECT_FALSE(putClipboardText(""));
    EXPECT_FALSE(putClipboardText(nullptr));
    EXPECT_TRUE(hasClipboardText());
    EXPECT_EQ(getClipboardText(nullptr), 0);
    clearClipboard();
    EXPECT_FALSE(hasClipboardText());
}

// Puts the platform layer into headless mode and clears its list of opened URLs before and after
// each test, so that opened() shows the URLs of the running test alone.
class SamplerHelpersFiles : public BaseFolders {
protected:
    void SetUp() override {
        BaseFolders::SetUp();
        setenv(plat::kHeadlessVariable, "1", 1);
        plat::clearOpenedUrls();
    }
    void TearDown() override {
        plat::clearOpenedUrls();
        BaseFolders::TearDown();
    }
    std::vector<std::string> opened() const { return plat::getOpenedUrls(); }
};

TEST_F(SamplerHelpersFiles, UrlsAndFileUrlsAreHandedToTheOpener) {
    EXPECT_TRUE(openURL("https://example.invalid/manual"));
    // The test does not create this file; the URL is built from the path alone. Space, # and % are
    // percent-encoded, the slashes stay.
    const VstPath file((root + "/a b/c#1%.pdf").c_str());
    EXPECT_TRUE(openFileURL(&file));
    // The raw path keeps its backslash, which has to become a slash in the URL.
    VstPath dos;
    dos.setRawPath("/x\\y.pdf");
    EXPECT_TRUE(openFileURL(&dos));
    EXPECT_EQ(opened(), (std::vector<std::string>{"https://example.invalid/manual",
                                                  "file://" + root + "/a%20b/c%231%25.pdf", "file:///x/y.pdf"}));
    // Without a leading slash there is no full path to put into a file URL.
    const VstPath relative("docs/a.pdf"), empty;
    EXPECT_FALSE(openFileURL(&relative));
    EXPECT_FALSE(openFileURL(&empty));
    EXPECT_FALSE(openFileURL(nullptr));
    EXPECT_FALSE(openURL(nullptr));
    EXPECT_EQ(opened().size(), 3u);
}

TEST_F(SamplerHelpersFiles, DocumentationFallsBackToEnglishThenToItsFolder) {
    folder("contents/Documentation/deu");
    folder("contents/Documentation/eng");
    touch("contents/Documentation/deu/Manual.pdf");
    touch("contents/Documentation/eng/Manual.pdf");
    touch("contents/Documentation/eng/Only English.pdf");
    touch("contents/Documentation/Readme.pdf");
    const std::string docs = "file://" + root + "/contents/Documentation/";
    const char* previous = std::getenv("LANG");
    // The value is copied because the setenv() calls below may invalidate the pointer from
    // getenv(). LANG belongs to the whole process and is put back at the end.
    const std::string kept = previous ? previous : "";
    // Both variables take precedence over LANG in the usual locale lookup and would hide the
    // German setting.
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    setenv("LANG", "de_DE.UTF-8", 1);

    EXPECT_TRUE(openDocumentation("Manual.pdf", nullptr));
    EXPECT_TRUE(openDocumentation("Only English.pdf", nullptr));
    EXPECT_TRUE(openDocumentation("Readme.pdf", nullptr));
    // A language passed in wins over the German environment.
    EXPECT_TRUE(openDocumentation("Manual.pdf", "eng"));
    EXPECT_FALSE(openDocumentation("Missing.pdf", nullptr));
    EXPECT_FALSE(openDocumentation("", nullptr));
    EXPECT_FALSE(openDocumentation(nullptr, nullptr));
    // There is no Swedish folder, so the English manual is opened.
    setenv("LANG", "sv_SE", 1);
    EXPECT_TRUE(openDocumentation("Manual.pdf", nullptr));
    if (previous)
        setenv("LANG", kept.c_str(), 1);
    else
        unsetenv("LANG");

    // One URL for each successful call, in call order; the three failed calls add nothing.
    EXPECT_EQ(opened(),
              (std::vector<std::string>{docs + "deu/Manual.pdf", docs + "eng/Only%20English.pdf", docs + "Readme.pdf",
                                        docs + "eng/Manual.pdf", docs + "eng/Manual.pdf"}));
}

TEST_F(SamplerHelpersFiles, PreferencesFolderFreeSpaceAndDeleting) {
    char out[VstPath::kBufferSize];
    EXPECT_TRUE(getPreferencesFolderPath(out, sizeof out));
    EXPECT_EQ(std::string(out), root + "/prefs/");
    // "/prefs/" adds 7 characters to root and the terminator one more. One byte less must fail and
    // leave an empty string, not a cut path.
    const int32 exact = int32(root.size() + 8);
    EXPECT_TRUE(getPreferencesFolderPath(out, exact));
    EXPECT_FALSE(getPreferencesFolderPath(out, exact - 1));
    EXPECT_STREQ(out, "");
    EXPECT_FALSE(getPreferencesFolderPath(nullptr, 10));

    int64 free = 0;
    const VstPath folderPath(root.c_str());
    EXPECT_TRUE(getVolumeFreeBytes(&folderPath, &free));
    EXPECT_GE(free, 0);
    const VstPath missing((root + "/missing/file").c_str()), empty;
    // On failure the result is set to the largest int32 value; the 0 stored before each call
    // proves that it was written.
    for (const VstPath* path : {&missing, &empty, static_cast<const VstPath*>(nullptr)}) {
        free = 0;
        EXPECT_FALSE(getVolumeFreeBytes(path, &free));
        EXPECT_EQ(free, 2147483647);
    }
    EXPECT_FALSE(getVolumeFreeBytes(&folderPath, nullptr));

    touch("gone.wav");
    const VstPath gone((root + "/gone.wav").c_str());
    EXPECT_TRUE(deleteFile(&gone));
    EXPECT_FALSE(std::filesystem::exists(root + "/gone.wav"));
    EXPECT_FALSE(deleteFile(&gone));
    EXPECT_FALSE(deleteFile(&empty));
    EXPECT_FALSE(deleteFile(nullptr));
    // An existing folder is refused and stays on disk.
    folder("kept");
    const VstPath kept((root + "/kept").c_str());
    EXPECT_FALSE(deleteFile(&kept));
    EXPECT_TRUE(std::filesystem::exists(root + "/kept"));
}

TEST(SamplerHelpersTest, UpTimeRuns) {
    const double first = getUpTimeNanoseconds();
    EXPECT_GE(getUpTimeNanoseconds(), first);
    EXPECT_GT(first, 0);
    compactMemory();
}

} // namespace
