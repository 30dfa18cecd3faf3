/*
 * Passes the four settings of a texture to whichever transfer object is given, one call for each
 * under its stored name.
 */
#pragma once
// The stored form of GLTextureSettings, shared by every texture class.
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/Textures/Texture.h"

template <> struct SerializeTraits<GLTextureSettings>
{
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMightContainReferences = false;
    static const char* GetTypeString() { return "GLTextureSettings"; }
    template <class TransferFunction> static void Transfer(GLTextureSettings& settings, TransferFunction& transfer)
    {
        // The name strings and the order of these calls are part of the stored form; changing them
        // changes it.
        transfer.Transfer(settings.m_FilterMode, "m_FilterMode");
        transfer.Transfer(settings.m_Aniso, "m_Aniso");
        transfer.Transfer(settings.m_MipBias, "m_MipBias");
        transfer.Transfer(settings.m_WrapMode, "m_WrapMode");
    }
};
