/*
 * Checks the control layer without opening a window: how a control stores and limits its value,
 * what references it holds on its background, and how a delegating control passes notifications to
 * a controller. DelegateLog is that controller; it records what arrives and answers with a number
 * the test picks, so both directions of the hand-over can be compared. The last tests build views
 * from a skin node and look up the class names that exist once the start-up entries have run.
 */
#include "sampler/editor/vstgui/CControl.h"

#include "framework/ui/skin/UIWizard.h"
#include "framework/foundation/FInitializer.h"
#include "framework/foundation/FMessage.h"
#include "framework/ui/application/FController.h"
#include "framework/ui/drawing/UDIBitmap.h"
#include "framework/ui/skin/FControlNode.h"
#include "framework/ui/skin/tests/SkinTestSupport.h"
#include "sampler/editor/vstgui/CBitmap.h"
#include "sampler/editor/vstgui/CDelegatingControl.h"
#include "sampler/editor/vstgui/CFrame.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A controller that logs the messages it is handed with their sender, answering as told.
class DelegateLog : public FController {
public:
    CmObject* getValue(const char*) override { return nullptr; }
    // The sender travels inside the message as its "Sender" object. Only the bare pointer is kept,
    // good for comparing while the sender lives.
    int32 notify(FMessage* message) override {
        names.push_back(message->getName().str());
        sender = message->getObject("Sender");
        return answer;
    }
    std::vector<std::string> names;
    CmObject* sender = nullptr;
    int32 answer = 2;
};

} // namespace

TEST(CControlTest, DefaultsAndBounce) {
    CControl control(CRect(0, 0, 20, 20), nullptr, 7);
    EXPECT_EQ(control.getValue(), 0.f);
    EXPECT_EQ(control.getMin(), 0.f);
    EXPECT_EQ(control.getMax(), 1.f);
    EXPECT_FLOAT_EQ(control.getWheelInc(), 0.1f);
    EXPECT_EQ(control.getBackOffset(), UPoint(0, 0));
    EXPECT_EQ(control.getTag(), 7);
    EXPECT_EQ(control.getListener(), nullptr);
    EXPECT_EQ(control.getBackgroundBitmap(), nullptr);
    EXPECT_STREQ(control.getClassName(), "CControl");
    EXPECT_TRUE(control.isKindOf("CView"));
    struct Case {
        float value, bounced;
    } cases[] = {{1.5f, 1.f}, {-0.2f, 0.f}, {0.5f, 0.5f}, {1.f, 1.f}, {0.f, 0.f}};
    for (const Case& c : cases) {
        // setValue does not limit anything: 1.5 reads back as 1.5 until bounceValue pulls it to
        // the maximum of 1.
        control.setValue(c.value);
        EXPECT_EQ(control.getValue(), c.value) << "stored as it is";
        control.bounceValue();
        EXPECT_EQ(control.getValue(), c.bounced) << c.value;
    }
    control.setMin(-1.f);
    control.setMax(2.f);
    // The limits just set apply, not the defaults: -3 is below -1 and ends there instead of at 0.
    control.setValue(-3.f);
    control.bounceValue();
    EXPECT_EQ(control.getValue(), -1.f);
}

TEST(CControlTest, TheBackgroundKeepsOneReference) {
    auto* pixels = new UDIBitmap(UPoint(4, 4), 32);
    auto* first = new CBitmap(pixels);
    auto* second = new CBitmap(pixels);
    pixels->release();
    {
        CControl control(CRect(0, 0, 4, 4), nullptr, 0, first);
        EXPECT_EQ(control.getBackgroundBitmap(), first);
        // Set again: still one reference of the control's.
        control.setBackground(first);
        // release() returns the count that is left, so addRef followed by release reads the count
        // without changing it. The 2 is the test's reference plus the control's; a repeated
        // setBackground that only added would give 3.
        first->addRef();
        EXPECT_EQ(first->release(), 2u);
        control.setBackground(second);
        first->addRef();
        EXPECT_EQ(first->release(), 1u);
        control.setBackground(nullptr);
        EXPECT_EQ(control.getBackgroundBitmap(), nullptr);
        // Set once more so that the control still holds a bitmap when the block ends and its
        // destructor has a reference to give back.
        control.setBackground(second);
    }
    // The control's going dropped its reference.
    EXPECT_EQ(second->release(), 0u);
    EXPECT_EQ(first->release(), 0u);
}

TEST(CControlTest, TheDelegatingControlHandsNotificationsOn) {
    CView sender(URect(0, 0, 5, 5));
    CDelegatingControl alone(CRect(0, 0, 10, 10), nullptr);
    EXPECT_EQ(alone.notify(&sender, "Select Envelope"), 0);
    EXPECT_STREQ(alone.getClassName(), "CView");

    // Declared before the control that points to it, so it is destroyed after it.
    DelegateLog log;
    CDelegatingControl delegating(CRect(0, 0, 10, 10), &log);
    for (int32 answer : {0, 1, 2}) {
        log.answer = answer;
        EXPECT_EQ(delegating.notify(&sender, "Grid Changed"), answer);
    }
    EXPECT_EQ(log.names, (std::vector<std::string>{"Grid Changed", "Grid Changed", "Grid Changed"}));
    EXPECT_EQ(log.sender, &sender);
    EXPECT_EQ(delegating.notify(&sender, nullptr), 2);
}

TEST(CControlTest, SkinNodesMakeFramesAndDelegatingControls) {
    auto node = skintest::readNode<FControlNode>(FTagNode::kControl, {{"class", "delegate"}, {"size", "5,6,40,30"}});
    DelegateLog log;
    UView* made = CDelegatingControl::createFromNode(node.get(), &log);
    ASSERT_NE(made, nullptr);
    // The cast is needed because a delegating control reports "CView" as its class name.
    auto* delegating = dynamic_cast<CDelegatingControl*>(made);
    ASSERT_NE(delegating, nullptr);
    EXPECT_EQ(delegating->getDelegate(), &log);
    // The node's size is left, top, width and height: 5 + 40 = 45 and 6 + 30 = 36.
    EXPECT_EQ(delegating->getViewSize(), CRect(5, 6, 45, 36));
    made->release();
    // The node still says "delegate"; the class comes from the function called, not from that
    // attribute.
    made = CFrame::createFromNode(node.get(), &log);
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->getClassName(), "CFrame");
    EXPECT_EQ(made->getFrame(), URect(5, 6, 45, 36));
    made->release();
    EXPECT_EQ(CFrame::createFromNode(nullptr, &log), nullptr);
    EXPECT_EQ(CDelegatingControl::createFromNode(nullptr, &log), nullptr);
}

TEST(CControlTest, TheStartUpEntryRegistersTheLayersControlClasses) {
    FInitializer::runAll();
    EXPECT_TRUE(UIWizard::isControlClassRegistered("CFrame"));
    EXPECT_TRUE(UIWizard::isControlClassRegistered("delegate"));
}
