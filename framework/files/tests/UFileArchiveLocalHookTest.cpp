#include "framework/files/UFileArchiveLocalHook.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class Target : public UProgressHook {
public:
    void setText(const char* value) override { text = value; }
    void setMinimum(int32 value) override { minimum = value; }
    void setMaximum(int32 value) override { maximum = value; }
    void setPosition(int32 value) override { position = value; }
    int32 getPosition() override { return position; }

    std::string text = "overall";
    int32 minimum = 0;
    int32 maximum = 1000;
    int32 position = 0;
};

TEST(UFileArchiveLocalHook, OneFilesProgressMovesTheWholeFromWhereItStood) {
    Target target;
    target.setScale(10);
    target.setPosition(300);
    UFileArchiveLocalHook hook(&target);
    EXPECT_EQ(hook.getBase(), 300);
    EXPECT_EQ(hook.getPosition(), 0);

    // What a per-file copy tells its reporter.
    hook.setText("Copying File: a.bin");
    hook.setMinimum(0);
    hook.setMaximum(50);
    hook.setPosition(0);
    EXPECT_EQ(target.position, 300);
    hook.setPosition(50);
    EXPECT_EQ(target.position, 350);
    EXPECT_EQ(hook.getPosition(), 50);
    EXPECT_EQ(target.text, "overall");
    EXPECT_EQ(target.maximum, 1000);

    // Everything else is the target's.
    EXPECT_EQ(hook.getScale(), 10);
    bool flag = false;
    hook.setCancelFlag(&flag);
    EXPECT_EQ(target.getCancelFlag(), &flag);
    EXPECT_FALSE(hook.isCancelRequested());
    flag = true;
    EXPECT_TRUE(hook.isCancelRequested());
    hook.beginProgress();
    EXPECT_TRUE(target.isActive());
    hook.endProgress();
    EXPECT_FALSE(target.isActive());
}

TEST(UFileArchiveLocalHook, PositionsStayWithinRange) {
    Target target;
    target.setPosition(INT32_MAX - 5);
    UFileArchiveLocalHook hook(&target);
    hook.setPosition(100);
    EXPECT_EQ(target.position, INT32_MAX);

    UFileArchiveLocalHook detached(nullptr);
    detached.setPosition(5);
    EXPECT_EQ(detached.getPosition(), 0);
}

} // namespace
