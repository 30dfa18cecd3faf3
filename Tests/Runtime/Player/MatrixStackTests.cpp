/*
 * Tests the matrix stack's push, pop and reset, and its two limits: a pop at depth 1 and a push at
 * depth 16 both log a message and change nothing.
 */
#include "Runtime/Player/MatrixStack.h"
#include "Tests/Common/EngineTestSupport.h"

#include <gtest/gtest.h>

namespace
{
Matrix4x4f Scaled(float s)
{
    Matrix4x4f m;
    m.SetIdentity();
    m.Get(0, 0) = s;
    return m;
}
} // namespace

TEST(MatrixStack, PopsReturnPushedMatricesAndAnExtraPopKeepsTheTop)
{
    EXPECT_TRUE(worldMatrixStack.Top().IsIdentity(0.0f));
    MatrixStack stack;
    EXPECT_TRUE(stack.Top().IsIdentity(0.0f));
    stack.Push(Scaled(2));
    stack.Push(Scaled(3));
    // A pop brings back the matrix pushed last, not the one below it: after pushing 2 and 3 it
    // gives 3, then 2.
    stack.Pop();
    EXPECT_EQ(stack.Top().Get(0, 0), 3.0f);
    stack.Pop();
    EXPECT_EQ(stack.Top().Get(0, 0), 2.0f);

    ConsoleCapture console;
    stack.Pop();
    EXPECT_EQ(console.CountOf("Matrix stack empty"), 1u);
    EXPECT_EQ(stack.GetDepth(), 1);
    EXPECT_EQ(stack.Top().Get(0, 0), 2.0f);
}

TEST(MatrixStack, FifteenPushesFitAndTheSixteenthIsRefused)
{
    MatrixStack stack;
    ConsoleCapture console;
    for (int i = 0; i < 15; ++i)
        stack.Push(Scaled(float(i + 1)));
    EXPECT_EQ(console.CountOf("Matrix stack"), 0u);
    // The starting entry counts towards the depth, so 15 pushes make 16.
    EXPECT_EQ(stack.GetDepth(), 16);
    stack.Push(Scaled(99));
    EXPECT_EQ(console.CountOf("Matrix stack full depth reached"), 1u);
    EXPECT_EQ(stack.GetDepth(), 16);
    stack.Pop();
    EXPECT_EQ(stack.Top().Get(0, 0), 15.0f);
    stack.Reset();
    EXPECT_EQ(stack.GetDepth(), 1);
    EXPECT_TRUE(stack.Top().IsIdentity(0.0f));
}
