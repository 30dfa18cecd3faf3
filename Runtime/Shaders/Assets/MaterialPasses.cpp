// Applying a material's passes: its keywords join the global set for the
// pass, its sheet and cached state are brought up to date first.
#include "Runtime/Shaders/Assets/Material.h"

#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/Shading/PassState.h"
#include "Runtime/Shaders/Shading/RuntimeShader.h"

namespace
{
// The global keywords with the material's own OR-ed in, restored however
// the pass ends.
class KeywordScope
{
public:
    // m_Saved is copied in the initialiser list, before the body changes the set, so it holds the
    // caller's bits. With a first word of 0101 and own bits 0011 the pass sees 0111, and the
    // destructor puts 0101 back.
    KeywordScope(ShaderKeywordSet& global, const ShaderKeywordSet& own) : m_Global(global), m_Saved(global)
    {
        for (int i = 0; i < 4; ++i)
            m_Global.bits[i] |= own.bits[i];
    }
    ~KeywordScope() { m_Global = m_Saved; }
    // A copy would write the saved set back a second time, over whatever had changed since.
    KeywordScope(const KeywordScope&) = delete;
    KeywordScope& operator=(const KeywordScope&) = delete;

private:
    ShaderKeywordSet& m_Global;
    ShaderKeywordSet m_Saved;
};
} // namespace

bool ShadowCasterUsesProperty(const Shader& shader, int nameID)
{
    const Shading::Pass* pass = shader.GetShadowCasterPass();
    return pass != nullptr && pass->GetUsedProperties().Contains(nameID);
}

// Both hashes are zeroed and the stale flag dropped before the checks, so a material without
// shader, sheet or runtime shader ends with zero keys until it is marked stale or this is called
// again.
void Material::UpdateCachedState()
{
    m_ShadowCasterHash = 0;
    m_StateKey = 0;
    m_StateStale = false;
    Shader* shader = m_Shader.Dereference();
    if (shader == nullptr || m_Properties == nullptr || shader->GetRuntimeShader() == nullptr)
        return;
    ShaderPassContext* context = GetShaderPassContext();
    Shading::RuntimeShader& runtime = *shader->GetRuntimeShader();
    if (Shading::Pass* caster = shader->GetShadowCasterPass())
        m_ShadowCasterHash =
            caster->GetState().ComputeParameterHash(*caster, m_Keywords, m_Properties, context, shader);
    m_StateKey = Shading::PassState::HashStateProperties(runtime.GetStatePropertyIDs(), m_Properties, context);
    // The state objects are made under the same key that ApplyPass later hands to the pass, so key
    // and objects must come from one set of values.
    runtime.CreateStateObjects(int(m_StateKey), m_Properties, context);
}

const VertexChannelBindings* Material::SetPass(int passIndex, ShaderPassContext& context, int subShaderIndex)
{
    Shader* shader = GetShader();
    if (shader == nullptr || shader->GetRuntimeShader() == nullptr)
        return nullptr;
    const Shading::RuntimeShader& runtime = *shader->GetRuntimeShader();
    if (subShaderIndex < 0 || subShaderIndex >= runtime.GetSubShaderCount())
        return nullptr;
    const Shading::SubShader& subShader = runtime.GetSubShader(subShaderIndex);
    if (passIndex < 0 || passIndex >= subShader.GetPassCount())
        return nullptr;
    return ApplyPass(*subShader.GetPass(passIndex), context, *shader);
}

const VertexChannelBindings* Material::ApplyPass(Shading::Pass& pass, ShaderPassContext& context, Shader& shader)
{
    KeywordScope keywords(context.keywords, m_Keywords);
    // The order matters: UpdateCachedState gives up without a sheet, and the state key must be
    // current before the pass is applied.
    if (m_Properties == nullptr)
        BuildProperties();
    if (m_StateStale)
        UpdateCachedState();
    if (m_PassCachesStale)
        ClearPassCaches();
    // Without a device only the statistic is skipped; the pass is still applied.
    if (GfxDevice* device = GetUncheckedGfxDevice())
        device->AddDrawCallStat();
    return pass.ApplyPass(int(m_StateKey), m_Properties, &context, &shader);
}
