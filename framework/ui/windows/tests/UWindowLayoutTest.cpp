/*
 * Checks the binary form of UWindowLayout, its attribute form and the record of UWindowManager
 * against bytes built by hand. Record assembles little-endian pieces, while written() and
 * readInto() pass an object through an FSimpleArchive over an FMemoryStream. sampleV5() is the
 * byte image of sample(), so the two must change together, and managerRecord() embeds that image
 * twice. The remaining builders produce older versions and records with bad counts, to pin down
 * what the readers accept and what a failed read leaves behind.
 */
#include "framework/ui/windows/UWindowLayout.h"

#include "framework/attributes/FAttributes.h"
#include "framework/files/FMemoryStream.h"
#include "framework/files/FSimpleArchive.h"
#include "framework/ui/windows/UWindowManager.h"
#include "framework/ui/windows/UWindowState.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8>;

// Little-endian pieces of hand-made records.
struct Record {
    Bytes bytes;
    Record& i32(int32 v) {
        // Shifting goes through uint32 so that negative numbers split cleanly: -1 becomes four
        // 0xFF bytes, and 5 becomes 05 00 00 00.
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8(uint32(v) >> (8 * i)));
        return *this;
    }
    Record& i16(int16 v) {
        bytes.push_back(uint8(v));
        bytes.push_back(uint8(uint16(v) >> 8));
        return *this;
    }
    // A sized string: count with the terminator, the bytes, the terminator.
    Record& text(const std::string& s) {
        // "Edit" gives the count 5, four letters and a zero, so 9 bytes in the record.
        i32(int32(s.size() + 1));
        bytes.insert(bytes.end(), s.begin(), s.end());
        bytes.push_back(0);
        return *this;
    }
    Record& raw(const Bytes& more) {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return *this;
    }
    Record& fill(int32 count) {
        // The tests look at how many filler bytes arrive, not at their value. The count must not
        // be negative, because the cast to size_t would turn it into a huge length.
        bytes.insert(bytes.end(), size_t(count), uint8(0xAB));
        return *this;
    }
};

Bytes written(CmObject& object) {
    FMemoryStream stream;
    // The second argument selects the direction: true here for writing, false in readInto() for
    // reading.
    FSimpleArchive archive(&stream, true);
    EXPECT_TRUE(object.write(archive));
    const auto* data = stream.getData();
    // The bytes are copied out because the stream is local and ends with this function.
    return Bytes(data, data + stream.getSize());
}

bool readInto(CmObject& object, const Bytes& bytes, size_t length) {
    // The length must not exceed bytes.size(). A shorter one gives a truncated record, and the
    // copy ends exactly there, so the stream's size is the cut size.
    Bytes copy(bytes.begin(), bytes.begin() + long(length));
    FMemoryStream stream(copy.empty() ? nullptr : copy.data(), int32(copy.size()));
    FSimpleArchive archive(&stream, false);
    return object.read(archive);
}

bool readInto(CmObject& object, const Bytes& bytes) {
    return readInto(object, bytes, bytes.size());
}

// The binary attribute tree of a state without attributes: one text member (kind 8, its bytes
// without terminator) "Factory ID".
Bytes stateTree(const std::string& id) {
    Record tree;
    // For "Doc" this makes 4 + 15 + 2 + 4 + 3 = 28 bytes. The key counts its terminator (11 for
    // ten letters) but the value does not (3 for three letters).
    tree.i32(1).text("Factory ID").i16(8).i32(int32(id.size()));
    tree.bytes.insert(tree.bytes.end(), id.begin(), id.end());
    return tree.bytes;
}

UWindowLayout* sample() {
    // The caller receives the reference made by new and has to release it or hand it to a list.
    auto* layout = new UWindowLayout;
    layout->setName("Edit");
    layout->addState(new UWindowState("Doc"));
    layout->addState(new UWindowState("Mix"));
    // The reversed order differs from the order of adding, so a reader that merely counted up from
    // 0 would be noticed.
    layout->getZOrder() = {1, 0};
    layout->setFlags(UWindowLayout::kHasContent | UWindowLayout::kLocked);
    layout->setScreenSize(1920, 1200);
    return layout;
}

// The version 5 record of the sample, as this system writes it.
Bytes sampleV5() {
    // The order is version, name, state count, states, Z-order count, Z-order entries, 16-bit
    // flags, width and height: 95 bytes in all. The chain works on a temporary, and .bytes is
    // copied out before that temporary ends.
    return Record()
        .i32(5)
        .text("Edit")
        .i32(2)
        .raw(stateTree("Doc"))
        .raw(stateTree("Mix"))
        .i32(2)
        .i32(1)
        .i32(0)
        .i16(0xA)
        .i32(1920)
        .i32(1200)
        .bytes;
}

TEST(UWindowLayoutTest, TheVersion5RecordIsWrittenByteExactAndReadsBack) {
    UWindowLayout* layout = sample();
    const Bytes bytes = written(*layout);
    EXPECT_EQ(bytes, sampleV5());
    UWindowLayout back;
    ASSERT_TRUE(readInto(back, bytes));
    EXPECT_STREQ(back.getName().str(), "Edit");
    ASSERT_EQ(back.getStateCount(), 2);
    EXPECT_STREQ(back.getState(1)->getFactoryID().str(), "Mix");
    EXPECT_EQ(back.getZOrder(), (std::vector<int32>{1, 0}));
    EXPECT_TRUE(back.isLocked());
    EXPECT_EQ(back.getScreenWidth(), 1920);
    EXPECT_EQ(back.getScreenHeight(), 1200);
    EXPECT_EQ(back.getId(), -1) << "the binary form carries no ID";
    // Writing the copy again compares the fields that the getters above leave out, such as the
    // first state.
    EXPECT_EQ(written(back), bytes);
    layout->release();
}

TEST(UWindowLayoutTest, OlderRecordsReadVersion4WithoutScreenSizeAndVersion3WithLegacyBytes) {
    Bytes v4 = sampleV5();
    // The version is a little-endian int32, so changing its first byte is enough to turn 5 into 4.
    v4[0] = 4;
    // Version 4 ends after the flags. Dropping width and height, 4 bytes each, takes the record
    // from 95 to 87 bytes.
    v4.resize(v4.size() - 8);
    UWindowLayout four;
    // A known size before the read, so the zeros expected below do not depend on what a new layout
    // starts with.
    four.setScreenSize(0, 0);
    ASSERT_TRUE(readInto(four, v4));
    EXPECT_EQ(four.getStateCount(), 2);
    EXPECT_EQ(four.getScreenWidth(), 0);
    EXPECT_EQ(four.getScreenHeight(), 0);

    // Version 3 has a 16-bit byte-order word after the version. Its state is an identifier, a byte
    // count and raw bytes instead of an attribute tree; the Z-order and flags follow as in version
    // 4.
    const Bytes v3 = Record().i32(3).i16(1).text("Old").i32(1).text("Doc").i32(3).fill(3).i32(1).i32(0).i16(2).bytes;
    UWindowLayout three;
    ASSERT_TRUE(readInto(three, v3));
    ASSERT_EQ(three.getStateCount(), 1);
    const UWindowState* state = three.getState(0);
    EXPECT_STREQ(state->getFactoryID().str(), "Doc");
    EXPECT_EQ(state->getLegacyBytes().getSize(), 3);
    EXPECT_EQ(state->getLegacyBytes().swap, 1) << "the record's byte order";
    EXPECT_EQ(state->getStateAttributes(), nullptr) << "restore skips it";
    EXPECT_TRUE(three.hasContent());
}

// A version 4 record of n empty states (declared count, and how many are present) and z entries.
Bytes v4Record(int32 declared, int32 present, int32 entries) {
    Record r;
    r.i32(4).text("L").i32(declared);
    for (int32 i = 0; i < present; ++i)
        r.raw(stateTree("S"));
    r.i32(entries);
    // The loop stops at 2000 entries while the count field keeps the full number. A negative count
    // writes the field and no entries, which is what the -1 case needs.
    for (int32 i = 0; i < entries && i < 2000; ++i)
        r.i32(0);
    // The record ends with the flags, since version 4 carries no screen size.
    r.i16(2);
    return r.bytes;
}

Bytes v3Record(int32 count, int32 present) {
    return Record().i32(3).i16(0).text("Old").i32(1).text("Doc").i32(count).fill(present).i32(0).i16(2).bytes;
}

// Limits are tried from both sides: 1000 states pass and 1001 fail, 1048575 legacy bytes pass and
// 1048576 fail. The bytes for the refused sizes are present, so it is the limit that stops the
// read and not the end of the stream.
TEST(UWindowLayoutTest, TheReaderKeepsItsLimits) {
    const struct Case {
        const char* what;
        Bytes bytes;
        bool reads;
        // States held after the read, including a failed one. A failure does not undo earlier
        // steps: a bad Z-order count leaves the 2 states already read, while a refused version or
        // state count leaves 0.
        int32 statesAfter;
    } cases[] = {
        {"1000 states", v4Record(1000, 1000, 0), true, 1000},
        {"1001 states fail before any is read", v4Record(1001, 1001, 0), false, 0},
        {"negative count", v4Record(-1, 0, 0), false, 0},
        {"as many Z-order entries as states", v4Record(2, 2, 2), true, 2},
        {"more Z-order entries than states", v4Record(2, 2, 3), false, 2},
        {"negative Z-order count", v4Record(2, 2, -1), false, 2},
        {"legacy bytes 1048575", v3Record(1048575, 1048575), true, 1},
        {"legacy bytes 1048576", v3Record(1048576, 1048576), false, 0},
        {"version 2", Record().i32(2).text("L").i32(0).i32(0).i16(2).bytes, false, 0},
        {"version 6", Record().i32(6).text("L").i32(0).i32(0).i16(2).i32(1).i32(1).bytes, false, 0},
    };
    for (const Case& c : cases) {
        UWindowLayout layout;
        EXPECT_EQ(readInto(layout, c.bytes), c.reads) << c.what;
        EXPECT_EQ(layout.getStateCount(), c.statesAfter) << c.what;
    }
}

TEST(UWindowLayoutTest, ZOrderEntriesOutsideTheStatesAreKeptAndTruncatedRecordsFail) {
    Record r;
    r.i32(5)
        .text("Z")
        .i32(2)
        .raw(stateTree("A"))
        .raw(stateTree("B"))
        .i32(2)
        .i32(-1)
        .i32(0x7FFFFFFF)
        .i16(2)
        .i32(0)
        .i32(0);
    UWindowLayout layout;
    ASSERT_TRUE(readInto(layout, r.bytes));
    // The reader limits the number of entries, not their values. Code that uses the Z-order as
    // indices therefore cannot assume that they lie within the states.
    EXPECT_EQ(layout.getZOrder(), (std::vector<int32>{-1, 0x7FFFFFFF}));

    const Bytes records[] = {
        sampleV5(), Record().i32(3).i16(1).text("Old").i32(1).text("Doc").i32(3).fill(3).i32(1).i32(0).i16(2).bytes};
    // A cut at any length has to fail. The sample cut at 87 bytes has everything a version 4
    // record needs, but its version says 5, so the missing screen size counts as an error.
    for (const Bytes& bytes : records)
        for (size_t length = 0; length < bytes.size(); ++length) {
            // A new layout per cut, because a failed read may leave states behind.
            UWindowLayout cut;
            EXPECT_FALSE(readInto(cut, bytes, length)) << "cut at " << length;
        }
}

TEST(UWindowLayoutTest, AttributeFormsOfWrongKindsKeepTheirDefaults) {
    FAttributes source;
    source.setString("ID", "abc", true);
    // Two texts queued under one key form a list. Though "1" looks like a number, the Z-order
    // stays empty.
    source.queueString("Z-Order", "1", true);
    source.queueString("Z-Order", "x", true);
    source.setString("ScreenWidth", "wide", true);
    source.setString("Name", std::string(100000, 'n').c_str(), true);
    UWindowLayout layout;
    ASSERT_TRUE(layout.loadAttributes(source));
    EXPECT_EQ(layout.getId(), -1);
    EXPECT_TRUE(layout.getZOrder().empty());
    EXPECT_EQ(layout.getScreenWidth(), 0);
    EXPECT_EQ(layout.getName().length(), 100000);
    // The long name is written; a reader refuses a name past its limit.
    const Bytes bytes = written(layout);
    UWindowLayout back;
    EXPECT_FALSE(readInto(back, bytes));

    FAttributes numbered;
    // The counterpart to "abc" above: a text is accepted as an ID when it holds a number.
    numbered.setString("ID", "12", true);
    UWindowLayout twelve;
    twelve.loadAttributes(numbered);
    EXPECT_EQ(twelve.getId(), 12) << "a number in a text";
}

// --- the manager's record ---

class UWindowManagerRecordTest : public ::testing::Test {
protected:
    void TearDown() override {
        UWindowManager* manager = UWindowManager::instance();
        // The shared instance outlives a test, so its layouts are emptied here; the tests
        // themselves read into managers on the stack.
        manager->getLayouts().removeAll();
    }
};

Bytes managerRecord() {
    Bytes first = sampleV5();
    // The order is version, 16-bit flags, a list marker of 0, the layout count, the layouts and a
    // closing 16-bit word. With two samples that is 4 + 2 + 4 + 4 + 190 + 2 = 206 bytes.
    return Record().i32(1).i16(0x50).i32(0).i32(2).raw(first).raw(first).i16(-1).bytes;
}

TEST_F(UWindowManagerRecordTest, TheManagerRecordIsWrittenAndReadBackByteExact) {
    UWindowManager manager;
    manager.setUseLayoutIDs(true);
    manager.getLayouts().add(sample());
    manager.getLayouts().add(sample());
    const Bytes bytes = written(manager);
    EXPECT_EQ(bytes, managerRecord());

    UWindowManager back;
    // Set opposite to the record, so that the true expected below must come from reading it.
    back.setAutoInstantiate(false);
    ASSERT_TRUE(readInto(back, bytes));
    EXPECT_EQ(back.getLayouts().getCount(), 2);
    EXPECT_TRUE(back.usesLayoutIDs());
    EXPECT_TRUE(back.isAutoInstantiate());
    EXPECT_FALSE(back.usesProjectLayouts());
    EXPECT_EQ(written(back), bytes);

    // Version 2 is taken as empty: nothing changes, in a manager unlike the record.
    Bytes two = bytes;
    // Unlike the layout reader, which fails on an unknown version, the manager answers true here
    // and leaves itself as it was.
    two[0] = 2;
    UWindowManager untouched;
    ASSERT_TRUE(readInto(untouched, two));
    EXPECT_EQ(untouched.getLayouts().getCount(), 0);
    EXPECT_FALSE(untouched.usesLayoutIDs());
    // The marker -1 stands for an empty list.
    ASSERT_TRUE(readInto(back, Record().i32(1).i16(0).i32(-1).i16(-1).bytes));
    // The manager held two layouts before this read, so an empty list replaces the old content
    // instead of adding to it.
    EXPECT_EQ(back.getLayouts().getCount(), 0);
    for (size_t length = 0; length < bytes.size(); ++length) {
        UWindowManager cut;
        // The manager's read answers true even for a cut record, so its result does not tell a
        // caller that layouts are missing. What it holds stays within the two that the record has.
        EXPECT_TRUE(readInto(cut, bytes, length)) << "cut at " << length;
        EXPECT_LE(cut.getLayouts().getCount(), 2);
    }
}

TEST_F(UWindowManagerRecordTest, ReadLayoutAnswersTheLayoutAtTheIndex) {
    // The two layouts have different versions, 5 and 4, because each embedded record carries its
    // own version number.
    const Bytes list = Record().i32(0).i32(2).raw(sampleV5()).raw(v4Record(1, 1, 1)).bytes;
    const struct {
        int32 index;
        bool found;
    } cases[] = {{1, true}, {0, true}, {2, false}, {-1, false}};
    for (const auto& c : cases) {
        // The index follows the whole list, so the reader has to get past both layouts before it
        // knows which one is wanted.
        const Bytes bytes = Record().raw(list).i32(c.index).bytes;
        FMemoryStream stream(const_cast<uint8*>(bytes.data()), int32(bytes.size()));
        FSimpleArchive archive(&stream, false);
        UWindowManager manager;
        UWindowLayout* layout = manager.readLayout(archive);
        EXPECT_EQ(layout != nullptr, c.found) << c.index;
        if (layout) {
            EXPECT_STREQ(layout->getName().str(), c.index == 0 ? "Edit" : "L");
            // The layout comes back with a reference that belongs to the caller.
            layout->release();
        }
    }
}

} // namespace
