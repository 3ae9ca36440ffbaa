/*
 * Exercises a last-in, first-out container built on a linked list, using elements that count their
 * live instances. The fixture sets that count to zero before a test and expects zero after it, so
 * a lost or doubled release fails even where the order checks pass. The tests follow the
 * references through pop, bottom removal, clone, archive and creation by class name.
 */
#include "framework/object/CmStack.h"

#include "framework/files/FMemoryStream.h"
#include "framework/files/FSimpleArchive.h"
#include "framework/foundation/FClassRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A counted element with a key and an archive form.
class StackItem : public CmObject {
    CM_DECLARE_CLASS(StackItem, CmObject)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(StackItem)
public:
    // Both constructors count up because copies also end in the destructor, which counts down.
    explicit StackItem(int32 k = 0) : key(k) { live++; }
    StackItem(const StackItem& other) : CmObject(other), key(other.key) { live++; }
    ~StackItem() override { live--; }
    // Only the key goes into the stream; read must take back exactly the same field.
    bool write(FArchive& archive) override { return archive.getStream()->writeInt32(key); }
    bool read(FArchive& archive) override { return archive.getStream()->readInt32(&key); }
    int32 key;
    static int live;
};
int StackItem::live = 0;
CM_IMPLEMENT_CLASS(StackItem, CmObject, 0)

std::vector<int32> keys(const CmContainer& c) {
    std::vector<int32> out;
    // The caller owns the iterator, and the smart pointer deletes it on return.
    std::unique_ptr<CmIterator> it(c.newIterator());
    while (!it->isDone())
        out.push_back(static_cast<StackItem*>(it->next())->key);
    return out;
}

class CmStackTest : public ::testing::Test {
protected:
    void SetUp() override { StackItem::live = 0; }
    // The test body's local objects are already destroyed at this point, so a stack declared there
    // has given up its elements.
    void TearDown() override { EXPECT_EQ(StackItem::live, 0); }
};

} // namespace

TEST_F(CmStackTest, LastInFirstOut) {
    CmStack stack;
    // An empty stack answers null to the three ways of asking for an element, and a null element
    // is refused.
    EXPECT_EQ(stack.pop(), nullptr);
    EXPECT_EQ(stack.top(), nullptr);
    EXPECT_EQ(stack.removeBottom(), nullptr);
    EXPECT_FALSE(stack.push(nullptr));
    StackItem a(1), b(2), c(3);
    EXPECT_TRUE(stack.push(&a));
    EXPECT_TRUE(stack.push(&b));
    EXPECT_EQ(stack.pop(), &b);
    EXPECT_EQ(stack.top(), &a);
    stack.push(&b);
    stack.push(&c);
    EXPECT_EQ(keys(stack), (std::vector<int32>{3, 2, 1})) << "iteration runs top to bottom";
    // Bottom removal takes the oldest push first: from 3, 2, 1 it yields 1, then 2, and leaves 3
    // as the top.
    EXPECT_EQ(stack.removeBottom(), &a);
    EXPECT_EQ(stack.removeBottom(), &b);
    EXPECT_EQ(stack.top(), &c);
    EXPECT_EQ(stack.pop(), &c);
    EXPECT_TRUE(stack.isEmpty());
}

TEST_F(CmStackTest, PopAndRemoveBottomHandTheReferenceToTheCaller) {
    CmStack stack;
    stack.setOwnership(CmContainer::kOwning);
    for (int32 k : {1, 2, 3})
        stack.push(new StackItem(k));
    CmObject* topmost = stack.pop();
    CmObject* bottom = stack.removeBottom();
    EXPECT_EQ(static_cast<StackItem*>(topmost)->key, 3);
    EXPECT_EQ(static_cast<StackItem*>(bottom)->key, 1);
    // A count of one means the stack passed its own reference on, so the caller must release it.
    // Of keys 1, 2 and 3 only 2 is then left, and it goes with the stack.
    EXPECT_EQ(topmost->getRefCount(), 1);
    EXPECT_EQ(bottom->getRefCount(), 1);
    topmost->release();
    bottom->release();
    EXPECT_EQ(StackItem::live, 1);
}

TEST_F(CmStackTest, ArchiveAndCloneKeepTheTopToBottomOrder) {
    auto* stack = new CmStack;
    stack->setOwnership(CmContainer::kOwning);
    for (int32 k : {1, 2, 3})
        stack->push(new StackItem(k));

    CmObject* clone = stack->clone();
    EXPECT_TRUE(clone->isTypeOf("CmStack"));
    EXPECT_EQ(keys(*static_cast<CmStack*>(clone)), (std::vector<int32>{3, 2, 1}));
    // The clone copies its elements instead of sharing them: three originals and three copies make
    // six.
    EXPECT_EQ(StackItem::live, 6);
    clone->release();

    FMemoryStream stream;
    {
        FSimpleArchive archive(&stream, true);
        EXPECT_TRUE(archive.writeObject(stack));
    }
    // The originals are gone before reading, so the elements checked below can come only from the
    // stream.
    stack->release();
    stream.rewind();
    FSimpleArchive archive(&stream, false);
    // The name asked for is a base class; the object that comes back still has the class that was
    // written.
    CmObject* back = archive.readObject("CmLinkedList");
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->isTypeOf("CmStack"));
    auto* read = static_cast<CmStack*>(back);
    EXPECT_EQ(read->getOwnership(), CmContainer::kOwning);
    EXPECT_EQ(keys(*read), (std::vector<int32>{3, 2, 1}));
    back->release();
}

TEST_F(CmStackTest, MadeByClassName) {
    CmObject* made = FClassRegistry::createInstance("CmStack");
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isKindOf("CmLinkedList"));
    EXPECT_TRUE(static_cast<CmStack*>(made)->isEmpty());
    made->release();
}
