/*
 * Serializes the flare and its elements and keeps a lazily computed half texel size of the
 * texture. SetTexture and reading a flare both mark that size stale, and GetHalfTexelSize works it
 * out again on the next call.
 */
#include "Runtime/Camera/Flare.h"

#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/Serialization/Transfer/SerializeTraitsSTL.h"
#include "Runtime/Textures/Texture.h"

template <class TransferFunction> void FlareElement::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_ImageIndex);
    TRANSFER(m_Position);
    TRANSFER(m_Size);
    TRANSFER(m_Color);
    TRANSFER(m_UseLightColor);
    TRANSFER(m_Rotate);
    TRANSFER(m_Zoom);
    TRANSFER(m_Fade);
    transfer.Align();
}

template <class TransferFunction> void Flare::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_FlareTexture);
    TRANSFER(m_TextureLayout);
    TRANSFER(m_Elements);
    TRANSFER(m_UseFog);
    transfer.Align();
    // Reading may have brought in another texture, so the cached size is dropped; writing leaves
    // it alone.
    if constexpr (TransferFunction::IsReading())
        m_HalfTexelSize = Vector2f(-1.0f, -1.0f);
}
ORVEX_IMPLEMENT_TRANSFER(Flare)

Texture* Flare::GetTexture() const
{
    return m_FlareTexture.Dereference();
}

void Flare::SetTexture(Texture* texture)
{
    m_FlareTexture = PPtr<Texture>(texture);
    m_HalfTexelSize = Vector2f(-1.0f, -1.0f);
}

const Vector2f& Flare::GetHalfTexelSize()
{
    if (m_HalfTexelSize.x < 0.0f)
    {
        const Texture* texture = GetTexture();
        // Without a texture the result is 0, which also counts as worked out: it stays until
        // SetTexture or another read puts -1 back.
        m_HalfTexelSize = texture != nullptr
                              ? Vector2f(0.5f * texture->GetTexelSizeX(), 0.5f * texture->GetTexelSizeY())
                              : Vector2f(0.0f, 0.0f);
    }
    return m_HalfTexelSize;
}

void RegisterFlareClass()
{
    RegisterClassInitCallbacks(Flare::kClassID, &Flare::RegisterClassWithBases, nullptr, nullptr, nullptr);
}
