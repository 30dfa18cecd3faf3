#pragma once
// The lens flare asset: a texture holding the element images in one of the
// layouts and the elements drawn along the line from the light through the
// screen centre.
#include "Runtime/ObjectModel/Maths/Color.h"
#include "Runtime/ObjectModel/Maths/Vector2.h"
#include "Runtime/ObjectModel/Objects/EditorExtension.h"
#include "Runtime/ObjectModel/Objects/PPtr.h"

#include <cstdint>
#include <vector>

class Texture;

constexpr int kClassIDFlare = 121;

struct FlareElement
{
    int32_t m_ImageIndex = 0;
    // 0 at the flare, 1 at the screen centre.
    float m_Position = 0.0f;
    float m_Size = 10.0f;
    ColorRGBAf m_Color{1.0f, 1.0f, 1.0f, 1.0f};
    bool m_UseLightColor = true;
    bool m_Rotate = false;
    bool m_Zoom = false;
    bool m_Fade = true;

    static const char* GetTypeString() { return "FlareElement"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

class Flare : public NamedObject
{
    ORVEX_OBJECT_CLASS(Flare, NamedObject, kClassIDFlare)
public:
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    Texture* GetTexture() const;
    void SetTexture(Texture* texture);
    // Half a texel of the texture, worked out on first use; 0 without one.
    const Vector2f& GetHalfTexelSize();

    int m_TextureLayout = 0;
    bool m_UseFog = true;
    std::vector<FlareElement> m_Elements;

private:
    PPtr<Texture> m_FlareTexture;
    // x < 0: not worked out yet.
    Vector2f m_HalfTexelSize{-1.0f, -1.0f};
};

void RegisterFlareClass();
