#include "framework/object/CmTStack.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int> fromTop(CmTStack<int>& stack) {
    std::vector<int> values;
    CmTIterator<int>* it = stack.newIterator();
    while (!it->isDone())
        values.push_back(*it->next());
    delete it;
    return values;
}

TEST(CmTStackTest, PushAndPopAtTheTop) {
    CmTStack<int> stack;
    stack.push(1);
    stack.push(2);
    EXPECT_EQ(stack.top(), 2);
    EXPECT_EQ(stack.pop(), 2);
    EXPECT_EQ(stack.top(), 1);
    EXPECT_EQ(stack.pop(), 1);
    EXPECT_TRUE(stack.isEmpty());
    stack.pop();
    EXPECT_EQ(stack.getCount(), 0);
    EXPECT_EQ(&stack.top(), &stack.at(-1));

    // The first push also sets the tail: add appends below it.
    stack.push(3);
    stack.add(4);
    stack.push(5);
    EXPECT_EQ(fromTop(stack), (std::vector<int>{5, 3, 4}));
    CmTStack<int> copy(stack);
    EXPECT_EQ(fromTop(copy), (std::vector<int>{5, 3, 4}));
    EXPECT_EQ(copy.removeLast(), 4);
    copy = stack;
    EXPECT_EQ(fromTop(copy), (std::vector<int>{5, 3, 4}));
}

} // namespace
