/*
 * Checks how a VsNavigation turns scroll and zoom values into a KeyZoneZoom record and back. The
 * tests fetch its values by name or through the scroll getters, then change them directly, through
 * setters, or by calling update with a zoom button as sender. Messages to the owner arrive during
 * the call, while dependents are reached through FDependencies, so a test that counts both has to
 * call deliverDeferredChanges first. The expected numbers rest on a resolution of 500 units, which
 * holds until a test sets another.
 */
#include "sampler/editor/views/VsNavigation.h"

#include "framework/foundation/FDependencies.h"
#include "framework/ui/menus/UScrollValue.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Hears the owner's updates or the dependents' change messages.
struct Listener : CmObject {
    // Keeps the message numbers in order of arrival and ignores the sender, so one vector shows
    // both what was sent and how often.
    void update(CmObject* sender, int32 message) override { heard.push_back(message); }
    std::vector<int32> heard;
};

struct Steps {
    int32 maximum, visible, line, page;
};

Steps stepsOf(const UScrollValue* scroll) {
    return {scroll->getMax(), scroll->getVisibleSize(), scroll->getLineStep(), scroll->getPageStep()};
}

bool operator==(const Steps& a, const Steps& b) {
    return a.maximum == b.maximum && a.visible == b.visible && a.line == b.line && a.page == b.page;
}

} // namespace

TEST(VsNavigation, StartsWithItsValuesAndVisibleHalves) {
    VsNavigation nav;
    const char* names[] = {"nX", "nY", "xZ", "yZ", "zoomInX", "zoomOutX", "zoomInY", "zoomOutY"};
    for (int32 i = 0; i < 8; i++) {
        UValue* value = nav.getValue(names[i]);
        ASSERT_NE(value, nullptr) << names[i];
        EXPECT_EQ(value->getTag(), 100 + i);
        EXPECT_EQ(value->getController(), &nav);
    }
    // Half of the 500 units is visible, which leaves 250 to scroll. A line step is a tenth of the
    // visible size and a page step is half of it.
    EXPECT_TRUE(stepsOf(nav.getScrollX()) == (Steps{250, 250, 25, 125}));
    EXPECT_FLOAT_EQ(nav.getValue("xZ")->getNormalized(), 0.5f);
    EXPECT_FLOAT_EQ(nav.getValue("yZ")->getNormalized(), 1.0f);
    EXPECT_EQ(nav.getZoomLevelX(), 1);
    EXPECT_EQ(nav.getZoomLevelY(), 2);
}

TEST(VsNavigation, VisibleSharesSetTheScrollStepsAndSurviveAResolutionChange) {
    VsNavigation nav;
    // 0.4 of 500 units gives 200 visible and 300 to scroll. For 0.001 the visible half unit is cut
    // to 0 and the remaining 499.5 to 499, while both steps are held at 1 so that they still move
    // the position.
    struct Row {
        double fraction;
        Steps steps;
    } rows[] = {
        {0.4, {300, 200, 20, 100}}, {0.5, {250, 250, 25, 125}}, {0.001, {499, 0, 1, 1}}, {1.0, {0, 500, 50, 250}}};
    for (const Row& row : rows) {
        nav.setVisibleX(row.fraction);
        EXPECT_TRUE(stepsOf(nav.getScrollX()) == row.steps) << row.fraction;
    }
    nav.setVisibleX(0.5);
    nav.setVisibleY(0.2);
    // The shares are kept and the sizes recomputed: y at 0.2 goes from 100 of 500 units to 200 of
    // 1000.
    nav.setResolution(1000);
    EXPECT_TRUE(stepsOf(nav.getScrollX()) == (Steps{500, 500, 50, 250}));
    EXPECT_TRUE(stepsOf(nav.getScrollY()) == (Steps{800, 200, 20, 100}));
    // The same resolution again changes nothing.
    nav.getScrollX()->setVisibleSize(123);
    // The 123 was written straight into the scroll value, so recomputing the sizes here would put
    // 500 back.
    nav.setResolution(1000);
    EXPECT_EQ(nav.getScrollX()->getVisibleSize(), 123);
}

// Extents of 0 and -3 are both stored as 1. After the return to 1000 the test asks for ranges and
// for the sum, not for the exact shares set before.
TEST(VsNavigation, AnExtentOfNoUnitsCountsAsOneSoTheNextChangeStaysInRange) {
    VsNavigation nav;
    nav.setVisibleX(0.5);
    for (int32 units : {0, -3}) {
        nav.setResolution(units);
        EXPECT_EQ(nav.getResolution(), 1) << units;
    }
    nav.setResolution(1000);
    for (const UScrollValue* scroll : {nav.getScrollX(), nav.getScrollY()}) {
        const Steps steps = stepsOf(scroll);
        EXPECT_GE(steps.maximum, 0);
        EXPECT_LE(steps.maximum, 1000);
        EXPECT_GE(steps.visible, 0);
        EXPECT_LE(steps.visible, 1000);
        EXPECT_EQ(steps.maximum + steps.visible, 1000);
        EXPECT_GE(steps.line, 1);
        EXPECT_GE(steps.page, 1);
    }
}

TEST(VsNavigation, PositionsScaleOffsetAndClampBothWays) {
    VsNavigation nav;
    nav.yScale = 0.9;
    nav.yOffset = 0.1;
    nav.getScrollY()->setValue(nav.getScrollY()->getMax());
    KeyZoneZoom record;
    nav.getPosition(record);
    EXPECT_DOUBLE_EQ(record.yPosition, 1.0);
    nav.getScrollY()->setValue(0);
    nav.getPosition(record);
    EXPECT_DOUBLE_EQ(record.yPosition, 0.1);

    nav.xScale = 0.16;
    nav.xOffset = 0.9;
    nav.getScrollX()->setValue(nav.getScrollX()->getMax());
    nav.getPosition(record);
    EXPECT_DOUBLE_EQ(record.xPosition, 1.0);
    nav.xOffset = -0.5;
    nav.getScrollX()->setValue(0);
    nav.getPosition(record);
    EXPECT_DOUBLE_EQ(record.xPosition, 0.0);
    EXPECT_DOUBLE_EQ(record.xZoom, 0.5);
    EXPECT_DOUBLE_EQ(record.yZoom, 1.0);
}

TEST(VsNavigation, SetPositionIsQuietUntilItTellsTheOwnerAndDependentsOnce) {
    VsNavigation nav;
    Listener owner, dependent;
    nav.setOwner(&owner);
    nav.addDependent(&dependent);
    nav.xScale = 0.0;
    nav.getScrollX()->setValue(100);
    // The record holds x position, y position, x zoom and y zoom. With y's default scale and
    // offset, 0.5 of its maximum 250 becomes 125.
    nav.setPosition({0.9, 0.5, 0.0, 0.25}, true);
    FDependencies::instance->deliverDeferredChanges(nullptr);
    // A zero scale leaves its scroll value.
    EXPECT_EQ(nav.getScrollX()->getValue(), 100);
    EXPECT_EQ(nav.getScrollY()->getValue(), 125);
    EXPECT_EQ(nav.getZoomLevelX(), 0);
    EXPECT_FLOAT_EQ(nav.getValue("yZ")->getNormalized(), 0.25f);
    // Several values changed, yet owner and dependent each hear a single message.
    EXPECT_EQ(owner.heard, std::vector<int32>{1});
    EXPECT_EQ(dependent.heard, std::vector<int32>{1});
    // With false the owner's count stays at 1, while the dependents are still told.
    nav.setPosition({0.0, 0.0, 0.0, 0.0}, false);
    FDependencies::instance->deliverDeferredChanges(nullptr);
    EXPECT_EQ(owner.heard.size(), 1u);
    EXPECT_EQ(dependent.heard.size(), 2u);
    // The listener is destroyed before nav, so it must not stay registered as a dependent.
    nav.removeDependent(&dependent);
}

TEST(VsNavigation, ZoomCommandsStepTheZoomClampedAndTellTheOwner) {
    VsNavigation nav;
    Listener owner;
    nav.setOwner(&owner);
    UValue* zoomIn = nav.getValue("zoomInX");
    UValue* zoomOut = nav.getValue("zoomOutX");
    UValue* zoom = nav.getValue("xZ");
    zoom->setFloatValue(100.f, false);
    zoomIn->setValue(1);
    // The command is played by hand: the button's value is set to 1, then passed as the sender.
    // The zoom already stands at its limit of 100, yet the owner is still told.
    nav.update(zoomIn, 0);
    EXPECT_FLOAT_EQ(zoom->getFloatValue(), 100.f);
    EXPECT_EQ(owner.heard, std::vector<int32>{1});
    std::vector<float> seen;
    for (int32 i = 0; i < 3; i++) {
        zoomOut->setValue(1);
        nav.update(zoomOut, 0);
        seen.push_back(zoom->getFloatValue());
    }
    // One press moves the zoom by 50, half its range, and the third press stays at 0.
    EXPECT_EQ(seen, (std::vector<float>{50.f, 0.f, 0.f}));
    // A released button and a sender that is no value do nothing.
    owner.heard.clear();
    zoomOut->setValue(0);
    nav.update(zoomOut, 0);
    nav.update(&owner, 0);
    EXPECT_TRUE(owner.heard.empty());
    // "yZ" is the visible share: zooming in lowers it, zooming out raises it again.
    nav.getValue("zoomInY")->setValue(1);
    nav.update(nav.getValue("zoomInY"), 0);
    EXPECT_FLOAT_EQ(nav.getValue("yZ")->getFloatValue(), 50.f);
    nav.getValue("zoomOutY")->setValue(1);
    nav.update(nav.getValue("zoomOutY"), 0);
    EXPECT_FLOAT_EQ(nav.getValue("yZ")->getFloatValue(), 100.f);
}

TEST(VsNavigation, ZoomLevelsRoundToTheNearestStep) {
    VsNavigation nav;
    struct Row {
        float normalised;
        int32 level;
    } rows[] = {{0.f, 0}, {0.24f, 0}, {0.26f, 1}, {0.5f, 1}, {0.76f, 2}, {1.f, 2}};
    for (const Row& row : rows) {
        nav.getValue("xZ")->setFloatValue(row.normalised * 100.f, false);
        EXPECT_EQ(nav.getZoomLevelX(), row.level) << row.normalised;
    }
}

TEST(VsNavigation, AClonesValuesTalkToTheClone) {
    VsNavigation nav;
    nav.xScale = 0.6;
    nav.setResolution(800);
    auto* copy = static_cast<VsNavigation*>(nav.clone());
    // If the copied values kept the original as controller, an edit in the clone would be reported
    // to the wrong navigation.
    EXPECT_EQ(copy->getValue("nX")->getController(), copy);
    EXPECT_NE(copy->getScrollX(), nav.getScrollX());
    EXPECT_DOUBLE_EQ(copy->xScale, 0.6);
    EXPECT_EQ(copy->getResolution(), 800);
    EXPECT_TRUE(stepsOf(copy->getScrollX()) == stepsOf(nav.getScrollX()));
    copy->release();
}
