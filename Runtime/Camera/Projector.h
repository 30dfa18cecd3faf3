#pragma once
// Projects a material onto the renderers inside its frustum (a blob shadow
// under a character): at its render queue it draws every visible renderer
// in its frustum once more with its material, handing the shader matrices
// from world space into projector space.
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/ObjectModel/Maths/Matrix4x4.h"
#include "Runtime/ObjectModel/Objects/Behaviour.h"
#include "Runtime/ObjectModel/Objects/PPtr.h"

class Material;
struct CameraCullOutput;

constexpr int kClassIDProjector = 119;

// What one set of the projector's draws reads.
struct ProjectorMatrices
{
    Matrix4x4f projector;         // "_Projector"
    Matrix4x4f projectorDistance; // "_ProjectorDistance"
    Matrix4x4f projectorClip;     // "_ProjectorClip"
    Matrix4x4f viewProjection;
    Material* material = nullptr;
    int subShaderIndex = 0;
    int passCount = 0;
};

class Projector : public Behaviour, public CameraRenderable
{
    ORVEX_OBJECT_CLASS(Projector, Behaviour, kClassIDProjector)
public:
    Projector(MemoryLabel label, ObjectCreationMode mode);
    static void InitializeClass();

    void Reset() override;
    void CheckConsistency() override;
    void AddToManager() override { RegisterWithManager(); }
    void RemoveFromManager() override { UnregisterFromManager(); }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    void ValidateSettings();
    // Queued at the material's queue, the default geometry queue (2000)
    // moved past the opaque range so the receivers are drawn first.
    void RegisterWithManager();
    void UnregisterFromManager();
    static int RenderQueueFor(const Material* material);

    void GetProjectionMatrix(Matrix4x4f& out) const;
    void SetupProjectorMatrices(Material* material, ProjectorMatrices& out) const;
    void Render(const CameraCullOutput& cullResults, Camera& camera);
    void RenderRenderable(Camera& camera) override;

    float m_NearClipPlane = 0.1f;
    float m_FarClipPlane = 100.0f;
    float m_FieldOfView = 60.0f;
    float m_AspectRatio = 1.0f;
    bool m_Orthographic = false;
    float m_OrthographicSize = 10.0f;
    PPtr<Material> m_Material;
    LightCullingMask m_IgnoreLayers;

private:
    int m_RegisteredQueue = -1;
};

void RegisterProjectorClass();
