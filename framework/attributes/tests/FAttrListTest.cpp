/*
 * Checks the typed attribute lists through their shared base and through cloning. The clone tests
 * change or release the source and then look at the copy, which shows whether values, texts and
 * objects are shared or duplicated. Counted test objects reveal leaked references once a test's
 * locals are gone.
 */
#include "framework/attributes/FAttrList.h"

#include "framework/attributes/FAttributes.h"
#include "framework/attributes/FFloatList.h"
#include "framework/attributes/FIntList.h"
#include "framework/attributes/FObjectList.h"
#include "framework/attributes/FStringList.h"
#include "framework/attributes/FSubList.h"
#include "framework/attributes/tests/AttrCounted.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

class FAttrListTest : public ::testing::Test {
protected:
    // Runs after the test body has ended, when its Held locals have already released their
    // objects.
    void TearDown() override { EXPECT_EQ(AttrCounted::live, 0); }
};

// Lists are reference counted, so the smart pointer gives back its reference instead of deleting
// the object.
struct Releaser {
    void operator()(CmObject* object) const { object->release(); }
};
template <class T> using Held = std::unique_ptr<T, Releaser>;

} // namespace

TEST_F(FAttrListTest, ClassNamesAndKinds) {
    Held<FAttrList> lists[] = {Held<FAttrList>(new FIntList), Held<FAttrList>(new FFloatList),
                               Held<FAttrList>(new FStringList), Held<FAttrList>(new FObjectList),
                               Held<FAttrList>(new FSubList)};
    const char* names[] = {"FIntList", "FFloatList", "FStringList", "FObjectList", "FSubList"};
    for (int i = 0; i < 5; i++) {
        EXPECT_STREQ(lists[i]->getClassName(), names[i]);
        EXPECT_TRUE(lists[i]->isKindOf("FAttrList"));
        EXPECT_TRUE(lists[i]->isKindOf("CmObject"));
        // isTypeOf matches the exact class only, unlike isKindOf, which also accepts base classes.
        EXPECT_FALSE(lists[i]->isTypeOf("FAttrList"));
        EXPECT_EQ(lists[i]->getCount(), 0);
    }
}

TEST_F(FAttrListTest, ClonesKeepThePositionAndCopyValues) {
    Held<FIntList> ints(new FIntList);
    ints->add(1);
    ints->add(2);
    ints->setReadPosition(1);
    Held<FIntList> copy(static_cast<FIntList*>(ints->clone()));
    EXPECT_EQ(copy->getReadPosition(), 1);
    // Added after cloning, so the copy must still have 2 entries and no index 2.
    ints->add(3);
    EXPECT_EQ(copy->getCount(), 2);
    int64 v = 0;
    EXPECT_TRUE(copy->get(1, v));
    EXPECT_EQ(v, 2);
    EXPECT_FALSE(copy->get(2, v));
    // The copied position 1 is the last entry; the next take finds the end, answers -1 and puts
    // the position back to 0.
    EXPECT_EQ(copy->takeReadIndex(), 1);
    EXPECT_EQ(copy->takeReadIndex(), -1);
    EXPECT_EQ(copy->getReadPosition(), 0);
}

TEST_F(FAttrListTest, OwningStringListClonesAreIndependent) {
    char text[] = "abc";
    auto* owning = new FStringList(true);
    owning->add(text);
    // The owning list copied the text when it was added, so this change must not reach it.
    text[0] = 'X';
    auto* copy = static_cast<FStringList*>(owning->clone());
    EXPECT_NE(copy->get(0), owning->get(0));
    // Released before the copy is read, to prove that the copy does not rely on the source's
    // texts.
    owning->release();
    EXPECT_STREQ(copy->get(0), "abc");
    copy->release();

    auto* borrowing = new FStringList(false);
    borrowing->add(text);
    auto* view = static_cast<FStringList*>(borrowing->clone());
    EXPECT_EQ(view->get(0), text);
    // Until here the view shares the caller's buffer, now "Xbc"; makeOwning copies that, so the
    // later 'Y' stays outside.
    view->makeOwning();
    text[0] = 'Y';
    EXPECT_STREQ(view->get(0), "Xbc");
    EXPECT_TRUE(view->ownsTexts());
    view->release();
    borrowing->release();
}

TEST_F(FAttrListTest, ObjectListClonesFollowTheArrayRule) {
    auto* object = new AttrCounted(1);
    Held<FObjectList> owning(new FObjectList(true));
    // The owning list takes over the test's reference, so the test never releases object itself.
    owning->add(object);
    EXPECT_FALSE(owning->add(nullptr));
    Held<FObjectList> copy(static_cast<FObjectList*>(owning->clone()));
    EXPECT_TRUE(copy->isOwning());
    EXPECT_NE(copy->get(0), object);
    // The original and its clone; an owning list duplicates its elements when cloned.
    EXPECT_EQ(AttrCounted::live, 2);

    Held<FObjectList> borrowing(new FObjectList(false));
    borrowing->add(object);
    Held<FObjectList> view(static_cast<FObjectList*>(borrowing->clone()));
    EXPECT_EQ(view->get(0), object);
    // Still only the owning list's reference: neither the borrowing list nor its clone added one.
    EXPECT_EQ(object->getRefCount(), 1);

    Held<FSubList> subs(new FSubList);
    auto* set = new FAttributes;
    set->setInt("a", 1);
    subs->add(set);
    Held<FSubList> subCopy(static_cast<FSubList*>(subs->clone()));
    EXPECT_NE(subCopy->get(0), set);
    EXPECT_EQ(subCopy->get(0)->getInt("a"), 1);
}
