#pragma once
// Baked light probes: the tetrahedral cells over the probe positions, the
// walk that finds the cell holding a point (outer cells reach past the
// hull), the blend of a cell's probes into one SH, the per-renderer probe
// queries and the probe-set lookup by hash. The lightmap settings hold the
// probe object by reference (m_LightProbes); GetLightProbes resolves it.
#include "Runtime/FilesThreadsJobs/Utilities/Hash128.h"
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/ObjectModel/Maths/SphericalHarmonics.h"
#include "Runtime/ObjectModel/Maths/Vector3.h"
#include "Runtime/ObjectModel/Maths/Vector4.h"
#include "Runtime/ObjectModel/Objects/EditorExtension.h"

#include <cstdint>

class BaseRenderer;
class LightmapSettings;

constexpr int kClassIDLightProbes = 258;

// One 80-byte cell. indices[3] < 0 marks an outer cell over the hull
// triangle indices[0..2]: -1 solved with a cubic, any other negative value
// with a quadratic. matrix: an inner cell's 3 x 3 map (column by column)
// from p - p3 to the first three weights; an outer cell's 3 x 3 matrix C
// and offset d of its polynomial's coefficients (a, b, c) = C p + d.
struct LightProbeTetrahedron
{
    int indices[4];
    int neighbors[4];
    float matrix[12];
};
static_assert(sizeof(LightProbeTetrahedron) == 80, "a stored cell is 80 bytes");

// What real-time GI hands a probe: constant and linear terms per channel.
struct RealtimeProbeOutput
{
    float l1[12];
};

struct LightProbeData
{
    dynamic_array<LightProbeTetrahedron> tetrahedra{kMemDynamicArray};
    // One per probe used by outer cells, indexed like the positions.
    dynamic_array<Vector3f> hullNormals{kMemDynamicArray};
    dynamic_array<Vector3f> positions{kMemDynamicArray};
    dynamic_array<SphericalHarmonicsL2> bakedCoefficients{kMemDynamicArray};
    const RealtimeProbeOutput* realtime = nullptr;
    int realtimeCount = 0;
    // Bad cell data is reported once per data set, not once per query.
    mutable bool reportedBadCell = false;
};

// The walk from the hint. Returns the cell it ended in, or -1 when the
// cells index outside their arrays (the error is logged once). The hint
// is the cell the walk ended in; steps never exceed the cell count.
int FindLightProbeTetrahedron(const LightProbeData& data, const Vector3f& position, int& cellHint, Vector4f& weights,
                              int& steps);

// The interpolation a renderer asks for each frame: position and the cell
// it found last time in, the blended SH (linear, no colour-space step) and
// the cell out. No cells, no coefficients or bad cell data give a cleared
// SH, zero weights and -1 (also stored in cellHint).
int InterpolateLightProbeSH(const LightProbeData& data, const Vector3f& position, int& cellHint,
                            SphericalHarmonicsL2& sh, Vector4f* weights = nullptr);

// The roots the outer cells use; exposed for their tests.
double SolveLightProbeCubic(double a, double b, double c);
double SolveLightProbeQuadratic(double a, double b, double c);

struct LightProbeSetEntry
{
    Hash128 key;
    int probeSetIndex;
};

class LightProbes : public NamedObject
{
    ORVEX_OBJECT_CLASS(LightProbes, NamedObject, kClassIDLightProbes)
public:
    LightProbes(MemoryLabel label, ObjectCreationMode mode);

    LightProbeData& GetData() { return m_Data; }
    const LightProbeData& GetData() const { return m_Data; }
    int GetPositionCount() const { return int(m_Data.positions.size()); }
    int GetTetrahedronCount() const { return int(m_Data.tetrahedra.size()); }

    bool FindTetrahedron(const Vector3f& position, int& cellHint, Vector4f& weights, int& steps) const;
    // The blended SH, converted for gamma-space rendering when the colour
    // space is gamma; the cell index or -1.
    int GetInterpolatedSH(const Vector3f& position, int flags, int& cellHint, Vector4f& weights,
                          SphericalHarmonicsL2& sh) const;
    void BlendCellSH(int cell, const Vector4f& weights, int flags, SphericalHarmonicsL2& sh) const;
    // Baked coefficients plus the real-time output when attached; cleared
    // for an index outside the coefficients.
    void GetProbeSH(int index, int flags, SphericalHarmonicsL2& sh) const;
    bool GetProbeSHForRendering(int index, int flags, SphericalHarmonicsL2& sh) const;

    // Attached only when its count equals the probe count (null with 0).
    bool SetRealtimeProbeData(const RealtimeProbeOutput* data, int count);
    // Detaches the real-time output whatever the probe count (its owner is
    // going away).
    void ClearRealtimeProbeData()
    {
        m_Data.realtime = nullptr;
        m_Data.realtimeCount = 0;
    }

    // The hashes of the probe sets, in probe-set order.
    dynamic_array<Hash128>& GetProbeSetHashes() { return m_ProbeSetHashes; }
    void RebuildProbeSetMap();
    int FindProbeSet(const Hash128& hash) const;

private:
    LightProbeData m_Data;
    dynamic_array<Hash128> m_ProbeSetHashes{kMemDynamicArray};
    dynamic_array<LightProbeSetEntry> m_ProbeSetMap{kMemDynamicArray};
};

// The current scene's probe object, or null.
LightProbes* GetLightProbes();

// Usage 1 with flag A or usage 2 with flag B, and not lightmapped.
bool RendererUsesLightProbes(const BaseRenderer& renderer, bool flagA, bool flagB);
// Usage 2: the stored probe; usage 1: the blend at the anchor's position
// (or the centre), the renderer's cell hint updated. False otherwise.
bool GetRendererProbeSH(BaseRenderer& renderer, const Vector3f& centre, SphericalHarmonicsL2& sh);
void GetRendererSHOrAmbient(BaseRenderer& renderer, const Vector3f& centre, const SphericalHarmonicsL2& ambient,
                            bool useProbes, SphericalHarmonicsL2& sh);

// The light-probe class; its start-up brings the reflection-probe manager
// up and hooks it into the render manager's frame.
void RegisterProbeClasses();
