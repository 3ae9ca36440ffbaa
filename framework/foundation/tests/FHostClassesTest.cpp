/*
 * Exercises the static registries behind FHostClasses: makers by identifier, registration hooks,
 * and wrappers by class name. A lookup by identifier is tried both through the static call and
 * through the IHostClasses interface, which reports a result code and writes an out pointer.
 * Makers and the wrapper function return static objects, so a test recognises which function
 * answered by comparing addresses. What is registered is not taken back at the end of a test.
 */
#include "framework/foundation/FHostClasses.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr FUID kFirstId(0x11111111, 0x22222222, 0x33333333, 0x44444444);
constexpr FUID kUnknownId(9, 9, 9, 9);

CmObject firstObject, secondObject;
FUnknown* makeFirst() { return &firstObject; }
FUnknown* makeSecond() { return &secondObject; }

// Shared by both hooks, so it shows order as well as number of runs; the test that uses it must
// clear it first.
std::vector<int> hookRuns;
void hookA() { hookRuns.push_back(1); }
void hookB() { hookRuns.push_back(2); }

class Wrapped : public CmObject {
    CM_DECLARE_CLASS(Wrapped, CmObject)
    CM_DECLARE_CLASS_RECORD()
};
CM_IMPLEMENT_CLASS(Wrapped, CmObject, 0)
class WrappedChild : public Wrapped {
    CM_DECLARE_CLASS(WrappedChild, Wrapped)
    CM_DECLARE_CLASS_RECORD()
};
CM_IMPLEMENT_CLASS(WrappedChild, Wrapped, 0)

CmObject wrapperResult;
CmObject* wrappedSeen = nullptr;
FUnknown* wrap(CmObject* object) {
    wrappedSeen = object;
    return &wrapperResult;
}

// Answers the host-class interface as the application context does.
class Context : public FHostClasses {
public:
    virtual ~Context() = default;
    int32 queryInterface(const TUID, void** obj) override {
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 addRef() override { return 1; }
    uint32 release() override { return 1; }
};

} // namespace

TEST(FHostClassesTest, FirstRegistrationOfAnIdentifierWins) {
    FHostClasses::registerClass(kFirstId.getData(), makeFirst);
    FHostClasses::registerClass(kFirstId.getData(), makeSecond);
    EXPECT_EQ(FHostClasses::createInstance(kFirstId.getData()), &firstObject);
    EXPECT_EQ(FHostClasses::createInstance(kUnknownId.getData()), nullptr);

    Context context;
    IHostClasses* host = &context;
    // Starts out non-null, so the null seen after the failed lookup must have been written by the
    // call.
    FUnknown* out = &secondObject;
    EXPECT_EQ(host->createInstance(kUnknownId.getData(), &out), kResultFalse);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(host->createInstance(kFirstId.getData(), &out), kResultOk);
    EXPECT_EQ(out, &firstObject);
}

TEST(FHostClassesTest, HooksRunOnceAndLaterHooksStartANewList) {
    hookRuns.clear();
    FHostClasses::addRegistrationHook(hookA);
    FHostClasses::addRegistrationHook(hookB);
    FHostClasses::runRegistrationHooks();
    EXPECT_EQ(hookRuns, (std::vector<int>{1, 2}));
    // The first run used up the list, so a second run finds no hook and the count stays at 2.
    FHostClasses::runRegistrationHooks();
    EXPECT_EQ(hookRuns.size(), 2u);

    // Adding after a run only lists the hook; the size stays 2 until the next run calls it.
    FHostClasses::addRegistrationHook(hookA);
    EXPECT_EQ(hookRuns.size(), 2u);
    FHostClasses::runRegistrationHooks();
    EXPECT_EQ(hookRuns, (std::vector<int>{1, 2, 1}));

    FHostClasses::addRegistrationHook(hookB);
    FHostClasses::discardRegistrationHooks();
    FHostClasses::runRegistrationHooks();
    EXPECT_EQ(hookRuns.size(), 3u);
}

TEST(FHostClassesTest, WrappersAreFoundThroughTheBaseChain) {
    auto* child = new WrappedChild;
    // Asked before the registration, so the later success can only come from the entry for
    // "Wrapped".
    EXPECT_EQ(FHostClasses::createWrapper(child), nullptr);
    FHostClasses::registerWrapper("Wrapped", wrap);
    // No wrapper is registered for WrappedChild itself, so the search has to go up to its base
    // Wrapped. The function still receives the child object.
    EXPECT_EQ(FHostClasses::createWrapper(child), &wrapperResult);
    EXPECT_EQ(wrappedSeen, child);
    // CmObject is the base of Wrapped, and the search does not go down to derived classes.
    CmObject plain;
    EXPECT_EQ(FHostClasses::createWrapper(&plain), nullptr);
    child->release();
}

TEST(FHostClassesTest, EntriesAreEqualByIdentifier) {
    // The first two entries share the identifier but not the maker, and the first and third the
    // maker but not the identifier, so equality must rest on the identifier alone.
    auto* a = new FHostClassEntry(kFirstId.getData(), makeFirst);
    auto* b = new FHostClassEntry(kFirstId.getData(), makeSecond);
    auto* c = new FHostClassEntry(kUnknownId.getData(), makeFirst);
    CmObject other;
    EXPECT_TRUE(a->isEqual(b));
    EXPECT_FALSE(a->isEqual(c));
    EXPECT_FALSE(a->isEqual(&other));
    CmObject* copy = a->clone();
    EXPECT_TRUE(copy->isEqual(a));
    for (CmObject* o : {static_cast<CmObject*>(a), static_cast<CmObject*>(b), static_cast<CmObject*>(c), copy})
        o->release();
}
