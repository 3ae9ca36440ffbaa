/*
 * Checks how a scale turns indices into pixel positions and back, how its zoom follows an integer
 * value, and whom it tells about changes. The tests build small scales with the default unit of 20
 * pixels, change sizes or zoom, and compare the outcome with worked-out numbers or with a second
 * scale built another way. A probe object acts as dependent and edit receiver and records what
 * reaches it.
 */
#include "framework/foundation/FMessage.h"
#include "framework/ui/views/UScale.h"
#include "framework/ui/views/UZoomValue.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Positions = std::vector<std::pair<int32, int32>>;

Positions positions(const UScale& scale, std::initializer_list<int32> indices) {
    Positions out;
    for (int32 index : indices) {
        int32 position = -1;
        EXPECT_TRUE(scale.positionOfIndex(index, position));
        out.emplace_back(index, position);
    }
    return out;
}

struct IndexCase {
    int32 position;
    int32 index;
    bool inStoredSizes;
};

void expectIndices(const UScale& scale, std::initializer_list<IndexCase> cases) {
    for (const IndexCase& c : cases) {
        int32 index = -1;
        EXPECT_EQ(scale.indexAtPosition(c.position, index), c.inStoredSizes) << c.position;
        EXPECT_EQ(index, c.index) << c.position;
    }
}

TEST(UScaleTest, PositionsAndIndicesWithAndWithoutStoredSizes) {
    UScale scale(1, 0, 1);
    EXPECT_EQ(positions(scale, {3}), (Positions{{3, 60}}));
    expectIndices(scale, {{59, 2, false}, {60, 3, false}, {0, 0, false}});

    // Index 3 now takes 50 pixels instead of 20, and a position includes the index's own size: 20
    // + 20 + 50 = 90. Position 89 therefore still belongs to index 2, and 90 is the first one past
    // the stored sizes.
    scale.setIndexSize(3, 50);
    EXPECT_EQ(positions(scale, {1, 2, 3, 4}), (Positions{{1, 20}, {2, 40}, {3, 90}, {4, 110}}));
    expectIndices(scale, {{40, 2, true}, {89, 2, true}, {90, 3, false}, {10, 0, true}});

    // Index 0 has no extent until a size is stored for it; with 30 stored, it and the indices
    // after it shift by 30.
    UScale offset(1, 0, 1);
    offset.setIndexSize(0, 30);
    EXPECT_EQ(positions(offset, {0, 1}), (Positions{{0, 30}, {1, 50}}));

    // A unit size of 0 from a skin must not divide by zero.
    offset.setUnitSize(0);
    EXPECT_EQ(offset.getUnitSize(), 1);
    int32 index = 0;
    // Index 0 uses up 30 of the 100 pixels, and the remaining 70, at one pixel each, count on from
    // index 1.
    offset.indexAtPosition(100, index);
    EXPECT_EQ(index, 1 + 70);
    offset.setUnitSize(-5);
    EXPECT_EQ(offset.getUnitSize(), 1);
}

TEST(UScaleTest, InsertingAndRemovingIndicesRenumbersTheRecords) {
    UScale scale(1, 0, 1);
    scale.setIndexSize(3, 10);
    scale.setIndexSize(7, 70);
    // Storing a size for an index without a record inserts that index, so the record at 7 moves to
    // 8. The expected scale is filled in ascending order, where nothing shifts.
    scale.setIndexSize(5, 40);
    UScale expected(1, 0, 1);
    expected.setIndexSize(3, 10);
    expected.setIndexSize(5, 40);
    expected.setIndexSize(8, 70);
    EXPECT_TRUE(scale.isEqual(&expected));
    scale.setIndexSize(5, 40);
    EXPECT_EQ(scale.getSizeCount(), 3);
    EXPECT_EQ(scale.getSizeAt(2), 70);

    UScale removed(1, 0, 1);
    removed.setIndexSize(5, 1);
    removed.setIndexSize(8, 2);
    removed.removeIndex(5);
    UScale left(1, 0, 1);
    left.setIndexSize(7, 2);
    EXPECT_TRUE(removed.isEqual(&left));

    // Index 5 has no record here, yet the higher records still move down by one, 6 to 5 and 8 to
    // 7.
    UScale untouched(1, 0, 1);
    untouched.setIndexSize(6, 1);
    untouched.setIndexSize(8, 2);
    untouched.removeIndex(5);
    UScale moved(1, 0, 1);
    moved.setIndexSize(5, 1);
    moved.setIndexSize(7, 2);
    EXPECT_TRUE(untouched.isEqual(&moved));
}

TEST(UScaleTest, ZoomFollowsTheSquareLawOfItsValue) {
    UScale scale(1, 0, 1);
    UIntValue* value = scale.getZoomValue();
    EXPECT_EQ(value->getValue(), 10000);
    // As a control moves it: the controller hears of it.
    value->setValueNotify(5000, true);
    EXPECT_DOUBLE_EQ(scale.getZoom(), 0.25);
    scale.setZoom(2);
    EXPECT_EQ(scale.getZoom(), 1.0);
    EXPECT_FALSE(scale.setZoomRange(1, 1));
    EXPECT_FALSE(scale.setZoomRange(0, 1));
    EXPECT_TRUE(scale.setZoomRange(0, 0.5));
    EXPECT_EQ(scale.getZoom(), 0.5);
    EXPECT_EQ(scale.zoomPixels(10), 5);
    EXPECT_EQ(scale.unzoom(10), 20);

    // An empty range at construction puts the value at its root instead of dividing by zero.
    UScale flat(2, 2, 2);
    EXPECT_EQ(flat.getZoom(), 2.0);
    EXPECT_EQ(flat.getZoomValue()->getValue(), 0);

    // The copy has its own zoom value.
    auto* copy = static_cast<UScale*>(scale.clone());
    EXPECT_NE(copy->getZoomValue(), scale.getZoomValue());
    EXPECT_TRUE(copy->isEqual(&scale));
    copy->release();
    EXPECT_EQ(scale.getZoomValue()->getController(), &scale);
}

// Hears the scale's changes and the edit messages it passes on.
class ScaleProbe : public CmObject {
public:
    std::vector<uint16> zoomFlags;
    std::vector<std::string> edits;
    CmObject* lastScale = nullptr;
    void update(CmObject* sender, int32 message) override {
        // The flag is read during the call because it is back to 0 afterwards. The cast holds as
        // long as the probe is attached to scales alone.
        zoomFlags.push_back(static_cast<UScale*>(sender)->getFlags() & UScale::kZoomChanged);
    }
    int32 notify(FMessage* message) override {
        const char* name = message->getName().getText();
        edits.emplace_back(name ? name : "");
        lastScale = message->getObject("Scale");
        return 1;
    }
};

TEST(UScaleTest, DependentsSeeWhetherTheZoomChangedAndTheReceiverGetsEdits) {
    UScale scale(1, 0, 1);
    ScaleProbe probe;
    scale.addDependent(&probe);
    scale.setZoom(0.5);
    scale.setIndexSize(2, 30);
    scale.removeIndex(2);
    scale.enableNotifications(false);
    scale.setUnitSize(12);
    // Notifications are off for setUnitSize, so it adds no entry; setIndexSize and removeIndex
    // together account for the single 0.
    EXPECT_EQ(probe.zoomFlags, (std::vector<uint16>{UScale::kZoomChanged, 0}));
    EXPECT_EQ(scale.getFlags(), 0);

    UIntValue* value = scale.getZoomValue();
    scale.setWantsEditMessages(true);
    EXPECT_TRUE(scale.wantsEditMessages());
    value->beginEdit();
    EXPECT_TRUE(probe.edits.empty());
    scale.setEditReceiver(&probe);
    value->beginEdit();
    value->endEdit();
    EXPECT_EQ(probe.edits, (std::vector<std::string>{"BeginEdit", "EndEdit"}));
    EXPECT_EQ(probe.lastScale, &scale);
    // The probe is declared after the scale and so destroyed first; the scale must not keep it as
    // a dependent.
    scale.removeDependent(&probe);
}

TEST(UZoomValueTest, ValueAndZoomMapBothWays) {
    UZoomValue value(0.5, 4);
    // The zoom starts at 1.0 although the value is 0; the two agree once either is set.
    EXPECT_EQ(value.getZoom(), 1.0);
    EXPECT_EQ(value.getValue(), 0);
    value.setValue(10000);
    EXPECT_DOUBLE_EQ(value.getZoom(), 4.0);
    value.setValue(5000);
    // 0.5 + 3.5 * 0.5 squared = 1.375.
    EXPECT_DOUBLE_EQ(value.getZoom(), 1.375);
    value.setZoom(0.5);
    EXPECT_EQ(value.getValue(), 0);
    value.setZoomRange(2, 2);
    EXPECT_EQ(value.getMaxZoom(), 4.0);
    EXPECT_TRUE(value.isKindOf("UIntValue"));
}

} // namespace
