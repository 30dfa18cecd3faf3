#pragma once
// A camera's active lights: the global light list culled against the view
// into CameraLight records with their screen rectangles, bounds and flags.
#include "Runtime/ObjectModel/Maths/AABB.h"
#include "Runtime/ObjectModel/Maths/Matrix4x4.h"
#include "Runtime/ObjectModel/Maths/Plane.h"
#include "Runtime/ObjectModel/Maths/Vector3.h"
#include "Runtime/ObjectModel/Transforms/Rect.h"

#include <cstdint>
#include <vector>

class Camera;
class Light;
struct CullingParameters;

// One candidate light of an object: its index in the camera's active
// lights and its importance.
struct ObjectLightEntry
{
    std::int32_t lightIndex;
    float score;
};

struct CameraLight
{
    Light* light = nullptr;
    // This frame's shadow-culling record, null without shadows this frame.
    void* shadowData = nullptr;
    bool shadowsPossible = false;
    bool onScreen = false;
    // 0 not lightmapped; 1 lightmapped and still real time; 2 baked only or area.
    int bakeState = 0;
    std::uint32_t cullingMask = 0;
    bool intersectsNear = false;
    bool intersectsFar = false;
    AABB bounds{Vector3f(0, 0, 0), Vector3f(0, 0, 0)};
    Rectf screenRect;
    bool hasCookie = false;
    int renderMode = 0;
    int type = 0;
    int passValue = 0;
    // World position and range.
    float sphere[4] = {0, 0, 0, 0};
    float luminance = 0.0f;
    bool offScreen = false;
    float fade = 1.0f;
};

// Directional lights (main light first), on-screen spot lights, on-screen
// point lights, near-miss spot lights, near-miss point lights.
struct CameraLightSet
{
    std::vector<CameraLight> lights;
    bool hasMainLight = false;
    int directionalCount = 0;
    int onScreenSpotCount = 0;
    int onScreenPointCount = 0;
    int offScreenSpotCount = 0;
    int offScreenPointCount = 0;
    bool directionalShadows = false;

    const CameraLight* GetMainLight() const { return hasMainLight ? &lights[0] : nullptr; }
    int GetSpotCount() const { return onScreenSpotCount + offScreenSpotCount; }
    int GetPointCount() const { return onScreenPointCount + offScreenPointCount; }
    void Clear();
};

// What light culling needs of the camera.
struct LightCullParameters
{
    Vector3f position{0, 0, 0};
    // The view direction in world space.
    Vector3f forward{0, 0, 1};
    float nearDistance = 0.3f;
    float farDistance = 1000.0f;
    float shadowDistance = 0.0f;
    Matrix4x4f worldToClip;
    Plane planes[6];
    int planeCount = 6;
    std::uint32_t cullingMask = 0xFFFFFFFFu;
    bool wantShadows = false;
};

// Listed lights per culling job at least.
constexpr int kMinLightsPerJob = 16;

LightCullParameters MakeLightCullParameters(Camera& camera, const CullingParameters& culling, bool wantShadows);
void CullLights(const LightCullParameters& parameters, CameraLightSet& output);

// Whether the cull may run its eight-lane loops on a processor that has
// them (the default); off, it runs the four-lane ones, which give the same
// values.
void AllowWideLightCullingLanes(bool allowed);

bool IsLightValidForCamera(const Light& light, std::uint32_t layerMask);
// The brightest directional light that may be main (render mode other than
// 2), shadowed ones weighing 16 times; ties keep the earlier; -1 for none.
int FindMainLight(Light* const* lights, int count);
// The main directional light of the whole light list, or null.
Light* GetMainLight(bool onlyValid);
// 0 not lightmapped; 1 lightmapped and still real time; 2 baked only or area.
int GetLightBakeState(const Light& light);
// intensity × luminance of the colour.
float GetLightLuminance(const Light& light);
// Spot and point lights; false for an empty rectangle.
bool CalculateLightScreenBounds(const LightCullParameters& parameters, const Light& light,
                                const Matrix4x4f& lightToWorld, Rectf& rect);
