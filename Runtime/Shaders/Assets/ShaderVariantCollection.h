#pragma once
// Shaders with the keyword combinations and pass types a game draws with.
// Warming up draws a tiny invisible triangle with every listed variant once,
// so the driver compiles those programs before they are needed.
#include "Runtime/ObjectModel/Objects/EditorExtension.h"
#include "Runtime/ObjectModel/Objects/PPtr.h"
#include "Runtime/Shaders/Assets/ScriptMapper.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"

#include <cstdint>
#include <map>
#include <vector>

constexpr int kClassIDShaderVariantCollection = 200;

struct VariantInfo
{
    ShaderKeywordSet keywords;
    int32_t passType = 0;
};

struct ShaderInfo
{
    std::vector<VariantInfo> variants;
};

class ShaderVariantCollection : public NamedObject
{
    ORVEX_OBJECT_CLASS(ShaderVariantCollection, NamedObject, kClassIDShaderVariantCollection)
public:
    using ShaderMap = std::map<PPtr<Shader>, ShaderInfo, ShaderReferenceLess>;

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // Once per object: later calls do nothing.
    void WarmUp();
    bool IsWarmedUp() const { return m_WarmedUp; }
    // The number of variants the last warm-up drew.
    int GetWarmUpDrawCount() const { return m_WarmUpDraws; }

    ShaderMap& GetShaders() { return m_Shaders; }
    // The first entry of a shader wins, as when reading.
    void AddVariant(Shader* shader, const ShaderKeywordSet& keywords, int passType);

private:
    ShaderMap m_Shaders;
    bool m_WarmedUp = false;
    int m_WarmUpDraws = 0;
};
