#include "framework/net/FUrlFileHandler.h"

#include "framework/files/FNFileSystem.h"
#include "framework/files/FNPath.h"
#include "framework/files/FStream.h"
#include "framework/files/IBStream.h"
#include "framework/net/FUrl.h"

#include "framework/files/tests/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class FUrlFileHandlerTest : public TempFolder {
protected:
    void SetUp() override {
        TempFolder::SetUp();
        FUrlFileHandler::registerProtocol();
        FNFileSystem::getNative().makeProcessWide();
    }
    // The "file" URL of a file in the temporary folder.
    FUrl* urlOf(const std::string& relative) const {
        FNPath path(at(relative).c_str(), FPath::kFile);
        return FUrl::fromNativePath(&path);
    }
};

} // namespace

TEST_F(FUrlFileHandlerTest, OpensTheFileTheUrlNames) {
    folder("a b");
    touch("a b/%sample.txt", "file content");
    FUrl* url = urlOf("a b/%sample.txt");
    ASSERT_NE(url, nullptr);
    EXPECT_TRUE(FUrlFileHandler::registerProtocol()) << "registering again changes nothing";
    EXPECT_EQ(url->getPort(), 0);

    IBStream* bytes = nullptr;
    ASSERT_EQ(url->getStream(&bytes), kResultOk);
    ASSERT_NE(url->getHandler(), nullptr);
    EXPECT_TRUE(url->getHandler()->isKindOf("FUrlFileHandler"));
    EXPECT_EQ(url->getHandler()->getContentLength(), 12);
    FStream* stream = url->getHandler()->getStream();
    char text[16] = {};
    EXPECT_EQ(stream->read(text, 16), 12);
    EXPECT_STREQ(text, "file content");
    // Each open starts the file afresh.
    ASSERT_TRUE(url->getHandler()->open());
    EXPECT_EQ(url->getHandler()->getStream()->read(text, 4), 4);
    EXPECT_TRUE(url->getHandler()->close());
    EXPECT_FALSE(url->getHandler()->close());
    url->release();
}

TEST_F(FUrlFileHandlerTest, TheNativeFileSystemOpensUrlsForReading) {
    touch("u.txt", "url");
    FUrl* url = urlOf("u.txt");
    FNFileSystem& fs = FNFileSystem::getNative();
    EXPECT_EQ(fs.openRead(url, FFileSystem::kModeAny, nullptr), nullptr) << "only with mode bit 1";
    FStream* stream = fs.openRead(url, FFileSystem::kModeRead, nullptr);
    ASSERT_NE(stream, nullptr);
    char text[4] = {};
    EXPECT_EQ(stream->read(text, 3), 3);
    EXPECT_STREQ(text, "url");
    // The caller's stream outlives the URL that opened it, and is given back once.
    url->release();
    EXPECT_TRUE(fs.closeStream(stream));

    FUrl* missing = urlOf("missing.txt");
    IBStream* bytes = nullptr;
    EXPECT_EQ(missing->getStream(&bytes), kResultFalse);
    EXPECT_EQ(fs.openRead(missing, FFileSystem::kModeRead, nullptr), nullptr);
    missing->release();
}
