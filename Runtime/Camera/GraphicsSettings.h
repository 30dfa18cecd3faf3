#pragma once
// The project-wide rendering configuration (manager slot 6): the shaders the
// deferred paths use, shaders always kept with the build, and the variant
// collections warmed up when graphics start.
#include "Runtime/ObjectModel/Objects/GameManager.h"
#include "Runtime/ObjectModel/Objects/PPtr.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Assets/ShaderVariantCollection.h"

#include <vector>

constexpr int kClassIDGraphicsSettings = 30;

struct BuiltinShaderSettings
{
    int m_Mode = 1;
    PPtr<Shader> m_Shader;

    static const char* GetTypeString() { return "BuiltinShaderSettings"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Mode, "m_Mode");
        transfer.Align();
        transfer.Transfer(m_Shader, "m_Shader");
    }
};

class GraphicsSettings : public GlobalGameManager
{
    ORVEX_OBJECT_CLASS(GraphicsSettings, GlobalGameManager, kClassIDGraphicsSettings)
public:
    // The three modes back to 1; the shaders stay.
    void Reset() override;
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    BuiltinShaderSettings& GetDeferred() { return m_Deferred; }
    BuiltinShaderSettings& GetDeferredReflections() { return m_DeferredReflections; }
    BuiltinShaderSettings& GetLegacyDeferred() { return m_LegacyDeferred; }
    std::vector<PPtr<Shader>>& GetAlwaysIncludedShaders() { return m_AlwaysIncludedShaders; }
    std::vector<PPtr<ShaderVariantCollection>>& GetPreloadedShaders() { return m_PreloadedShaders; }

    // Each preloaded collection that resolves is warmed up (once).
    void WarmUpPreloadedShaders();

private:
    BuiltinShaderSettings m_Deferred;
    BuiltinShaderSettings m_DeferredReflections;
    BuiltinShaderSettings m_LegacyDeferred;
    std::vector<PPtr<Shader>> m_AlwaysIncludedShaders;
    std::vector<PPtr<ShaderVariantCollection>> m_PreloadedShaders;
};

GraphicsSettings* GetGraphicsSettings();
