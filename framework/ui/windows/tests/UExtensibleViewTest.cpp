/*
 * Tests a view that adds an extension beside its base view and takes it away again, either within
 * its own frame or by growing the window around it. The extension is built from a skin template of
 * fixed size, so the fixture registers that template and makes its wizard current before a test
 * builds a view. A controller receives the messages about added and removed extensions, and a
 * small integer value can switch the extension on and off. The last test stores the frames and
 * loads them back, including damaged ones.
 */
#include "framework/ui/windows/UExtensibleView.h"

#include "framework/attributes/FAttributes.h"
#include "framework/foundation/FMessage.h"
#include "framework/ui/application/IController.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/values/UIntValue.h"
#include "framework/ui/views/USeparatorView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class ResetLog : public IController {
public:
    CmObject* getValue(const char* name) override { return nullptr; }
    int32 notify(FMessage* message) override {
        names.push_back(message->getName().str());
        return 1;
    }
    std::vector<std::string> names;
};

// The outermost view, standing for a window that cannot grow past a height.
class CappedRoot : public UView {
public:
    CappedRoot(const URect& frame, int32 maxHeight) : UView(frame), maxHeight(maxHeight) {}
    // Cuts the height and leaves the top alone: with a limit of 50, a request for 0 to 70 ends up
    // as 0 to 50. The caller has to read the frame back to learn the size it got.
    bool setFrame(const URect& wanted, bool invalidate) override {
        URect capped(wanted);
        capped.bottom = std::min(capped.bottom, capped.top + maxHeight);
        return UView::setFrame(capped, invalidate);
    }
    int32 maxHeight;
};

constexpr int32 kW = 200, kH = 40;

class UExtensibleViewTest : public ::testing::Test {
protected:
    UExtensibleViewTest() {
        // The 250 by 30 size is what the expected frames are worked out from, and the name must
        // match the one passed in make.
        EXPECT_TRUE(wizard.addDescriptionText("<skin><templates><template name=\"Ext\" size=\"0,0,250,30\"/>"
                                              "</templates></skin>"));
        UIWizard::setCurrent(&wizard);
    }
    ~UExtensibleViewTest() override {
        // The current wizard is shared state that points at a member, so it is cleared before that
        // member is destroyed.
        UIWizard::setCurrent(nullptr);
        value->release();
    }
    UExtensibleView* make(int32 style, IController* with, const URect& frame = URect(0, 0, kW, kH)) {
        // The base starts at 1 by 1, so a correct base frame later shows that the view has laid it
        // out.
        return new UExtensibleView(frame, value, style, new UView(URect(0, 0, 1, 1)), with, "Ext");
    }

    UIWizard wizard;
    UIntValue* value = new UIntValue(0, 1);
    ResetLog log;
};

} // namespace

TEST_F(UExtensibleViewTest, AFixedSizeExtensionTakesItsSideAndLeavesTheBaseTheRest) {
    // An extension larger than its view does not push the base out: 10 pixels stay for the base.
    // With 250 wanted in 200 the extension gets 190; with 30 wanted in 40 it gets its full 30.
    const struct {
        const char* name;
        int32 style;
        URect extension, base;
    } rows[] = {
        {"right, 250 in 200", UExtensibleView::kRight, URect(10, 0, kW, kH), URect(0, 0, 10, kH)},
        {"left, 250 in 200", UExtensibleView::kLeft, URect(0, 0, kW - 10, kH), URect(kW - 10, 0, kW, kH)},
        {"bottom, 30 in 40", UExtensibleView::kBottom, URect(0, 10, kW, kH), URect(0, 0, kW, 10)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        UExtensibleView* view = make(row.style, &log);
        view->extend();
        ASSERT_NE(view->findExtension(), nullptr);
        EXPECT_EQ(view->findExtension()->getFrame(), row.extension);
        EXPECT_EQ(view->getBaseView()->getFrame(), row.base);
        EXPECT_EQ(view->getFrame(), URect(0, 0, kW, kH));
        view->extend();
        // The two children are the base and the extension.
        EXPECT_EQ(view->countChildren(), 2) << "extending twice adds nothing";
        view->release();
    }
    UExtensibleView* lonely = make(UExtensibleView::kRight, nullptr);
    lonely->extend();
    EXPECT_EQ(lonely->findExtension(), nullptr) << "without controller it never extends";
    lonely->release();
}

TEST_F(UExtensibleViewTest, ATopExtensionWithResizeGrowsTheWindowKeepsTheOrderAndShrinksBack) {
    // A limit of 1000 is far above the 70 needed, so the cap plays no part in this half of the
    // test.
    CappedRoot root(URect(0, 0, kW, kH), 1000);
    UExtensibleView* view = make(UExtensibleView::kTop | UExtensibleView::kResize, &log);
    root.addView(view);
    // A second child is needed to notice if the view were taken out and put back at the end.
    root.addView(new UView(URect(0, 0, 5, 5)));
    view->extend();
    EXPECT_EQ(root.getFrame(), URect(0, 0, kW, kH + 30));
    // The extension sits on top, so the base keeps its height of 40 but moves down by 30.
    EXPECT_EQ(view->getBaseView()->getFrame(), URect(0, 30, kW, kH + 30));
    EXPECT_EQ(root.getChild(0), view) << "growing keeps the view's place among its siblings";
    EXPECT_EQ(log.names, std::vector<std::string>{"View Added"});
    view->retract();
    EXPECT_EQ(root.getFrame(), URect(0, 0, kW, kH));
    EXPECT_EQ(view->getBaseView()->getFrame(), URect(0, 0, kW, kH));

    URect wanted(0, 0, kW, kH + 30);
    CappedRoot capped(URect(0, 0, kW, kH), kH + 10);
    auto* inner = new UView(URect(0, 0, kW, kH));
    capped.addView(inner);
    // The rectangle goes in as a wish and comes back as the result: 70 high is asked for, and the
    // root stops at 50.
    UExtensibleView::resizeTo(inner, wanted);
    EXPECT_EQ(wanted, URect(0, 0, kW, kH + 10)) << "the size the window reached";
    EXPECT_EQ(inner->getFrame().getHeight(), kH + 10);
}

TEST_F(UExtensibleViewTest, ASeparatorCarriesTheInverseBitAndRetractingResetsEachRemovedExtensionOnce) {
    UExtensibleView* view =
        make(UExtensibleView::kRight | UExtensibleView::kSeparator | UExtensibleView::kInverse, &log);
    // The switch value drives it.
    value->setImmediate(true);
    value->setValue(1);
    // Base, extension and separator, with the separator last at index 2.
    ASSERT_EQ(view->countChildren(), 3);
    auto* separator = dynamic_cast<USeparatorView*>(view->getChild(2));
    ASSERT_NE(separator, nullptr);
    EXPECT_EQ(separator->getStyle(), 0x40u | 0x100u | 0x20u | 0x8u);
    // Drops what extending logged. Retracting removes two views, the extension and the separator,
    // yet one message is expected.
    log.names.clear();
    value->setValue(0);
    EXPECT_EQ(log.names, std::vector<std::string>{"Reset State"});
    EXPECT_EQ(view->countChildren(), 1);
    EXPECT_EQ(view->getBaseView()->getFrame(), URect(0, 0, kW, kH));
    view->release();
}

TEST_F(UExtensibleViewTest, TheFramesGoWithTheStateAndDamagedOnesAreRefused) {
    UExtensibleView* view = make(UExtensibleView::kRight, &log);
    view->extend();
    FAttributes stored;
    ASSERT_TRUE(view->storeAttributes(stored));
    // Both frames are spoiled after storing, so that the expected ones can come only from the
    // load.
    view->getBaseView()->setFrame(URect(0, 0, 1, 1), false);
    view->findExtension()->setFrame(URect(0, 0, 1, 1), false);
    ASSERT_TRUE(view->loadAttributes(stored));
    EXPECT_EQ(view->getBaseView()->getFrame(), URect(0, 0, 10, kH));
    EXPECT_EQ(view->findExtension()->getFrame(), URect(10, 0, kW, kH));

    const struct {
        const char* name;
        // The bounds are 64 bits wide so that 2^31, one more than a 32-bit signed coordinate can
        // hold, can be stored at all.
        int64 left, right;
    } damaged[] = {{"negative", -5, 10}, {"2^31", 0, int64(1) << 31}};
    for (const auto& bad : damaged) {
        SCOPED_TRACE(bad.name);
        FAttributes broken;
        // A fresh copy is taken for each row, so the damage from one does not carry over into the
        // next.
        ASSERT_TRUE(view->storeAttributes(broken));
        FAttributes* rect = broken.getAttributes("BaseViewRect");
        ASSERT_NE(rect, nullptr);
        rect->setInt("L", bad.left);
        rect->setInt("R", bad.right);
        EXPECT_FALSE(view->loadAttributes(broken));
        // A refused load must leave the frame as it was, not half changed.
        EXPECT_EQ(view->getBaseView()->getFrame(), URect(0, 0, 10, kH));
    }
    FAttributes missing;
    // Attributes without the stored rectangles are refused too.
    EXPECT_FALSE(view->loadAttributes(missing));
    view->release();
}
