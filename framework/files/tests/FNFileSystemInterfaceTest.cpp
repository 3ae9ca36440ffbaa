/*
 * Drives the native file system through its component interfaces, where results come back in out
 * parameters and the return value is a code. kResultOk and kResultFalse stand for yes and no,
 * while kInvalidArgument marks input that cannot be judged, such as null or a path of another
 * class. Objects handed out through an out parameter belong to the caller, so the tests release
 * created paths and selector results. The last test goes through the host class factories, which
 * answer only after the registration hooks have run.
 */
#include "framework/files/FNFileSystem.h"

#include "framework/files/FNFileIterator.h"
#include "framework/files/FNPath.h"
#include "framework/files/FileTypeInfo.h"
#include "framework/files/IBStream.h"
#include "framework/files/IFileSystem.h"
#include "framework/files/IPath2.h"
#include "framework/foundation/FHostClasses.h"
#include "framework/object/CmLinkedList.h"
#include "framework/object/CmString.h"
#include "framework/object/CmTime.h"
#include "framework/ui/application/UFileSelector.h"

#include "TempFolder.h"

#include <cstring>

namespace {

class FNFileSystemInterfaceTest : public TempFolder {
protected:
    IFileSystem2* fs() {
        void* asked = nullptr;
        // The reference gained here is not given back: the native file system is one process-wide
        // object whose count stays at 1.
        EXPECT_EQ(FNFileSystem::getNative().queryInterface(IFileSystem2::iid.getData(), &asked), kResultOk);
        return static_cast<IFileSystem2*>(asked);
    }
};

} // namespace

TEST_F(FNFileSystemInterfaceTest, ExistsAndNames) {
    touch("there.txt", "x");
    FNPath there(at("there.txt").c_str(), FPath::kFile);
    FNPath missing(at("missing.txt").c_str(), FPath::kFile);
    // Starts as true so that the false expected for the missing file must really have been
    // written.
    bool out = true;
    EXPECT_EQ(fs()->exists(missing.getInterface(), &out), kResultFalse);
    EXPECT_FALSE(out);
    EXPECT_EQ(fs()->exists(there.getInterface(), &out), kResultOk);
    EXPECT_TRUE(out);
    FPath foreign("/a/b", FPath::kFile);
    EXPECT_EQ(fs()->exists(foreign.getInterface(), &out), kInvalidArgument) << "not a native path";
    EXPECT_EQ(fs()->exists(nullptr, &out), kInvalidArgument);
    int32 check = 7;
    EXPECT_EQ(fs()->checkPath(there.getInterface(), &check), kResultOk);
    EXPECT_EQ(check, 0);

    char valid[] = "fine.wav";
    // The buffer is changed in place. kResultFalse means the name was already valid, kResultOk
    // that it was altered.
    EXPECT_EQ(fs()->makeValidName(valid), kResultFalse);
    EXPECT_STREQ(valid, "fine.wav");
    char slashed[] = "a/b.wav";
    EXPECT_EQ(fs()->makeValidName(slashed), kResultOk);
    EXPECT_STREQ(slashed, "a_b.wav");
}

TEST_F(FNFileSystemInterfaceTest, StreamsPathsAndTimes) {
    IPath* created = nullptr;
    const std::string url = "file://" + at("with%20space.txt");
    ASSERT_EQ(fs()->createPath(url.c_str(), &created), kResultOk);
    // Same object as the interface pointer, so the one release() at the end settles the reference
    // from createPath().
    FPath* path = FPath::fromInterface(created);
    ASSERT_TRUE(path);
    FString text;
    static_cast<FNPath*>(path)->getNativeText(text);
    EXPECT_EQ(std::string(text.str()), at("with space.txt"));

    IBStream* stream = nullptr;
    ASSERT_EQ(fs()->openWrite(created, FFileSystem::kModeWrite, &stream), kResultOk);
    ASSERT_TRUE(stream);
    EXPECT_EQ(fs()->closeStream(stream), kResultOk);
    // An object that is no stream is refused by its kind instead of being closed as one.
    CmString notAStream("x");
    EXPECT_EQ(fs()->closeStream(&notAStream), kInvalidArgument);

    CmTime time;
    EXPECT_EQ(fs()->getTime(created, 0, &time), kResultOk);
    EXPECT_GT(time.getSeconds(), 0u);
    EXPECT_EQ(fs()->getTime(created, 1, &time), kResultOk);
    // Only the selectors 0 and 1 are accepted; 2 lies just past the range.
    EXPECT_EQ(fs()->getTime(created, 2, &time), kInvalidArgument);
    EXPECT_EQ(fs()->getTime(created, 0, nullptr), kInvalidArgument);
    EXPECT_EQ(fs()->remove(created), kResultOk);
    path->release();
}

TEST_F(FNFileSystemInterfaceTest, RunFileSelector) {
    FileTypeInfo wav{};
    std::strcpy(wav.extension, "wav");
    std::strcpy(wav.description, "Wave");
    // Answers wait in a shared queue. Emptying it first makes the second run below find nothing,
    // which counts as cancelled.
    UFileSelector::clearAnswers();
    UFileSelector::pushAnswer({{at("a.wav"), at("b.wav"), at("c.wav")}, 0, 0});
    FUnknown* out = nullptr;
    ASSERT_EQ(fs()->runFileSelector("Open", &wav, 1, 0, nullptr, 0, &out), kResultOk);
    // Several chosen files arrive as one list object, whereas the save call further down answers a
    // single path.
    CmObject* list = CmObject::fromUnknown(out);
    ASSERT_TRUE(list && list->isKindOf("CmLinkedList"));
    EXPECT_EQ(static_cast<CmLinkedList*>(list)->getCount(), 3);
    list->release();
    EXPECT_EQ(fs()->runFileSelector("Open", &wav, 1, 0, nullptr, 0, &out), kResultFalse) << "cancelled";
    EXPECT_EQ(out, nullptr);

    UFileSelector::pushAnswer({{at("save.wav")}, 0, 0});
    ASSERT_EQ(fs()->runFileSelector("Save", &wav, 1, 0, nullptr, 0x10, &out), kResultOk);
    FPath* saved = FPath::fromInterface(out);
    ASSERT_TRUE(saved);
    saved->release();
}

TEST(FNFileSystemHostClasses, FactoriesAnswerTheInterfaces) {
    // What the application object does when it is made.
    FHostClasses::runRegistrationHooks();
    FUnknown* fileSystem = FHostClasses::createInstance(IFileSystem::iid.getData());
    ASSERT_TRUE(fileSystem);
    // The factory answers the shared file system itself, so it is not released here; the iterator
    // below is released.
    EXPECT_EQ(static_cast<IFileSystem2*>(static_cast<IFileSystem*>(fileSystem)),
              FNFileSystem::getNative().getInterface());
    FUnknown* iterator = FHostClasses::createInstance(IFileIterator::iid.getData());
    ASSERT_TRUE(iterator);
    iterator->release();
}
