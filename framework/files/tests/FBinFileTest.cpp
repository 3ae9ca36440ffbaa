/*
 * Saves a small object to a named file in the preferences folder, loads it back and checks the
 * bytes on disk. The fixture first prepares the base folders and then makes the native file system
 * the process-wide one, which the save and load functions use without being handed it. Loading
 * falls back to the copy in the contents folder, while saving, asking and removing stay with the
 * preferences.
 */
#include "framework/files/FBinFile.h"

#include "framework/files/FArchive.h"
#include "framework/files/FFileType.h"
#include "framework/files/FNFileSystem.h"
#include "framework/files/FStream.h"

#include "BaseFolders.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

// Keeps one number; can be told to fail after writing it, as a save that breaks off midway.
class Setting : public CmObject {
public:
    explicit Setting(int32 value = 0) : value(value) {}
    // The write stands before the flag in the condition, so on a forced failure four bytes have
    // already reached the stream when false is answered.
    bool write(FArchive& archive) override { return archive.getStream()->writeInt32(value) && !failAfterWrite; }
    // Reads into a local first, so a failed read leaves value as it was.
    bool read(FArchive& archive) override {
        int32 stored = 0;
        if (!archive.getStream()->readInt32(&stored)) return false;
        value = stored;
        return true;
    }
    int32 value;
    bool failAfterWrite = false;
};

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string contentOf(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

class FBinFileTest : public BaseFolders {
protected:
    void SetUp() override {
        BaseFolders::SetUp();
        FNFileSystem::getNative().makeProcessWide();
    }
    bool present(const std::string& relative) const {
        struct stat status {};
        // lstat does not follow links, so even a link that leads nowhere counts as present.
        return lstat(at(relative).c_str(), &status) == 0;
    }
};

} // namespace

TEST_F(FBinFileTest, SavesAndLoadsAnObjectsOwnData) {
    Setting saved(0x01020304);
    ASSERT_TRUE(saveObjectToBinFile("Presets2", &saved));
    // The object's data alone, in the processor's byte order, under name.bin.
    EXPECT_EQ(contentOf(at("prefs/Presets2.bin")), std::string("\x04\x03\x02\x01", 4));
    EXPECT_FALSE(present("prefs/Presets2.bin.tmp"));
    EXPECT_TRUE(binFileExists("Presets2"));

    Setting loaded;
    ASSERT_TRUE(loadObjectFromBinFile("Presets2", &loaded));
    EXPECT_EQ(loaded.value, 0x01020304);

    EXPECT_TRUE(removeBinFile("Presets2"));
    EXPECT_FALSE(binFileExists("Presets2"));
    EXPECT_FALSE(removeBinFile("Presets2"));
    EXPECT_FALSE(loadObjectFromBinFile("Presets2", &loaded));

    const FFileType& type = getBinFileType();
    EXPECT_STREQ(type.getDescription().str(), "Morvantic BIN File");
    EXPECT_EQ(type.getMacType(), FFileType::makeMacType("DATA"));
    EXPECT_STREQ(type.getExtension().str(), "bin");
}

TEST_F(FBinFileTest, AFailedSaveKeepsThePreviousFile) {
    Setting first(1);
    ASSERT_TRUE(saveObjectToBinFile("Defaults", &first));
    Setting second(2);
    second.failAfterWrite = true;
    EXPECT_FALSE(saveObjectToBinFile("Defaults", &second));
    // The length is passed because the bytes contain zeros; without it the string would end after
    // the first byte.
    EXPECT_EQ(contentOf(at("prefs/Defaults.bin")), std::string("\x01\0\0\0", 4));
    // Neither the temporary file nor a renamed older copy may stay behind after the failure.
    EXPECT_FALSE(present("prefs/Defaults.bin.tmp"));
    EXPECT_FALSE(present("prefs/Defaults_old.bin"));
    Setting loaded;
    ASSERT_TRUE(loadObjectFromBinFile("Defaults", &loaded));
    EXPECT_EQ(loaded.value, 1);
}

TEST_F(FBinFileTest, ReadsTheBundleCopyWhereThePreferencesHaveNone) {
    std::ofstream(at("contents/Factory.bin"), std::ios::binary) << std::string("\x07\0\0\0", 4);
    Setting loaded;
    ASSERT_TRUE(loadObjectFromBinFile("Factory", &loaded));
    EXPECT_EQ(loaded.value, 7);
    EXPECT_FALSE(binFileExists("Factory")) << "exists asks the preferences only";

    // Once the preferences have their own copy it wins over the bundle's, and saving leaves the
    // bundle's file untouched.
    Setting own(9);
    ASSERT_TRUE(saveObjectToBinFile("Factory", &own));
    ASSERT_TRUE(loadObjectFromBinFile("Factory", &loaded));
    EXPECT_EQ(loaded.value, 9);
    EXPECT_EQ(contentOf(at("contents/Factory.bin")), std::string("\x07\0\0\0", 4));
}

TEST_F(FBinFileTest, RefusesNamesThatAreNoPlainFileNames) {
    Setting setting(3);
    for (const char* bad : {"", "a/b", "../escape", "sub/../../x", ".."}) {
        EXPECT_FALSE(saveObjectToBinFile(bad, &setting)) << bad;
        EXPECT_FALSE(loadObjectFromBinFile(bad, &setting)) << bad;
        EXPECT_FALSE(binFileExists(bad)) << bad;
        EXPECT_FALSE(removeBinFile(bad)) << bad;
    }
    EXPECT_FALSE(saveObjectToBinFile(nullptr, &setting));
    EXPECT_FALSE(saveObjectToBinFile("x", nullptr));
    EXPECT_FALSE(loadObjectFromBinFile("x", nullptr));
    // Seen from prefs, "../escape" and "sub/../../x" both lead one folder up, so these are the
    // places where a name let through would have left its file.
    EXPECT_FALSE(present("escape.bin"));
    EXPECT_FALSE(present("x.bin"));
    EXPECT_EQ(setting.value, 3);
    // A CJK name is a plain name.
    const char* cjk = "\xe8\xa8\xad\xe5\xae\x9a";
    ASSERT_TRUE(saveObjectToBinFile(cjk, &setting));
    EXPECT_TRUE(present(std::string("prefs/") + cjk + ".bin"));
}
