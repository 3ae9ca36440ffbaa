#pragma once

#include "framework/foundation/FCondition.h"
#include "framework/foundation/FLock.h"
#include "framework/foundation/FThread.h"
#include "framework/object/CmLinkedList.h"
#include "framework/object/FString.h"

#include <atomic>
#include <vector>

class FPath;

// One change the native file system made on disk, as the monitor hands it to its listeners.
class FileSystemChange : public CmObject {
    CM_DECLARE_CLASS(FileSystemChange, CmObject)
public:
    enum : int32 { kCreated = 1, kRemoved = 2, kRenamed = 4 };

    // Takes a reference of its own to root and adopts path and oldPath (either may be null).
    FileSystemChange(int32 code, FPath* root, FPath* path, FPath* oldPath);
    FileSystemChange(const FileSystemChange&) = delete;
    FileSystemChange& operator=(const FileSystemChange&) = delete;
    ~FileSystemChange() override;

    // A change belongs to the message that carries it.
    CmObject* clone() const override { return nullptr; }

    int32 getCode() const { return code; }
    // The root folder the change belongs to; the native file system always gives "/".
    FPath* getRoot() const { return root; }
    // The changed item; null when its path was no native path.
    FPath* getPath() const { return path; }
    // The item's path before a rename; null for other changes.
    FPath* getOldPath() const { return oldPath; }

private:
    int32 code;
    FPath* root;
    FPath* path;
    FPath* oldPath;
};

// What a listener of the monitor implements. Called on the main thread; the change belongs to the
// message, so a listener that keeps it takes a reference.
class IFileSystemListener {
public:
    virtual ~IFileSystemListener() = default;
    virtual void fileSystemChanged(FileSystemChange* change) = 0;
};

// One listener of the monitor and the folders it watches (retained).
class FListenerEntry : public CmObject {
    CM_DECLARE_CLASS(FListenerEntry, CmObject)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(FListenerEntry)
public:
    explicit FListenerEntry(IFileSystemListener* listener = nullptr);
    FListenerEntry(const FListenerEntry& other);
    FListenerEntry& operator=(const FListenerEntry&) = delete;

    IFileSystemListener* getListener() const { return listener; }
    CmLinkedList& getPaths() { return paths; }
    const CmLinkedList& getPaths() const { return paths; }

private:
    IFileSystemListener* listener;
    CmLinkedList paths;
};

// Tells interested objects what the native file system changed on disk. Changes arrive as
// "PathChanged" messages through the messenger and are handed out on the main thread, after the
// operation that made them; changes made by other programs are not seen. A listener registered
// for a folder hears the changes whose root equals it, so one registered for "/" hears them all.
class FNFileSystemMonitor : public CmObject {
    CM_DECLARE_CLASS(FNFileSystemMonitor, CmObject)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(FNFileSystemMonitor)
public:
    static constexpr const char* kMessageName = "PathChanged";
    static constexpr const char* kChangeKey = "change";

    // Only instance makes the single monitor; made by name, a monitor is an empty extra one.
    FNFileSystemMonitor();
    // Copies listeners, watches and patterns; the copy has a lock of its own.
    FNFileSystemMonitor(const FNFileSystemMonitor& other);
    FNFileSystemMonitor& operator=(const FNFileSystemMonitor&) = delete;
    // Cancels the messages still queued for it.
    ~FNFileSystemMonitor() override;

    // The single monitor, made on first use; null once the module has shut it down. The pointer
    // is borrowed: callers on other threads use acquire.
    static FNFileSystemMonitor* instance();
    // The single monitor with a reference for the caller, or null; safe on any thread.
    static FNFileSystemMonitor* acquire();
    static void releaseInstance();
    // Releases the monitor and refuses to make another (the module's terminator).
    static void shutDown();
    static bool isShutDown();

    // "PathChanged": hands its "change" to the listeners; true also without a change.
    int32 notify(FMessage* message) override;
    void dispatchChange(FileSystemChange* change);

    // The folder is retained by the listener's entry. Main thread only.
    bool addListener(IFileSystemListener* listener, CmObject* folder);
    // Drops the folder (every folder for null); an entry left without folders goes. False when
    // the listener has none.
    bool removeListener(IFileSystemListener* listener, CmObject* folder);
    FListenerEntry* findListener(IFileSystemListener* listener, bool create);
    // A wildcard pattern ('*' any run, '?' zero or one character, '\' escapes), matched against
    // the full path of each change without regard to case; matching changes are dropped.
    void addIgnorePattern(const char* pattern);

    // The use count of a watched folder; 0 when it is not watched.
    int32 getWatchCount(const CmObject* path);
    void releaseWatch(const CmObject* path);

    // The pattern matching of addIgnorePattern.
    static bool matchesPattern(const char* pattern, const char* text);

private:
    struct Watch {
        FPath* path;
        int32 useCount;
    };

    void addWatch(CmObject* path);
    // The listeners whose entries hold root; the lock is held.
    void collectListeners(FPath* root, std::vector<IFileSystemListener*>& out);
    bool isListening(IFileSystemListener* listener, FPath* root);

    CmLinkedList entries;
    std::vector<Watch> watches;
    std::vector<FString> ignorePatterns;
    FLock lock{"FRecursiveLock"};
};

// The watching thread of the monitor. Nothing watches the disk: its body ends at once and
// nothing starts it; only its stop protocol is kept.
class FNMonitorThread : public FThread {
public:
    explicit FNMonitorThread(FNFileSystemMonitor* monitor) : monitor(monitor) {}

    int32 run() override { return 0; }
    const char* getName() const override { return "File system monitor"; }
    // Sets the stop flag and wakes every waiter.
    void stop();
    bool isStopRequested() const { return stopRequested.load(std::memory_order_acquire); }
    FNFileSystemMonitor* getMonitor() const { return monitor; }

private:
    FNFileSystemMonitor* monitor;
    std::atomic<bool> stopRequested{false};
    FCondition condition;
    FLock threadLock;
};
