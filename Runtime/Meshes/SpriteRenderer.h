#pragma once
// A sprite drawn tinted: no mesh of its own, each draw writes the sprite's
// vertices with the tint into the dynamic vertex buffer. Runs of sprites
// sharing a material draw as one batch through the device.
#include "Runtime/Meshes/Renderer.h"
#include "Runtime/ObjectModel/Maths/Color.h"
#include "Runtime/ObjectModel/Objects/PPtr.h"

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
