/*
 * Exercises sections that open their content below a header, alone and stacked in a rack. Clicks
 * are sent straight to a section's mouseDown, with the modifier keys set on the controller
 * beforehand, and the results are read from the expanded states and the frames. Content comes
 * either from a factory function given to the section or from a view set by the test. A section
 * changes its height as it opens and closes, and the rack answers by moving the sections below it.
 */
#include "framework/ui/windows/UExpandView.h"

#include "framework/foundation/FMessage.h"
#include "framework/object/CmArray.h"
#include "framework/ui/application/IController.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/views/URackView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Logs the messages sections send it.
class ResetLog : public IController {
public:
    CmObject* getValue(const char* name) override { return nullptr; }
    int32 notify(FMessage* message) override {
        names.push_back(message->getName().str());
        return 1;
    }
    // Names are kept in order of arrival, so a test can compare the whole sequence and not just
    // look for one.
    std::vector<std::string> names;
};

constexpr int32 kHeader = 16, kContent = 40;

// A section whose header click toggles and whose content is a plain view.
UExpandView* section(const char* key) {
    // The frame is exactly as high as the header, so a new section starts closed. The content is
    // given as a function, which lets a section open although no view was set.
    return new UExpandView(URect(0, 0, 100, kHeader), key, UExpandView::kTitleExpand, kHeader,
                           [](UExpandView&, IController*) { return new UView(URect(0, 0, 100, kContent)); });
}

std::string openSections(const URackView& rack) {
    // Writes one place per section, its key if open and a dash if closed, so "A-C" means that the
    // middle one is closed.
    std::string out;
    for (int32 i = 0; i < rack.countSections(); i++)
        out += rack.getSection(i)->isExpanded() ? rack.getSection(i)->getKey().str() : "-";
    return out;
}

} // namespace

TEST(UExpandViewTest, HeaderClicksInARackFollowTheModifierRule) {
    UController controller;
    URackView rack(URect(0, 0, 100, 10));
    for (const char* key : {"A", "B", "C"})
        rack.addView(section(key));
    // The rows build on each other, since the rack is not reset between clicks. Option on A turns
    // "-B-" into "ABC", Command on the open B leaves "A-C", and a plain click on the open A leaves
    // "--C". The order of the rows must therefore stay as it is.
    const struct {
        const char* name;
        int32 index, modifiers, y;
        const char* open;
    } clicks[] = {
        {"a plain click expands exclusively", 1, 0, 5, "-B-"},
        {"Option: the whole group expands", 0, UKeyCode::kOption, 5, "ABC"},
        {"Command: only the clicked one", 1, UKeyCode::kCommand, 5, "A-C"},
        {"a plain click that collapses changes only the clicked one", 0, 0, 5, "--C"},
        {"below the header nothing toggles", 2, 0, kHeader + 5, "--C"},
        {"a plain click on a closed one closes the others", 0, 0, 5, "A--"},
    };
    for (const auto& click : clicks) {
        SCOPED_TRACE(click.name);
        controller.setModifiers(click.modifiers);
        UExpandView* target = rack.getSection(click.index);
        // The point is in the section's own coordinates; y = 21 falls just under the 16 pixel
        // header, into the open content.
        target->mouseDown(UPoint(5, click.y));
        EXPECT_EQ(openSections(rack), click.open);
    }
    controller.setModifiers(0);
    EXPECT_EQ(UExpandView::findExpandAware(rack.getSection(0)), &rack);
    CmArray group;
    // The group is the set of sections that an Option click acts on, here all three in the rack.
    EXPECT_TRUE(UExpandView::collectGroup(rack.getSection(0), &group));
    EXPECT_EQ(group.getCount(), 3);
}

TEST(UExpandViewTest, ExpandingNeedsAControllerAndStaticExpandKeepsItsContentWithoutReset) {
    UExpandView lonely(URect(0, 0, 100, kHeader), UExpandView::kTitle, "Lonely");
    EXPECT_EQ(lonely.countChildren(), 1) << "the title label";
    EXPECT_FALSE(lonely.setExpanded(true)) << "no content and no controller";
    EXPECT_FALSE(lonely.isExpanded());
    EXPECT_FALSE(lonely.setExpanded(true) && lonely.getContentView());

    for (int32 style : {0, int32(UExpandView::kKeepContent)}) {
        SCOPED_TRACE(style);
        // Declared before the section, so the log outlives the section that sends to it.
        ResetLog log;
        UExpandView expand(URect(0, 0, 100, kHeader), style, nullptr);
        expand.setController(&log);
        auto* content = new UView(URect(0, 0, 100, kContent));
        expand.setContentView(content);
        ASSERT_TRUE(expand.setExpanded(true));
        // The content was built at top 0 and is moved under the header, from 16 to 56.
        EXPECT_EQ(content->getFrame(), URect(0, kHeader, 100, kHeader + kContent));
        EXPECT_EQ(expand.getFrame().getHeight(), kHeader + kContent);
        ASSERT_TRUE(expand.setExpanded(false));
        EXPECT_EQ(expand.getFrame().getHeight(), kHeader);
        const bool kept = style != 0;
        // Without kKeepContent the view may be gone after collapsing, so the pointer is compared
        // here but not followed. Its use further down is limited to the kept case.
        EXPECT_EQ(expand.getContentView() == content, kept);
        EXPECT_EQ(log.names, kept ? std::vector<std::string>{} : std::vector<std::string>{"Reset State"});
        if (kept) {
            EXPECT_TRUE(expand.isAncestorOf(content)) << "a kept content counts as inside";
            EXPECT_TRUE(expand.setExpanded(true));
            EXPECT_EQ(expand.getContentView(), content) << "the same view, not built anew";
        }
    }
}

TEST(UExpandViewTest, AnOpenSectionFollowsItsContentsHeight) {
    URackView rack(URect(0, 0, 100, 10));
    rack.addView(section("A"));
    rack.addView(section("B"));
    UExpandView* a = rack.getSection(0);
    ASSERT_TRUE(a->setExpanded(true));
    UView* content = a->getContentView();
    // Resizing the content through its section makes the section grow to 16 + 70 = 86, and the
    // next section's top moves to the same 86.
    ASSERT_TRUE(a->setChildFrame(content, URect(0, kHeader, 100, kHeader + 70), true));
    EXPECT_EQ(a->getFrame().getHeight(), kHeader + 70);
    EXPECT_EQ(rack.getSection(1)->getFrame().top, kHeader + 70) << "the rack moves the next section down";
}
