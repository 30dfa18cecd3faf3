#pragma once
// Fixed-depth saved matrices for the immediate-mode drawing's push and pop.
#include "Runtime/ObjectModel/Maths/Matrix4x4.h"

class MatrixStack
{
public:
    static constexpr int kMaxDepth = 16;

    MatrixStack() { Reset(); }

    void Reset();
    // Full at depth 16: logs "Matrix stack full depth reached", no change.
    void Push(const Matrix4x4f& matrix);
    // At depth 1: logs "Matrix stack empty", no change.
    void Pop();
    Matrix4x4f& Top() { return m_Slots[m_Depth - 1]; }
    int GetDepth() const { return m_Depth; }

private:
    Matrix4x4f m_Slots[kMaxDepth];
    int m_Depth;
};

// One per device matrix, reset when the program loads.
extern MatrixStack worldMatrixStack;
extern MatrixStack viewMatrixStack;
extern MatrixStack projectionMatrixStack;
