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
        LogMessage("Matrix stack full depth reached", 0, "", 0, 1);
        return;
    }
    m_Slots[m_Depth - 1] = matrix;
    ++m_Depth;
}

void MatrixStack::Pop()
{
    if (m_Depth <= 1)
    {
        LogMessage("Matrix stack empty", 0, "", 0, 1);
        return;
    }
    --m_Depth;
}
