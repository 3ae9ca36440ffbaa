/*
 * Checks the base object's contract: reference counting, cloning, interface queries, class names,
 * default ordering and hashing, and change notification. Probe shows through its static instance
 * count when an object dies and through its change counter when the after-change hook runs, while
 * Recorder keeps what reaches a dependent. The count is shared by the whole process, so tests that
 * read it set it to zero first. The notification tests go through FDependencies::instance, which
 * one of them takes away and puts back.
 */
#include "framework/object/CmObject.h"

#include "framework/foundation/FDependencies.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Counts live instances, so tests see exactly when an object is deleted.
class Probe : public CmObject {
    CM_DECLARE_CLASS(Probe, CmObject)
    CM_DECLARE_CLONE(Probe)
public:
    Probe() { live++; }
    // Copies must count too, or deleting a clone would push live below the true number. changes is
    // not copied and starts again at 0.
    Probe(const Probe& other) : CmObject(other) { live++; }
    ~Probe() override { live--; }
    void onChanged() override { changes++; }
    static int live;
    int changes = 0;
};
int Probe::live = 0;

class Derived : public Probe {
    CM_DECLARE_CLASS(Derived, Probe)
};

// Records the updates it receives.
class Recorder : public CmObject {
public:
    void update(CmObject* sender, int32 message) override { calls.push_back({sender, message}); }
    struct Call {
        CmObject* sender;
        int32 message;
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> calls;
};

} // namespace

TEST(CmObjectTest, ReferenceCountingDeletesOnTheLastRelease) {
    Probe::live = 0;
    auto* p = new Probe;
    EXPECT_EQ(p->getRefCount(), 1);
    EXPECT_EQ(p->addRef(), 2u);
    EXPECT_EQ(p->release(), 1u);
    EXPECT_EQ(Probe::live, 1);
    EXPECT_EQ(p->release(), 0u);
    EXPECT_EQ(Probe::live, 0);
}

TEST(CmObjectTest, CopiesStartWithTheirOwnCount) {
    Probe::live = 0;
    auto* p = new Probe;
    // The second reference makes the source's count 2, so a clone that copied the count would not
    // answer 1. It also means p needs two releases at the end.
    p->addRef();
    CmObject* c = p->clone();
    EXPECT_EQ(c->getRefCount(), 1);
    EXPECT_TRUE(c->isTypeOf("Probe"));
    EXPECT_EQ(Probe::live, 2);
    c->release();
    p->release();
    p->release();
    EXPECT_EQ(Probe::live, 0);
}

TEST(CmObjectTest, QueryInterface) {
    auto* o = new CmObject;
    void* out = reinterpret_cast<void*>(1);
    static constexpr FUID none;
    // A default-constructed id yields the object itself without adding a reference. The FUnknown
    // query below does add one, which the test gives back.
    EXPECT_EQ(o->queryInterface(none.getData(), &out), kResultOk);
    EXPECT_EQ(out, o);
    EXPECT_EQ(o->getRefCount(), 1);
    EXPECT_EQ(o->queryInterface(FUnknown::iid.getData(), &out), kResultOk);
    EXPECT_EQ(out, static_cast<FUnknown*>(o));
    EXPECT_EQ(o->getRefCount(), 2);
    o->release();
    static constexpr FUID other(1, 2, 3, 4);
    // out still holds the object from the query before, so the null seen next proves that a failed
    // query clears it.
    EXPECT_EQ(o->queryInterface(other.getData(), &out), kNoInterface);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(CmObject::fromUnknown(o), o);
    EXPECT_EQ(o->getRefCount(), 1);
    o->release();
}

TEST(CmObjectTest, ClassIdentity) {
    Derived d;
    CmObject plain;
    EXPECT_STREQ(d.getClassName(), "Derived");
    EXPECT_TRUE(d.isTypeOf("Derived"));
    EXPECT_FALSE(d.isTypeOf("Probe"));
    EXPECT_TRUE(d.isKindOf("Derived"));
    EXPECT_TRUE(d.isKindOf("Probe"));
    EXPECT_TRUE(d.isKindOf("CmObject"));
    // A prefix of a class name must not match.
    EXPECT_FALSE(d.isKindOf("Derive"));
    EXPECT_FALSE(d.isKindOf(nullptr));
    EXPECT_TRUE(plain.isTypeOf("CmObject"));
    EXPECT_FALSE(d.isTypeOf("CmObject"));
    // Classes without a record of their own answer the nearest base's record.
    EXPECT_EQ(d.getClassInfo(), CmObject::getStaticClassInfo());
    EXPECT_STREQ(plain.getClassInfo()->getName(), "CmObject");
}

TEST(CmObjectTest, DefaultOrderAndHashUseTheFullAddress) {
    // Array elements have a fixed address order, which makes the expected sign of compare certain.
    CmObject objects[2];
    CmObject* low = &objects[0];
    CmObject* high = &objects[1];
    EXPECT_EQ(low->compare(low), 0);
    EXPECT_EQ(high->compare(low), 1);
    EXPECT_EQ(low->compare(high), -1);
    EXPECT_TRUE(low->isEqual(low));
    EXPECT_FALSE(low->isEqual(high));
    auto address = reinterpret_cast<std::uintptr_t>(high);
    // The address loses its low four bits before the modulo: 0x1230 becomes 0x123, and 0x123 % 16
    // is 3. A table size of 0 answers 0 instead of dividing.
    EXPECT_EQ(high->hash(16), uint32((address >> 4) % 16));
    EXPECT_EQ(high->hash(0xFFFFFFFFu), uint32((address >> 4) % 0xFFFFFFFFu));
    EXPECT_EQ(high->hash(0), 0u);
}

TEST(CmObjectTest, ChangesWithoutAManagerRunOnlyTheAfterChangeHook) {
    FDependencies* manager = FDependencies::instance;
    FDependencies::instance = nullptr;
    Probe p;
    Recorder d;
    p.addDependent(&d);
    p.changed(kChanged);
    p.deferChanged(kChanged);
    p.removeDependent(&d);
    // Put back before the checks, because later tests need the manager.
    FDependencies::instance = manager;
    EXPECT_EQ(p.changes, 2);
    EXPECT_TRUE(d.calls.empty());
}

TEST(CmObjectTest, DependencyOperationsGoToTheProcessWideManager) {
    ASSERT_NE(FDependencies::instance, nullptr);
    Probe p;
    Recorder d;
    p.addDependent(&d);
    p.changed(kSizeChanged);
    // changed runs the hook after telling the dependents; a deferred change runs it on delivery.
    EXPECT_EQ(d.calls, (std::vector<Recorder::Call>{{&p, kSizeChanged}}));
    EXPECT_EQ(p.changes, 1);
    p.deferChanged(kChanged);
    EXPECT_EQ(p.changes, 1);
    FDependencies::instance->deliverDeferredChanges(&p);
    EXPECT_EQ(d.calls.size(), 2u);
    EXPECT_EQ(p.changes, 2);

    p.removeDependent(&d);
    p.changed(kChanged);
    // Nobody observes p any more: a deferred change runs the hook at once.
    p.deferChanged(kChanged);
    EXPECT_EQ(d.calls.size(), 2u);
    // The hook ran once for the first change, once on delivery and once for each of the two
    // changes after removal.
    EXPECT_EQ(p.changes, 4);
}
