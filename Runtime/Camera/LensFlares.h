#pragma once
// Lens flares: the camera component that lets a camera show them, the
// registry of flaring lights with each flare camera's brightness per light,
// and the drawing of the flare elements in screen space.
#include "Runtime/ObjectModel/Maths/Color.h"
#include "Runtime/ObjectModel/Maths/Vector2.h"
#include "Runtime/ObjectModel/Maths/Vector3.h"
#include "Runtime/ObjectModel/Objects/Behaviour.h"
#include "Runtime/ObjectModel/Objects/PPtr.h"

#include <cstdint>
#include <map>
#include <vector>

class Camera;
class Flare;
class Material;
struct FlareElement;
struct ShaderPassContext;

constexpr int kClassIDFlareLayer = 124;

// While enabled, its game object's camera is a flare camera.
class FlareLayer : public Behaviour
{
    ORVEX_OBJECT_CLASS(FlareLayer, Behaviour, kClassIDFlareLayer)
public:
    void AddToManager() override;
    void RemoveFromManager() override;

private:
    // The camera it registered: it may be gone by the time the layer goes.
    int m_CameraInstanceID = 0;
};

// The occlusion test of a flare: true when something on the layers of the
// mask lies on the ray within the distance. Installed where physics is
// linked; without one nothing occludes.
using FlareOcclusionRaycast = bool (*)(const Vector3f& origin, const Vector3f& direction, float distance,
                                       uint32_t layerMask);
void SetFlareOcclusionRaycast(FlareOcclusionRaycast raycast);
FlareOcclusionRaycast GetFlareOcclusionRaycast();

struct FlareRecord
{
    ColorRGBAf color{0.0f, 0.0f, 0.0f, 0.0f};
    // World position, or the light's forward direction when directional.
    Vector3f position{0.0f, 0.0f, 0.0f};
    PPtr<Flare> flare;
    uint32_t layerBit = 0xFFFFFFFFu;
    uint32_t ignoreLayers = 0xFFFFFFFFu;
    float brightness = 0.0f;
    float fadeSpeed = 3.0f;
    bool directional = false;
    bool inUse = true;
};

// Where a flare image lies in the texture: x across, y down from the top.
struct FlareImageRect
{
    float x0, y0, x1, y1;
};
FlareImageRect GetFlareImageRect(int layout, int image, const Vector2f& halfTexel);

struct FlareVertex
{
    Vector3f position;
    ColorRGBA32 color;
    Vector2f uv;
};
static_assert(sizeof(FlareVertex) == 24);

// The quad of one element of a flare at view position viewPosition, drawn
// at intensity (brightness of the camera × the record's brightness).
// fogAmount is the fog at the flare's depth (used when the flare uses fog).
void WriteFlareElementQuad(const FlareElement& element, const Vector3f& viewPosition, const Vector2f& axis,
                           float intensity, const ColorRGBAf& recordColor, const FlareImageRect& rect, float fogAmount,
                           bool useFog, bool linear, FlareVertex out[4]);

class LensFlareRegistry
{
public:
    LensFlareRegistry();
    ~LensFlareRegistry();
    LensFlareRegistry(const LensFlareRegistry&) = delete;
    LensFlareRegistry& operator=(const LensFlareRegistry&) = delete;

    int AddFlare();
    void UpdateFlare(int index, Flare* flare, const Vector3f& position, bool directional, float brightness,
                     const ColorRGBAf& color, float fadeSpeed, uint32_t layerBit, uint32_t ignoreLayers);
    void DeleteFlare(int index);

    void AddCamera(Camera& camera);
    void RemoveCamera(Camera& camera);
    void RemoveCamera(int cameraInstanceID);

    // The current camera's flares; nothing unless it is a flare camera.
    void RenderFlares(ShaderPassContext& context);
    // Fades the camera's brightness of every flare towards its visibility;
    // the frame's delta time unless given.
    void UpdateBrightness(Camera& camera);
    void UpdateBrightness(Camera& camera, float deltaTime);

    const std::vector<FlareRecord>& GetRecords() const { return m_Records; }
    // Null for a camera that is not a flare camera.
    const std::vector<float>* FindBrightness(const Camera& camera) const;
    Material* GetMaterial() const;

private:
    std::map<int, std::vector<float>> m_Brightness; // by camera instance ID
    std::vector<FlareRecord> m_Records;
    PPtr<Material> m_Material;
};

// Made on first use; gone at clean-up.
LensFlareRegistry& GetLensFlareRegistry();
LensFlareRegistry* GetLensFlareRegistryPtr();
// The flare layer class's start-up (lights keep their flares here from
// then on) and clean-up.
void InitializeLensFlares();
void CleanupLensFlareRegistry();

// The flare layer class, its registry's clean-up with it.
void RegisterLensFlareClasses();
