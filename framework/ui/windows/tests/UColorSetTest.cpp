/*
 * Exercises an ordered list of named colours that is edited by index or by name, reports changes
 * to its dependents, and is saved as attributes or as binary. Beside its entries the set keeps a
 * default list, which storeAsDefault() fills and resetToDefault() copies back, so the first must
 * run before the second. Round trips write a set, read it into a new one and compare entries,
 * default count and the fixed-size flag. The last test feeds in damaged or odd data and checks
 * what the set keeps of it.
 */
#include "framework/ui/windows/UColorSet.h"

#include "framework/attributes/FAttributes.h"
#include "framework/files/FMemoryStream.h"
#include "framework/files/FSimpleArchive.h"
#include "framework/foundation/FClassRegistry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Counts the changed(1) calls of the set it watches.
struct ChangeCounter : CmObject {
    // The set must outlive the counter, whose destructor takes itself off the set's dependents;
    // declaring the set first ensures this.
    explicit ChangeCounter(UColorSet& set) : set(set) { set.addDependent(this); }
    ~ChangeCounter() override { set.removeDependent(this); }
    void update(CmObject* sender, int32 message) override {
        if (sender == &set && message == kChanged) ++count;
    }
    UColorSet& set;
    int32 count = 0;
};

// x, y and x: red, green, blue.
void fill(UColorSet& set) {
    // The lookups by name need the repeated x to show which match counts.
    set.insert("x", UColor(uint32(0xFF0000)), -1);
    set.insert("y", UColor(uint32(0x00FF00)), -1);
    set.insert("x", UColor(uint32(0x0000FF)), -1);
}

std::vector<std::string> namesOf(const UColorSet& set) {
    std::vector<std::string> out;
    for (int32 i = 0; i < set.count(); ++i)
        out.push_back(set.getEntryName(i).str());
    return out;
}

} // namespace

TEST(UColorSetTest, EdgesOfTheEntryOperations) {
    UColorSet set("palette");
    EXPECT_EQ(set.count(), 0);
    EXPECT_EQ(set.getColor(0).getRGB(), 0xFFFFFFu) << "white for a bad index";
    EXPECT_STREQ(set.getEntryName(0).str(), "Index out of range!");
    EXPECT_STREQ(set.getEntryName(-1).str(), "Index out of range!");

    // Index -1 appends, 0 puts the entry first, and 7, beyond the end, appends too: a, then b a,
    // then b a c.
    set.insert("a", UColor(uint32(0x102030)), -1);
    set.insert("b", UColor(uint32(0x405060)), 0);
    set.insert("c", UColor(uint32(0x708090)), 7);
    EXPECT_EQ(namesOf(set), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(set.getColor(0).getRGB(), 0x405060u);
    EXPECT_EQ(set.getColor(0).kind, -1);
    EXPECT_EQ(set.getColor(0).red, 0x4000) << "each byte in the high byte";
    EXPECT_EQ(set.indexOf(UColor(uint32(0x708090))), 2);
    EXPECT_EQ(set.indexOf(UColor(uint32(0x708091))), -1);

    UColorSet names;
    fill(names);
    int32 index = 7;
    EXPECT_TRUE(names.findName("x", index));
    EXPECT_EQ(index, 2) << "the last match wins";
    // A failed search overwrites the 2 from the search before with -1, so the caller's old index
    // does not survive.
    EXPECT_FALSE(names.findName("z", index));
    EXPECT_EQ(index, -1);
    EXPECT_EQ(names.getColorByName("y").getRGB(), 0x00FF00u);
    EXPECT_EQ(names.getColorByName("z").getRGB(), 0xFFFFFFu);
    // Setting by name follows the same rule as finding: entry 2 changes, and entry 0, also named
    // x, keeps its red.
    names.setColorByName("x", UColor(uint32(0x123456)));
    EXPECT_EQ(names.getColor(2).getRGB(), 0x123456u);
    EXPECT_EQ(names.getColor(0).getRGB(), 0xFF0000u);

    FClass* record = FClassRegistry::findClass("UColorSet");
    ASSERT_NE(record, nullptr);
    CmObject* made = FClassRegistry::createInstance("UColorSet");
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isTypeOf("UColorSet"));
    EXPECT_TRUE(made->isKindOf("CmObject"));
    made->release();

    auto* copy = static_cast<UColorSet*>(names.clone());
    EXPECT_EQ(namesOf(*copy), namesOf(names));
    EXPECT_EQ(copy->getColor(2).getRGB(), 0x123456u);
    copy->release();
}

TEST(UColorSetTest, NotificationsAndDeferral) {
    UColorSet set;
    fill(set);
    ChangeCounter counter(set);
    // Each row: what is done, and how many notifications it gives.
    const struct {
        const char* what;
        std::function<void()> act;
        int32 expected;
    } rows[] = {
        {"setColor outside", [&] { set.setColor(5, UColor(uint32(1))); }, 0},
        {"setEntryName outside", [&] { set.setEntryName(5, "z"); }, 1},
        {"remove outside", [&] { set.remove(9); }, 1},
        {"setSetName", [&] { set.setSetName("n"); }, 1},
        {"three colours deferred",
         [&] {
             // Changes are gathered between the two calls, and deferChanges(false) sends a single
             // notification for the three.
             set.deferChanges(true);
             for (int32 i = 0; i < 3; ++i)
                 set.setColor(i, UColor(uint32(0x010101 * i)));
             set.deferChanges(false);
         },
         1},
        {"storeAsDefault", [&] { set.storeAsDefault(); }, 0},
        {"darken by 300", [&] { set.darken(300); }, 3},
        {"resetToDefault, same count", [&] { set.resetToDefault(); }, 1},
        {"removeAll", [&] { set.removeAll(); }, 1},
        {"removeAll empty", [&] { set.removeAll(); }, 0},
    };
    // The rows run in order on one set and build on each other: storeAsDefault must see three
    // entries for the later reset to find the same count, and the last row needs the set already
    // emptied. With a bad index setColor stays silent, while setEntryName and remove still notify.
    for (const auto& row : rows) {
        counter.count = 0;
        row.act();
        EXPECT_EQ(counter.count, row.expected) << row.what;
    }
}

TEST(UColorSetTest, ResetToDefaultAndColourAdjustments) {
    UColorSet set;
    fill(set);
    set.storeAsDefault();
    set.setColor(0, UColor(uint32(0x777777)));
    set.setEntryName(1, "changed");
    set.resetToDefault();
    EXPECT_EQ(namesOf(set), (std::vector<std::string>{"x", "y", "x"}));
    EXPECT_EQ(set.getColor(0).getRGB(), 0xFF0000u);
    EXPECT_EQ(set.getFlags() & 0x6, 0) << "only colour and name changes were reported";

    // A different count rebuilds the entries in the default order.
    set.insert("extra", UColor(uint32(0x111111)), 0);
    set.resetToDefault();
    EXPECT_EQ(namesOf(set), (std::vector<std::string>{"x", "y", "x"}));
    EXPECT_EQ(set.getColor(2).getRGB(), 0x0000FFu);

    UColorSet grey;
    grey.insert("dull", UColor(uint32(0x806060)), -1);
    // An amount of 300 is more than the scale holds, so saturation must stop at 255; darken(300)
    // below likewise stops lightness at 0.
    grey.saturate(300);
    int h = 0, l = 0, s = 0;
    grey.getColor(0).getHLS(h, l, s);
    EXPECT_EQ(s, 255);
    set.darken(300);
    for (int32 i = 0; i < set.count(); ++i) {
        set.getColor(i).getHLS(h, l, s);
        EXPECT_EQ(l, 0) << i;
        EXPECT_EQ(set.getColor(i).getRGB(), 0u) << i;
    }
}

TEST(UColorSetTest, AttributeAndBinaryRoundTrips) {
    UColorSet set("mine");
    fill(set);
    set.storeAsDefault();
    // Added after storeAsDefault(), so the set has four entries but three defaults, and a mix-up
    // of the two lists would show.
    set.insert("w", UColor(uint32(0xABCDEF)), -1);
    FAttributes attributes;
    EXPECT_TRUE(set.storeAttributes(attributes));
    EXPECT_FALSE(attributes.contains("FixedSize")) << "written only when set";
    UColorSet loaded;
    EXPECT_TRUE(loaded.loadAttributes(attributes));
    EXPECT_STREQ(loaded.getSetName().str(), "mine");
    EXPECT_EQ(namesOf(loaded), namesOf(set));
    EXPECT_EQ(loaded.getColor(3).getRGB(), 0xABCDEFu);
    EXPECT_EQ(loaded.getDefaultCount(), 3);
    EXPECT_FALSE(loaded.isFixedSize());

    set.setFixedSize(true);
    FMemoryStream stream;
    {
        FSimpleArchive archive(&stream, true);
        EXPECT_TRUE(set.write(archive));
    }
    // "mine": 4 + 5; n: 4; four entries of 4 + 2 and 4; m: 4; three defaults; the flag: 2.
    EXPECT_EQ(stream.getSize(), 9 + 4 + 4 * 10 + 4 + 3 * 10 + 2);
    const uint8* end = stream.getData() + stream.getSize() - 2;
    // Joining the two bytes with OR accepts the flag in either byte order.
    EXPECT_EQ(end[0] | end[1], 1) << "the flag takes 16 bits";
    stream.seek(0, 0);
    UColorSet back;
    {
        FSimpleArchive archive(&stream, false);
        EXPECT_TRUE(back.read(archive));
    }
    EXPECT_EQ(namesOf(back), namesOf(set));
    EXPECT_EQ(back.getColor(3).getRGB(), 0xABCDEFu);
    EXPECT_EQ(back.getDefaultCount(), 3);
    EXPECT_TRUE(back.isFixedSize());
    FMemoryStream again;
    {
        FSimpleArchive archive(&again, true);
        back.write(archive);
    }
    // Equal sizes are asserted first because memcmp reads that many bytes from both buffers.
    ASSERT_EQ(again.getSize(), stream.getSize());
    EXPECT_EQ(std::memcmp(again.getData(), stream.getData(), size_t(stream.getSize())), 0) << "byte-exact";
}

TEST(UColorSetTest, DamagedBinaryArchivesFailWithoutLoopingOrOverrunning) {
    auto bytesOf = [](const std::vector<uint8>& bytes) { return bytes; };
    const struct {
        const char* what;
        std::vector<uint8> bytes;
    } rows[] = {
        // No name, a count of 0xFFFFFFFF and one entry's worth of bytes.
        {"huge count on a short stream", bytesOf({0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0, 'a', 0, 1, 2, 3, 0})},
        {"cut inside the header", bytesOf({0, 0})},
    };
    // In the first row the length 2, stored low byte first, covers 'a' and its zero, and the
    // colour takes the last four bytes. The second entry then finds no data, and read() must stop
    // there. In the second row two bytes are too few for the 4-byte length of the set's name.
    for (const auto& row : rows) {
        FMemoryStream stream;
        stream.write(row.bytes.data(), int64(row.bytes.size()));
        stream.seek(0, 0);
        UColorSet set;
        FSimpleArchive archive(&stream, false);
        EXPECT_FALSE(set.read(archive)) << row.what;
        EXPECT_LE(set.count(), 1) << row.what;
    }

    // A name of 50 001 bytes is refused; a colour above 0xFFFFFF keeps its 24 bits.
    FMemoryStream stream;
    stream.writeInt32(0);
    stream.writeInt32u(1);
    stream.writeInt32(50001);
    // The name is present in full, so read() has to fail on its length and not for want of bytes.
    const std::string big(50001, 'n');
    stream.write(big.data(), int64(big.size()));
    stream.writeInt32u(0x123456);
    stream.seek(0, 0);
    UColorSet set;
    {
        FSimpleArchive archive(&stream, false);
        EXPECT_FALSE(set.read(archive));
    }
    EXPECT_EQ(set.count(), 0);

    FAttributes attributes;
    auto* group = new FAttributes;
    group->setString("Name", "over", true);
    group->setInt("Color", int64(0x7F123456));
    attributes.queueAttributes("Set", group);
    auto* nameless = new FAttributes;
    nameless->setInt("Color", 5);
    attributes.queueAttributes("Set", nameless);
    // The load succeeds although one group is skipped: a missing name drops that entry, not the
    // whole set.
    EXPECT_TRUE(set.loadAttributes(attributes));
    ASSERT_EQ(set.count(), 1) << "a group without a name is skipped";
    EXPECT_EQ(set.getColor(0).getRGB(), 0x123456u);
}
