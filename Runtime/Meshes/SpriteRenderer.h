#pragma once
// A sprite drawn tinted: no mesh of its own, each draw writes the sprite's
// vertices with the tint into the dynamic vertex buffer. Runs of sprites
// sharing a material draw as one batch through the device.
#include "Runtime/Meshes/Renderer.h"
#include "Runtime/ObjectModel/Maths/Color.h"
#include "Runtime/ObjectModel/Objects/Modules/AnimationBindingHandler.h"
#include "Runtime/ObjectModel/Objects/PPtr.h"

#include <cstdint>

class Sprite;

constexpr int kClassIDSpriteRenderer = 212;
// Largest index count of one sprite batch.
constexpr int kSpriteBatchMaxIndices = 2048;

class SpriteRenderer : public Renderer
{
    ORVEX_OBJECT_CLASS(SpriteRenderer, Renderer, kClassIDSpriteRenderer)
public:
    SpriteRenderer(MemoryLabel label, ObjectCreationMode mode);
    ~SpriteRenderer() override;

    static void InitializeClass();
    // After every class initialised: the animation interface is up by then.
    static void PostInitializeClass();
    static void CleanupClass();

    void WakeAfterLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void UpdateTransformInfo() override;
    void UpdateLocalAABB() override;
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    void Render(int subsetIndex, const VertexChannelBindings& channels) override;
    bool SupportsDynamicBatching() const override { return true; }
    void DynamicBatchRender(const BatchInstance* instances, int count, const VertexChannelBindings& channels,
                            bool allowDynamicBatching) override;

    void SetSprite(PPtr<Sprite> sprite);
    PPtr<Sprite> GetSprite() const { return m_Sprite; }
    void SetColor(const ColorRGBAf& color) { m_Color = color; }
    const ColorRGBAf& GetColor() const { return m_Color; }
    void UpdateSpriteProperties();

    // The tint as drawn: converted to linear in a linear project, packed to
    // bytes (RGBA in memory).
    uint32_t GetDrawColor() const;
    // The looked-up "Sprites-Default.mat", null before the built-in
    // resources are there.
    static int GetDefaultSpriteMaterialID();

private:
    PPtr<Sprite> m_Sprite;
    ColorRGBAf m_Color{1.0f, 1.0f, 1.0f, 1.0f};
};

void DrawSpriteBatch(const BatchInstance* instances, int count, int indexTotal, int vertexTotal,
                     const VertexChannelBindings& channels);
// Gamma to linear of one colour component.
float SpriteGammaToLinear(float value);

// How animation curves swap a sprite renderer's sprite: object-reference
// curves on "m_Sprite" only, binding value 0.
constexpr int kSpriteRendererBindingType = 23;
constexpr uint32_t kSpriteRendererSpriteBinding = 0;
// The binding value of a curve path; false for any other path or a float curve.
bool BindSpriteRendererPath(const char* path, bool isObjectReference, uint32_t& binding);
// The class of the value a binding carries: Sprite (213).
int DescribeSpriteRendererBinding(uint32_t binding);

// The animator's custom binding of the sprite renderer; registered with the
// animation interface at the class's post-initialisation, unregistered and
// freed at its clean-up.
class SpriteRendererAnimationBinding final : public animation::CustomBindingHandler
{
public:
    int32_t Bind(const animation::CustomBindingRequest& request, animation::BoundValue& bound) override;
    // A sprite renderer has no animated floats.
    float GetFloat(const animation::BoundValue&) override { return 0.0f; }
    void SetFloat(const animation::BoundValue&, float) override {}
    int32_t GetObject(const animation::BoundValue& bound) override;
    void SetObject(const animation::BoundValue& bound, int32_t instanceID) override;
};
SpriteRendererAnimationBinding* GetSpriteRendererAnimationBinding();
