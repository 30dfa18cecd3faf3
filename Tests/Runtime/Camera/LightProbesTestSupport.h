#pragma once
// Small probe sets with known answers, for the probe tests and the probe
// fuzz harness's seeds.
#include "Runtime/Camera/LightProbes.h"

namespace lightprobestest
{
// Probe i carries i + 1 in all 27 coefficients.
inline void FillCoefficients(LightProbeData& data)
{
    data.bakedCoefficients.resize_initialized(data.positions.size());
    for (size_t i = 0; i < data.positions.size(); ++i)
        for (float& v : data.bakedCoefficients[i].sh)
            v = float(i + 1);
}

// Two cells over the unit corner: cell 0 = probes 0, 1, 2 and (0, 0, 1)
// above z = 0, cell 1 = the same face and (0, 0, -1) below; they meet
// across face 3, every other face leads back to the cell itself.
inline LightProbeData TwoCells()
{
    LightProbeData data;
    for (const Vector3f& p :
         {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1), Vector3f(0, 0, -1)})
        data.positions.push_back(p);
    data.tetrahedra.push_back(
        LightProbeTetrahedron{{0, 1, 2, 3}, {0, 0, 0, 1}, {-1, 1, 0, -1, 0, 1, -1, 0, 0, 0, 0, 0}});
    data.tetrahedra.push_back(
        LightProbeTetrahedron{{0, 1, 2, 4}, {1, 1, 1, 0}, {-1, 1, 0, -1, 0, 1, 1, 0, 0, 0, 0, 0}});
    FillCoefficients(data);
    return data;
}

// Cell 0 is the outer cell over the hull triangle z = 0 (normals +z,
// quadratic with the constant root t = 2); cell 1 the inner cell below it.
inline LightProbeData OuterCell()
{
    LightProbeData data;
    for (const Vector3f& p : {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, -1)})
    {
        data.positions.push_back(p);
        data.hullNormals.push_back(Vector3f(0, 0, 1));
    }
    data.tetrahedra.push_back(
        LightProbeTetrahedron{{0, 1, 2, -2}, {0, 0, 0, 1}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, -2}});
    data.tetrahedra.push_back(
        LightProbeTetrahedron{{0, 1, 2, 3}, {1, 1, 1, 0}, {-1, 1, 0, -1, 0, 1, 1, 0, 0, 0, 0, 0}});
    FillCoefficients(data);
    return data;
}
} // namespace lightprobestest
