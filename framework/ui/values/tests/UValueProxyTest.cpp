/*
 * Checks values that stand in for others: proxies, aliases, the selector and the linker. Real
 * integer values serve as targets, and recorders act as controllers or dependents to show who
 * hears of a change and under which tag. Changes to dependents are queued unless a value is
 * immediate, so tests call deliverDeferred before reading results that rest on such a change.
 */
#include "framework/ui/values/UValueProxy.h"

#include "framework/ui/values/UIntValue.h"
#include "framework/ui/values/tests/ValueRecorder.h"

#include <gtest/gtest.h>

namespace {

class UValueProxyTest : public ::testing::Test {
protected:
    // The queue of deferred changes belongs to the global FDependencies instance, so it is emptied
    // before and after a test to keep changes from reaching the next one.
    void SetUp() override { deliverDeferred(); }
    void TearDown() override { deliverDeferred(); }

    ValueRecorder controller;
    ValueRecorder dependent;
};

TEST_F(UValueProxyTest, AnswersToTheTargetsControllerAndTag) {
    UIntValue target(0, 10);
    target.setController(&controller, 7, false);
    UValueProxy proxy(&target);
    EXPECT_EQ(proxy.getTag(), 7);
    EXPECT_EQ(proxy.getController(), &controller);
    proxy.setAndNotify(4);
    EXPECT_EQ(target.getValue(), 4);
    EXPECT_EQ(controller.log, std::vector<std::string>{"update 1 @4"});
    // One reference belongs to the local variable and one to the proxy.
    EXPECT_EQ(target.getRefCount(), 2);

    // A changed tag is announced once.
    proxy.addDependent(&dependent);
    // The proxy takes over tag 8 and tells its dependents on the first setTarget; the second finds
    // nothing new, so the count stays at 1.
    target.setTag(8);
    EXPECT_TRUE(proxy.setTarget(&target));
    EXPECT_TRUE(proxy.setTarget(&target));
    EXPECT_EQ(dependent.count("update 1 @4"), 1);
    EXPECT_EQ(proxy.getTag(), 8);
    proxy.removeDependent(&dependent);
}

TEST_F(UValueProxyTest, NeutralWithoutTarget) {
    UValueProxy proxy;
    EXPECT_EQ(proxy.getMin(), 0);
    EXPECT_EQ(proxy.getMax(), 1);
    EXPECT_FLOAT_EQ(proxy.getNormalized(), 0.f);
    EXPECT_FALSE(proxy.isEnabled());
    EXPECT_TRUE(proxy.hasUnitSteps());
    // Even with a controller given, setAndNotify has no effect while there is no target to receive
    // the value.
    proxy.setController(&controller, 1, false);
    proxy.setAndNotify(1);
    EXPECT_TRUE(controller.log.empty());
    EXPECT_EQ(proxy.getFinalTarget(), nullptr);
}

TEST_F(UValueProxyTest, SetAndNotifyTellsTheProxysControllerOnlyWhenTheTargetHasNone) {
    UIntValue target(0, 10);
    UValueProxy proxy(&target);
    // The qualified call runs the base version on the proxy itself, so the controller is stored
    // there and the target remains without one.
    proxy.UValue::setController(&controller, 3, false);
    proxy.setAndNotify(2);
    EXPECT_EQ(controller.log.size(), 1u);
    ValueRecorder targets;
    // From here the target has its own controller, which hears the 5, while the proxy's controller
    // stays at its one earlier entry.
    target.setController(&targets, 3, false);
    proxy.setAndNotify(5);
    EXPECT_EQ(controller.log.size(), 1u);
    EXPECT_EQ(targets.log.size(), 1u);
}

TEST_F(UValueProxyTest, ProxyDependentsHearWhileItsNotificationsAreOffAnAliasesDoNot) {
    UIntValue first(0, 10), second(0, 10);
    UValueProxy proxy(&first);
    UAliasValue alias(&first);
    ValueRecorder aliasDependent;
    proxy.addDependent(&dependent);
    alias.addDependent(&aliasDependent);
    proxy.enableNotifications(false);
    alias.enableNotifications(false);
    proxy.setTarget(&second);
    alias.setTarget(&second);
    // Both targets were exchanged with notifications off: the proxy still tells its dependent, the
    // alias does not.
    deliverDeferred();
    EXPECT_EQ(dependent.log.size(), 1u);
    EXPECT_TRUE(aliasDependent.log.empty());
    proxy.enableNotifications(true);
    alias.enableNotifications(true);
    proxy.removeDependent(&dependent);
    alias.removeDependent(&aliasDependent);
}

TEST_F(UValueProxyTest, AnAliasKeepsItsOwnControllerAndTag) {
    UIntValue target(0, 10);
    target.setController(&controller, 7, false);
    ValueRecorder own;
    UAliasValue alias;
    alias.setController(&own, 11, false);
    alias.setTarget(&target);
    EXPECT_EQ(alias.getTag(), 11);
    // The new tag stays with the alias; the target keeps 7.
    alias.setTag(12);
    EXPECT_EQ(target.getTag(), 7);
    // The alias keeps its own controller, yet a set through it is reported to the target's
    // controller only.
    alias.setAndNotify(3);
    EXPECT_EQ(controller.log.size(), 1u);
    EXPECT_TRUE(own.log.empty());
}

TEST_F(UValueProxyTest, RefusesTargetsThatLeadBackToItself) {
    UValueProxy a, b, c;
    EXPECT_FALSE(a.setTarget(&a));
    EXPECT_TRUE(a.setTarget(&b));
    EXPECT_TRUE(b.setTarget(&c));
    // With a leading to b and b to c, this link would close a ring and following the targets would
    // not end. The refusal leaves c without a target.
    EXPECT_FALSE(c.setTarget(&a));
    EXPECT_EQ(c.getTarget(), nullptr);
    UIntValue end(0, 10);
    EXPECT_TRUE(c.setTarget(&end));
    EXPECT_EQ(a.getFinalTarget(), &end);
    a.setAndNotify(6);
    EXPECT_EQ(end.getValue(), 6);
    UAliasValue alias;
    EXPECT_FALSE(alias.setTarget(&alias));
    // Targets are held by counted references, so the chain is taken apart before the local objects
    // go out of scope.
    a.setTarget(nullptr);
    b.setTarget(nullptr);
    c.setTarget(nullptr);
}

TEST_F(UValueProxyTest, SelectorPicksTheCandidateAtTheIndex) {
    UIntValue a(0, 1), b(0, 1), c(0, 1);
    UValueSelector selector;
    EXPECT_EQ(selector.getTarget(), nullptr);
    for (UValue* candidate : {&a, &b, &c})
        selector.addCandidate(candidate);
    deliverDeferred();
    // Three candidates give the index a range of 0 to 2, so the 5 set below is held at 2 and still
    // picks c.
    EXPECT_EQ(selector.getIndexValue()->getMax(), 2);
    selector.getIndexValue()->setValue(2);
    deliverDeferred();
    EXPECT_EQ(selector.getTarget(), &c);
    selector.getIndexValue()->setValue(5);
    deliverDeferred();
    EXPECT_EQ(selector.getIndexValue()->getValue(), 2);
    EXPECT_EQ(selector.getTarget(), &c);
    selector.getIndexValue()->setValue(0);
    deliverDeferred();
    EXPECT_EQ(selector.getTarget(), &a);
}

TEST_F(UValueProxyTest, LinkerFollowsItsMasterAndForgetsValuesThatGo) {
    UIntValue master(0, 100);
    // An immediate master passes its changes on within setValue, so the linked values can be read
    // without deliverDeferred.
    master.setImmediate(true);
    auto* linked = new UIntValue(0, 10);
    UIntValue kept(0, 1000);
    UValueLinker linker;
    linker.setMaster(&master);
    linker.addValue(linked);
    linker.addValue(&kept);
    // Adding a value twice has no effect; the count stays at 2.
    linker.addValue(&kept);
    EXPECT_EQ(linker.countValues(), 2);
    // The link carries the normalized position, not the number: 50 of 100 is 0.5, which is 5 in a
    // range of 10 and 500 in a range of 1000.
    master.setValue(50);
    EXPECT_EQ(linked->getValue(), 5);
    EXPECT_EQ(kept.getValue(), 500);
    // The linker holds no reference, so this release destroys the value and the linker drops it
    // from its list.
    linked->release();
    EXPECT_EQ(linker.countValues(), 1);
    master.setValue(20);
    EXPECT_EQ(kept.getValue(), 200);
    // The link runs one way: changing a linked value leaves the master at 20.
    kept.setValue(900);
    EXPECT_EQ(master.getValue(), 20);
    {
        // Taking this master moves kept from 900 to 0 at once, the master's own position. When the
        // master leaves the scope, the linker forgets it and kept stays at 0.
        UIntValue goingMaster(0, 10);
        linker.setMaster(&goingMaster);
    }
    EXPECT_EQ(linker.getMaster(), nullptr);
    EXPECT_EQ(kept.getValue(), 0);
}

} // namespace
