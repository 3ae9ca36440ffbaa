/*
 * Checks the lookup of display names for a main and sub category pair, and an index from patch
 * path to category that is written to a memory stream and read back. The name test changes a
 * favorite held outside any object, so its last lines want the default text back. The index test
 * writes good bytes once, then damages copies of them and expects each read to fail and leave an
 * empty index.
 */
#include "sampler/model/VsPatchCategoryIndex.h"
#include "sampler/model/VsPatchCategoryNames.h"
#include "sampler/plugin/VstMemoryStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// std::string cannot be built from a null pointer, so a name that does not exist becomes text and
// can be compared and printed.
std::string text(const char* value) {
    return value ? value : "(null)";
}

std::vector<uint8> bytesOf(VstMemoryStream& stream) {
    return {stream.getData(), stream.getData() + stream.getSize()};
}

} // namespace

TEST(VsPatchCategory, TaxonomyNamesAndUserFavorites) {
    // Sub -1 reads as All, and a sub past the end of its list gives null while the main name stays
    // valid.
    struct Case {
        int16 main, sub;
        bool shortCode;
        const char* main_;
        const char* sub_;
    } cases[] = {
        {3, 2, false, "Bass", "A.Bass"}, {3, 2, true, "BS", "Abs"},      {3, -1, false, "Bass", "All"},
        {3, 9, false, "Bass", nullptr},  {-1, 0, false, "All", nullptr}, {21, 0, false, nullptr, nullptr},
        {20, 8, true, "WOD", "Sax"},     {0, 0, false, "-", "-"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text(getMainCategoryName({c.main, c.sub}, c.shortCode)), text(c.main_)) << c.main << " " << c.sub;
        EXPECT_EQ(text(getSubCategoryName({c.main, c.sub}, c.shortCode)), text(c.sub_)) << c.main << " " << c.sub;
    }
    // Sub 4 of main category 1 is favorite slot 2; the default text counts from one, hence 3.
    EXPECT_EQ(text(getSubCategoryName({1, 4}, false)), "Fav 3");
    setUserFavoriteName(2, "Mine");
    EXPECT_EQ(text(getSubCategoryName({1, 4}, true)), "Mine");
    // Of the 300 characters all but the last place of the buffer is filled, which keeps room for
    // the zero byte.
    setUserFavoriteName(2, std::string(300, 'x').c_str());
    EXPECT_EQ(std::strlen(getSubCategoryName({1, 4}, false)), size_t(kUserFavoriteNameSize - 1));
    setUserFavoriteName(2, "");
    setUserFavoriteName(7, "ignored");
    EXPECT_EQ(text(getSubCategoryName({1, 4}, false)), "Fav 3");
}

TEST(VsPatchCategory, IndexRoundTripAndRefusals) {
    VsPatchCategoryIndex index;
    EXPECT_TRUE(index.isEmpty());
    index.addEntry("Programs/Bass.fxp", {3, 2});
    index.addEntry("Programs/Pad.fxp", {18, 5});
    VstMemoryStream out;
    ASSERT_TRUE(index.write(out));
    const std::vector<uint8> bytes = bytesOf(out);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "PCat");

    VsPatchCategoryIndex back;
    VstMemoryStream in(bytes.data(), int64(bytes.size()));
    ASSERT_TRUE(back.read(in));
    VsPatchCategory category;
    ASSERT_TRUE(back.find("Programs/Pad.fxp", category));
    EXPECT_EQ(category, (VsPatchCategory{18, 5}));
    EXPECT_FALSE(back.find("Programs/None.fxp", category));

    // Each case overwrites four header bytes: the tag at 0, the version at 4 or the entry count at
    // 8. Neither count can be true for so short a stream.
    struct Case {
        const char* what;
        size_t at;
        int32 value;
    } cases[] = {{"version 2", 4, 2}, {"magic", 0, 0x12345678}, {"2^31 entries", 8, 0x7fffffff}, {"negative", 8, -1}};
    for (const Case& c : cases) {
        std::vector<uint8> bad = bytes;
        std::memcpy(&bad[c.at], &c.value, 4);
        VsPatchCategoryIndex refused;
        VstMemoryStream stream(bad.data(), int64(bad.size()));
        EXPECT_FALSE(refused.read(stream)) << c.what;
        EXPECT_TRUE(refused.isEmpty()) << c.what;
    }
    // A name without its zero byte at the end of the file.
    std::vector<uint8> cut(bytes.begin(), bytes.begin() + 12);
    // The count promises one entry, but six letters end the stream at byte 18, so the search for a
    // zero byte runs out of data.
    const int32 one = 1;
    std::memcpy(&cut[8], &one, 4);
    cut.insert(cut.end(), {'a', 'b', 'c', 'd', 'e', 'f'});
    VsPatchCategoryIndex refused;
    VstMemoryStream stream(cut.data(), int64(cut.size()));
    EXPECT_FALSE(refused.read(stream));
    EXPECT_TRUE(refused.isEmpty());
}
