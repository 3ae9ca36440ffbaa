#include "framework/files/UProgressProxyHook.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// A reporter with values of its own, as a display would have.
class RecordingHook : public UProgressHook {
public:
    void setText(const char* newText) override { text = newText ? newText : ""; }
    void setMinimum(int32 value) override { minimum = value; }
    void setMaximum(int32 value) override { maximum = value; }
    void setPosition(int32 value) override { position = value; }
    int32 getPosition() override { return position; }
    void advance(int32 step) override { position += step; }

    std::string text;
    int32 minimum = 0;
    int32 maximum = 0;
    int32 position = 0;
};

// Adds the bytes already done by an enclosing operation, like the archive copies do.
class OffsetHook : public UProgressProxyHook {
public:
    OffsetHook(UProgressHook* target, int32 done) : UProgressProxyHook(target), done(done) {}
    void setPosition(int32 position) override { target->setPosition(done + position); }

    int32 done;
};

} // namespace

TEST(UProgressProxyHookTest, ForwardsEveryOperationToTheTarget) {
    RecordingHook target;
    UProgressProxyHook proxy(&target);

    proxy.setText("Copying");
    proxy.setMinimum(-3);
    proxy.setMaximum(400);
    proxy.setPosition(5);
    EXPECT_EQ(target.text, "Copying");
    EXPECT_EQ(target.minimum, -3);
    EXPECT_EQ(target.maximum, 400);
    EXPECT_EQ(target.getPosition(), 5);
    proxy.advance(7);
    EXPECT_EQ(proxy.getPosition(), 12);

    proxy.beginProgress();
    EXPECT_TRUE(target.isActive());
    EXPECT_TRUE(proxy.isActive());
    proxy.endProgress();
    EXPECT_FALSE(target.isActive());

    bool flag = true;
    proxy.setCancelFlag(&flag);
    EXPECT_EQ(target.getCancelFlag(), &flag);
    EXPECT_EQ(proxy.getCancelFlag(), &flag);
    EXPECT_TRUE(proxy.isCancelRequested());
    target.setCancelled(true);
    EXPECT_TRUE(proxy.isCancelled());
    proxy.setCancelled(false);
    EXPECT_FALSE(target.isCancelled());

    // The target's scale divides the counts given to the proxy.
    target.setScale(1000);
    EXPECT_EQ(proxy.getScale(), 1000);
    EXPECT_EQ(proxy.toPosition(5000000000LL), 5000000);

    // The proxy's own state is untouched.
    EXPECT_FALSE(proxy.UProgressHook::isActive());
    EXPECT_EQ(proxy.UProgressHook::getCancelFlag(), nullptr);
    EXPECT_EQ(proxy.UProgressHook::getScale(), 1);
}

TEST(UProgressProxyHookTest, SubclassChangesOneOperationAndTargetOutlivesIt) {
    RecordingHook target;
    {
        auto proxy = std::make_unique<OffsetHook>(&target, 100);
        proxy->setPosition(5);
        EXPECT_EQ(target.position, 105);
        proxy->advance(1);
        EXPECT_EQ(proxy->getPosition(), 106);
    }
    target.setPosition(3);
    target.setCancelled(true);
    EXPECT_EQ(target.getPosition(), 3);
    EXPECT_TRUE(target.isCancelled());
}

TEST(UProgressProxyHookTest, WithoutTargetActsAsAPlainReporter) {
    UProgressProxyHook proxy(nullptr);
    proxy.setPosition(5);
    EXPECT_EQ(proxy.getPosition(), 0);
    proxy.beginProgress();
    EXPECT_TRUE(proxy.isActive());
    proxy.setCancelled(true);
    EXPECT_TRUE(proxy.isCancelled());
    EXPECT_EQ(proxy.getScale(), 1);
    EXPECT_FALSE(proxy.isCancelRequested());
}
