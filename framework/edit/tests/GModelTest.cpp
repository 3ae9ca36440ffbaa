/*
 * Checks that a GModel made through the class registry starts with an empty name, that setName
 * replaces the whole text, and that a clone carries it. The name is then sent through attributes
 * and through an archive, and wrongly typed or truncated input has to be refused.
 */
#include "framework/edit/GModel.h"

#include "framework/attributes/FAttributes.h"
#include "framework/files/FMemoryStream.h"
#include "framework/files/FSimpleArchive.h"
#include "framework/foundation/FClassRegistry.h"

#include <gtest/gtest.h>

TEST(GModelTest, ANameFromNothingIsEmptyAndIsReplacedWhole) {
    CmObject* made = FClassRegistry::createObject("GModel");
    ASSERT_NE(made, nullptr);
    auto* model = static_cast<GModel*>(made);
    EXPECT_TRUE(model->isKindOf("CmObject"));
    EXPECT_FALSE(model->isTypeOf("CmObject"));
    EXPECT_STREQ(model->getName().str(), "");
    model->setName("Drums");
    EXPECT_STREQ(model->getName().str(), "Drums");
    model->setName(nullptr);
    EXPECT_TRUE(model->getName().isEmpty());
    EXPECT_FALSE(model->isModified());
    EXPECT_EQ(model->getIcon(), nullptr);
    // The registry hands over a reference, which is dropped here. The GModel below lives on the
    // stack, so only its clone is released.
    made->release();

    GModel original("Bass");
    CmObject* copy = original.clone();
    EXPECT_STREQ(static_cast<GModel*>(copy)->getName().str(), "Bass");
    copy->release();
}

TEST(GModelTest, TheNameGoesThroughBothForms) {
    GModel model("Lead");
    FAttributes attributes;
    ASSERT_TRUE(model.storeAttributes(attributes));
    GModel loaded("old");
    EXPECT_TRUE(loaded.loadAttributes(attributes));
    EXPECT_STREQ(loaded.getName().str(), "Lead");

    FAttributes noName;
    noName.setInt("Name", 3);
    EXPECT_FALSE(loaded.loadAttributes(noName)) << "a number is no name";
    // The refused load must leave the earlier name untouched, not clear it.
    EXPECT_STREQ(loaded.getName().str(), "Lead");

    FMemoryStream stream;
    {
        FSimpleArchive archive(&stream, true);
        ASSERT_TRUE(archive.writeObject(&model));
    }
    // The writing archive has gone out of scope by now, and reading has to start again at the
    // first byte.
    stream.seek(0, 0);
    FSimpleArchive archive(&stream, false);
    CmObject* read = archive.readObject("GModel");
    ASSERT_NE(read, nullptr);
    EXPECT_STREQ(static_cast<GModel*>(read)->getName().str(), "Lead");
    read->release();

    // Cut inside the name: the archive reports the damage.
    FMemoryStream cut(stream.getData(), int32(stream.getSize() - 2));
    FSimpleArchive damaged(&cut, false);
    EXPECT_EQ(damaged.readObject("GModel"), nullptr);
    EXPECT_NE(damaged.getStatus(), 0);
}
