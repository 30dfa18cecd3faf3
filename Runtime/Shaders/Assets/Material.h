#pragma once
// A shader with values for its properties, kept twice: as saved (what the
// data holds, keyed by property ID, unconverted) and as a runtime property
// sheet built from the shader's defaults and the saved values, converted to
// linear colour space when the player renders in linear space. Main thread
// only.
#include "Runtime/ObjectModel/Containers/EngineString.h"
#include "Runtime/ObjectModel/Maths/Color.h"
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Runtime/ObjectModel/Maths/Vector2.h"
#include "Runtime/ObjectModel/Objects/EditorExtension.h"
#include "Runtime/ObjectModel/Objects/PPtr.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/TexEnv.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class Texture;
struct ShaderPassContext;
struct VertexChannelBindings;
namespace Shading
{
class Pass;
class PropertySheet;
} // namespace Shading

constexpr int kClassIDMaterial = 21;

struct OrvexTexEnv
{
    PPtr<Texture> m_Texture;
    Vector2f m_Scale{1.0f, 1.0f};
    Vector2f m_Offset{0.0f, 0.0f};

    static const char* GetTypeString() { return "OrvexTexEnv"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct FastPropertyNameLess
{
    bool operator()(FastPropertyName a, FastPropertyName b) const { return a.index < b.index; }
};

// The saved properties: three maps ordered by the signed property ID; the
// stored form lists each sorted by the name's text.
struct OrvexPropertySheet
{
    using TexEnvs = std::map<FastPropertyName, OrvexTexEnv, FastPropertyNameLess>;
    using Floats = std::map<FastPropertyName, float, FastPropertyNameLess>;
    using Colors = std::map<FastPropertyName, ColorRGBAf, FastPropertyNameLess>;

    TexEnvs m_TexEnvs;
    Floats m_Floats;
    Colors m_Colors;

    // Defaults of the shader that the maps lack; existing entries stay.
    void AddNewShaderProperties(const Shading::PropertySheet& defaults);
    // The saved values the sheet knows, written into it.
    void AssignDefinedPropertiesTo(Shading::PropertySheet& sheet) const;
    // Every entry of other that this one lacks.
    void AddMissing(const OrvexPropertySheet& other);
    void Clear();

    static const char* GetTypeString() { return "OrvexPropertySheet"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

class Material : public NamedObject, public Shading::PropertySheetOwner
{
    ORVEX_OBJECT_CLASS(Material, NamedObject, kClassIDMaterial)
public:
    Material(MemoryLabel label, ObjectCreationMode mode);
    ~Material() override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    void MainThreadCleanup() override;
    void WakeAfterLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    int64_t GetRuntimeMemorySize() const override;
    void SetPropertiesChanged() override { m_PassCachesStale = true; }

    // Creation and copies.
    static Material* CreateObjectFromCode(AwakeFromLoadMode mode, MemoryLabel label);
    static Material* CreateMaterial(Shader* shader, int hideFlags);
    static Material* CreateMaterialCopy(const Material& source, int hideFlags);
    static Material* GetInstantiatedMaterial(Material* material, const Object& owner, bool allowOutsidePlay);
    static Material* GetDefaultMaterial();
    static Material* GetDefaultStandardMaterial();
    void CopyPropertiesFromMaterial(Material& other);

    // Shader and passes.
    Shader* GetShader() const;
    int GetShaderInstanceID() const { return m_Shader.GetInstanceID(); }
    void SetShader(Shader* shader);
    int GetPassCount() const;
    // Null when the pass does not exist or returns no bindings.
    const VertexChannelBindings* SetPass(int passIndex, ShaderPassContext& context, int subShaderIndex = 0);
    const VertexChannelBindings* ApplyPass(Shading::Pass& pass, ShaderPassContext& context, Shader& shader);
    int GetActualRenderQueue() const;
    int GetCustomRenderQueue() const { return m_CustomRenderQueue; }
    void SetCustomRenderQueue(int queue) { m_CustomRenderQueue = queue; }
    std::string GetTag(const std::string& tag, bool currentSubShaderOnly, const std::string& defaultValue) const;
    int GetOverrideTagValueID(int tag) const;
    void SetOverrideTag(int tag, int value) { m_TagMap[tag] = value; }
    void ReleaseProperties();

    // Properties.
    void SetFloat(FastPropertyName name, float value);
    float GetFloat(FastPropertyName name);
    void SetColor(FastPropertyName name, const ColorRGBAf& color);
    void SetColorComponent(FastPropertyName name, int component, float value);
    ColorRGBAf GetColor(FastPropertyName name);
    void SetMatrix(FastPropertyName name, const float matrix[16]);
    void SetTexture(FastPropertyName name, Texture* texture);
    Texture* GetTexture(FastPropertyName name);
    void SetTextureOffset(FastPropertyName name, float x, float y);
    void SetTextureScale(FastPropertyName name, float x, float y);
    void SetTextureScaleOffsetComponent(FastPropertyName name, int index, float value);
    bool HasProperty(FastPropertyName name);
    void BuildProperties();
    void UpdateCachedState();
    void MarkStateStaleIfStateProperty(FastPropertyName name);
    void MarkStateStale() { m_StateStale = true; }
    uint32_t GetShadowCasterHash() const { return m_ShadowCasterHash; }
    uint32_t GetStateKey() const { return m_StateKey; }

    // Keywords.
    void EnableKeyword(const std::string& name);
    void GetShaderKeywords(std::vector<std::string>& names) const;
    const EngineString& GetShaderKeywordString() const { return m_ShaderKeywords; }
    const ShaderKeywordSet& GetKeywordSet() const { return m_Keywords; }
    void SetShaderKeywordString(const char* keywords);

    uint32_t ComputeHash() const;
    void ClearPassCaches();
    static void ClearAllPassCaches();
    // At quit: what every material keeps of the device's (its pass caches).
    static void ReleaseAllGPUData();

    // Reading the state.
    Shading::PropertySheet* GetPropertySheet() const { return m_Properties; }
    Shading::PropertySheet& GetWritableProperties();
    const OrvexPropertySheet& GetSavedProperties() const { return m_SavedProperties; }
    OrvexPropertySheet& GetSavedPropertiesForWrite() { return m_SavedProperties; }
    int GetInstanceOwner() const { return m_InstanceOwner; }
    uint32_t GetLightmapFlags() const { return m_LightmapFlags; }
    bool ArePassCachesStale() const { return m_PassCachesStale; }
    bool IsStateStale() const { return m_StateStale; }

    static void InitializeClass();
    static void CleanupClass();

private:
    void EnsureProperties();
    void BeginPropertyChange();
    void CopyCommonState(const Material& source);
    void ReplaceProperties(const Shading::PropertySheet* source);

    PPtr<Shader> m_Shader;
    Shading::PropertySheet* m_Properties = nullptr;
    bool m_PassCachesStale = false;
    int32_t m_CustomRenderQueue = -1;
    int32_t m_InstanceOwner = 0;
    OrvexPropertySheet m_SavedProperties;
    EngineString m_ShaderKeywords;
    ShaderKeywordSet m_Keywords;
    uint32_t m_ShadowCasterHash = 0;
    uint32_t m_StateKey = 0;
    uint32_t m_LightmapFlags = 5;
    bool m_StateStale = false;
    std::map<int, int> m_TagMap;
};

// Whether the shader's shadow-caster pass reads the property.
bool ShadowCasterUsesProperty(const Shader& shader, int nameID);

// The getters' conversion of gamma-marked values, single precision
// (GammaToLinearSpace, the setters' one, is the object model's).
float LinearToGammaSpace(float value);
