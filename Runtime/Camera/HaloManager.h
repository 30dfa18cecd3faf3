#pragma once
// Halos: a soft disc around each light that asks for one, drawn for every
// camera among the transparent queues as camera-facing fans, all of one
// camera's halos in one draw.
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/ObjectModel/Maths/Color.h"
#include "Runtime/ObjectModel/Maths/Vector2.h"
#include "Runtime/ObjectModel/Maths/Vector3.h"
#include "Runtime/ObjectModel/Objects/PPtr.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class Material;
class Matrix4x4f;
struct ShaderPassContext;

struct HaloRecord
{
    Vector3f position;
    ColorRGBA32 color; // gamma space
    float size;        // radius in world units
    int32_t handle;    // never 0
    uint32_t layerBit;
};

struct HaloVertex
{
    Vector3f position;
    ColorRGBA32 color;
    Vector2f uv;
};
static_assert(sizeof(HaloVertex) == 24);

class HaloManager : public CameraRenderable
{
public:
    static constexpr int kRenderQueue = 3000;
    // One draw holds at most this many halos.
    static constexpr size_t kMaxHalos = 3120;
    static constexpr int kVerticesPerHalo = 21;

    ~HaloManager() override;

    // 0 when no handle is left.
    int AddHalo();
    void UpdateHalo(int handle, const Vector3f& position, ColorRGBA32 color, float size, uint32_t layerBit);
    void DeleteHalo(int handle);
    const std::vector<HaloRecord>& GetRecords() const { return m_Records; }

    void RenderRenderable(Camera& camera) override;
    void RenderForCamera(Camera& camera, bool replacementShader, ShaderPassContext& context);
    // The same for any view: the device's projection and target as they are.
    void RenderHalos(const Matrix4x4f& worldToCamera, uint32_t cullingMask, bool replacementShader,
                     ShaderPassContext& context);

    // Writes the fans of the visible halos, at most kMaxHalos of them, in
    // record order; returns how many were written.
    static size_t WriteHaloVertices(const HaloRecord* records, size_t count, const Matrix4x4f& worldToCamera,
                                    uint32_t cullingMask, bool linear, HaloVertex* out);

    // Made on first draw from "Hidden/Internal-Halo"; null without it.
    Material* GetMaterial();

private:
    std::vector<HaloRecord> m_Records;
    PPtr<Material> m_Material;
    bool m_MaterialTried = false;
};

// The render manager brings the halo manager up and down with itself.
void InitializeHaloManager();
void CleanupHaloManager();
HaloManager* GetHaloManagerPtr();
