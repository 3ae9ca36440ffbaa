/*
 * Checks a value that fires a command when it is set and notified: which settings fire, how long
 * the command stays usable, and what is left when the command does not exist.
 */
#include "framework/edit/GCommandValue.h"

#include "CommandTestSupport.h"
#include "framework/ui/values/UValueContainer.h"

namespace {

class GCommandValueTest : public CommandFixture {};

TEST_F(GCommandValueTest, FiresOncePerSetAndNotifyOfOneAlsoWhenOn) {
    LogHandler handler(log, "handler", 1);
    addHandler(&handler);
    manager().createCommand("Zone", "Split", nullptr, "Split Zone");
    GCommandValue value("Zone", "Split");
    ASSERT_NE(value.getCommand(), nullptr);
    // Setting 1 a second time fires again although nothing changed, and 0 fires nothing, so three
    // calls leave two entries.
    value.setAndNotify(1);
    value.setAndNotify(1);
    value.setAndNotify(0);
    EXPECT_EQ(log, (Log{"handler Interpret Zone/Split", "handler Interpret Zone/Split"}));

    // The command stays valid for the value after the manager dropped it.
    manager().removeAllCommands();
    log.clear();
    value.setAndNotify(1);
    EXPECT_EQ(log, (Log{"handler Interpret Zone/Split"}));
    GCommandValue copy(value);
    EXPECT_EQ(copy.getCommand(), value.getCommand());
}

TEST_F(GCommandValueTest, AContainersCommandValueHoldsItsCommand) {
    LogHandler handler(log, "handler", 1);
    addHandler(&handler);
    manager().createCommand("Zone", "Split", nullptr, "Split Zone");
    UValueContainer container;
    UValue* value = container.addCommandValue("Zone", "Split", "split");
    UValue* missing = container.addCommandValue("Zone", "Nowhere", "nowhere");
    // The container returns a value even for an unknown command; lacking a controller, it logs
    // nothing when set below.
    EXPECT_EQ(missing->getController(), nullptr);
    manager().removeAllCommands();
    value->setAndNotify(1);
    missing->setAndNotify(1);
    EXPECT_EQ(log, (Log{"handler Interpret Zone/Split"}));
}

TEST_F(GCommandValueTest, AMissingCommandLeavesAPlainValue) {
    // The constructor looks the command up without creating it, and the value still stores what it
    // is given.
    GCommandValue value("Zone", "Nowhere");
    EXPECT_EQ(value.getCommand(), nullptr);
    EXPECT_EQ(value.getController(), nullptr);
    value.setAndNotify(1);
    EXPECT_EQ(value.getValue(), 1);
    EXPECT_TRUE(log.empty());
}

} // namespace
