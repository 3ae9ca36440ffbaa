/*
 * Tests the column list as plain data: adding, finding, hiding, moving, numbering, notifying,
 * copying and archiving. Many cases start from the same four columns and read the result back as a
 * string of names or numbers in position order. A column has a position, which moves change, and a
 * number, which they do not, and many expectations turn on that difference. The archive tests also
 * build old and damaged byte streams by hand and read them the same way as freshly written ones.
 * Lists are reference counted and released by hand.
 */
#include "framework/ui/controls/UColumnList.h"

#include "framework/attributes/FAttributes.h"
#include "framework/attributes/FXmlArchive.h"
#include "framework/files/FMemoryStream.h"
#include "framework/files/FNewArchive.h"
#include "framework/foundation/FClassRegistry.h"
#include "framework/object/CmBitSet.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/drawing/UTextMeasure.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A dependent that notes the list's flags and sorting column each time it is told.
class HintRecorder : public CmObject {
public:
    // Runs while the list is still notifying, the time when the hint bits are set. The cast holds
    // because the recorder is attached to nothing but a UColumnList.
    void update(CmObject* sender, int32 message) override {
        auto* list = static_cast<UColumnList*>(sender);
        seen.push_back(list->getFlags());
        sorting.push_back(list->getSortingColumn());
    }
    std::vector<int32> seen;
    std::vector<int32> sorting;
};

// Prints the number of the column at each position, so a move shows as a changed order: with D
// moved before C the result is 0,1,3,2. An empty list gives an empty string.
std::string numbersInOrder(const UColumnList& list) {
    std::string out;
    for (int32 p = 0; p < list.getCount(); ++p)
        out += (out.empty() ? "" : ",") + std::to_string(list.getColumn(p)->number);
    return out;
}

std::string namesInOrder(const UColumnList& list) {
    std::string out;
    // A column whose name.str() is null adds nothing, because appending a null pointer to a
    // std::string is undefined.
    for (int32 p = 0; p < list.getCount(); ++p)
        out += list.getColumn(p)->name.str() ? list.getColumn(p)->name.str() : "";
    return out;
}

// Four visible columns of 40 pixels with a minimum of 20, numbered 0 to 3 and 160 pixels wide
// together. With the default style they can be moved and hidden, so a test that wants a fixed
// column clears the bit itself. The caller must release the list.
UColumnList* abcd(int32 style = 0x1F) {
    auto* list = new UColumnList(style);
    for (const char* name : {"A", "B", "C", "D"})
        list->addColumn(40, name, 20);
    return list;
}

class UColumnListTest : public ::testing::Test {
protected:
    // The scheme has to be in place before a column is added with a width of -1, because that
    // width is measured with a font of the scheme.
    UColumnListTest() {
        scheme = new UGrayScheme;
        scheme->loadThemeFonts();
        UScheme::setApplicationScheme(scheme);
    }
    ~UColumnListTest() override {
        UScheme::setApplicationScheme(nullptr);
        scheme->release();
    }
    UGrayScheme* scheme;
};

TEST_F(UColumnListTest, AddingFollowsTheStyleOptOutsAndTitleFitting) {
    struct Case {
        int32 style, width;
        const char* name;
        uint32 optOuts;
        bool added;
        uint32 flags;
    };
    // An opt-out does not simply mask the column flag of the same value: 0x0F without the bits of
    // 0x18 would be 0x07, yet the second row expects 0x03. In the rows that add a column, 0x10 is
    // set just where the style less the opt-outs lacks 0x04, as in 0x1F less 0x1D, which leaves
    // 0x02. A width of 0 is refused, and a negative one needs a non-empty name to measure.
    const Case cases[] = {
        {0x1F, 40, "A", 0, true, 0x0F},   {0x1F, 40, "A", 0x18, true, 0x03}, {0x1F, 40, "A", 0x1D, true, 0x12},
        {0x03, 40, "A", 0, true, 0x13},   {0x00, 40, "A", 0, true, 0x12},    {0x1F, 0, "A", 0, false, 0},
        {0x1F, -1, nullptr, 0, false, 0}, {0x1F, -1, "", 0, false, 0},       {0x1F, -5, "Name", 0, true, 0x0F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.style) + " " + std::to_string(c.width) + " " + std::to_string(c.optOuts));
        auto* list = new UColumnList(c.style);
        UColumn* column = list->addColumn(c.width, c.name, 10, c.optOuts);
        EXPECT_EQ(column != nullptr, c.added);
        EXPECT_EQ(list->getCount(), c.added ? 1 : 0);
        if (column) {
            EXPECT_EQ(column->flags, c.flags);
        }
        list->release();
    }
    auto* list = new UColumnList(3);
    // With the minimum left out the default of -1 applies, so the fitted width, text plus 11
    // pixels, becomes the minimum too. The title is taken from the name.
    UColumn* fitted = list->addColumn(-1, "Name");
    ASSERT_TRUE(fitted);
    EXPECT_EQ(fitted->width, measureStringWidth(scheme->getFont(11), "Name") + 11);
    EXPECT_EQ(fitted->minWidth, fitted->width) << "a minimum of -1 takes the width";
    EXPECT_STREQ(fitted->title.str(), "Name");
    EXPECT_EQ(list->addColumn(30, "Second", 5)->number, 1);
    list->release();
}

TEST_F(UColumnListTest, LookupsGeometryAndVisibility) {
    UColumnList* list = abcd();
    // findColumn goes by number, getColumn by position, and a visible index counts shown columns
    // only. Once C is hidden they differ: D keeps number 3 but has visible index 2.
    list->findColumn(0)->flags &= ~uint32(UColumn::kHideable);
    list->setSortingColumn(2);
    EXPECT_FALSE(list->setColumnVisible(0, false)) << "a fixed column stays";
    EXPECT_TRUE(list->findColumn(0)->isVisible());
    EXPECT_TRUE(list->setColumnVisible(2, false));
    EXPECT_EQ(list->getSortingColumn(), 0) << "hiding the sorting column resets it";
    EXPECT_FALSE(list->setColumnVisible(2, false)) << "nothing changes";
    EXPECT_FALSE(list->setColumnVisible(9, true));
    EXPECT_EQ(list->countVisibleColumns(), 3);
    // The shown columns A, B and D now cover 0 to 40, 40 to 80 and 80 to 120. A range includes its
    // left edge but not its right, so x 79 is in B, 80 is in D and 120 is past the end.
    EXPECT_EQ(list->getTotalWidth(), 120);
    EXPECT_EQ(list->getVisibleColumnNumber(2), 3);
    EXPECT_EQ(list->getVisibleIndex(3), 2);
    EXPECT_EQ(list->getVisibleIndex(2), -1) << "hidden";
    EXPECT_EQ(list->getVisibleIndex(7), -1);
    EXPECT_EQ(list->findColumnByName("D"), list->findColumn(3));
    EXPECT_EQ(list->findColumnByName("Z"), nullptr);
    EXPECT_EQ(list->getVisibleIndexAt(79), 1);
    EXPECT_EQ(list->getVisibleIndexAt(80), 2);
    EXPECT_EQ(list->getVisibleIndexAt(120), -1) << "x equal to the total width";
    EXPECT_EQ(list->getColumnNumberAt(85), 3);
    EXPECT_EQ(list->getColumnNumberAt(500), -1);
    int32 left = 0, right = 0;
    ASSERT_TRUE(list->getColumnRangeByNumber(3, left, right));
    EXPECT_EQ(left, 80);
    EXPECT_EQ(right, 120);
    EXPECT_FALSE(list->getColumnRange(4, left, right));
    EXPECT_FALSE(list->setColumnWidth(1, 19)) << "below the minimum";
    EXPECT_TRUE(list->setColumnWidth(1, 20));
    EXPECT_TRUE(list->setColumnMinWidth(1, 30));
    EXPECT_EQ(list->findColumn(1)->width, 30) << "raised to the new minimum";

    CmBitSet bits;
    ASSERT_TRUE(list->getVisibleColumns(bits));
    EXPECT_TRUE(bits.testBit(0) && bits.testBit(1) && !bits.testBit(2) && bits.testBit(3));
    CmBitSet none(4);
    EXPECT_TRUE(list->setVisibleColumns(none));
    EXPECT_EQ(list->countVisibleColumns(), 1) << "only the fixed column stays";
    // Takes out A by its visible index, and B, C and D go from numbers 1, 2, 3 to 0, 1, 2. They
    // are all hidden by now, so the same call finds nothing the second time.
    EXPECT_TRUE(list->removeVisibleColumn(0));
    EXPECT_EQ(numbersInOrder(*list), "0,1,2") << "the numbers above the removed one move down";
    EXPECT_FALSE(list->removeVisibleColumn(0)) << "no visible column left";
    CmBitSet empty;
    auto* nothing = new UColumnList;
    EXPECT_FALSE(nothing->getVisibleColumns(empty));
    nothing->release();
    list->release();
}

TEST_F(UColumnListTest, MovesNeedMovableColumnsAllTheWay) {
    UColumnList* list = abcd();
    // A move needs the columns it passes to be movable, not just the one being moved: A cannot
    // reach position 2 without passing B. D to position 2 passes only C and goes through.
    list->findColumn(1)->flags &= ~uint32(UColumn::kMovable);
    EXPECT_FALSE(list->moveColumn(0, 2)) << "over a fixed column";
    EXPECT_EQ(namesInOrder(*list), "ABCD");
    EXPECT_FALSE(list->moveColumn(2, 2));
    EXPECT_FALSE(list->moveColumn(2, 9));
    EXPECT_TRUE(list->moveColumn(3, 2));
    EXPECT_EQ(namesInOrder(*list), "ABDC");
    EXPECT_EQ(numbersInOrder(*list), "0,1,3,2") << "numbers survive moves";
    list->release();
}

TEST_F(UColumnListTest, InsertedNumbersStayUniqueAfterMovesAndRemovals) {
    UColumnList* list = abcd();
    ASSERT_TRUE(list->prependColumn(30, "P"));
    EXPECT_EQ(numbersInOrder(*list), "0,1,2,3,4");
    ASSERT_TRUE(list->insertColumn(2, 30, "I"));
    EXPECT_EQ(numbersInOrder(*list), "0,1,2,3,4,5") << "while numbers equal positions";
    EXPECT_EQ(list->getColumn(2)->number, 2);
    EXPECT_FALSE(list->insertColumn(1, 0, "none"));
    // After a move numbers no longer equal positions.
    ASSERT_TRUE(list->moveColumn(5, 0));
    // The order is now D P A I B C with the numbers 5,0,1,2,3,4. Position 3 as the number of J
    // would clash with B, so the test asks only that no number occurs twice.
    ASSERT_TRUE(list->insertColumn(3, 30, "J"));
    std::vector<int32> seen;
    for (int32 p = 0; p < list->getCount(); ++p) {
        for (int32 n : seen)
            EXPECT_NE(n, list->getColumn(p)->number);
        seen.push_back(list->getColumn(p)->number);
    }
    EXPECT_EQ(list->findColumnByName("J"), list->findColumn(list->getColumn(3)->number));
    // An append after a removal takes a free number rather than the count.
    UColumnList* other = abcd();
    // The remaining columns keep their numbers 1, 2 and 3. The count is also 3, so using it as the
    // number of E would clash with D.
    other->removeColumn(other->getColumn(0));
    UColumn* added = other->addColumn(20, "E");
    ASSERT_TRUE(added);
    EXPECT_EQ(other->findColumn(added->number), added);
    EXPECT_EQ(other->findColumn(3), other->findColumnByName("D"));
    other->release();
    list->release();
}

TEST_F(UColumnListTest, HintsAreSetOnlyWhileDependentsAreTold) {
    UColumnList* list = abcd();
    HintRecorder recorder;
    list->addDependent(&recorder);
    // Sends no notification of its own: the three records come from hiding column 1, showing it
    // again and the explicit notifyWithHints.
    list->setSortingColumn(1);
    list->setColumnVisible(1, false);
    CmBitSet bits;
    list->getVisibleColumns(bits);
    bits.setBit(1);
    list->setVisibleColumns(bits);
    list->notifyWithHints(UColumnList::kSortDirectionChanged);
    ASSERT_EQ(recorder.seen.size(), 3u);
    // Column 1 was the sorting column, so hiding it also resets the sorting to 0, and both hints
    // arrive in one notification. The recorder already sees the 0, so the reset comes before
    // dependents are told.
    EXPECT_EQ(recorder.seen[0] & UColumnList::kHints,
              UColumnList::kVisibilityChanged | UColumnList::kSortColumnChanged);
    EXPECT_EQ(recorder.sorting[0], 0);
    EXPECT_EQ(recorder.seen[1] & UColumnList::kHints, UColumnList::kVisibilityChanged);
    EXPECT_EQ(recorder.seen[2] & UColumnList::kHints, UColumnList::kSortDirectionChanged);
    EXPECT_EQ(list->getFlags(), 0x1F) << "cleared after the notification";
    list->removeDependent(&recorder);
    list->release();
}

TEST_F(UColumnListTest, CopiesAndRegistryFactories) {
    UColumnList* list = abcd();
    list->setSortingColumn(2);
    auto* copy = static_cast<UColumnList*>(list->clone());
    EXPECT_EQ(namesInOrder(*copy), "ABCD");
    EXPECT_NE(copy->getColumn(0), list->getColumn(0));
    EXPECT_EQ(copy->getSortingColumn(), 2);
    copy->release();
    CmObject* made = FClassRegistry::createInstance("UColumnList");
    ASSERT_TRUE(made);
    EXPECT_EQ(static_cast<UColumnList*>(made)->getFlags(), 3);
    made->release();
    made = FClassRegistry::createInstance("UColumn");
    ASSERT_TRUE(made);
    EXPECT_EQ(static_cast<UColumn*>(made)->width, 0);
    made->release();
    EXPECT_EQ(UColumnList::getStaticClassInfo()->getVersion(), 1);
    EXPECT_EQ(UColumn::getStaticClassInfo()->getVersion(), 1);
    list->release();
}

// --- archives ---

std::vector<uint8> bytesOf(const FMemoryStream& stream) {
    return std::vector<uint8>(stream.getData(), stream.getData() + stream.getSize());
}

// The bytes are taken by value because the stream reads from their buffer and must not outlive it.
// The result is null when the read fails, otherwise a list that the caller must release.
UColumnList* readList(std::vector<uint8> bytes) {
    FMemoryStream stream(bytes.data(), int32(bytes.size()));
    FNewArchive archive(&stream, false);
    return static_cast<UColumnList*>(archive.readObject("UColumnList"));
}

// An object entry of the binary archive with a class header of that version and the data.
void writeEntry(FStream& out, const char* className, int16 version, const std::vector<uint8>& data) {
    out.writeInt32(-1);
    out.writeSizedString(className);
    out.writeInt16(version);
    out.writeInt32(int32(data.size()));
    out.write(data.data(), int64(data.size()));
}

// A list archived by an old writer: columns of class version 0 (flags as a 16-bit boolean) and
// no class version on the list (one int32 of flags, no sorting column).
std::vector<uint8> oldListArchive(int32 count, int32 listFlags, std::vector<int32> numbers, int32 minWidth = 10) {
    // The count is written as given, not taken from numbers, so a test can claim more columns than
    // follow. The data of a column is width, minimum, name, number and the 16-bit flag, in that
    // order.
    FMemoryStream body;
    body.writeInt16(1);
    body.writeInt32(count);
    for (size_t i = 0; i < numbers.size(); ++i) {
        FMemoryStream column;
        column.writeInt32(60);
        column.writeInt32(minWidth);
        column.writeSizedString(i == 0 ? "Name" : "Size");
        column.writeInt32(numbers[i]);
        column.writeInt16(1);
        // Later columns refer to the class header written for the first.
        if (i == 0) {
            writeEntry(body, "UColumn", 0, bytesOf(column));
        } else {
            // This word with its high bit set replaces the -1, class name and version of a full
            // header. Size and data follow as they do in the first entry.
            body.writeInt32(int32(0x80000000u | 32u));
            body.writeInt32(int32(column.getSize()));
            body.write(column.getData(), column.getSize());
        }
    }
    body.writeInt32(listFlags);
    FMemoryStream out;
    writeEntry(out, "UColumnList", 0, bytesOf(body));
    return bytesOf(out);
}

TEST_F(UColumnListTest, BinaryArchiveRoundTripAndOldForms) {
    // Style 0x0B lacks the translate bit 0x04, so the list reads back as 0x0F. The move below
    // makes positions and numbers differ, which shows that both survive the archive.
    UColumnList* list = abcd(0x0B);
    list->setSortingColumn(3);
    list->findColumn(2)->flags = 0x1D;
    ASSERT_TRUE(list->moveColumn(0, 1));
    FMemoryStream stream;
    {
        FNewArchive archive(&stream, true);
        ASSERT_TRUE(archive.writeObject(list));
    }
    UColumnList* back = readList(bytesOf(stream));
    ASSERT_TRUE(back);
    EXPECT_EQ(namesInOrder(*back), "BACD");
    EXPECT_EQ(numbersInOrder(*back), "1,0,2,3");
    EXPECT_EQ(back->getSortingColumn(), 3);
    EXPECT_EQ(back->getFlags(), 0x0B | UColumnList::kTranslate) << "translate is set on every read";
    EXPECT_EQ(back->findColumn(2)->flags, 0x1Du);
    EXPECT_EQ(back->findColumn(1)->minWidth, 20);
    back->release();
    list->release();

    // 0x7001B is cut to 0x1B, and the translate bit 0x04 makes it 0x1F. Number 5 is kept although
    // there is one column, so a number need not be below the count.
    UColumnList* old = readList(oldListArchive(1, 0x7001B, {5}));
    ASSERT_TRUE(old);
    ASSERT_EQ(old->getCount(), 1);
    EXPECT_EQ(old->getFlags(), 0x1F) << "the low 16 bits, with translate";
    EXPECT_EQ(old->getSortingColumn(), 0);
    EXPECT_EQ(old->getColumn(0)->number, 5);
    EXPECT_TRUE(old->getColumn(0)->isMovable()) << "the 16-bit boolean";
    EXPECT_STREQ(old->getColumn(0)->title.str(), "Name");
    old->release();
}

TEST_F(UColumnListTest, DamagedArchivesAreRefusedOrRepaired) {
    for (int32 count : {-1, 0x7FFFFFFF, 3}) {
        SCOPED_TRACE(count);
        UColumnList* list = readList(oldListArchive(count, 3, {0}));
        EXPECT_EQ(list, nullptr) << "a count that does not match what is stored fails the read";
        if (list) list->release();
    }
    // Duplicate, negative and huge numbers get free ones; hint bits stored by mistake are dropped.
    UColumnList* list = readList(oldListArchive(2, 0x1C3, {7, 7}));
    ASSERT_TRUE(list);
    EXPECT_EQ(numbersInOrder(*list), "7,0");
    EXPECT_EQ(list->getFlags(), 0x07);
    list->release();
    list = readList(oldListArchive(2, 3, {-4, 0x7FFFFFFF}));
    ASSERT_TRUE(list);
    EXPECT_EQ(numbersInOrder(*list), "0,1");
    CmBitSet bits;
    EXPECT_TRUE(list->getVisibleColumns(bits));
    EXPECT_LE(bits.getBitSize(), 2);
    list->release();
    list = readList(oldListArchive(1, 3, {0}, 500));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->getColumn(0)->width, 500) << "a minimum above the width raises the width";
    list->release();
}

TEST_F(UColumnListTest, AttributeRoundTripWithDefaults) {
    UColumnList* list = abcd(0x1B);
    list->setSortingColumn(2);
    list->findColumn(3)->flags = 0x41;
    FMemoryStream stream;
    ASSERT_TRUE(saveObjectToXmlStream(&stream, "Columns", list));
    stream.seek(0, 0);
    // Starts with style 0, so the 0x1B checked below can only come from the stream. Unlike the
    // binary read, this load does not add the translate bit.
    auto* back = new UColumnList(0);
    ASSERT_TRUE(loadObjectFromXmlStream(&stream, "Columns", back));
    EXPECT_EQ(namesInOrder(*back), "ABCD");
    EXPECT_EQ(numbersInOrder(*back), "0,1,2,3");
    EXPECT_EQ(back->getFlags(), 0x1B);
    EXPECT_EQ(back->getSortingColumn(), 2);
    EXPECT_EQ(back->findColumn(3)->flags, 0x41u) << "unknown flags are kept";
    EXPECT_EQ(back->findColumn(0)->minWidth, 20);
    back->release();
    list->release();

    FAttributes bare;
    auto* column = new UColumn;
    ASSERT_TRUE(column->loadAttributes(bare));
    EXPECT_EQ(column->width, 100);
    EXPECT_EQ(column->minWidth, 50);
    // A width of 30 under a minimum of 80 is raised to 80. No title is given, so it falls back to
    // the name.
    FAttributes inverted;
    inverted.setInt("Width", 30);
    inverted.setInt("MinWidth", 80);
    inverted.setString("Name", "Pan", true);
    ASSERT_TRUE(column->loadAttributes(inverted));
    EXPECT_EQ(column->width, 80) << "never below the minimum";
    EXPECT_STREQ(column->title.str(), "Pan");
    column->release();
}

} // namespace
