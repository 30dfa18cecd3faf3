/*
 * Finds which tetrahedral cell of the baked probe mesh holds a point and blends that cell's probes
 * into one set of SH lighting for a renderer. A query walks from a remembered cell across the face
 * with the most negative weight, then sums baked and attached real-time coefficients with the
 * final weights. The renderer keeps the cell index between queries, so the next walk starts near
 * its goal. The member functions also apply the gamma curve when the colour space needs it, while
 * the free interpolation stays linear. Class start-up also creates the reflection-probe manager
 * and hooks its update into rendering.
 */
#include "Runtime/Camera/LightProbes.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/ReflectionProbes.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Maths/BaseRenderer.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/PPtr.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Player/LightmapSettings.h"
#include "Runtime/Player/PlayerSettings.h"

#include <algorithm>
#include <cmath>

namespace
{
bool InRange(int index, size_t count)
{
    return index >= 0 && size_t(index) < count;
}

// The probes a cell reads positions (and, outer, hull normals) of.
bool CellIndicesValid(const LightProbeData& data, const LightProbeTetrahedron& cell)
{
    // An outer cell's fourth index is a marker, not a probe, so just three are checked. Hull
    // normals have their own size and need their own test.
    const bool outer = cell.indices[3] < 0;
    for (int i = 0; i < (outer ? 3 : 4); ++i)
    {
        if (!InRange(cell.indices[i], data.positions.size()))
            return false;
        if (outer && !InRange(cell.indices[i], data.hullNormals.size()))
            return false;
    }
    return true;
}

// Barycentric weights from one matrix product relative to the fourth probe. The last weight is
// what remains to 1, so the four sum to 1: at p3 itself v is zero and the result is (0, 0, 0, 1).
Vector4f InnerCellWeights(const LightProbeData& data, const LightProbeTetrahedron& cell, const Vector3f& p)
{
    const Vector3f v = p - data.positions[size_t(cell.indices[3])];
    const float* m = cell.matrix;
    const float w0 = m[0] * v.x + m[3] * v.y + m[6] * v.z;
    const float w1 = m[1] * v.x + m[4] * v.y + m[7] * v.z;
    const float w2 = m[2] * v.x + m[5] * v.y + m[8] * v.z;
    return Vector4f(w0, w1, w2, 1.0f - w0 - w1 - w2);
}

Vector4f OuterCellWeights(const LightProbeData& data, const LightProbeTetrahedron& cell, const Vector3f& p)
{
    const Vector3f& p0 = data.positions[size_t(cell.indices[0])];
    const Vector3f& p1 = data.positions[size_t(cell.indices[1])];
    const Vector3f& p2 = data.positions[size_t(cell.indices[2])];
    // A point on the inner side of the hull triangle belongs to another cell. The lone -1 in w
    // makes face 3 the smallest, which sends the walk through neighbors[3]. With the triangle
    // (0,0,0), (1,0,0), (0,1,0) the normal is +z, so a point at z = -2 gives -2 and leaves.
    if (Dot(p - p0, Cross(p1 - p0, p2 - p0)) < 0.0f)
        return Vector4f(0.0f, 0.0f, 0.0f, -1.0f);

    const float* m = cell.matrix;
    const float a = m[0] * p.x + m[3] * p.y + m[6] * p.z + m[9];
    const float b = m[1] * p.x + m[4] * p.y + m[7] * p.z + m[10];
    const float c = m[2] * p.x + m[5] * p.y + m[8] * p.z + m[11];
    // t is how far to push the three corners along their hull normals until the triangle's plane
    // passes through p. The barycentrics in that pushed triangle are then the weights of the three
    // hull probes.
    const float t =
        cell.indices[3] == -1 ? float(SolveLightProbeCubic(a, b, c)) : float(SolveLightProbeQuadratic(a, b, c));
    const Vector3f& m0 = data.hullNormals[size_t(cell.indices[0])];
    const Vector3f& m1 = data.hullNormals[size_t(cell.indices[1])];
    const Vector3f& m2 = data.hullNormals[size_t(cell.indices[2])];
    const Vector3f w = TriangleBarycentrics(p0 + m0 * t, p1 + m1 * t, p2 + m2 * t, p);
    return Vector4f(w.x, w.y, w.z, 0.0f);
}

void ReportBadCell(const LightProbeData& data)
{
    if (data.reportedBadCell)
        return;
    data.reportedBadCell = true;
    LogError("Light probe data is corrupt: a cell indexes outside the probe or cell arrays");
}

void ClearWeights(Vector4f& weights)
{
    weights = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
}

bool WeightsFinite(const Vector4f& w)
{
    return std::isfinite(w.x) && std::isfinite(w.y) && std::isfinite(w.z) && std::isfinite(w.w);
}

// The cell check covers positions and hull normals but not coefficients, so the index is tested
// again here. A probe without coefficients drops out and the other weights are not rescaled.
void AddBakedProbe(const LightProbeData& data, int index, float weight, SphericalHarmonicsL2& sh)
{
    if (InRange(index, data.bakedCoefficients.size()))
        sh.AddWeighted(data.bakedCoefficients[size_t(index)], weight);
}

// Adds to sh without clearing it, so callers clear it first. Real-time output reaches just the
// constant and linear terms.
void BlendLinear(const LightProbeData& data, const LightProbeTetrahedron& cell, const Vector4f& weights,
                 SphericalHarmonicsL2& sh)
{
    const float w[4] = {weights.x, weights.y, weights.z, weights.w};
    const int count = cell.indices[3] < 0 ? 3 : 4;
    for (int i = 0; i < count; ++i)
    {
        const int index = cell.indices[i];
        AddBakedProbe(data, index, w[i], sh);
        if (data.realtime != nullptr && InRange(index, size_t(data.realtimeCount)))
            sh.AddWeightedL1(data.realtime[index].l1, w[i]);
    }
}

// The curve is not linear, so it must run once on the finished sum, after blending and after the
// real-time terms.
void ConvertForColorSpace(SphericalHarmonicsL2& sh)
{
    if (PlayerSettings::ColorSpaceInUse() == 0)
        sh.ApplyGammaCurve();
}
} // namespace

// Real root of x^3 + a x^2 + b x + c. Substituting x = y - q removes the square term and leaves
// y^3 + 3Py + 2R = 0; the sign of D tells one real root from three. For a = b = 0, c = -8: R = -4,
// D = 16, S = 8, u = 2, and the root is 2.
double SolveLightProbeCubic(double a, double b, double c)
{
    const double q = a / 3.0;
    const double P = b / 3.0 - q * q;
    const double R = q * q * q - q * b / 2.0 + c / 2.0;
    const double D = P * P * P + R * R;
    if (D >= 0.0)
    {
        const double S = std::sqrt(D) - R;
        const double u = S <= 0.0 ? -std::cbrt(-S) : std::cbrt(S);
        // S = 0 means P = 0 and R >= 0: the depressed cubic is y^3 + 2R = 0,
        // whose real root is -cbrt(2R) (P / u would divide by zero).
        if (u == 0.0)
            return -q - std::cbrt(2.0 * R);
        return u - P / u - q;
    }
    // Three real roots: D < 0 forces P < 0, so r is positive. theta / 3 lies within 0 to 60
    // degrees, which picks the largest root: a = -6, b = 11, c = -6 has roots 1, 2, 3 and gives 3.
    const double r = std::sqrt(-P * P * P);
    // Rounding can push the ratio just past 1, where acos would return NaN.
    const double theta = std::acos(std::clamp(-R / r, -1.0, 1.0));
    const double cr = std::cbrt(r);
    return (cr - P / cr) * std::cos(theta / 3.0) - q;
}

// Root of a x^2 + b x + c with the positive square root, the larger one when a > 0: 1, -3, 2 gives
// 2. A near-zero a falls back to the linear equation, and 0 stands for no usable root, leaving the
// hull triangle where it is.
double SolveLightProbeQuadratic(double a, double b, double c)
{
    if (std::fabs(a) < 1e-5)
        return std::fabs(b) > 1e-5 ? -c / b : 0.0;
    const double disc = b * b - 4.0 * a * c;
    if (disc < 0.0)
        return 0.0;
    return (std::sqrt(disc) - b) * (0.5 / a);
}

int FindLightProbeTetrahedron(const LightProbeData& data, const Vector3f& position, int& cellHint, Vector4f& weights,
                              int& steps)
{
    const int cellCount = int(data.tetrahedra.size());
    steps = 0;
    ClearWeights(weights);
    if (cellCount == 0)
    {
        cellHint = -1;
        return -1;
    }
    // A hint of -1 from an earlier failure, or one left from a larger data set, restarts at cell
    // 0.
    int cell = InRange(cellHint, size_t(cellCount)) ? cellHint : 0;
    int previous = -1, beforePrevious = -1;
    for (int i = 0; i < cellCount; ++i)
    {
        const LightProbeTetrahedron& t = data.tetrahedra[size_t(cell)];
        if (!CellIndicesValid(data, t))
        {
            ReportBadCell(data);
            ClearWeights(weights);
            cellHint = -1;
            return -1;
        }
        weights = t.indices[3] < 0 ? OuterCellWeights(data, t, position) : InnerCellWeights(data, t, position);
        if (weights.x >= 0.0f && weights.y >= 0.0f && weights.z >= 0.0f && weights.w >= 0.0f)
            break;
        // Rounding on a shared face can bounce the walk between two cells: 5, 6, 5 stops here at
        // the second visit to 5. The weights then belong to that cell and may still hold a
        // negative.
        if (cell == beforePrevious)
            break;

        // Out of steps: the cell evaluated last, with its own weights.
        if (i + 1 == cellCount)
            break;

        int face;
        // Ties go to the later face, and weights that are all NaN select face 3.
        if (weights.x < weights.y && weights.x < weights.z && weights.x < weights.w)
            face = 0;
        else if (weights.y < weights.z && weights.y < weights.w)
            face = 1;
        else if (weights.z < weights.w)
            face = 2;
        else
            face = 3;
        // Just the face being crossed is checked, so a bad neighbour elsewhere in the cell goes
        // unnoticed until a walk needs it.
        const int next = t.neighbors[face];
        if (!InRange(next, size_t(cellCount)))
        {
            ReportBadCell(data);
            ClearWeights(weights);
            cellHint = -1;
            return -1;
        }
        beforePrevious = previous;
        previous = cell;
        cell = next;
        ++steps;
    }
    cellHint = cell;
    return cell;
}

int InterpolateLightProbeSH(const LightProbeData& data, const Vector3f& position, int& cellHint,
                            SphericalHarmonicsL2& sh, Vector4f* weightsOut)
{
    sh.Clear();
    Vector4f weights(0.0f, 0.0f, 0.0f, 0.0f);
    int cell = -1;
    if (data.tetrahedra.empty() || data.bakedCoefficients.empty())
    {
        cellHint = -1;
    }
    else
    {
        int steps = 0;
        cell = FindLightProbeTetrahedron(data, position, cellHint, weights, steps);
        // Degenerate cells give non-finite weights: no light rather than NaN.
        if (cell >= 0 && WeightsFinite(weights))
            BlendLinear(data, data.tetrahedra[size_t(cell)], weights, sh);
    }
    if (weightsOut != nullptr)
        *weightsOut = weights;
    return cell;
}

LightProbes::LightProbes(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

bool LightProbes::FindTetrahedron(const Vector3f& position, int& cellHint, Vector4f& weights, int& steps) const
{
    return FindLightProbeTetrahedron(m_Data, position, cellHint, weights, steps) >= 0;
}

// The cell index is returned even when the weights are not finite; BlendCellSH then adds nothing
// and sh stays cleared.
int LightProbes::GetInterpolatedSH(const Vector3f& position, int flags, int& cellHint, Vector4f& weights,
                                   SphericalHarmonicsL2& sh) const
{
    sh.Clear();
    if (m_Data.tetrahedra.empty() || m_Data.bakedCoefficients.empty())
    {
        cellHint = -1;
        ClearWeights(weights);
        return -1;
    }
    int steps = 0;
    const int cell = FindLightProbeTetrahedron(m_Data, position, cellHint, weights, steps);
    if (cell >= 0)
        BlendCellSH(cell, weights, flags, sh);
    return cell;
}

// The gamma curve covers whatever sh already holds, so pass it cleared. A bad cell or non-finite
// weights leave it untouched.
void LightProbes::BlendCellSH(int cell, const Vector4f& weights, int, SphericalHarmonicsL2& sh) const
{
    if (!InRange(cell, m_Data.tetrahedra.size()) || !WeightsFinite(weights))
        return;
    BlendLinear(m_Data, m_Data.tetrahedra[size_t(cell)], weights, sh);
    ConvertForColorSpace(sh);
}

void LightProbes::GetProbeSH(int index, int, SphericalHarmonicsL2& sh) const
{
    sh.Clear();
    if (!InRange(index, m_Data.bakedCoefficients.size()))
        return;
    sh = m_Data.bakedCoefficients[size_t(index)];
    if (m_Data.realtime != nullptr && index < m_Data.realtimeCount)
        sh.AddWeightedL1(m_Data.realtime[index].l1, 1.0f);
}

// Returns true for an index out of range too, for which GetProbeSH supplies a cleared SH.
bool LightProbes::GetProbeSHForRendering(int index, int flags, SphericalHarmonicsL2& sh) const
{
    GetProbeSH(index, flags, sh);
    ConvertForColorSpace(sh);
    return true;
}

// Keeps the pointer without copying, so the array must stay alive until it is replaced or
// ClearRealtimeProbeData runs. Blending indexes it by probe, hence the exact count: 7 entries for
// 8 probes are refused and the previous attachment stays.
bool LightProbes::SetRealtimeProbeData(const RealtimeProbeOutput* data, int count)
{
    if (data == nullptr ? GetPositionCount() != 0 : count != GetPositionCount())
        return false;
    m_Data.realtime = data;
    m_Data.realtimeCount = data == nullptr ? 0 : count;
    return true;
}

namespace
{
// Sorting and searching must share this order; it need not match the hash's textual order.
bool ProbeSetKeyLess(const Hash128& a, const Hash128& b)
{
    if (a.hashData.u64[0] != b.hashData.u64[0])
        return a.hashData.u64[0] < b.hashData.u64[0];
    return a.hashData.u64[1] < b.hashData.u64[1];
}
} // namespace

// Call after changing the hash list, since FindProbeSet searches just this sorted copy. Each entry
// keeps its position in the list as the probe-set index.
void LightProbes::RebuildProbeSetMap()
{
    m_ProbeSetMap.clear();
    for (size_t i = 0; i < m_ProbeSetHashes.size(); ++i)
        m_ProbeSetMap.push_back(LightProbeSetEntry{m_ProbeSetHashes[i], int(i)});
    std::sort(m_ProbeSetMap.begin(), m_ProbeSetMap.end(),
              [](const LightProbeSetEntry& a, const LightProbeSetEntry& b) { return ProbeSetKeyLess(a.key, b.key); });
}

int LightProbes::FindProbeSet(const Hash128& hash) const
{
    const auto it = std::lower_bound(m_ProbeSetMap.begin(), m_ProbeSetMap.end(), hash,
                                     [](const LightProbeSetEntry& entry, const Hash128& key)
                                     { return ProbeSetKeyLess(entry.key, key); });
    // lower_bound gives the first key not less than the hash, which may be a different key, so
    // equality is tested too.
    return it != m_ProbeSetMap.end() && it->key == hash ? it->probeSetIndex : -1;
}

LightProbes* GetLightProbes()
{
    const LightmapSettings* settings = GetLightmapSettingsIfExists();
    if (settings == nullptr)
        return nullptr;
    return PPtr<LightProbes>::FromInstanceID(settings->m_LightProbes.GetInstanceID());
}

bool RendererUsesLightProbes(const BaseRenderer& renderer, bool flagA, bool flagB)
{
    const bool wanted = (renderer.m_UseLightProbes == 1 && flagA) || (renderer.m_UseLightProbes == 2 && flagB);
    // Indices from 0xFFFE up count as no lightmap. A real index in either the baked or the dynamic
    // slot turns probes off.
    return wanted && renderer.m_LightmapIndex >= 0xFFFE && renderer.m_LightmapIndexDynamic >= 0xFFFE;
}

// m_LightProbeHint has two meanings: a fixed probe index for usage 2, and the cell where the last
// walk ended for usage 1. When this returns false for lack of probes or usage, sh has not been
// written.
bool GetRendererProbeSH(BaseRenderer& renderer, const Vector3f& centre, SphericalHarmonicsL2& sh)
{
    const LightProbes* probes = GetLightProbes();
    if (renderer.m_UseLightProbes == 2)
    {
        // A scene without probes lights the renderer with the ambient.
        return probes != nullptr && probes->GetProbeSHForRendering(renderer.m_LightProbeHint, 0, sh);
    }
    if (renderer.m_UseLightProbes != 1)
        return false;
    Vector3f position = centre;
    if (const Transform* anchor = PPtr<Transform>::FromInstanceID(renderer.m_ProbeAnchorInstanceID))
        position = anchor->GetPosition();
    if (probes == nullptr)
        return false;
    Vector4f weights;
    // The returned cell is not consulted: with a probe object present, a failed search yields a
    // cleared SH and not the ambient.
    probes->GetInterpolatedSH(position, 0, renderer.m_LightProbeHint, weights, sh);
    return true;
}

void GetRendererSHOrAmbient(BaseRenderer& renderer, const Vector3f& centre, const SphericalHarmonicsL2& ambient,
                            bool useProbes, SphericalHarmonicsL2& sh)
{
    // With useProbes false the query is skipped, so the renderer's hint is left alone.
    if (!useProbes || !GetRendererProbeSH(renderer, centre, sh))
        sh = ambient;
}

namespace
{
void UpdateReflectionProbes()
{
    GetReflectionProbes().Update();
}

// The reflection-probe manager lives as long as the probe classes, and runs
// its real-time renders between the target and the screen cameras.
void InitializeProbeClasses()
{
    // The manager must exist before the hook that fetches it is installed; clean-up undoes the two
    // in reverse, so the hook cannot reach a destroyed manager.
    CreateReflectionProbes();
    RenderManager::SetAfterTargetCamerasHook(&UpdateReflectionProbes);
}

void CleanupProbeClasses()
{
    RenderManager::SetAfterTargetCamerasHook(nullptr);
    DestroyReflectionProbes();
}
} // namespace

void RegisterProbeClasses()
{
    RegisterClassInitCallbacks(LightProbes::kClassID, &LightProbes::RegisterClassWithBases, &InitializeProbeClasses,
                               nullptr, &CleanupProbeClasses);
}
