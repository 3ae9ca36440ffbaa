/*
 * Counts references on one controller through both its interface pointer and its class pointer,
 * and checks that the last release runs the destructor, which raises a flag owned by the test.
 */
#include "framework/ui/application/FController.h"

#include "framework/foundation/FMessage.h"

#include <gtest/gtest.h>

namespace {

class PageController : public FController {
public:
    explicit PageController(bool& deleted) : deleted(deleted) {}
    ~PageController() override { deleted = true; }
    CmObject* getValue(const char*) override { return nullptr; }
    int32 notify(FMessage* message) override { return message->hasName("Refresh") ? 2 : 0; }
    bool& deleted;
};

} // namespace

TEST(FControllerTest, TheControllerInterfaceCountsOnTheObject) {
    bool deleted = false;
    // A new object starts with one reference, so addRef answers 2 and two releases, answering 1
    // and then 0, are needed. After the second, page and controller both dangle and only the flag
    // may be read.
    auto* page = new PageController(deleted);
    IController* controller = page;
    EXPECT_EQ(controller->addRef(), 2u);
    EXPECT_EQ(page->getRefCount(), 2);
    EXPECT_EQ(controller->getObject(), static_cast<CmObject*>(page));
    FMessage refresh("Refresh");
    EXPECT_EQ(controller->notify(&refresh), 2);
    EXPECT_TRUE(page->isKindOf("FController"));
    EXPECT_STREQ(page->getClassName(), "FController");
    EXPECT_EQ(controller->release(), 1u);
    EXPECT_FALSE(deleted);
    EXPECT_EQ(controller->release(), 0u);
    EXPECT_TRUE(deleted);
}
