#pragma once
// The world, view and projection matrices a device keeps, with the dirty
// bits its built-in matrix upload reads, and the built-in matrices made from
// them. Shared by the back ends.
#include "Runtime/ObjectModel/Maths/Matrix4x4.h"

#include <cstdint>

enum DeviceTransformDirty : uint32_t
{
    kTransformDirtyWorld = 1,
    kTransformDirtyView = 2,
    kTransformDirtyProjection = 4,
};

struct DeviceTransforms
{
    DeviceTransforms();

    void SetWorld(const Matrix4x4f& matrix)
    {
        world = matrix;
        dirty |= kTransformDirtyWorld;
    }
    // The view-projection takes the projection the device draws with; the
    // world matrix starts again from identity.
    void SetView(const Matrix4x4f& matrix, const Matrix4x4f& drawProjection);
    void SetProjection(const Matrix4x4f& matrix)
    {
        projection = matrix;
        dirty |= kTransformDirtyProjection;
    }
    // View x world, recomputed when world or view changed.
    const Matrix4x4f& WorldView();

    Matrix4x4f world, view, projection, worldView, viewProjection;
    uint32_t dirty = 0;
};

// The built-in matrix of a binding (BuiltinMatrixParam): MVP, MV, object to
// world, world to object, transposed MV, inverse transposed MV.
void ComputeBuiltinMatrix(int binding, const Matrix4x4f& deviceProjection, const Matrix4x4f& world,
                          const Matrix4x4f& worldView, Matrix4x4f& out);
