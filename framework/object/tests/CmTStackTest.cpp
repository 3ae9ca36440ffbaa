/*
 * Checks a stack built on a linked list: push and pop work at the head, while the inherited add
 * works at the tail.
 */
#include "framework/object/CmTStack.h"
#include "framework/object/tests/TemplateValues.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(CmTStackTest, PushAndPopAtTheTop) {
    CmTStack<int> stack;
    stack.push(1);
    stack.push(2);
    EXPECT_EQ(stack.top(), 2);
    EXPECT_EQ(stack.pop(), 2);
    EXPECT_EQ(stack.top(), 1);
    EXPECT_EQ(stack.pop(), 1);
    EXPECT_TRUE(stack.isEmpty());
    // Popping an empty stack must not push the count below 0.
    stack.pop();
    EXPECT_EQ(stack.getCount(), 0);
    // Without elements, top() gives the list's default element.
    EXPECT_EQ(&stack.top(), &stack.at(-1));

    // The first push also sets the tail: add appends below it.
    stack.push(3);
    stack.add(4);
    stack.push(5);
    EXPECT_EQ(forward(stack), (std::vector<int>{5, 3, 4}));
    CmTStack<int> copy(stack);
    EXPECT_EQ(forward(copy), (std::vector<int>{5, 3, 4}));
    EXPECT_EQ(copy.removeLast(), 4);
    copy = stack;
    EXPECT_EQ(forward(copy), (std::vector<int>{5, 3, 4}));
}

} // namespace
