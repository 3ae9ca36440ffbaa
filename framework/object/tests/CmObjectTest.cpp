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

// Records what CmObject forwards to the dependency manager.
class RecordingManager : public FDependencies {
public:
    using FDependencies::addDependent;
    using FDependencies::changed;
    using FDependencies::deferChanged;
    using FDependencies::removeDependent;
    bool addDependent(CmObject* o, CmObject* d) override { return log("add", o, d, 0); }
    bool removeDependent(CmObject* o, CmObject* d) override { return log("remove", o, d, 0); }
    bool changed(CmObject* o, int32 m) override { return log("changed", o, nullptr, m); }
    void deferChanged(CmObject* o, int32 m) override { log("defer", o, nullptr, m); }
    struct Call {
        const char* what;
        CmObject* object;
        CmObject* dependent;
        int32 message;
    };
    std::vector<Call> calls;

private:
    bool log(const char* what, CmObject* o, CmObject* d, int32 m) {
        calls.push_back({what, o, d, m});
        return true;
    }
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
    EXPECT_EQ(o->queryInterface(none.getData(), &out), kResultOk);
    EXPECT_EQ(out, o);
    EXPECT_EQ(o->getRefCount(), 1);
    EXPECT_EQ(o->queryInterface(FUnknown::iid.getData(), &out), kResultOk);
    EXPECT_EQ(out, static_cast<FUnknown*>(o));
    EXPECT_EQ(o->getRefCount(), 2);
    o->release();
    static constexpr FUID other(1, 2, 3, 4);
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
    EXPECT_FALSE(d.isKindOf("Derive"));
    EXPECT_FALSE(d.isKindOf(nullptr));
    EXPECT_TRUE(plain.isTypeOf("CmObject"));
    EXPECT_FALSE(d.isTypeOf("CmObject"));
    // Classes without a record of their own answer the nearest base's record.
    EXPECT_EQ(d.getClassInfo(), CmObject::getStaticClassInfo());
    EXPECT_STREQ(plain.getClassInfo()->getName(), "CmObject");
}

TEST(CmObjectTest, DefaultOrderAndHashUseTheFullAddress) {
    CmObject objects[2];
    CmObject* low = &objects[0];
    CmObject* high = &objects[1];
    EXPECT_EQ(low->compare(low), 0);
    EXPECT_EQ(high->compare(low), 1);
    EXPECT_EQ(low->compare(high), -1);
    EXPECT_TRUE(low->isEqual(low));
    EXPECT_FALSE(low->isEqual(high));
    auto address = reinterpret_cast<std::uintptr_t>(high);
    EXPECT_EQ(high->hash(16), uint32((address >> 4) % 16));
    EXPECT_EQ(high->hash(0xFFFFFFFFu), uint32((address >> 4) % 0xFFFFFFFFu));
    EXPECT_EQ(high->hash(0), 0u);
}

TEST(CmObjectTest, ChangesWithoutAManagerRunOnlyTheAfterChangeHook) {
    ASSERT_EQ(FDependencies::instance, nullptr);
    Probe p;
    p.changed(kChanged);
    p.deferChanged(kChanged);
    EXPECT_EQ(p.changes, 2);
    p.addDependent(&p);
    p.removeDependent(&p);
}

TEST(CmObjectTest, DependencyOperationsGoToTheManager) {
    RecordingManager manager;
    FDependencies::instance = &manager;
    Probe p, d;
    p.addDependent(&d);
    p.changed(kSizeChanged);
    p.deferChanged(kChanged);
    p.removeDependent(&d);
    FDependencies::instance = nullptr;

    ASSERT_EQ(manager.calls.size(), 4u);
    EXPECT_STREQ(manager.calls[0].what, "add");
    EXPECT_EQ(manager.calls[0].dependent, &d);
    EXPECT_STREQ(manager.calls[1].what, "changed");
    EXPECT_EQ(manager.calls[1].message, kSizeChanged);
    EXPECT_STREQ(manager.calls[2].what, "defer");
    EXPECT_STREQ(manager.calls[3].what, "remove");
    // changed runs the hook after telling the dependents; a deferred change runs it on delivery.
    EXPECT_EQ(p.changes, 1);
}
