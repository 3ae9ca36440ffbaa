/*
 * Exercises the archive base class through a subclass that records which abstract operations are
 * reached, over a stream whose validity can be switched. The status tests depend on order: the
 * stream is made valid or invalid between calls to getStatus, which shows when the archive asks
 * and what it remembers. The callback test works on a list shared by the whole process, so it
 * first runs what is already registered and then clears its own record.
 */
#include "framework/files/FArchive.h"

#include "framework/files/FMemoryStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A memory stream whose validity the test switches, counting how often it is asked.
class SwitchedStream : public FMemoryStream {
public:
    bool isValid() override {
        questions++;
        return valid;
    }
    bool valid = true;
    int questions = 0;
};

// Records the calls that reach the two abstract operations.
class RecordingArchive : public FArchive {
public:
    using FArchive::FArchive;
    using FArchive::readObject;
    using FArchive::writeObject;
    bool writeObject(CmObject* object, bool registerObject) override {
        calls.push_back(registerObject ? "write registered" : "write");
        return true;
    }
    CmObject* readObject(const char* kind, bool registerObject) override {
        calls.push_back(registerObject ? "read registered" : "read");
        return nullptr;
    }
    std::vector<std::string> calls;
};

std::vector<int> ran;

} // namespace

TEST(FArchiveTest, InvalidStreamIsFoundLazilyAndSticks) {
    SwitchedStream stream;
    RecordingArchive archive(&stream, false);
    EXPECT_EQ(archive.getStatus(), 0);
    stream.valid = false;
    // Reading the field directly asks the stream nothing, so it still holds 0 although the stream
    // is already invalid.
    EXPECT_EQ(archive.status, 0); // not found until asked
    EXPECT_EQ(archive.getStatus(), FArchive::kStreamInvalid);
    stream.valid = true;
    EXPECT_EQ(archive.getStatus(), -99);

    RecordingArchive failed(&stream, true);
    failed.setStatus(FArchive::kObjectReadFailed);
    stream.valid = false;
    // Zeroed here so that the count covers the next getStatus alone. A status that is already set
    // is answered without asking the stream.
    stream.questions = 0;
    EXPECT_EQ(failed.getStatus(), -97);
    EXPECT_EQ(stream.questions, 0);

    RecordingArchive streamless(nullptr, false);
    EXPECT_EQ(streamless.getStatus(), 0);
}

TEST(FArchiveTest, BaseOperations) {
    FMemoryStream stream;
    RecordingArchive archive(&stream, true);
    EXPECT_TRUE(archive.isWriting());
    EXPECT_EQ(archive.getStream(), &stream);
    EXPECT_EQ(archive.getVersion(), 0);
    EXPECT_EQ(archive.getClassVersion("CmObject"), 0);
    CmObject object;
    EXPECT_FALSE(archive.retainLoaded(&object));
    EXPECT_EQ(object.getRefCount(), 1);

    // Called through the base with one argument, both operations arrive with registerObject true.
    FArchive& base = archive;
    base.readObject("CmObject");
    base.writeObject(&object);
    EXPECT_EQ(archive.calls, (std::vector<std::string>{"read registered", "write registered"}));
}

TEST(FArchiveTest, CallbacksRunInOrderEachOncePerRun) {
    FArchive::runCallbacks(); // whatever is registered so far, before ours
    ran.clear();
    FArchive::addCallback([] { ran.push_back(1); });
    FArchive::addCallback([] { ran.push_back(2); });
    // A null callback is accepted and skipped: the run below still gives just 1 and 2.
    FArchive::addCallback(nullptr);
    FArchive::runCallbacks();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    FArchive::runCallbacks();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 1, 2}));
}
