#include "Runtime/Player/MatrixStack.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"

MatrixStack worldMatrixStack;
MatrixStack viewMatrixStack;
MatrixStack projectionMatrixStack;

void MatrixStack::Reset()
{
    m_Depth = 1;
    m_Slots[0].SetIdentity();
}

void MatrixStack::Push(const Matrix4x4f& matrix)
{
    if (m_Depth >= kMaxDepth)
    {
        LogError("Matrix stack full depth reached");
        return;
    }
    m_Slots[m_Depth - 1] = matrix;
    ++m_Depth;
}

void MatrixStack::Pop()
{
    if (m_Depth <= 1)
    {
        LogError("Matrix stack empty");
        return;
    }
    --m_Depth;
}
