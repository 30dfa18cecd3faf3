/*
 * Setters store a matrix and mark it dirty, and the world-view product is rebuilt only when asked
 * for. The view-projection is instead computed at once in SetView. ComputeBuiltinMatrix keeps no
 * state: it derives one matrix from those passed in, so callers should fetch an up-to-date
 * world-view through WorldView first.
 */
#include "Runtime/GraphicsDevices/GfxDevice/DeviceTransforms.h"

#include "Runtime/GraphicsDevices/GfxDevice/GpuProgramParameters.h"

DeviceTransforms::DeviceTransforms()
{
    world.SetIdentity();
    view.SetIdentity();
    projection.SetIdentity();
    worldView.SetIdentity();
    viewProjection.SetIdentity();
}

void DeviceTransforms::SetView(const Matrix4x4f& matrix, const Matrix4x4f& drawProjection)
{
    dirty |= kTransformDirtyWorld | kTransformDirtyView;
    view = matrix;
    MultiplyMatrices4x4(drawProjection, view, viewProjection);
    world.SetIdentity();
}

const Matrix4x4f& DeviceTransforms::WorldView()
{
    if (dirty & (kTransformDirtyWorld | kTransformDirtyView))
    {
        MultiplyMatrices4x4(view, world, worldView);
        // The projection bit stays set, as this product does not depend on it.
        dirty &= ~uint32_t(kTransformDirtyWorld | kTransformDirtyView);
    }
    return worldView;
}

void ComputeBuiltinMatrix(int binding, const Matrix4x4f& deviceProjection, const Matrix4x4f& world,
                          const Matrix4x4f& worldView, Matrix4x4f& out)
{
    switch (binding)
    {
    case kBuiltinMatrixParamMVP:
        MultiplyMatrices4x4(deviceProjection, worldView, out);
        break;
    case kBuiltinMatrixParamMV:
        out = worldView;
        break;
    case kBuiltinMatrixParamObject2World:
        out = world;
        break;
    case kBuiltinMatrixParamWorld2Object:
        Matrix4x4f::InvertAffine(world, out);
        break;
    case kBuiltinMatrixParamTransposeMV:
        TransposeMatrix4x4f(worldView, out);
        break;
    case kBuiltinMatrixParamInvTransMV:
    {
        Matrix4x4f inverse;
        Matrix4x4f::InvertAffine(worldView, inverse);
        TransposeMatrix4x4f(inverse, out);
        break;
    }
    // An unknown binding yields identity, so out is written on every path.
    default:
        out.SetIdentity();
        break;
    }
}
