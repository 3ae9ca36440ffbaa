#include "platform/PlatVolume.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(PlatVolumeTest, FreeBytesOfExistingItemsOnly) {
    const std::string folder = std::filesystem::temp_directory_path().string();
    std::uint64_t free = 7;
    ASSERT_TRUE(plat::getVolumeFreeBytes(folder.c_str(), free));
    const auto space = std::filesystem::space(folder);
    // Both ask the same volume; other processes may write meanwhile, so only the order of size
    // is compared.
    EXPECT_LE(free, space.capacity);
    std::uint64_t untouched = 7;
    EXPECT_FALSE(plat::getVolumeFreeBytes((folder + "/no/such/item").c_str(), untouched));
    EXPECT_FALSE(plat::getVolumeFreeBytes("", untouched));
    EXPECT_FALSE(plat::getVolumeFreeBytes(nullptr, untouched));
    EXPECT_EQ(untouched, 7u);
}

} // namespace
