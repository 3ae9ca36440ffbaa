/*
 * Follows file changes from the native file system through the message queue to the listeners of
 * the monitor. A file operation queues a message for the monitor, nothing is heard until the
 * messenger dispatches, and the monitor then calls its listeners unless an ignore pattern matches
 * the path. Listener entries pair a listener with a folder and hold a reference to that folder.
 * Because the monitor and the messenger are shared by the process, every fixture test ends by
 * draining the queue and releasing the monitor.
 */
#include "framework/files/FNFileSystemMonitor.h"

#include "framework/files/FNFileSystem.h"
#include "framework/files/FNPath.h"
#include "framework/foundation/FMessage.h"
#include "framework/foundation/FMessenger.h"

#include "ChangeRecorder.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

class FNFileSystemMonitorTest : public TempFolder {
protected:
    void SetUp() override {
        TempFolder::SetUp();
        fs.makeProcessWide();
    }
    void TearDown() override {
        // Drained before the monitor goes, so that no change of this test is left for the next
        // one, and before the folder itself is taken down.
        FMessenger::instance->dispatch();
        FNFileSystemMonitor::releaseInstance();
        TempFolder::TearDown();
    }
    bool writeFile(const std::string& relative) {
        FNPath path(at(relative).c_str(), FPath::kFile);
        // Opening creates the file and closing completes it; the pair is expected to give one
        // change, "1 <name>".
        FStream* stream = fs.openWrite(&path, FFileSystem::kModeWrite, nullptr);
        return stream && fs.closeStream(stream);
    }

    FNFileSystem& fs = FNFileSystem::getNative();
};

// Removes another listener (or itself) when it hears a change.
struct Remover : IFileSystemListener {
    IFileSystemListener* victim = nullptr;
    int heard = 0;
    void fileSystemChanged(FileSystemChange*) override {
        heard++;
        // A null folder removes every entry of the victim, whatever folders it was added with.
        // This happens inside the dispatch, so the monitor must cope with its list changing under
        // it.
        if (victim) FNFileSystemMonitor::instance()->removeListener(victim, nullptr);
    }
};

} // namespace

TEST_F(FNFileSystemMonitorTest, DropsChangesOfIgnoredPaths) {
    ChangeRecorder changes(root);
    // Written in capitals while the file is a.tmp, so the match has to disregard case.
    FNFileSystemMonitor::instance()->addIgnorePattern("*.TMP");
    ASSERT_TRUE(writeFile("a.tmp"));
    ASSERT_TRUE(writeFile("a.txt"));
    EXPECT_EQ(changes.take(), (std::vector<std::string>{"1 a.txt"}));
}

TEST_F(FNFileSystemMonitorTest, ARenameCarriesBothPaths) {
    ASSERT_TRUE(writeFile("before"));
    ChangeRecorder changes(root);
    FNPath path(at("before").c_str(), FPath::kFile);
    ASSERT_TRUE(fs.rename(&path, "after"));
    // One record with code 4 holds new and old name; a rename is not split into a removal and a
    // creation.
    EXPECT_EQ(changes.take(), (std::vector<std::string>{"4 after <- before"}));
}

TEST_F(FNFileSystemMonitorTest, ListenersComeAndGo) {
    FNFileSystemMonitor* monitor = FNFileSystemMonitor::instance();
    ASSERT_NE(monitor, nullptr);
    EXPECT_EQ(FNFileSystemMonitor::instance(), monitor);
    FNPath top("/", FPath::kFolder);
    FNPath users("/Users", FPath::kFolder);
    Remover first, second;
    first.victim = &second;
    ASSERT_TRUE(monitor->addListener(&first, &top));
    ASSERT_TRUE(monitor->addListener(&second, &top));
    ASSERT_TRUE(monitor->addListener(&second, &users));
    EXPECT_EQ(monitor->getWatchCount(&top), 2);
    // The local variable holds one reference, and the entries of the two listeners hold one each.
    EXPECT_EQ(top.getRefCount(), 3) << "each entry holds it";

    // The second listener is removed by the first during the dispatch and is not called after.
    ASSERT_TRUE(writeFile("x"));
    FMessenger::instance->dispatch();
    EXPECT_EQ(first.heard, 1);
    EXPECT_EQ(second.heard, 0);
    EXPECT_EQ(monitor->findListener(&second, false), nullptr);
    EXPECT_EQ(monitor->getWatchCount(&users), 0);

    // The result tells whether the listener is known, not whether something went: the entry for
    // "/" is still found afterwards.
    EXPECT_TRUE(monitor->removeListener(&first, &users)) << "an entry of the listener, without that folder";
    EXPECT_NE(monitor->findListener(&first, false), nullptr);
    EXPECT_TRUE(monitor->removeListener(&first, nullptr));
    EXPECT_FALSE(monitor->removeListener(&first, nullptr));
    EXPECT_EQ(monitor->getWatchCount(&top), 0);
    // Back to the local's own reference, so the removed entries have given theirs back.
    EXPECT_EQ(top.getRefCount(), 1);
}

TEST_F(FNFileSystemMonitorTest, AnswersOnlyPathChangedMessages) {
    FNFileSystemMonitor* monitor = FNFileSystemMonitor::instance();
    FMessage other("Other");
    FMessage empty(FNFileSystemMonitor::kMessageName);
    EXPECT_FALSE(monitor->notify(&other));
    // The name alone decides whether a message is answered; one that carries no change is still
    // taken.
    EXPECT_TRUE(monitor->notify(&empty));
    EXPECT_FALSE(monitor->notify(nullptr));
    monitor->dispatchChange(nullptr);
}

TEST_F(FNFileSystemMonitorTest, CancelsQueuedChangesWhenItGoes) {
    ChangeRecorder changes(root);
    ASSERT_TRUE(writeFile("queued"));
    FNFileSystemMonitor* monitor = FNFileSystemMonitor::instance();
    // The change is waiting in the queue at this point, so releasing the monitor has to withdraw
    // it or the messenger would deliver to an object that is gone.
    EXPECT_TRUE(FMessenger::instance->hasPendingMessages(monitor));
    FNFileSystemMonitor::releaseInstance();
    EXPECT_FALSE(FMessenger::instance->hasPendingMessages(monitor));
    EXPECT_TRUE(changes.take().empty());
}

TEST_F(FNFileSystemMonitorTest, AfterShutDownFilesStillWorkAndNothingIsReported) {
    std::string file = at("late");
    // The statement runs in a child process, which keeps the shut-down state away from the other
    // tests; its exit code carries the verdict.
    EXPECT_EXIT(
        {
            FNFileSystemMonitor::shutDown();
            FNFileSystem& native = FNFileSystem::getNative();
            FNPath path(file.c_str(), FPath::kFile);
            FStream* stream = native.openWrite(&path, FFileSystem::kModeWrite, nullptr);
            bool ok = stream && native.closeStream(stream) && FNFileSystemMonitor::instance() == nullptr &&
                      FNFileSystemMonitor::isShutDown() && native.exists(&path);
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(FNFileSystemMonitorPatterns, MatchWildcardsWithoutCase) {
    struct Case {
        const char* pattern;
        const char* text;
        bool matches;
    } cases[] = {
        {"*.tmp", "/tmp/a.tmp", true},
        {"*.tmp", "/tmp/A.TMP", true},
        {"*.tmp", "/tmp/a.txt", false},
        {"a?c", "ac", true},
        {"a?c", "abc", true},
        {"a?c", "abbc", false},
        {"a\\*", "a*", true},
        {"a\\*", "ab", false},
        {"*", "", true},
        {"", "", true},
        {"", "x", false},
        {"/x/**/y", "/X/**/Y", true},
        {"/x/**/y", "/x/a/y", false},
        {"*a*b*c*", "xxaxxbxxcxx", true},
        {"*/cache/*", "/u/Cache/f", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FNFileSystemMonitor::matchesPattern(c.pattern, c.text), c.matches) << c.pattern << " " << c.text;
    // Null is not the empty text: "*" matches "" but not this.
    EXPECT_FALSE(FNFileSystemMonitor::matchesPattern("*", nullptr));
}

TEST(FNMonitorThread, EndsAtOnceAndKeepsItsStopProtocol) {
    // Without a monitor there is nothing to watch, so run() returns at once on the calling thread.
    // That does not count as a stop request; stop() alone sets the flag.
    FNMonitorThread thread(nullptr);
    EXPECT_STREQ(thread.getName(), "File system monitor");
    EXPECT_EQ(thread.run(), 0);
    EXPECT_FALSE(thread.isStopRequested());
    thread.stop();
    EXPECT_TRUE(thread.isStopRequested());
}
