/*
 * Passes file system changes from queued messages to registered listeners and counts how many
 * registrations share a watched folder. notify takes the change out of its message and gives it to
 * dispatchChange, which applies the ignore patterns, collects the listeners of the change's root
 * under the member lock and calls them after letting it go. addListener and removeListener keep
 * entries and watches in step: a folder taken into an entry adds one use, a dropped one gives it
 * back. singleLock is separate and guards the pointer to the single monitor. Once shutDown has
 * returned, instance and acquire give null.
 */
#include "framework/files/FNFileSystemMonitor.h"

#include "framework/files/FPath.h"
#include "framework/foundation/FMessage.h"
#include "framework/foundation/FMessenger.h"
#include "framework/foundation/FTerminator.h"

#include <cctype>
#include <mutex>

CM_IMPLEMENT_CLASS(FListenerEntry, CmObject, 0)
CM_IMPLEMENT_CLASS(FNFileSystemMonitor, CmObject, 0)

namespace {

std::mutex singleLock;
FNFileSystemMonitor* single = nullptr;
std::atomic<bool> shutDownDone{false};

bool terminateMonitor() {
    FNFileSystemMonitor::shutDown();
    return true;
}

FTerminator monitorTerminator(terminateMonitor, "FNFileSystemMonitor");

// The caller owns the result. The clone is tested, not the original, and one that is no FPath is
// released here, so such an object yields null.
FPath* copyOf(const CmObject* object) {
    if (!object) return nullptr;
    CmObject* copy = object->clone();
    if (copy && copy->isKindOf("FPath")) return static_cast<FPath*>(copy);
    releaseObject(copy);
    return nullptr;
}

int lower(char c) {
    // std::tolower is undefined for negative values other than EOF, and a plain char may be
    // negative for bytes above 127, hence the cast.
    return std::tolower(static_cast<unsigned char>(c));
}

// Pattern from k against text from i; '*' runs, '?' zero or one character, '\' escapes.
bool matchFrom(const char* pattern, const char* text) {
    while (*pattern) {
        char p = *pattern;
        if (p == '?') {
            if (matchFrom(pattern + 1, text)) return true;
            return *text && matchFrom(pattern + 1, text + 1);
        }
        if (p == '*') {
            if (!*text) return pattern[1] == 0;
            // Tries the rest of the pattern at each later position, the end of the text included.
            // For "*.tmp" against "/a/b.tmp" the rest ".tmp" fails at "/a/b.tmp" and the next
            // positions, then matches at ".tmp".
            for (const char* t = text;; t++) {
                if (matchFrom(pattern + 1, t)) return true;
                if (!*t) return false;
            }
        }
        // A backslash that ends the pattern has nothing to escape and is compared as itself.
        if (p == '\\' && pattern[1]) {
            pattern++;
            p = *pattern;
        }
        if (!*text || lower(p) != lower(*text)) return false;
        pattern++;
        text++;
    }
    return *text == 0;
}

} // namespace

// --- change records ---

FileSystemChange::FileSystemChange(int32 changeCode, FPath* rootPath, FPath* changedPath, FPath* previousPath)
    : code(changeCode), root(rootPath), path(changedPath), oldPath(previousPath) {
    if (root) root->addRef();
}

FileSystemChange::~FileSystemChange() {
    releaseObject(root);
    releaseObject(path);
    releaseObject(oldPath);
}

// --- listener entries ---

FListenerEntry::FListenerEntry(IFileSystemListener* entryListener) : listener(entryListener) {
    paths.setOwnership(CmContainer::kShared);
}

FListenerEntry::FListenerEntry(const FListenerEntry& other) : CmObject(other), listener(other.listener) {
    paths.setOwnership(CmContainer::kShared);
    paths.addAll(other.paths);
}

// --- the monitor ---

FNFileSystemMonitor::FNFileSystemMonitor() {
    entries.setOwnership(CmContainer::kOwning);
}

FNFileSystemMonitor::FNFileSystemMonitor(const FNFileSystemMonitor& other)
    : CmObject(other), watches(other.watches), ignorePatterns(other.ignorePatterns) {
    entries.setOwnership(CmContainer::kOwning);
    for (CmLinkedListNode* node = other.entries.getHead(); node; node = node->next) {
        CmObject* copy = node->element ? node->element->clone() : nullptr;
        if (copy && !entries.add(copy)) copy->release();
    }
    // Copying the vector copied bare pointers. Both monitors release their watch paths when
    // destroyed, so the copy needs a reference of its own to each.
    for (Watch& watch : watches)
        watch.path->addRef();
}

FNFileSystemMonitor::~FNFileSystemMonitor() {
    {
        std::lock_guard<std::mutex> hold(singleLock);
        // A copy or an extra monitor may die while the single one lives on, so the pointer is
        // cleared for the single one alone.
        if (single == this) single = nullptr;
    }
    {
        std::lock_guard<FLock> hold(lock);
        for (Watch& watch : watches)
            watch.path->release();
        watches.clear();
    }
    if (FMessenger::instance) FMessenger::instance->cancelMessages(this, nullptr);
    entries.removeAll();
}

FNFileSystemMonitor* FNFileSystemMonitor::instance() {
    std::lock_guard<std::mutex> hold(singleLock);
    if (!single && !shutDownDone.load(std::memory_order_acquire)) {
        single = new FNFileSystemMonitor;
    }
    return single;
}

FNFileSystemMonitor* FNFileSystemMonitor::acquire() {
    std::lock_guard<std::mutex> hold(singleLock);
    if (!single && !shutDownDone.load(std::memory_order_acquire)) {
        single = new FNFileSystemMonitor;
    }
    if (single) single->addRef();
    return single;
}

void FNFileSystemMonitor::releaseInstance() {
    FNFileSystemMonitor* monitor = nullptr;
    {
        std::lock_guard<std::mutex> hold(singleLock);
        monitor = single;
        single = nullptr;
    }
    // Released after singleLock is free: if this is the last reference, the destructor locks
    // singleLock itself, and a std::mutex must not be locked twice by one thread.
    releaseObject(monitor);
}

void FNFileSystemMonitor::shutDown() {
    // The flag goes up before the release. An instance call that comes between the two steps, or
    // after them, then finds it set and makes no new monitor.
    shutDownDone.store(true, std::memory_order_release);
    releaseInstance();
}

bool FNFileSystemMonitor::isShutDown() {
    return shutDownDone.load(std::memory_order_acquire);
}

int32 FNFileSystemMonitor::notify(FMessage* message) {
    if (!message || !message->hasName(kMessageName)) return false;
    CmObject* object = message->getObject(kChangeKey);
    if (object && object->isKindOf("FileSystemChange")) dispatchChange(static_cast<FileSystemChange*>(object));
    return true;
}

void FNFileSystemMonitor::collectListeners(FPath* root, std::vector<IFileSystemListener*>& out) {
    for (CmLinkedListNode* node = entries.getHead(); node; node = node->next) {
        auto* entry = static_cast<FListenerEntry*>(node->element);
        if (entry->getListener() && entry->getPaths().contains(root)) out.push_back(entry->getListener());
    }
}

bool FNFileSystemMonitor::isListening(IFileSystemListener* listener, FPath* root) {
    std::lock_guard<FLock> hold(lock);
    // The listener is compared by address and not called, so dispatchChange can ask about a
    // pointer whose listener was removed and destroyed during an earlier call.
    FListenerEntry* entry = findListener(listener, false);
    return entry && entry->getPaths().contains(root);
}

void FNFileSystemMonitor::dispatchChange(FileSystemChange* change) {
    if (!change) return;
    std::vector<IFileSystemListener*> listeners;
    {
        std::lock_guard<FLock> hold(lock);
        // Patterns come first and need a path; a change without one skips them. With the pattern
        // "*.tmp", a change whose full path ends in ".TMP" reaches no listener.
        if (!ignorePatterns.empty() && change->getPath()) {
            FString full;
            change->getPath()->getFullPath(full);
            for (const FString& pattern : ignorePatterns)
                if (matchesPattern(pattern.str(), full.str())) return;
        }
        if (!change->getRoot()) return;
        collectListeners(change->getRoot(), listeners);
    }
    // Listeners are called without the lock, and only while still registered: one may remove
    // itself or another from inside its call.
    for (IFileSystemListener* listener : listeners)
        if (isListening(listener, change->getRoot())) listener->fileSystemChanged(change);
}

FListenerEntry* FNFileSystemMonitor::findListener(IFileSystemListener* listener, bool create) {
    // Takes no lock itself; isListening calls it with the lock held. A listener has one entry
    // however many folders it registers, and the entry returned stays the property of entries.
    if (!listener) return nullptr;
    for (CmLinkedListNode* node = entries.getHead(); node; node = node->next) {
        auto* entry = static_cast<FListenerEntry*>(node->element);
        if (entry->getListener() == listener) return entry;
    }
    if (!create) return nullptr;
    auto* entry = new FListenerEntry(listener);
    if (!entries.add(entry)) {
        entry->release();
        return nullptr;
    }
    return entry;
}

bool FNFileSystemMonitor::addListener(IFileSystemListener* listener, CmObject* folder) {
    FListenerEntry* entry = findListener(listener, true);
    if (!entry) return false;
    // The use is counted only if the entry's list takes the folder, which matches the one use
    // removeListener gives back per dropped folder. A null folder registers the listener without
    // folders and still returns true.
    if (folder && entry->getPaths().add(folder)) addWatch(folder);
    return true;
}

bool FNFileSystemMonitor::removeListener(IFileSystemListener* listener, CmObject* folder) {
    FListenerEntry* entry = findListener(listener, false);
    if (!entry) return false;
    CmLinkedList& paths = entry->getPaths();
    // The matches are gathered first, as removing a node during the walk would pull the list from
    // under it. releaseWatch runs before the removal because it still compares the path, which the
    // entry's list may be the last to hold.
    std::vector<CmObject*> dropped;
    for (CmLinkedListNode* node = paths.getHead(); node; node = node->next)
        if (!folder || node->element->isEqual(folder)) dropped.push_back(node->element);
    for (CmObject* path : dropped) {
        releaseWatch(path);
        paths.remove(path);
    }
    if (paths.isEmpty()) {
        std::lock_guard<FLock> hold(lock);
        entries.remove(entry);
    }
    return true;
}

void FNFileSystemMonitor::addIgnorePattern(const char* pattern) {
    std::lock_guard<FLock> hold(lock);
    ignorePatterns.emplace_back(pattern);
}

void FNFileSystemMonitor::addWatch(CmObject* path) {
    std::lock_guard<FLock> hold(lock);
    // Equal folders share one record: two listeners registered for "/" give one watch with a use
    // count of 2. The record keeps a clone, so later edits to the caller's path do not alter it.
    for (Watch& watch : watches) {
        if (watch.path->isEqual(path)) {
            watch.useCount++;
            return;
        }
    }
    if (FPath* copy = copyOf(path)) watches.push_back({copy, 1});
}

int32 FNFileSystemMonitor::getWatchCount(const CmObject* path) {
    std::lock_guard<FLock> hold(lock);
    for (const Watch& watch : watches)
        if (watch.path->isEqual(path)) return watch.useCount;
    return 0;
}

void FNFileSystemMonitor::releaseWatch(const CmObject* path) {
    // The path is taken out of the record under the lock and released after it. An unwatched path
    // changes nothing.
    FPath* gone = nullptr;
    {
        std::lock_guard<FLock> hold(lock);
        for (auto it = watches.begin(); it != watches.end(); ++it) {
            if (!it->path->isEqual(path)) continue;
            if (--it->useCount <= 0) {
                gone = it->path;
                watches.erase(it);
            }
            break;
        }
    }
    releaseObject(gone);
}

bool FNFileSystemMonitor::matchesPattern(const char* pattern, const char* text) {
    if (!text) return false;
    if (!pattern) pattern = "";
    // A pattern holding an unescaped "**" is compared as plain text.
    for (const char* p = pattern; *p; p++) {
        if (*p == '\\' && p[1]) {
            p++;
            continue;
        }
        if (p[0] == '*' && p[1] == '*') {
            // Compares without wildcards, ignoring case: "a**" matches "A**" but not "abc". The
            // loop stops at the first end reached, so the final comparison is true only if both
            // strings end together.
            for (; *pattern && *text; pattern++, text++)
                if (lower(*pattern) != lower(*text)) return false;
            return *pattern == *text;
        }
    }
    return matchFrom(pattern, text);
}

// --- the thread ---

void FNMonitorThread::stop() {
    threadLock.lock();
    // Setting the flag under threadLock closes a gap: a thread that checks it under that lock, and
    // gives the lock up only as it starts to wait, cannot miss the signal sent afterwards.
    stopRequested.store(true, std::memory_order_release);
    threadLock.unlock();
    condition.signalAll();
}
