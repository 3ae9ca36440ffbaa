/*
 * Checks the list of alternates: which entry each successive note plays, how control keys and note
 * timing hold it back, how edits shift its positions, and how it is stored and read back. Many
 * tests fill a list with the values 10, 20, 30 and compare what play returns. handleKey tells
 * whether a note may advance and advance makes the step, so the tests can call the two apart.
 * StoredList builds older, newer and damaged stored forms for the reader.
 */
#include "sampler/dsp/Alternate.h"

#include "sampler/plugin/VstMemoryStream.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A list of entries "A", "B", ... holding 10, 20, ...
void fill(Alternate& list, int count) {
    for (int i = 0; i < count; i++) {
        const char name[2] = {char('A' + i), 0};
        list.addEntry(name, 10 * (i + 1));
    }
}

// The values of the entries that successive notes of key play.
std::vector<int> play(Alternate& list, int notes, int key = 60) {
    std::vector<int> values;
    for (int i = 0; i < notes; i++) {
        // An empty list returns null, shown as -1. The notes go straight to advance, past the
        // control keys and the time check in handleKey.
        const AlternateEntry* entry = list.advance(key);
        values.push_back(entry ? entry->value : -1);
    }
    return values;
}

std::vector<std::string> names(const Alternate& list) {
    std::vector<std::string> result;
    for (int i = 0; i < list.getCount(); i++) {
        const char* name = list.getEntry(i)->getName();
        // A missing name and an empty one must stay distinct, so null gets a text of its own.
        result.push_back(name ? name : "<null>");
    }
    return result;
}

struct StoredEntry {
    std::string name;
    int16 value;
};

// A stored list written field by field, for the versions the writer no longer makes.
struct StoredList {
    int32 version = 4;
    int16 enabled = 1, stopped = 0;
    int32 mode = 0, minimumTime = 0;
    int16 resetKey = 0, stopKey = 1;
    std::vector<StoredEntry> entries;
    int16 startKey = 1, modeKey = 2;
    int32 perKey = 0;
    std::vector<uint8> extra; // inside the section, after the fields

    std::vector<uint8> bytes(bool swap = false) const {
        VstMemoryStream out;
        out.setByteSwap(swap);
        out.writeInt32(version);
        // Room for the section size, known only at the end; it is patched in at offset 4 and
        // leaves out the 8 bytes of version and size.
        out.writeInt32(0);
        out.writeInt16(enabled);
        out.writeInt16(stopped);
        out.writeInt32(mode);
        out.writeInt32(minimumTime);
        out.writeInt16(resetKey);
        out.writeInt16(stopKey);
        out.writeInt32(int32(entries.size()));
        for (const StoredEntry& entry : entries) {
            // The length comes first, then the characters without a terminator: "one" with its
            // value takes 4 + 3 + 2 = 9 bytes.
            out.writeInt32(int32(entry.name.size()));
            out.writeBytes(entry.name.data(), int64(entry.name.size()));
            out.writeInt16(entry.value);
        }
        // A version 2 section ends after the entries; version 3 adds 2 bytes and version 4 another
        // 6.
        if (version >= 3) out.writeInt16(startKey);
        if (version >= 4) {
            out.writeInt16(modeKey);
            out.writeInt32(perKey);
        }
        if (!extra.empty()) out.writeBytes(extra.data(), int64(extra.size()));
        // Taken before the seek back, which moves the stream position, so it still marks the full
        // length for the copy below.
        const int64 end = out.tell();
        out.seek(4, 0);
        out.writeInt32(int32(end - 8));
        return std::vector<uint8>(out.getData(), out.getData() + end);
    }
};

} // namespace

TEST(AlternateTest, ForwardAndBackwardStepAndWrap) {
    Alternate list;
    fill(list, 3);
    list.setMode(Alternate::kForward);
    EXPECT_EQ(play(list, 5), (std::vector<int>{10, 20, 30, 10, 20}));
    list.setMode(Alternate::kBackward);
    EXPECT_EQ(list.getNextIndex(), 2);
    EXPECT_EQ(play(list, 5), (std::vector<int>{30, 20, 10, 30, 20}));

    // Backward from next 0 goes on at the last entry.
    list.selectByValue(10);
    EXPECT_EQ(play(list, 1), std::vector<int>{10});
    EXPECT_EQ(list.getNextIndex(), 2);
}

TEST(AlternateTest, RandomPicksStayInRangeReachEveryEntryAndFollowTheSeed) {
    Alternate list, twin;
    fill(list, 3);
    fill(twin, 3);
    list.setRandomSeed(7);
    twin.setRandomSeed(7);
    list.setMode(Alternate::kRandom);
    twin.setMode(Alternate::kRandom);
    // Equal seeds give equal picks. Over 300 notes each of the three entries is due about 100
    // times, so the floor of 30 leaves wide room for chance while showing that each is reached.
    const std::vector<int> picks = play(list, 300);
    EXPECT_EQ(picks, play(twin, 300));
    int seen[3] = {0, 0, 0};
    for (int value : picks) {
        ASSERT_TRUE(value == 10 || value == 20 || value == 30) << value;
        seen[value / 10 - 1]++;
    }
    for (int n : seen)
        EXPECT_GT(n, 30);

    Alternate empty;
    empty.setMode(Alternate::kRandom);
    for (int i = 0; i < 20; i++) {
        EXPECT_EQ(empty.randomIndex(), 0);
        EXPECT_EQ(empty.advance(60), nullptr);
    }
}

TEST(AlternateTest, ControlKeys) {
    Alternate list;
    fill(list, 3);
    list.setMode(Alternate::kForward);

    // Stop and start key both 1: the key toggles, and while stopped no note advances.
    EXPECT_TRUE(list.handleKey(1, 0));
    EXPECT_TRUE(list.isStopped());
    for (int key : {36, 60, 100})
        EXPECT_TRUE(list.handleKey(key, 1000 * key));
    EXPECT_EQ(play(list, 3), (std::vector<int>{10, 10, 10}));
    EXPECT_TRUE(list.handleKey(1, 0));
    EXPECT_FALSE(list.isStopped());
    EXPECT_FALSE(list.handleKey(60, 0));

    // Separate keys: stop sets, start clears.
    list.setStopKey(5);
    list.setStartKey(6);
    // Pressed twice, a separate stop key stays on stop, where the shared key above would have
    // toggled back.
    EXPECT_TRUE(list.handleKey(5, 0));
    EXPECT_TRUE(list.handleKey(5, 0));
    EXPECT_TRUE(list.isStopped());
    EXPECT_TRUE(list.handleKey(6, 0));
    EXPECT_FALSE(list.isStopped());

    // Reset key restarts; mode key toggles per-key mode and restarts.
    play(list, 2);
    EXPECT_TRUE(list.handleKey(0, 0));
    EXPECT_EQ(list.getNextIndex(), 0);
    play(list, 1);
    EXPECT_TRUE(list.handleKey(2, 0));
    EXPECT_TRUE(list.isPerKey());
    EXPECT_EQ(list.getNextIndex(), 0);
    EXPECT_TRUE(list.handleKey(2, 0));
    EXPECT_FALSE(list.isPerKey());
}

TEST(AlternateTest, MinimumTimeGroupsChords) {
    Alternate list;
    fill(list, 3);
    list.setMinimumTime(50);
    struct Note {
        int time;
        // With a minimum of 50, the note at 50 still belongs to the group begun at 0, while 171 is
        // 51 after 120 and advances. The distance counts in both directions: 100 after 171 is 71
        // away and advances, and 120 is then just 20 from it and does not.
        bool advances;
    } notes[] = {{0, true}, {30, false}, {50, false}, {120, true}, {171, true}, {100, true}, {120, false}};
    for (const Note& note : notes)
        EXPECT_EQ(!list.handleKey(60, note.time), note.advances) << note.time;

    // A minimum of 0 turns the grouping off: notes at the same time each advance.
    list.setMinimumTime(0);
    for (int time : {5, 5, 5})
        EXPECT_FALSE(list.handleKey(60, time));
    // The far ends of the clock do not overflow the distance.
    list.setMinimumTime(10);
    EXPECT_FALSE(list.handleKey(60, INT_MIN));
    EXPECT_FALSE(list.handleKey(60, INT_MAX));
}

TEST(AlternateTest, PerKeyPositions) {
    Alternate list;
    fill(list, 3);
    list.setPerKey(true);
    EXPECT_EQ(play(list, 2, 60), (std::vector<int>{10, 20}));
    // Key 62 starts at the first entry although key 60 is two entries on, and key 60 later goes on
    // at 30 as if 62 had not played.
    EXPECT_EQ(play(list, 1, 62), std::vector<int>{10});
    EXPECT_EQ(list.getCurrentEntry(60)->value, 20);
    EXPECT_EQ(list.getNextEntry(60)->value, 30);
    EXPECT_EQ(list.getNextEntry(62)->value, 20);
    EXPECT_EQ(play(list, 1, 60), std::vector<int>{30});

    // Keys outside the note range use the list's own positions.
    for (int key : {-1, 128, 100000}) {
        EXPECT_NE(list.advance(key), nullptr);
        EXPECT_NE(list.getCurrentEntry(key), nullptr);
    }

    // The selection reaches keys that have played, such as 62, and ones that have not, such as 1;
    // an unknown value returns false and leaves the positions alone.
    EXPECT_TRUE(list.selectByValue(30));
    EXPECT_EQ(list.getNextEntry(62)->value, 30);
    EXPECT_EQ(list.getCurrentEntry(1)->value, 30);
    EXPECT_FALSE(list.selectByValue(99));
    EXPECT_EQ(list.getNextEntry(62)->value, 30);
}

TEST(AlternateTest, EditingTheList) {
    Alternate list;
    fill(list, 1);
    list.moveEntry(0, 0);
    EXPECT_EQ(list.getCount(), 1);
    EXPECT_EQ(names(list), std::vector<std::string>{"A"});

    fill(list, 3); // A A B C
    list.removeEntry(0, true);
    list.moveEntry(0, 2); // B C A
    EXPECT_EQ(names(list), (std::vector<std::string>{"B", "C", "A"}));
    EXPECT_EQ(list.getCurrentIndex(), 2);
    list.moveEntry(2, 0);
    EXPECT_EQ(names(list), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(list.getNextIndex(), 0);
    // A target beyond the end means the last place, while a source out of range is ignored.
    list.moveEntry(0, 50);
    EXPECT_EQ(names(list), (std::vector<std::string>{"B", "C", "A"}));
    EXPECT_EQ(list.getCurrentIndex(), 2);
    list.moveEntry(7, 0);
    EXPECT_EQ(list.getCount(), 3);

    // Removing the last entry while current makes the new last current.
    EXPECT_EQ(list.removeEntry(2, true), nullptr);
    EXPECT_EQ(list.getCurrentIndex(), 1);
    EXPECT_EQ(list.getNextIndex(), 1);
    // With false the entry is unlinked, its next cleared, and ownership passes to the caller,
    // hence the delete below; with true the list deletes it and returns null.
    AlternateEntry* detached = list.removeEntry(0, false);
    ASSERT_NE(detached, nullptr);
    EXPECT_STREQ(detached->getName(), "B");
    EXPECT_EQ(detached->next, nullptr);
    delete detached;
    EXPECT_EQ(list.removeEntry(5, true), nullptr);
    EXPECT_EQ(list.removeEntry(-1, false), nullptr);
    EXPECT_EQ(names(list), std::vector<std::string>{"C"});

    list.setName(list.getEntry(0), "Long name");
    EXPECT_STREQ(list.getEntry(0)->getName(), "Long name");
    list.setName(list.getEntry(0), nullptr);
    EXPECT_EQ(list.getEntry(0)->getName(), nullptr);
    list.removeAll();
    EXPECT_EQ(list.getCount(), 0);
    EXPECT_EQ(list.getEntry(0), nullptr);
    EXPECT_EQ(list.getCurrentEntry(60), nullptr);
}

// Start key, mode key and per-key mode stay the target's own: the source has 12, 13 and true, yet
// the target keeps 1, 2 and false. Mode, minimum time, reset and stop keys and both flags are
// taken over, and the source's three entries replace the five the target held.
TEST(AlternateTest, AssignmentCopiesDataAndKeepsOwnKeys) {
    Alternate source;
    fill(source, 3);
    source.setName(source.getEntry(1), nullptr);
    source.setMode(Alternate::kBackward);
    source.setMinimumTime(40);
    source.setResetKey(10);
    source.setStopKey(11);
    source.setStartKey(12);
    source.setModeKey(13);
    source.setEnabled(true);
    source.setStopped(true);
    source.setPerKey(true);

    Alternate target;
    fill(target, 5);
    target = source;
    EXPECT_EQ(names(target), (std::vector<std::string>{"A", "<null>", "C"}));
    EXPECT_EQ(target.getEntry(2)->value, 30);
    EXPECT_EQ(target.getMode(), Alternate::kBackward);
    EXPECT_EQ(target.getNextIndex(), 2);
    EXPECT_EQ(target.getMinimumTime(), 40);
    EXPECT_EQ(target.getResetKey(), 10);
    EXPECT_EQ(target.getStopKey(), 11);
    EXPECT_TRUE(target.isEnabled());
    EXPECT_TRUE(target.isStopped());
    EXPECT_EQ(target.getStartKey(), 1);
    EXPECT_EQ(target.getModeKey(), 2);
    EXPECT_FALSE(target.isPerKey());

    // Names are copies.
    source.setName(source.getEntry(0), "Z");
    EXPECT_STREQ(target.getEntry(0)->getName(), "A");

    // Source and target are the same object here, so clearing the target before copying would lose
    // the entries.
    Alternate& self = target;
    target = self;
    EXPECT_EQ(target.getCount(), 3);
}

TEST(AlternateTest, StoredFormRoundTrip) {
    for (bool swap : {false, true}) {
        Alternate source;
        fill(source, 2);
        // Stored names are cut to 255 characters, so these 300 come back as 255; the empty name
        // below comes back empty, not null.
        source.addEntry(std::string(300, 'x').c_str(), -5);
        source.addEntry("", 7);
        source.setMode(Alternate::kBackward);
        source.setMinimumTime(120);
        source.setResetKey(3);
        source.setStopKey(4);
        source.setStartKey(5);
        source.setModeKey(6);
        source.setEnabled(true);
        source.setPerKey(true);

        VstMemoryStream stream;
        stream.setByteSwap(swap);
        ASSERT_TRUE(source.writeToStream(stream));
        // If the reader took too few or too many bytes, this value would not come back.
        stream.writeInt32(0x1234); // whatever follows
        stream.rewind();
        Alternate copy;
        ASSERT_TRUE(copy.readFromStream(stream));
        int32 after = 0;
        EXPECT_TRUE(stream.readInt32(after));
        EXPECT_EQ(after, 0x1234);

        EXPECT_EQ(names(copy), (std::vector<std::string>{"A", "B", std::string(255, 'x'), ""}));
        EXPECT_EQ(copy.getEntry(2)->value, -5);
        EXPECT_EQ(copy.getEntry(3)->value, 7);
        EXPECT_TRUE(copy.isEnabled());
        EXPECT_FALSE(copy.isStopped());
        EXPECT_EQ(copy.getMode(), Alternate::kBackward);
        EXPECT_EQ(copy.getMinimumTime(), 120);
        EXPECT_EQ(copy.getResetKey(), 3);
        EXPECT_EQ(copy.getStopKey(), 4);
        EXPECT_EQ(copy.getStartKey(), 5);
        EXPECT_EQ(copy.getModeKey(), 6);
        EXPECT_TRUE(copy.isPerKey());
        // Version 4 restarts the list: backward begins at the last entry.
        EXPECT_EQ(copy.getCurrentIndex(), 3);
        EXPECT_EQ(copy.getNextEntry(60)->value, 7);
    }
}

TEST(AlternateTest, OlderAndNewerVersions) {
    StoredList stored;
    stored.version = 2;
    stored.entries = {{"one", 1}, {"two", 2}, {"three", 3}};
    stored.startKey = 9; // not written below version 3
    std::vector<uint8> bytes = stored.bytes();
    VstMemoryStream v2(bytes.data(), int64(bytes.size()));
    Alternate list;
    ASSERT_TRUE(list.readFromStream(v2));
    EXPECT_EQ(v2.tell(), int64(bytes.size()));
    // A version 2 list resumes at the entry read last, index 2, so the first note plays 3 and next
    // wraps to 0; the version 5 list below starts at index 0.
    EXPECT_EQ(list.getCurrentIndex(), 2);
    EXPECT_EQ(list.getNextIndex(), 2);
    EXPECT_EQ(list.getStartKey(), 1);
    EXPECT_EQ(list.getModeKey(), 2);
    EXPECT_FALSE(list.isPerKey());
    EXPECT_EQ(list.advance(60)->value, 3);
    EXPECT_EQ(list.getNextIndex(), 0);

    // The reader appends to what the list holds.
    VstMemoryStream again(bytes.data(), int64(bytes.size()));
    ASSERT_TRUE(list.readFromStream(again));
    EXPECT_EQ(list.getCount(), 6);

    stored.version = 3;
    bytes = stored.bytes();
    VstMemoryStream v3(bytes.data(), int64(bytes.size()));
    Alternate three;
    ASSERT_TRUE(three.readFromStream(v3));
    EXPECT_EQ(three.getStartKey(), 9);
    EXPECT_EQ(three.getModeKey(), 2);

    // A newer writer's additions inside the section are skipped.
    stored.version = 5;
    stored.perKey = 1;
    stored.extra = {1, 2, 3, 4, 5};
    bytes = stored.bytes(true);
    // One byte outside the section: the reader must skip the five extra bytes by the section size
    // and stop just before this one.
    bytes.push_back(0xEE);
    VstMemoryStream v5(bytes.data(), int64(bytes.size()));
    v5.setByteSwap(true);
    Alternate five;
    ASSERT_TRUE(five.readFromStream(v5));
    EXPECT_EQ(v5.tell(), int64(bytes.size()) - 1);
    EXPECT_TRUE(five.isPerKey());
    EXPECT_EQ(five.getCurrentIndex(), 0);
}

TEST(AlternateTest, BadStoredFormsAreRefused) {
    StoredList good;
    good.entries = {{"one", 1}, {"two", 2}};
    const std::vector<uint8> whole = good.bytes();

    // Every stream cut short.
    for (size_t length = 0; length < whole.size(); length++) {
        VstMemoryStream stream(whole.data(), int64(length));
        Alternate list;
        fill(list, 1);
        EXPECT_FALSE(list.readFromStream(stream)) << length;
        EXPECT_EQ(names(list), std::vector<std::string>{"A"}) << length;
    }

    // Offsets in the stream: section size 4, count 24, the first name's length 28.
    struct Case {
        const char* what;
        int64 offset;
        int32 value;
    } cases[] = {
        {"huge count", 24, INT32_MAX},
        {"negative count", 24, -1},
        {"count beyond the bytes", 24, 1000},
        {"negative name length", 28, -7},
        {"huge name length", 28, INT32_MAX},
        {"name past the stream", 28, 200},
        {"section ends inside its fields", 4, 6},
        {"section ends past the stream", 4, 100000},
        {"negative section size", 4, -8},
    };
    // Each case overwrites four bytes of a valid stream. A section size of 6, for example, ends at
    // byte 14, inside the mode stored in bytes 12 to 15.
    for (const Case& c : cases) {
        std::vector<uint8> bytes = whole;
        std::memcpy(bytes.data() + c.offset, &c.value, sizeof c.value);
        VstMemoryStream stream(bytes.data(), int64(bytes.size()));
        Alternate list;
        EXPECT_FALSE(list.readFromStream(stream)) << c.what;
        EXPECT_EQ(list.getCount(), 0) << c.what;
        // The stored flag is 1, so false here shows that it was not applied before the refusal.
        EXPECT_FALSE(list.isEnabled()) << c.what;
    }
}

// The note path runs inside enterProcessing; its control keys must not wait for the edit
// hand-shake, and an edit under way keeps the note path out.
TEST(AlternateTest, TheNotePathsControlKeysRunInsideItsHandShakeAndEditsKeepItOut) {
    Alternate list;
    fill(list, 3);
    list.setResetKey(5);
    list.setModeKey(6);
    ASSERT_TRUE(list.enterProcessing());
    EXPECT_TRUE(list.handleKey(5, 0));
    EXPECT_TRUE(list.handleKey(6, 0));
    EXPECT_TRUE(list.isPerKey());
    list.leaveProcessing();
    {
        // The edit lasts until the closing brace. enterProcessing refuses meanwhile, so no
        // leaveProcessing follows that call, and it succeeds again once the scope is gone.
        Alternate::ChangeScope scope(list);
        EXPECT_FALSE(list.enterProcessing());
    }
    EXPECT_TRUE(list.enterProcessing());
    list.leaveProcessing();
}
