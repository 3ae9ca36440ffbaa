/*
 * Tests the queue built on the linked list: first-in, first-out order, who holds a reference after
 * enqueue and dequeue, copying, and creation by class name. QueueItem counts its live instances,
 * and the fixture sets that count to zero before a test and expects zero again afterwards. A
 * leaked element therefore fails its test even without a check of its own.
 */
#include "framework/object/CmQueue.h"

#include "framework/foundation/FClassRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Counts live instances, so tests see exactly which references the queue takes and gives.
class QueueItem : public CmObject {
    CM_DECLARE_CLASS(QueueItem, CmObject)
    CM_DECLARE_CLONE(QueueItem)
public:
    explicit QueueItem(int32 k = 0) : key(k) { live++; }
    QueueItem(const QueueItem& other) : CmObject(other), key(other.key) { live++; }
    ~QueueItem() override { live--; }
    int32 key;
    static int live;
};
int QueueItem::live = 0;

std::vector<int32> keys(const CmContainer& c) {
    std::vector<int32> out;
    // The caller owns the iterator, so a unique_ptr deletes it. next returns the current element
    // and then moves on.
    std::unique_ptr<CmIterator> it(c.newIterator());
    while (!it->isDone())
        out.push_back(static_cast<QueueItem*>(it->next())->key);
    return out;
}

class CmQueueTest : public ::testing::Test {
protected:
    void SetUp() override { QueueItem::live = 0; }
    // Runs after the test body has returned, so its local queues and items are already destroyed.
    void TearDown() override { EXPECT_EQ(QueueItem::live, 0); }
};

} // namespace

TEST_F(CmQueueTest, FirstInFirstOut) {
    CmQueue queue;
    EXPECT_EQ(queue.dequeue(), nullptr);
    EXPECT_EQ(queue.peek(), nullptr);
    EXPECT_FALSE(queue.enqueue(nullptr));
    // Items on the stack must not be released by a container, so this queue is left in its initial
    // mode.
    QueueItem a(1), b(2), c(3);
    EXPECT_TRUE(queue.enqueue(&a));
    EXPECT_TRUE(queue.enqueue(&b));
    EXPECT_EQ(queue.dequeue(), &a);
    EXPECT_EQ(queue.peek(), &b);
    queue.enqueue(&c);
    EXPECT_EQ(keys(queue), (std::vector<int32>{2, 3})) << "iteration runs front to back";
    EXPECT_EQ(queue.dequeue(), &b);
    EXPECT_EQ(queue.dequeue(), &c);
    EXPECT_EQ(queue.dequeue(), nullptr);
    EXPECT_TRUE(queue.isEmpty());
}

TEST_F(CmQueueTest, DequeueHandsTheQueuesReferenceToTheCaller) {
    for (int16 mode : {1, 2}) {
        SCOPED_TRACE(mode);
        auto* a = new QueueItem(1);
        auto* b = new QueueItem(2);
        {
            CmQueue queue;
            queue.setOwnership(mode);
            queue.enqueue(a);
            queue.enqueue(b);
            // An owning queue takes over the reference from new, while a shared one adds its own.
            // Dropping the test's references here leaves one per item in both modes, held by the
            // queue.
            if (mode == CmContainer::kShared) {
                a->release();
                b->release();
            }
            CmObject* out = queue.dequeue();
            EXPECT_EQ(out, a);
            // Dequeue neither adds nor drops a reference, so the release below deletes a and only
            // b is left alive.
            EXPECT_EQ(out->getRefCount(), 1);
            out->release();
            EXPECT_EQ(QueueItem::live, 1);
        }
        EXPECT_EQ(QueueItem::live, 0) << "the destructor releases what is still queued";
    }
}

TEST_F(CmQueueTest, CopiesAndClonesAreQueuesInTheSameOrder) {
    CmQueue queue;
    queue.setOwnership(CmContainer::kOwning);
    queue.enqueue(new QueueItem(1));
    queue.enqueue(new QueueItem(2));

    // A clone is reference counted, so the deleter calls release instead of delete.
    std::unique_ptr<CmObject, void (*)(CmObject*)> clone(queue.clone(), [](CmObject* o) { o->release(); });
    EXPECT_TRUE(clone->isTypeOf("CmQueue"));
    EXPECT_TRUE(clone->isKindOf("CmLinkedList"));
    auto* copy = static_cast<CmQueue*>(clone.get());
    EXPECT_EQ(copy->getOwnership(), CmContainer::kOwning);
    EXPECT_EQ(keys(*copy), (std::vector<int32>{1, 2}));
    // Owning mode clones the elements: same keys, different objects, and 2 + 2 live items.
    EXPECT_NE(copy->peek(), queue.peek());
    EXPECT_EQ(QueueItem::live, 4);

    CmQueue assigned;
    // Gives the target an element first, to show that assignment replaces the contents instead of
    // appending. The copied pair brings the live count to 6.
    assigned.enqueue(queue.peek());
    assigned = *copy;
    EXPECT_EQ(keys(assigned), (std::vector<int32>{1, 2}));
    EXPECT_EQ(QueueItem::live, 6);

    CmLinkedList list;
    list.add(queue.peek());
    CmQueue fromList(list);
    // Neither list nor fromList was set to own, so the pointer is passed on and no item is cloned.
    EXPECT_EQ(fromList.peek(), queue.peek());
}

TEST_F(CmQueueTest, MadeByClassName) {
    CmObject* made = FClassRegistry::createInstance("CmQueue");
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isTypeOf("CmQueue"));
    EXPECT_EQ(static_cast<CmQueue*>(made)->getOwnership(), 0);
    EXPECT_TRUE(static_cast<CmQueue*>(made)->isEmpty());
    made->release();
}
