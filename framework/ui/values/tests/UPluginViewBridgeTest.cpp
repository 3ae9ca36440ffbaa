/*
 * Checks how views come from a component: from a described node, from a skin text or from a
 * ready-made component view. For a node, the bridge wraps the description, offers it to the
 * component's factory and turns the answer into a framework view, or asks the delegate if the
 * component leaves it alone. createComponentView works without a bridge and tries the component's
 * skin before its view provider. The fakes count references and never delete themselves, so a
 * count back at 1 shows that ownership was balanced.
 */
#include "framework/ui/values/UPluginController.h"

#include "framework/files/FTypesRect.h"
#include "framework/ui/application/UCarbonEventHandler.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/skin/FTemplateNode.h"
#include "framework/ui/skin/FViewNode.h"
#include "framework/ui/skin/FViewNodeWrapper.h"
#include "framework/ui/skin/UIDescription.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/values/IPlugComponent.h"
#include "framework/ui/values/IPlugController.h"
#include "framework/ui/values/IPlugView.h"
#include "framework/ui/views/UView.h"
#include "framework/ui/windows/UPlugView.h"
#include "platform/PlatClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// The control holds the cases the wrapper test reads: a number written as "#1F" (16 + 15 = 31), a
// plain number, one that is no number, a property name used twice and an empty one. Sizes are
// left, top, width and height.
constexpr const char* kSkin = "<skin><templates><template name=\"T\" size=\"0,0,200,100\">"
                              "<control class=\"Meter\" name=\"meter\" title=\"Level\" tip=\"Shows it\" "
                              "size=\"5,6,45,26\" level=\"#1F\" count=\"12\" bad=\"x\">"
                              "<property name=\"a\" value=\"1\"/><property name=\"\" value=\"\"/>"
                              "<property name=\"a\" value=\"2\"/></control>"
                              "</template></templates></skin>";

// A component view that only counts.
class CountingView : public IPlugView {
public:
    virtual ~CountingView() = default;
    int32 queryInterface(const TUID iid, void** obj) override {
        if (IPlugView::iid == iid || FUnknown::iid == iid) {
            addRef();
            *obj = static_cast<IPlugView*>(this);
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 addRef() override { return ++refs; }
    // Only counts down, because the view is a member of the fake component and must not be
    // deleted.
    uint32 release() override { return --refs; }
    int32 attached(void*) override { return 0; }
    int32 removed() override { return 0; }
    int32 idle() override { return 0; }
    int32 onWheel(float) override { return 0; }
    int32 onKeyDown(int8, uint8, uint8) override { return 1; }
    int32 onSize(FTypes::Rect*) override { return 0; }
    uint32 refs = 1;
};

// What the component's factory does with a node: leave it alone, replace it with a framework view,
// or replace it with a component view.
enum class Make { kNothing, kFrameworkView, kPlugView };

// A component controller with a view-node factory, a skin provider and a view provider, each
// switched on by the test.
class FakeComponent : public IPlugController,
                      public IPlugViewNodeFactory,
                      public IPlugSkinProvider,
                      public IPlugViewProvider {
public:
    virtual ~FakeComponent() = default;
    // Each branch casts to its own base before storing, as the bases have different addresses. The
    // reference is added in one place, after it is clear that something was found.
    int32 queryInterface(const TUID iid, void** obj) override {
        *obj = nullptr;
        if (FUnknown::iid == iid || IPlugController::iid == iid)
            *obj = static_cast<IPlugController*>(this);
        else if (nodeFactory && IPlugViewNodeFactory::iid == iid)
            *obj = static_cast<IPlugViewNodeFactory*>(this);
        else if (skins && IPlugSkinProvider::iid == iid)
            *obj = static_cast<IPlugSkinProvider*>(this);
        else if (views && IPlugViewProvider::iid == iid)
            *obj = static_cast<IPlugViewProvider*>(this);
        if (!*obj) return kNoInterface;
        addRef();
        return kResultOk;
    }
    uint32 addRef() override { return ++refs; }
    uint32 release() override { return --refs; }
    int32 getParameter(const char*, FUnknown** parameter) override {
        *parameter = nullptr;
        return kResultFalse;
    }
    void valueChanged(IValue2*, int32) override {}

    // The last argument goes both ways: it brings the wrapped description and takes away the view.
    // Whoever replaces it must release the description, as both branches below do. If it is left
    // alone, the reference stays with the caller.
    int32 createView(const char* name, const FTypes::Rect* frame, FUnknown** node) override {
        seenName = name;
        seenFrame = *frame;
        auto* described = static_cast<IViewNode*>(*node);
        if (readNode) readNode(described);
        if (make == Make::kFrameworkView) {
            *node = new UView(URect(frame->left, frame->top, frame->right, frame->bottom), "made");
            described->release();
        } else if (make == Make::kPlugView) {
            // The caller receives a reference of its own, which the view made from it has to give
            // back.
            plugView.addRef();
            *node = &plugView;
            described->release();
        }
        return make == Make::kNothing ? kResultFalse : kResultOk;
    }

    // Answers with itself for any index, so the skins and views below come from this same object.
    int32 getController(int32, IPlugController** controller) override {
        addRef();
        *controller = this;
        return kResultOk;
    }
    // Called twice: without a text buffer it gives the template's name and the size, then it fills
    // the buffer. The flags let it announce a wrong size or fill all 128 characters of the name,
    // leaving no room for a closing zero.
    int32 getSkin(int32, char templateName[128], char* text, int32* size) override {
        if (!text) {
            if (unterminatedName)
                std::memset(templateName, 'T', 128);
            else
                std::strcpy(templateName, "T");
            *size = announced != kTrueSize ? announced : int32(skin.size() + 1);
            return kResultOk;
        }
        // A component may write exactly what it announced, zero or not.
        const int32 n = announced != kTrueSize ? announced : int32(skin.size() + 1);
        // A negative size would turn into a huge one as size_t, hence the check. The minimum keeps
        // the copy from reading past the skin's own closing zero.
        if (n > 0) std::memcpy(text, skin.c_str(), std::min(size_t(n), skin.size() + 1));
        return kResultOk;
    }
    int32 getViewSize(int32, FTypes::Rect* size) override {
        *size = FTypes::Rect(0, 0, 64, 48);
        return kResultOk;
    }
    int32 createView(int32, const FTypes::Rect*, IPlugView** view) override {
        plugView.addRef();
        *view = &plugView;
        return kResultOk;
    }

    uint32 refs = 1;
    bool nodeFactory = false, skins = false, views = false, unterminatedName = false;
    // Stands for the real size, closing zero included. It must differ from each size that a test
    // announces.
    static constexpr int32 kTrueSize = -1000;
    int32 announced = kTrueSize;
    std::string skin = kSkin;
    Make make = Make::kNothing;
    // Lets a test look at the description during the call, while the wrapper is sure to exist.
    std::function<void(IViewNode*)> readNode;
    std::string seenName;
    FTypes::Rect seenFrame;
    CountingView plugView;
};

// A delegate that answers views with a marker view.
class MarkerDelegate : public FController {
public:
    CmObject* getValue(const char*) override { return nullptr; }
    UView* createView(FViewNode*, UIDescription*) override {
        ++asked;
        // The name tells a test who made the view. The caller owns it.
        return new UView(URect(0, 0, 1, 1), "delegate");
    }
    int asked = 0;
};

class PluginViewBridgeTest : public ::testing::Test {
protected:
    // Parses the skin and looks up its control. The node stays null if either lookup fails, so the
    // tests check it before use. It belongs to the description and is not released here.
    PluginViewBridgeTest() {
        wizard.addDescriptionText(kSkin);
        FTemplateNode* found = wizard.getDescription().findTemplate("T");
        node = found ? static_cast<FViewNode*>(found->findView("meter")) : nullptr;
    }

    // Declared first, so the fake time is in place before the controller and the others are made
    // and lasts until they are gone.
    plat::ScopedFakeClock clock{100000};
    UController controller;
    UCarbonEventHandler handler;
    UIWizard wizard{false};
    FViewNode* node = nullptr;
    FakeComponent component;
};

TEST_F(PluginViewBridgeTest, TheWrapperReadsTheNodesTextsAttributesAndProperties) {
    ASSERT_NE(node, nullptr);
    component.nodeFactory = true;
    std::vector<std::string> read;
    component.readNode = [&](IViewNode* described) {
        // Texts are copied into strings at once, because the list is compared after the call, when
        // the wrapper may be gone.
        read.push_back(described->getName());
        read.push_back(described->getTitle());
        read.push_back(described->getToolTip());
        read.push_back(std::to_string(described->getAttributeInt("level", -1)));
        read.push_back(std::to_string(described->getAttributeInt("count", -1)));
        // A value that is no number gives the default, just like a missing attribute.
        read.push_back(std::to_string(described->getAttributeInt("bad", -1)));
        read.push_back(std::to_string(described->getAttributeInt("missing", -1)));
        read.push_back(described->getAttribute("missing") ? "?" : "null");
        // The empty name and the repeated one count as well, giving 3. Valid indices are 0 to 2,
        // so -1 and 3 give null.
        read.push_back(std::to_string(described->getPropertyCount()));
        read.push_back(described->getPropertyName(1));
        read.push_back(described->getPropertyValue(2));
        read.push_back(described->getPropertyName(-1) ? "?" : "null");
        read.push_back(described->getPropertyValue(3) ? "?" : "null");
        // Two properties share this name, and the first one wins: "1", not "2".
        read.push_back(described->getPropertyValueByName("a"));
        read.push_back(described->getPropertyValueByName("b") ? "?" : "null");
        IViewNode* again = nullptr;
        EXPECT_EQ(described->queryInterface(IViewNode::iid.getData(), reinterpret_cast<void**>(&again)), kResultOk);
        // Gives back the reference that the successful query added. The failing query below adds
        // none.
        again->release();
        void* other = nullptr;
        EXPECT_EQ(described->queryInterface(IPlugView::iid.getData(), &other), kNoInterface);
    };
    auto* bridge = new UPluginController(&component);
    // The factory leaves the node alone and there is no delegate, so no view results.
    EXPECT_EQ(bridge->createView(node, nullptr), nullptr);
    EXPECT_EQ(read, (std::vector<std::string>{"meter", "Level", "Shows it", "31", "12", "-1", "-1", "null", "3", "",
                                              "2", "null", "null", "1", "null"}));
    EXPECT_EQ(component.seenName, "meter");
    // The node's size has width and height, the frame has edges: 5 + 45 = 50 and 6 + 26 = 32.
    EXPECT_EQ(component.seenFrame, FTypes::Rect(5, 6, 50, 32));
    bridge->release();
}

TEST_F(PluginViewBridgeTest, NodeFactoriesMakeFrameworkViewsOrPlugViewsAndLeavingTheNodeAsksTheDelegate) {
    ASSERT_NE(node, nullptr);
    component.nodeFactory = true;
    auto* bridge = new UPluginController(&component);
    MarkerDelegate delegate;
    bridge->setDelegate(&delegate);

    component.make = Make::kFrameworkView;
    UView* made = bridge->createView(node, nullptr);
    ASSERT_NE(made, nullptr);
    // The component's framework view is returned as it is, recognised by its name.
    EXPECT_STREQ(made->getName().str(), "made");
    made->release();

    component.make = Make::kPlugView;
    made = bridge->createView(node, nullptr);
    // A component view cannot stand in the framework's tree by itself, so it comes wrapped in a
    // UPlugView with the node's title and frame.
    ASSERT_TRUE(made && made->isKindOf("UPlugView"));
    EXPECT_STREQ(made->getName().str(), "Level") << "titled with the description's title";
    EXPECT_EQ(made->getFrame(), URect(5, 6, 50, 32));
    EXPECT_EQ(static_cast<UPlugView*>(made)->getPlugView(), &component.plugView);
    made->release();
    // Releasing the wrapper gave back its reference, leaving only the first one.
    EXPECT_EQ(component.plugView.refs, 1u);

    // Left alone, the wrapper is released once (a second release would free it twice) and the
    // delegate makes the view.
    component.make = Make::kNothing;
    made = bridge->createView(node, nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->getName().str(), "delegate");
    // One request in three calls: the delegate is asked only when the component has left the node
    // alone.
    EXPECT_EQ(delegate.asked, 1);
    made->release();
    // The delegate is taken off while it is alive, then the bridge goes and returns the
    // component's reference.
    bridge->setDelegate(nullptr);
    bridge->release();
    EXPECT_EQ(component.refs, 1u);
}

TEST_F(PluginViewBridgeTest, ComponentViewsFromSkinsOrProvidersAndBadSkinAnswers) {
    component.views = true;
    // With only the provider on, the result is a framework view of the announced 64 by 48, with
    // the component view as its single child, filling it.
    UView* provided = createComponentView(static_cast<IPlugController*>(&component), 0, nullptr);
    ASSERT_NE(provided, nullptr);
    EXPECT_EQ(provided->getFrame(), URect(0, 0, 64, 48));
    ASSERT_EQ(provided->countChildren(), 1);
    EXPECT_TRUE(provided->getChild(0)->isKindOf("UPlugView"));
    EXPECT_EQ(provided->getChild(0)->getFrame(), URect(0, 0, 64, 48));
    provided->release();
    EXPECT_EQ(component.plugView.refs, 1u);

    component.skins = true;
    UView* skinned = createComponentView(static_cast<IPlugController*>(&component), 0, nullptr);
    ASSERT_NE(skinned, nullptr) << "the skin provider wins";
    // Both ways are on now. The width of 200 comes from the skin's template, where the provider
    // would have given 64.
    EXPECT_EQ(skinned->getFrame().getWidth(), 200);
    skinned->release();

    struct Case {
        const char* what;
        int32 announced;
        bool unterminatedName;
        bool made;
    };
    // Sizes of 0 and below give no view. The plain text length is one less than the true size, so
    // the text arrives without its closing zero and must still be read. A name that fills all 128
    // characters is refused. The view provider stays on throughout, so a skin that fails is not
    // replaced by the provider's view.
    for (const Case& c : {Case{"size 0", 0, false, false}, Case{"negative size", -2, false, false},
                          Case{"a text without its zero", int32(std::strlen(kSkin)), false, true},
                          Case{"a name without its zero", FakeComponent::kTrueSize, true, false}}) {
        component.announced = c.announced;
        component.unterminatedName = c.unterminatedName;
        UView* view = createComponentView(static_cast<IPlugController*>(&component), 0, nullptr);
        EXPECT_EQ(view != nullptr, c.made) << c.what;
        if (view) view->release();
    }
    EXPECT_EQ(createComponentView(nullptr, 0, nullptr), nullptr);
    // With neither interface there is nothing to make a view from, and the result is null, as for
    // a null controller.
    component.skins = component.views = false;
    EXPECT_EQ(createComponentView(static_cast<IPlugController*>(&component), 0, nullptr), nullptr);
}

} // namespace
