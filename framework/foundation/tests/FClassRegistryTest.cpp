/*
 * Checks that classes can be found and made by name from their records. The probe classes and the
 * alias below are registered from static objects, so they are in place before the tests run. The
 * tests share one registry, so a test that takes a record out has to put it back for those that
 * follow.
 */
#include "framework/foundation/FClassRegistry.h"

#include "framework/object/CmObject.h"

#include <gtest/gtest.h>

namespace {

class RegistryProbe : public CmObject {
    CM_DECLARE_CLASS(RegistryProbe, CmObject)
    CM_DECLARE_CLASS_RECORD()
};
// Version 2 differs from the child's 0, so a version taken from the wrong record would show.
CM_IMPLEMENT_CLASS(RegistryProbe, CmObject, 2)

class RegistryProbeChild : public RegistryProbe {
    CM_DECLARE_CLASS(RegistryProbeChild, RegistryProbe)
    CM_DECLARE_CLASS_RECORD()
};
CM_IMPLEMENT_CLASS(RegistryProbeChild, RegistryProbe, 0)

class AbstractProbe : public CmObject {
    CM_DECLARE_CLASS(AbstractProbe, CmObject)
    CM_DECLARE_CLASS_RECORD()
};
// Gets a record but no way to make an instance: findClass finds it, while createInstance answers
// null.
CM_IMPLEMENT_ABSTRACT_CLASS(AbstractProbe, CmObject, 0)

FClass aliasRecord;
// The constructor registers the alias during static initialisation. aliasRecord is defined above
// it and so is constructed first; it is a global because the registry hands out its address for
// later lookups.
struct AliasSetUp {
    AliasSetUp() { FClass::registerAlias(&aliasRecord, RegistryProbeChild::getStaticClassInfo(), "ProbeAlias"); }
} aliasSetUp;

} // namespace

TEST(FClassRegistryTest, CreatesClassesByName) {
    CmObject* o = FClassRegistry::createInstance("CmObject");
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->getRefCount(), 1);
    EXPECT_TRUE(o->isTypeOf("CmObject"));
    o->release();

    CmObject* p = FClassRegistry::createInstance("RegistryProbeChild");
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->isTypeOf("RegistryProbeChild"));
    // Object and registry share one record, so pointers can be compared instead of names.
    EXPECT_EQ(p->getClassInfo(), FClassRegistry::findClass("RegistryProbeChild"));
    p->release();

    EXPECT_EQ(FClassRegistry::createInstance("NoSuchClass"), nullptr);
    EXPECT_EQ(FClassRegistry::createInstance(nullptr), nullptr);
    EXPECT_EQ(FClassRegistry::createInstance("AbstractProbe"), nullptr);
    EXPECT_NE(FClassRegistry::findClass("AbstractProbe"), nullptr);
    // Case matters.
    EXPECT_EQ(FClassRegistry::findClass("cmobject"), nullptr);
}

// These classes register from static initialisers of units that nothing in this test program
// references: they are found only when the build keeps every registering unit.
TEST(FClassRegistryTest, UnreferencedUnitsRegisterTheirClasses) {
    for (const char* name : {"FBufferStream", "FMemoryStream", "FIndex", "FPointer", "FFileType"}) {
        CmObject* object = FClassRegistry::createInstance(name);
        ASSERT_NE(object, nullptr) << name;
        EXPECT_TRUE(object->isTypeOf(name));
        object->release();
    }
    EXPECT_NE(FClassRegistry::findClass("FStream"), nullptr);
    EXPECT_EQ(FClassRegistry::createInstance("FStream"), nullptr);
}

TEST(FClassRegistryTest, RecordsKnowTheirKindChainAndVersion) {
    FClass* child = FClassRegistry::findClass("RegistryProbeChild");
    ASSERT_NE(child, nullptr);
    // A class is a kind of itself, and the bases count up to CmObject; null matches nothing.
    EXPECT_TRUE(child->isKindOf("RegistryProbeChild"));
    EXPECT_TRUE(child->isKindOf("RegistryProbe"));
    EXPECT_TRUE(child->isKindOf("CmObject"));
    EXPECT_FALSE(child->isKindOf("FStream"));
    EXPECT_FALSE(child->isKindOf(nullptr));
    EXPECT_EQ(FClassRegistry::findClass("RegistryProbe")->getVersion(), 2);
    EXPECT_EQ(child->getBase(), RegistryProbe::getStaticClassInfo());
}

TEST(FClassRegistryTest, AliasesCreateTheTargetAndBecomeItsArchiveName) {
    FClass* alias = FClassRegistry::findClass("ProbeAlias");
    ASSERT_EQ(alias, &aliasRecord);
    // The alias changes the archive name only. The class keeps its own name, and an object made
    // through the alias is of the real class.
    EXPECT_STREQ(RegistryProbeChild::getStaticClassInfo()->getArchiveName(), "ProbeAlias");
    EXPECT_STREQ(RegistryProbeChild::getStaticClassInfo()->getName(), "RegistryProbeChild");
    CmObject* o = FClassRegistry::createInstance("ProbeAlias");
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(o->isTypeOf("RegistryProbeChild"));
    o->release();
}

TEST(FClassRegistryTest, RemovingAndRebuildingTheIndex) {
    FClass* probe = RegistryProbe::getStaticClassInfo();
    FClassRegistry::removeClass(probe);
    EXPECT_EQ(FClassRegistry::findClass("RegistryProbe"), nullptr);
    // Puts the probe back, which the steps below and any later test rely on.
    FClassRegistry::addClass(probe);
    EXPECT_EQ(FClassRegistry::findClass("RegistryProbe"), probe);

    // After a module teardown the index is made again from every record.
    int32 before = FClassRegistry::getInstance()->getCount();
    // The count has to be taken before this call and read again only after the lookup:
    // getInstance() answers null until findClass() has made the index anew.
    FClassRegistry::destroy();
    EXPECT_EQ(FClassRegistry::getInstance(), nullptr);
    EXPECT_EQ(FClassRegistry::findClass("RegistryProbe"), probe);
    EXPECT_EQ(FClassRegistry::getInstance()->getCount(), before);
}
