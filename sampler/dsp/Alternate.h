#pragma once

#include "framework/foundation/FTypes.h"
#include "sampler/dsp/VsChangeGate.h"

#include <atomic>
#include <memory>

class VstFileStream;

// One alternative of an alternation list: a name and the value a note plays with.
struct AlternateEntry {
    const char* getName() const { return name.get(); }

    std::unique_ptr<char[]> name;
    int16 value = 0;
    AlternateEntry* next = nullptr;
    AlternateEntry* previous = nullptr;
};

// Chooses between alternatives for successive notes: an ordered list of entries and a rule that
// moves on by one entry per note (forward, backward or at random), optionally per key, with notes
// inside a minimum time sharing one step and control keys that restart, stop, resume or switch
// the per-key mode. The note-on path (handleKey, advance, selectByValue and the getters) neither
// allocates nor locks. The audio thread runs it between enterProcessing and leaveProcessing; every
// edit from another thread runs inside a ChangeScope, which waits until that path has left the
// list and keeps it out until the edit is done.
class Alternate {
public:
    // Marks the list as being changed and waits until the audio thread has left it; nests.
    class ChangeScope : public VsChangeGate::Scope {
    public:
        explicit ChangeScope(const Alternate& list) : Scope(list.gate) {}
    };

    enum Mode : int32 { kForward = 0, kBackward = 1, kRandom = 2 };
    static constexpr int kKeyCount = 128;
    static constexpr int32 kVersion = 4;
    // Longest name kept from a stored list; the rest of a longer name is skipped.
    static constexpr int32 kMaxNameLength = 255;

    Alternate();
    Alternate(const Alternate&) = delete;
    virtual ~Alternate();
    // Copies the entries, minimum time, reset and stop keys and the flags, then takes over the
    // mode (restarting the list). Start key, mode key and per-key mode stay this list's own.
    Alternate& operator=(const Alternate& other);

    // False when a write failed.
    virtual bool writeToStream(VstFileStream& stream) const;
    // Appends the stored entries to this list. A short or inconsistent stream (a negative or
    // impossible count or name length, a section that ends before its fields) is refused: false,
    // the list unchanged.
    virtual bool readFromStream(VstFileStream& stream);

    // Null outside 0..count-1.
    AlternateEntry* getEntry(int index) const;
    // Appends a copy of name; the new entry becomes current and next. Null when out of memory.
    AlternateEntry* addEntry(const char* name, int value);
    // Unlinks the entry at index; with destroy it is deleted and the result is null, otherwise
    // the caller takes it (delete it with `delete`).
    AlternateEntry* removeEntry(int index, bool destroy);
    void removeAll();
    // Takes the entry at from out and puts it in front of the entry now at to (at the end when
    // there is none; a negative to means the front); it becomes current and next.
    void moveEntry(int from, int to);
    // A copy of name, or none for null.
    void setName(AlternateEntry* entry, const char* name);
    void setMode(int newMode);
    void setPerKey(bool on);
    // Back to the mode's first entry (the last going backward, a random one at random), for
    // every key too.
    void restart();
    // A random index in 0..count-1 from the list's own generator.
    int randomIndex();
    // Makes the first entry holding value current and next, for every key; false when none does.
    bool selectByValue(int value);
    // The entry at index becomes current and next, for every key; nothing outside 0..count-1.
    void setCurrentIndex(int index);
    // True when the note must not advance the list: a control key, the list is stopped, or the
    // note falls within the minimum time of the last advancing note.
    bool handleKey(int key, int timeMs);
    // The entry the note plays; unless stopped the list then moves on by its mode.
    AlternateEntry* advance(int key);
    // In per-key mode the key's own positions; keys outside 0..127 use the list's.
    AlternateEntry* getCurrentEntry(int key) const;
    AlternateEntry* getNextEntry(int key) const;

    // Audio thread: false while a change is under way (the note then leaves the list alone).
    bool enterProcessing() { return gate.enter(); }
    void leaveProcessing() { gate.leave(); }
    // The key a note plays with, for the page's key column.
    void setValue(AlternateEntry* entry, int16 value);

    void setEnabled(bool on);
    bool isEnabled() const { return enabled; }
    void setStopped(bool on) { stopped.store(on, std::memory_order_relaxed); }
    bool isStopped() const { return stopped.load(std::memory_order_relaxed); }
    void setMinimumTime(int32 ms);
    int32 getMinimumTime() const { return minimumTime; }
    void setResetKey(int16 key);
    void setStopKey(int16 key);
    void setStartKey(int16 key);
    void setModeKey(int16 key);
    int16 getResetKey() const { return resetKey; }
    int16 getStopKey() const { return stopKey; }
    int16 getStartKey() const { return startKey; }
    int16 getModeKey() const { return modeKey; }
    int32 getMode() const { return mode; }
    bool isPerKey() const { return perKey.load(std::memory_order_relaxed); }
    int32 getCount() const { return count; }
    // Read by the editor while the note path moves it.
    int32 getCurrentIndex() const { return current.load(std::memory_order_relaxed); }
    int32 getNextIndex() const { return next; }
    int32 getLastTime() const { return lastTime; }
    void setRandomSeed(uint32 seed) { randomState = seed; }

private:
    static bool isKey(int key) { return key >= 0 && key < kKeyCount; }
    void unlink(AlternateEntry* entry);
    // Puts entry in front of before, or at the end for null.
    void insertBefore(AlternateEntry* entry, AlternateEntry* before);
    void setAllPositions(int32 index);
    // restart without the change hand-shake: the note path's own control keys.
    void restartPositions();

    AlternateEntry* first = nullptr;
    AlternateEntry* last = nullptr;
    std::atomic<int32> current{0};
    int32 next = 0;
    int32 mode = kForward;
    int32 count = 0;
    int32 minimumTime = 0;
    // -1: no note has advanced yet.
    int32 lastTime = -1;
    int32 nextPerKey[kKeyCount] = {};
    int32 currentPerKey[kKeyCount] = {};
    int16 resetKey = 0;
    int16 stopKey = 1;
    int16 startKey = 1;
    int16 modeKey = 2;
    bool enabled = false;
    // Changed by control keys on the audio thread while saved state reads them on the main thread.
    std::atomic<bool> stopped{false};
    std::atomic<bool> perKey{false};
    // The random picks' own generator: the C library's rand() may lock.
    uint32 randomState = 1;
    // The hand-shake between edits and the audio thread.
    VsChangeGate gate;
};
