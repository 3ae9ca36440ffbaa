/*
 * Exercises two controllers that forward to others: one passes calls to a single delegate, the
 * other walks a list of members. A fake member answers from its fields and writes each call into a
 * log that several members can share, so the tests can check both the combined answer and who was
 * asked in which order. The composites are also run without anyone to ask, and the reference
 * counts are checked for lists that own their members and lists that do not.
 */
#include "framework/ui/application/UDelegatingController.h"
#include "framework/ui/application/UMultiController.h"

#include "framework/object/CmObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Made-up addresses that are compared but not dereferenced; code under test that looked into such
// a view would crash.
UView* const kView = reinterpret_cast<UView*>(0x1000);
UView* const kOtherView = reinterpret_cast<UView*>(0x2000);

// A member with scripted answers that logs what it was asked and counts its references.
class Member : public IController {
public:
    explicit Member(std::string name, std::vector<std::string>* log = nullptr) : name(std::move(name)), log(log) {}

    uint32 addRef() override { return uint32(++refs); }
    // Counting starts at 0 and release deletes nothing, so members can live on the stack and a
    // test can read the exact balance a list leaves behind.
    uint32 release() override { return uint32(--refs); }
    CmObject* getObject() override { return object; }
    // The comma operator logs first and then yields the scripted answer; the methods below use the
    // same form.
    int32 notify(FMessage*) override { return note("notify"), notifyAnswer; }
    // The name is empty unless a test sets it, so such a member answers null to any real name.
    CmObject* getValue(const char* asked) override { return note("getValue"), asked == valueName ? object : nullptr; }
    bool checkCondition(const char*) override { return note("checkCondition"), condition; }
    IController* getController(const char*) override { return note("getController"), sub; }
    UView* createView(FViewNode*, UIDescription*) override { return note("createView"), made; }
    UView* viewCreated(UView* view, FViewNode*) override { return note("viewCreated"), dropsView ? nullptr : view; }
    void templateCreated(UView*, FViewNode*) override { note("templateCreated"); }

    void note(const char* what) {
        if (log) log->push_back(name + "." + what);
    }

    std::string name;
    std::vector<std::string>* log;
    int32 refs = 0;
    int32 notifyAnswer = 0;
    bool condition = false;
    bool dropsView = false;
    std::string valueName;
    CmObject* object = nullptr;
    IController* sub = nullptr;
    UView* made = nullptr;
};

// Answers of a controller that knows nothing: every composite without anyone to ask must give them.
void expectEmptyAnswers(IController& controller) {
    EXPECT_EQ(controller.getObject(), nullptr);
    EXPECT_EQ(controller.notify(nullptr), 0);
    EXPECT_FALSE(controller.checkCondition("x"));
    EXPECT_EQ(controller.getValue("x"), nullptr);
    EXPECT_EQ(controller.getController("x"), nullptr);
    EXPECT_EQ(controller.createView(nullptr, nullptr), nullptr);
    // The view must come back unchanged: null would mean that a controller dropped it.
    EXPECT_EQ(controller.viewCreated(kView, nullptr), kView);
    controller.templateCreated(kView, nullptr);
    // The calls are paired so that a composite on the stack, which starts at 1, goes to 2 and back
    // and does not reach 0, where it would delete itself.
    controller.addRef();
    controller.release();
    EXPECT_EQ(controller.getViewStorage(), nullptr);
}

} // namespace

TEST(UMultiControllerTest, EmptyCompositesAnswerLikeAnEmptyController) {
    UMultiController multi;
    expectEmptyAnswers(multi);
    EXPECT_EQ(multi.getRefCount(), 1);

    Member member("m");
    UDelegatingController delegating(&member);
    // The delegate is taken away after construction, which must leave the same state as having had
    // none.
    delegating.setController(nullptr);
    expectEmptyAnswers(delegating);
}

TEST(UMultiControllerTest, TheDelegatePassesEverythingOnButReserved) {
    std::vector<std::string> log;
    Member member("m", &log);
    CmObject object;
    member.object = &object;
    member.valueName = "volume";
    member.notifyAnswer = 2;
    member.condition = true;
    member.dropsView = true;
    UDelegatingController delegating(&member);

    // The delegating controller passes counting on too: the reference lands on the member, whose
    // count goes from 0 to 1 and back.
    delegating.addRef();
    EXPECT_EQ(member.refs, 1);
    delegating.release();
    EXPECT_EQ(delegating.getObject(), &object);
    EXPECT_EQ(delegating.getValue("volume"), &object);
    EXPECT_EQ(delegating.notify(nullptr), 2);
    EXPECT_TRUE(delegating.checkCondition("c"));
    // The null answer shows that the member's result is returned rather than the view that was
    // passed in.
    EXPECT_EQ(delegating.viewCreated(kView, nullptr), nullptr);
    delegating.templateCreated(kView, nullptr);
    EXPECT_EQ(log.back(), "m.templateCreated");
    EXPECT_EQ(member.refs, 0);
}

TEST(UMultiControllerTest, MembersAreAskedInOrderAndTheFirstAnswerWins) {
    struct Case {
        const char* what;
        int32 firstNotify, secondNotify, expectedNotify;
        bool firstDrops, secondDrops;
        UView* expectedView;
        std::vector<std::string> expectedLog;
    };
    // Any nonzero answer to notify ends the walk, be it 1 or 2, so "b.notify" is missing from the
    // first two logs. Views are passed along a chain instead: in the last row the first member
    // drops the view, so the second is not asked and null is returned.
    const Case cases[] = {
        {"2 ends the walk", 2, 1, 2, false, false, kView, {"a.notify", "a.viewCreated", "b.viewCreated"}},
        {"1 ends the walk", 1, 2, 1, false, false, kView, {"a.notify", "a.viewCreated", "b.viewCreated"}},
        {"0 goes on", 0, 2, 2, false, true, nullptr, {"a.notify", "b.notify", "a.viewCreated", "b.viewCreated"}},
        {"all 0", 0, 0, 0, true, false, nullptr, {"a.notify", "b.notify", "a.viewCreated"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> log;
        // Both members write into one log, which makes the order between them visible.
        Member a("a", &log), b("b", &log);
        a.notifyAnswer = c.firstNotify;
        b.notifyAnswer = c.secondNotify;
        a.dropsView = c.firstDrops;
        b.dropsView = c.secondDrops;
        UMultiController multi(&a);
        multi.addController(&b);
        // notify has to run before viewCreated, because the expected logs list the calls in that
        // order.
        EXPECT_EQ(multi.notify(nullptr), c.expectedNotify);
        EXPECT_EQ(multi.viewCreated(kView, nullptr), c.expectedView);
        EXPECT_EQ(log, c.expectedLog);
    }
}

TEST(UMultiControllerTest, LookupsTakeTheFirstNonNullAndConditionsAnyTrue) {
    std::vector<std::string> log;
    Member a("a", &log), b("b", &log), sub("sub");
    CmObject first, second;
    a.object = &first;
    b.object = &second;
    b.valueName = "level";
    b.sub = &sub;
    b.made = kOtherView;
    b.condition = true;
    UMultiController multi(&a);
    // A null member is not stored, so the count below is 2 and the walks meet no null pointer.
    multi.addController(nullptr);
    multi.addController(&b);

    EXPECT_EQ(multi.countControllers(), 2);
    // Both members have an object and the first one wins; for the lookups below only the second
    // has an answer, so the walk must go past the first one's null.
    EXPECT_EQ(multi.getObject(), &first);
    EXPECT_EQ(multi.getValue("level"), &second);
    EXPECT_EQ(multi.getValue("none"), nullptr);
    EXPECT_EQ(multi.getController("x.y"), &sub);
    EXPECT_EQ(multi.createView(nullptr, nullptr), kOtherView);
    EXPECT_TRUE(multi.checkCondition("c"));
    // The lookups above have filled the log, so it is emptied to leave just the calls of
    // templateCreated, which goes to every member.
    log.clear();
    multi.templateCreated(kView, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"a.templateCreated", "b.templateCreated"}));
}

TEST(UMultiControllerTest, ASharedListHoldsOneReferencePerEntry) {
    Member twice("twice"), once("once");
    {
        // With true as second argument the list takes a reference on each entry, including the one
        // given to the constructor.
        UMultiController multi(&twice, true);
        multi.addController(&twice);
        multi.addController(&once);
        // The same member was added twice and holds two entries, each with its own reference.
        EXPECT_EQ(twice.refs, 2);
        multi.removeController(&twice);
        EXPECT_EQ(twice.refs, 1);
        multi.removeController(&twice);
        // One removal drops one entry: 2, 1, 0. This third call finds none and must not release
        // again, or the count would go to -1.
        multi.removeController(&twice);
        EXPECT_EQ(twice.refs, 0);
        multi.addController(&twice);
        EXPECT_EQ(multi.countControllers(), 2);
    }
    // Leaving the block destroyed the list, which gave back the references of the entries it still
    // held.
    EXPECT_EQ(twice.refs, 0);
    EXPECT_EQ(once.refs, 0);

    Member unshared("unshared");
    UMultiController plain(&unshared);
    EXPECT_EQ(unshared.refs, 0);
}

TEST(UMultiControllerTest, OneReleaseDeletesASharedListMadeWithoutMember) {
    auto* multi = new UMultiController(nullptr, true);
    EXPECT_EQ(multi->countControllers(), 0);
    EXPECT_EQ(multi->getRefCount(), 1);
    // The count goes 1, 2, 1, and the last release brings it to 0. It is made with new because it
    // deletes itself there.
    multi->addRef();
    multi->release();
    EXPECT_EQ(multi->getRefCount(), 1);
    multi->release(); // the leak checker of the sanitizer build sees a missed delete
}
