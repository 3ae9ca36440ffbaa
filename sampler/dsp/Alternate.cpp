/*
 * Keeps a doubly linked list of named values and picks one for each successive note, moving
 * through it by mode. The editing methods open a ChangeScope, and since scopes nest, one can call
 * another. The note path, handleKey and advance, opens none and so uses restartPositions rather
 * than restart. A list-wide position and one per key are kept side by side; advance updates both,
 * and the per-key flag chooses which is read. Loading gathers entries in a separate list before it
 * touches this one.
 */
#include "sampler/dsp/Alternate.h"

#include "sampler/files/VstFileStream.h"

#include <cstring>
#include <new>

namespace {

// A copy of text with its terminator; null for null or when out of memory.
std::unique_ptr<char[]> copyText(const char* text, size_t length) {
    if (!text) return nullptr;
    std::unique_ptr<char[]> copy(new (std::nothrow) char[length + 1]);
    if (copy) {
        std::memcpy(copy.get(), text, length);
        copy[length] = 0;
    }
    return copy;
}

// Smallest stored entry: a name length and a value.
constexpr int64 kMinEntryBytes = 6;

} // namespace

void Alternate::setValue(AlternateEntry* entry, int16 value) {
    ChangeScope scope(*this);
    if (entry) entry->value = value;
}

void Alternate::setEnabled(bool on) {
    ChangeScope scope(*this);
    enabled = on;
}

void Alternate::setMinimumTime(int32 ms) {
    ChangeScope scope(*this);
    minimumTime = ms;
}

void Alternate::setResetKey(int16 key) {
    ChangeScope scope(*this);
    resetKey = key;
}

void Alternate::setStopKey(int16 key) {
    ChangeScope scope(*this);
    stopKey = key;
}

void Alternate::setStartKey(int16 key) {
    ChangeScope scope(*this);
    startKey = key;
}

void Alternate::setModeKey(int16 key) {
    ChangeScope scope(*this);
    modeKey = key;
}

Alternate::Alternate() = default;

Alternate::~Alternate() {
    removeAll();
}

Alternate& Alternate::operator=(const Alternate& other) {
    if (&other == this) return *this;
    ChangeScope scope(*this);
    removeAll();
    for (const AlternateEntry* entry = other.first; entry; entry = entry->next)
        addEntry(entry->getName(), entry->value);
    minimumTime = other.minimumTime;
    resetKey = other.resetKey;
    stopKey = other.stopKey;
    enabled = other.enabled;
    setStopped(other.isStopped());
    // Last of all, because setMode restarts the list: each addEntry above left the position on the
    // newest entry, and a backward or random start depends on the final count.
    setMode(other.mode);
    return *this;
}

AlternateEntry* Alternate::getEntry(int index) const {
    if (index < 0) return nullptr;
    AlternateEntry* entry = first;
    while (entry && index-- > 0)
        entry = entry->next;
    return entry;
}

// Entry must belong to this list. Only links, ends and count change here; the current and next
// indexes are left for the caller to correct.
void Alternate::unlink(AlternateEntry* entry) {
    if (entry->previous)
        entry->previous->next = entry->next;
    else
        first = entry->next;
    if (entry->next)
        entry->next->previous = entry->previous;
    else
        last = entry->previous;
    entry->next = entry->previous = nullptr;
    count--;
}

void Alternate::insertBefore(AlternateEntry* entry, AlternateEntry* before) {
    entry->next = before;
    // Has to read before->previous ahead of the links below, which overwrite it.
    entry->previous = before ? before->previous : last;
    if (entry->previous)
        entry->previous->next = entry;
    else
        first = entry;
    if (before)
        before->previous = entry;
    else
        last = entry;
    count++;
}

AlternateEntry* Alternate::addEntry(const char* name, int value) {
    ChangeScope scope(*this);
    auto* entry = new (std::nothrow) AlternateEntry;
    if (!entry) return nullptr;
    if (name) {
        entry->name = copyText(name, std::strlen(name));
        if (!entry->name) {
            delete entry;
            return nullptr;
        }
    }
    entry->value = static_cast<int16>(value);
    insertBefore(entry, nullptr);
    current = next = count - 1;
    return entry;
}

AlternateEntry* Alternate::removeEntry(int index, bool destroy) {
    ChangeScope scope(*this);
    AlternateEntry* entry = getEntry(index);
    if (!entry) return nullptr;
    unlink(entry);
    if (index == current) {
        // Removing index 2 of three entries leaves current at 1; removing the sole entry leaves
        // -1, for which getEntry answers null.
        if (current >= count) current = count - 1;
        next = current;
    }
    if (destroy) {
        delete entry;
        return nullptr;
    }
    return entry;
}

void Alternate::removeAll() {
    ChangeScope scope(*this);
    while (first)
        removeEntry(0, true);
}

void Alternate::moveEntry(int from, int to) {
    ChangeScope scope(*this);
    AlternateEntry* entry = getEntry(from);
    if (!entry) return;
    // Unlinked first, so to counts positions in the list without the entry. Moving index 0 of A,
    // B, C to 1 finds C in the remaining B, C and gives B, A, C; moving it to 2 finds nothing and
    // appends.
    unlink(entry);
    if (to < 0) to = 0;
    AlternateEntry* before = getEntry(to);
    insertBefore(entry, before);
    // The index the entry really took: to, or the last one when it was appended.
    current = next = before ? to : count - 1;
}

void Alternate::setName(AlternateEntry* entry, const char* name) {
    ChangeScope scope(*this);
    // The copy is made before the old name is released, so name may point at the entry's own text.
    if (entry) entry->name = copyText(name, name ? std::strlen(name) : 0);
}

void Alternate::setMode(int newMode) {
    ChangeScope scope(*this);
    mode = newMode;
    restart();
}

void Alternate::setPerKey(bool on) {
    ChangeScope scope(*this);
    perKey.store(on, std::memory_order_relaxed);
    restart();
}

void Alternate::setAllPositions(int32 index) {
    current = next = index;
    for (int key = 0; key < kKeyCount; key++)
        currentPerKey[key] = nextPerKey[key] = index;
}

void Alternate::restart() {
    ChangeScope scope(*this);
    restartPositions();
}

// A mode outside the three keeps the current entry, and next and every key are brought to it.
// Going backward, an empty list gets -1.
void Alternate::restartPositions() {
    if (mode == kForward)
        current = 0;
    else if (mode == kBackward)
        current = count - 1;
    else if (mode == kRandom)
        current = randomIndex();
    setAllPositions(current);
}

int Alternate::randomIndex() {
    // The classic 31-bit linear congruential generator, in 0..2^31-1.
    randomState = (randomState * 1103515245u + 12345u) & 0x7FFFFFFFu;
    const double r = randomState / 2147483648.0;
    // With three entries, r = 0.2 gives 0.9 and index 0, r = 0.5 gives 1.5 and index 1, r = 0.9
    // gives 2.3 and index 2. An empty list gives 0, since 0.5 - r truncates toward zero.
    return static_cast<int>((count - 1) * r + 0.5);
}

void Alternate::setCurrentIndex(int index) {
    ChangeScope scope(*this);
    if (index >= 0 && index < count) setAllPositions(index);
}

bool Alternate::selectByValue(int value) {
    int index = 0;
    for (const AlternateEntry* entry = first; entry; entry = entry->next, index++) {
        if (entry->value == value) {
            setAllPositions(index);
            return true;
        }
    }
    return false;
}

bool Alternate::handleKey(int key, int timeMs) {
    if (key == resetKey) {
        restartPositions();
        return true;
    }
    if (key == stopKey) {
        // One key set for both stop and start, as by default, toggles; the start test below is
        // then not reached for it.
        setStopped(stopKey == startKey ? !isStopped() : true);
        return true;
    }
    if (key == startKey) {
        setStopped(false);
        return true;
    }
    if (key == modeKey) {
        perKey.store(!isPerKey(), std::memory_order_relaxed);
        restartPositions();
        return true;
    }
    // With a minimum time of 50 and the last advance at 1000, a note at 1050 shares the step,
    // while one at 1051 advances and becomes the new reference. Without a minimum time lastTime is
    // not updated.
    if (minimumTime <= 0) return isStopped();
    // The first note always advances; so does one stamped before the last (a restarted clock).
    if (lastTime < 0 || int64(timeMs) - lastTime > minimumTime || timeMs < lastTime) {
        lastTime = timeMs;
        return isStopped();
    }
    return true;
}

AlternateEntry* Alternate::advance(int key) {
    const bool keyed = isKey(key);
    // The entry to play was chosen by the previous step, so next becomes current before a new next
    // is worked out.
    current = next;
    if (keyed) currentPerKey[key] = nextPerKey[key];
    int32 position = isPerKey() && keyed ? nextPerKey[key] : next;
    AlternateEntry* entry = getEntry(position);
    // Forward with three entries, position 2 plays the third entry and wraps to 0; backward, 0
    // wraps to 2. The range tests also bring back a position left outside a list that has since
    // shrunk. While stopped, the same entry plays again.
    if (!isStopped()) {
        if (mode == kForward)
            position = position + 1 >= count || position < 0 ? 0 : position + 1;
        else if (mode == kBackward)
            position = position - 1 < 0 || position - 1 >= count ? count - 1 : position - 1;
        else if (mode == kRandom)
            position = randomIndex();
        next = position;
        if (keyed) nextPerKey[key] = position;
    }
    return entry;
}

AlternateEntry* Alternate::getCurrentEntry(int key) const {
    return getEntry(isPerKey() && isKey(key) ? currentPerKey[key] : current.load(std::memory_order_relaxed));
}

AlternateEntry* Alternate::getNextEntry(int key) const {
    return getEntry(isPerKey() && isKey(key) ? nextPerKey[key] : next);
}

bool Alternate::writeToStream(VstFileStream& stream) const {
    VstSizeHolder section(&stream);
    if (!stream.writeInt32(kVersion) || !section.beginWrite()) return false;
    bool ok = stream.writeInt16(enabled ? 1 : 0) && stream.writeInt16(isStopped() ? 1 : 0) && stream.writeInt32(mode) &&
              stream.writeInt32(minimumTime) && stream.writeInt16(resetKey) && stream.writeInt16(stopKey) &&
              stream.writeInt32(count);
    for (const AlternateEntry* entry = first; ok && entry; entry = entry->next) {
        const char* name = entry->getName();
        const size_t length = name ? std::strlen(name) : 0;
        ok = stream.writeInt32(static_cast<int32>(length)) && (length == 0 || stream.writeBytes(name, length)) &&
             stream.writeInt16(entry->value);
    }
    ok = ok && stream.writeInt16(startKey) && stream.writeInt16(modeKey) && stream.writeInt32(isPerKey() ? 1 : 0);
    // endWrite stands first so that it is called even after a failed write.
    return section.endWrite() > 0 && ok;
}

bool Alternate::readFromStream(VstFileStream& stream) {
    int32 version = 0;
    VstSizeHolder section(&stream);
    if (!stream.readInt32(version) || !section.beginRead()) return false;
    int16 storedEnabled = 0, storedStopped = 0, storedReset = 0, storedStop = 0;
    int32 storedMode = 0, storedMinimum = 0, storedCount = 0;
    if (!stream.readInt16(storedEnabled) || !stream.readInt16(storedStopped) || !stream.readInt32(storedMode) ||
        !stream.readInt32(storedMinimum) || !stream.readInt16(storedReset) || !stream.readInt16(storedStop) ||
        !stream.readInt32(storedCount))
        return false;
    const int64 size = stream.getSize();
    // Bounds the count by the bytes left before the loop starts: an entry takes at least 4 bytes
    // of length and 2 of value, so 60 remaining bytes allow at most 10 entries.
    if (storedCount < 0 || storedCount > (size - stream.tell()) / kMinEntryBytes) return false;

    // Entries gather in a list of their own and join this one only when the whole form was read.
    Alternate incoming;
    char name[kMaxNameLength + 1];
    for (int32 i = 0; i < storedCount; i++) {
        int32 length = 0;
        int16 value = 0;
        if (!stream.readInt32(length) || length < 0 || length > size - stream.tell()) return false;
        const int32 kept = length < kMaxNameLength ? length : kMaxNameLength;
        if (kept > 0 && !stream.readBytes(name, kept)) return false;
        name[kept] = 0;
        // For a name of 300 bytes, 255 are kept and the seek passes the other 45, so that the
        // value is read from its own place.
        if (length > kept) {
            const int64 end = stream.tell() + (length - kept);
            if (stream.seek(end, 0) != end) return false;
        }
        if (!stream.readInt16(value) || !incoming.addEntry(name, value)) return false;
    }
    // These start as the list's own settings, so a version too old to hold a field leaves that
    // setting unchanged.
    int16 storedStart = startKey, storedModeKey = modeKey;
    int32 storedPerKey = isPerKey() ? 1 : 0;
    if (version >= 3 && !stream.readInt16(storedStart)) return false;
    if (version >= 4 && (!stream.readInt16(storedModeKey) || !stream.readInt32(storedPerKey))) return false;
    // A section whose stated end lies before what its fields took, or past the stream's end.
    if (version >= 3 && (stream.tell() > section.getPosition() || !section.endRead())) return false;

    // Opened only after the last read, so the audio thread is kept out for the hand-over alone and
    // not for the stream access.
    ChangeScope scope(*this);
    enabled = storedEnabled > 0;
    setStopped(storedStopped > 0);
    mode = storedMode;
    minimumTime = storedMinimum;
    resetKey = storedReset;
    stopKey = storedStop;
    while (AlternateEntry* entry = incoming.first) {
        // Unlinking hands over ownership: whatever stayed in incoming would be deleted by its
        // destructor, as happens on the early returns above.
        incoming.unlink(entry);
        insertBefore(entry, nullptr);
        current = next = count - 1;
    }
    if (version >= 3) startKey = storedStart;
    if (version >= 4) {
        modeKey = storedModeKey;
        perKey.store(storedPerKey != 0, std::memory_order_relaxed);
        restart();
    }
    return true;
}
