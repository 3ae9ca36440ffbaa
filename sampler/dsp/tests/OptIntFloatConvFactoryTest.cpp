#include "sampler/dsp/OptIntFloatConvFactory.h"

#include "sampler/dsp/IntFloatConverterGeneric.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace {

struct TempFolder {
    TempFolder() {
        path = std::filesystem::temp_directory_path() / ("optconv-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
};

} // namespace

// No optional module ships beside the program, so the process-wide factory hands out the
// built-in converter and describes nothing.
TEST(OptIntFloatConvFactoryTest, WithoutTheModuleTheBuiltInConverterIsUsed) {
    EXPECT_FALSE(getOptIntFloatConvFactory().isLoaded());
    std::unique_ptr<IntFloatConverter> converter(createIntFloatConverter());
    ASSERT_NE(converter, nullptr);
    EXPECT_NE(dynamic_cast<IntFloatConverterGeneric*>(converter.get()), nullptr);
    char text[32] = "x";
    EXPECT_FALSE(getConverterInfoText(text, sizeof(text)));
    EXPECT_STREQ(text, "");
}

TEST(OptIntFloatConvFactoryTest, MissingOrBrokenModulesFallBack) {
    TempFolder folder;
    OptIntFloatConvFactory factory;
    EXPECT_FALSE(factory.load(folder.path.c_str()));
    EXPECT_FALSE(factory.isLoaded());

    // A file of the module's name that is no loadable code is refused as well.
    std::ofstream(folder.path / "optconvif.so") << "not a shared object";
    EXPECT_FALSE(factory.load(folder.path.c_str()));
    EXPECT_FALSE(factory.isLoaded());

    IntFloatConverterGeneric fallback;
    EXPECT_EQ(factory.create(&fallback, 0), &fallback);
    EXPECT_EQ(factory.createConverter(&fallback, 7), &fallback);
    factory.unload();
    EXPECT_FALSE(factory.isLoaded());
}
