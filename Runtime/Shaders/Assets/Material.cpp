#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/MaterialCloneHook.h"

#include "Runtime/FilesThreadsJobs/Utilities/HashFunctions.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/ObjectModel/Maths/ColorSpace.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Serialization/Transfer/SerializeTraitsSTL.h"
#include "Runtime/Shaders/Assets/ScriptMapper.h"
#include "Runtime/Shaders/Assets/StoredArray.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/Shading/RuntimeShader.h"
#include "Runtime/Shaders/Shading/ShaderTags.h"
#include "Runtime/Textures/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace
{
constexpr int kHideAndDontSave = 61;
constexpr MemoryLabel kMaterialLabel = kMemBaseObject;

Material* s_DefaultMaterial = nullptr;
Material* s_DefaultStandardMaterial = nullptr;
// Materials whose pass caches hold recorded state. Nothing records into the
// caches here, so the list stays empty; clearing walks it all the same.
std::vector<Material*>* s_CachedMaterials = nullptr;

float FloatFromBits(uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

bool IsLinear()
{
    return PlayerSettings::ColorSpaceInUse() == 1;
}

// The entry index of the property of that kind, or -1.
int FindEntry(const Shading::PropertySheet& sheet, FastPropertyName name, Shading::PropertyKind kind)
{
    for (int i = sheet.GetRangeBegin(kind), end = sheet.GetRangeEnd(kind); i < end; ++i)
        if (sheet.GetNameID(i) == name.index)
            return i;
    return -1;
}

bool IsGammaMarked(const Shading::PropertySheet& sheet, int entry)
{
    return (sheet.GetFlags(entry) & Shading::kPropertyGamma) != 0;
}

Vector4f ToVector(const ColorRGBAf& color)
{
    return Vector4f(color.r, color.g, color.b, color.a);
}

ColorRGBAf ToLinearColor(const ColorRGBAf& color)
{
    return ColorRGBAf(GammaToLinearSpace(color.r), GammaToLinearSpace(color.g), GammaToLinearSpace(color.b), color.a);
}

Shading::SheetTexture DescribeTexture(const Texture& texture)
{
    return texture.GetSheetTexture();
}

void SetSheetTexture(Shading::PropertySheet& sheet, FastPropertyName name, Texture* texture, const Vector2f& scale,
                     const Vector2f& offset)
{
    if (texture != nullptr)
    {
        const Shading::SheetTexture described = DescribeTexture(*texture);
        sheet.SetTextureWithScaleOffset(name, &described, scale.x, scale.y, offset.x, offset.y);
    }
    else
        sheet.SetTextureWithScaleOffset(name, nullptr, scale.x, scale.y, offset.x, offset.y);
}

// The maps as stored: sorted by the name's text, the first of a repeated
// key kept on reading.
template <class Map, class TransferFunction>
void TransferSavedMap(Map& map, const char* name, TransferFunction& transfer)
{
    using Pair = std::pair<FastPropertyName, typename Map::mapped_type>;
    std::vector<Pair> pairs(map.begin(), map.end());
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const Pair& a, const Pair& b)
                     { return std::strcmp(a.first.GetName(), b.first.GetName()) < 0; });
    TransferStoredArray<StoredMapName>(pairs, name, transfer);
    if constexpr (TransferFunction::IsReading() || TransferFunction::IsRemapPPtrTransfer())
    {
        map.clear();
        for (Pair& pair : pairs)
            map.insert(std::move(pair));
    }
}

std::vector<Material*>& CachedMaterials()
{
    if (s_CachedMaterials == nullptr)
        s_CachedMaterials = new std::vector<Material*>();
    return *s_CachedMaterials;
}
} // namespace

float LinearToGammaSpace(float value)
{
    if (value <= 0.0f)
        return 0.0f;
    if (value <= 0.0031308f)
        return value * 12.92f;
    if (value < 1.0f)
        return 1.055f * std::pow(value, FloatFromBits(0x3ED55476u)) - 0.055f;
    return std::pow(value, 0.45454547f);
}

// --- OrvexTexEnv and OrvexPropertySheet

template <class TransferFunction> void OrvexTexEnv::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Texture);
    TRANSFER(m_Scale);
    TRANSFER(m_Offset);
}

template <class TransferFunction> void OrvexPropertySheet::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    TransferSavedMap(m_TexEnvs, "m_TexEnvs", transfer);
    TransferSavedMap(m_Floats, "m_Floats", transfer);
    TransferSavedMap(m_Colors, "m_Colors", transfer);
}

void OrvexPropertySheet::AddNewShaderProperties(const Shading::PropertySheet& defaults)
{
    for (int i = defaults.GetRangeBegin(Shading::kPropertyFloat), end = defaults.GetRangeEnd(Shading::kPropertyFloat);
         i < end; ++i)
    {
        FastPropertyName name;
        name.index = defaults.GetNameID(i);
        m_Floats.emplace(name, defaults.GetFloat(defaults.GetValueOffset(i)));
    }
    for (int i = defaults.GetRangeBegin(Shading::kPropertyVector), end = defaults.GetRangeEnd(Shading::kPropertyVector);
         i < end; ++i)
    {
        if ((defaults.GetFlags(i) & Shading::kPropertyTextureDerived) != 0)
            continue;
        FastPropertyName name;
        name.index = defaults.GetNameID(i);
        const Vector4f value = defaults.GetVector(defaults.GetValueOffset(i));
        m_Colors.emplace(name, ColorRGBAf(value.x, value.y, value.z, value.w));
    }
    for (int i = defaults.GetRangeBegin(Shading::kPropertyTexture),
             end = defaults.GetRangeEnd(Shading::kPropertyTexture);
         i < end; ++i)
    {
        FastPropertyName name;
        name.index = defaults.GetNameID(i);
        if (m_TexEnvs.count(name) != 0)
            continue;
        const Shading::TexEnv* slot = defaults.GetTexEnvAt(defaults.GetValueOffset(i));
        OrvexTexEnv entry;
        if (slot != nullptr)
        {
            entry.m_Scale = Vector2f(slot->scale[0], slot->scale[1]);
            entry.m_Offset = Vector2f(slot->offset[0], slot->offset[1]);
        }
        m_TexEnvs.emplace(name, entry);
    }
}

void OrvexPropertySheet::AssignDefinedPropertiesTo(Shading::PropertySheet& sheet) const
{
    const bool linear = IsLinear();
    for (const auto& [name, value] : m_Floats)
    {
        const int entry = FindEntry(sheet, name, Shading::kPropertyFloat);
        if (entry >= 0)
            sheet.SetFloat(name, linear && IsGammaMarked(sheet, entry) ? GammaToLinearSpace(value) : value);
    }
    for (const auto& [name, color] : m_Colors)
    {
        const int entry = FindEntry(sheet, name, Shading::kPropertyVector);
        if (entry >= 0)
            sheet.SetVector(name, ToVector(linear && IsGammaMarked(sheet, entry) ? ToLinearColor(color) : color));
    }
    for (const auto& [name, texEnv] : m_TexEnvs)
        if (FindEntry(sheet, name, Shading::kPropertyTexture) >= 0)
            SetSheetTexture(sheet, name, texEnv.m_Texture.Dereference(), texEnv.m_Scale, texEnv.m_Offset);
}

void OrvexPropertySheet::AddMissing(const OrvexPropertySheet& other)
{
    m_TexEnvs.insert(other.m_TexEnvs.begin(), other.m_TexEnvs.end());
    m_Floats.insert(other.m_Floats.begin(), other.m_Floats.end());
    m_Colors.insert(other.m_Colors.begin(), other.m_Colors.end());
}

void OrvexPropertySheet::Clear()
{
    m_TexEnvs.clear();
    m_Floats.clear();
    m_Colors.clear();
}

// --- Material: life cycle and stored form

Material::Material(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

Material::~Material()
{
    ClearPassCaches();
    ReleaseProperties();
    if (s_DefaultMaterial == this)
        s_DefaultMaterial = nullptr;
    if (s_DefaultStandardMaterial == this)
        s_DefaultStandardMaterial = nullptr;
}

template <class TransferFunction> void Material::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(6);
    if constexpr (TransferFunction::IsWriting())
    {
        if (m_Properties == nullptr)
        {
            Shader* shader = m_Shader.Dereference();
            if (shader != nullptr && shader->GetRuntimeShader() != nullptr &&
                shader->GetRuntimeShader()->GetDefaultProperties() != nullptr)
                m_SavedProperties.AddNewShaderProperties(*shader->GetRuntimeShader()->GetDefaultProperties());
        }
    }
    TRANSFER(m_Shader);
    TRANSFER(m_ShaderKeywords);
    transfer.Align();
    TRANSFER(m_LightmapFlags);
    TRANSFER(m_CustomRenderQueue);

    // Tags travel as names, written in the order of the tag's text.
    std::map<std::string, std::string> stringTagMap;
    std::vector<std::pair<std::string, std::string>> tagPairs;
    if constexpr (!TransferFunction::IsReading())
    {
        for (const auto& [tag, value] : m_TagMap)
            stringTagMap[Shading::ShaderTagIDToName(tag)] = Shading::ShaderTagIDToName(value);
        tagPairs.assign(stringTagMap.begin(), stringTagMap.end());
    }
    TransferStoredArray<StoredMapName>(tagPairs, "stringTagMap", transfer);
    if constexpr (TransferFunction::IsReading())
    {
        m_TagMap.clear();
        for (const auto& [tag, value] : tagPairs)
            m_TagMap[Shading::GetShaderTagID(tag)] = Shading::GetShaderTagID(value);
    }
    TRANSFER(m_SavedProperties);
}
ORVEX_IMPLEMENT_TRANSFER(Material)

void Material::InitializeClass()
{
    CachedMaterials();
}

void Material::CleanupClass()
{
    delete s_CachedMaterials;
    s_CachedMaterials = nullptr;
    s_DefaultMaterial = nullptr;
    s_DefaultStandardMaterial = nullptr;
}

void Material::MainThreadCleanup()
{
    if (s_CachedMaterials != nullptr)
        std::erase(*s_CachedMaterials, this);
}

void Material::WakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::WakeAfterLoad(mode);
    m_Keywords.Reset();
    m_Keywords.FromString(m_ShaderKeywords.c_str());
    ReleaseProperties();
    BuildProperties();
}

void Material::Reset()
{
    Super::Reset();
    Shader* shader = m_Shader.Dereference();
    m_CustomRenderQueue = -1;
    ReleaseProperties();
    m_SavedProperties.Clear();
    m_Shader = PPtr<Shader>(shader);
    if (shader == nullptr && Shader::GetErrorShader() == nullptr)
        return;
    m_Keywords.Reset();
    m_Keywords.FromString(m_ShaderKeywords.c_str());
    BuildProperties();
}

int64_t Material::GetRuntimeMemorySize() const
{
    return int64_t(sizeof(Material)) + (m_Properties != nullptr ? int64_t(m_Properties->GetMemorySize()) : 0);
}

// --- Creation and copies

Material* Material::CreateObjectFromCode(AwakeFromLoadMode mode, MemoryLabel label)
{
    Material* material = static_cast<Material*>(Produce(kClassIDMaterial, 0, label, kCreateObjectInsertLocked));
    if (material == nullptr)
        return nullptr;
    material->Reset();
    material->WakeAfterLoad(mode);
    return material;
}

Material* Material::CreateMaterial(Shader* shader, int hideFlags)
{
    Material* material = CreateObjectFromCode(kAwakeAfterClone, kMaterialLabel);
    if (material == nullptr)
        return nullptr;
    material->SetHideFlags(hideFlags);
    // A null shader makes a material without one, as SetShader(null) leaves it.
    material->SetName(shader != nullptr ? shader->GetName() : "");
    material->m_Shader = PPtr<Shader>(shader);
    material->BuildProperties();
    return material;
}

void Material::CopyCommonState(const Material& source)
{
    m_ShaderKeywords = source.m_ShaderKeywords;
    m_Keywords = source.m_Keywords;
    m_CustomRenderQueue = source.m_CustomRenderQueue;
    m_TagMap = source.m_TagMap;
    m_LightmapFlags = source.m_LightmapFlags;
}

Material* Material::CreateMaterialCopy(const Material& source, int hideFlags)
{
    Material* material = CreateObjectFromCode(kAwakeAfterClone, kMaterialLabel);
    if (material == nullptr)
        return nullptr;
    material->SetHideFlags(hideFlags);
    material->SetName(source.GetName());
    material->m_Shader = source.m_Shader;
    material->m_SavedProperties.AddMissing(source.m_SavedProperties);
    material->BuildProperties();
    material->CopyCommonState(source);
    return material;
}

void Material::ReplaceProperties(const Shading::PropertySheet* source)
{
    ReleaseProperties();
    if (source == nullptr)
        return;
    m_Properties = new Shading::PropertySheet(*source);
    m_Properties->SetOwner(this);
}

void Material::CopyPropertiesFromMaterial(Material& other)
{
    if (&other == this)
        return;
    m_SavedProperties = other.m_SavedProperties;
    other.EnsureProperties();
    ReplaceProperties(other.m_Properties);
    m_PassCachesStale = true;
    CopyCommonState(other);
    if (m_Shader.Dereference() == nullptr)
        Shader::GetErrorShader();
    m_StateStale = true;
}

namespace
{
Material* (*s_ProceduralClone)(Material& source) = nullptr;
}

void SetProceduralMaterialClone(Material* (*clone)(Material& source))
{
    s_ProceduralClone = clone;
}

Material* Material::GetInstantiatedMaterial(Material* material, const Object& owner, bool allowOutsidePlay)
{
    if (material == nullptr)
        material = GetDefaultStandardMaterial();
    if (material == nullptr)
        return nullptr;
    if (material->m_InstanceOwner == owner.GetInstanceID())
        return material;
    if (!allowOutsidePlay && !IsPlayerSimulating())
        LogMessage("Instantiating material due to calling renderer.material during edit mode. This will leak "
                   "materials into the scene. You most likely want to use renderer.sharedMaterial instead.",
                   0, "", 0, kLogModeError, &owner);
    material->EnsureProperties();
    Material* copy = material->GetClassID() == kClassIDProceduralMaterialInstance && s_ProceduralClone != nullptr
                         ? s_ProceduralClone(*material)
                         : CreateObjectFromCode(kAwakeAfterClone, kMaterialLabel);
    if (copy == nullptr)
        return nullptr;
    copy->SetName((std::string(material->GetName()) + " (Instance)").c_str());
    copy->m_Shader = material->m_Shader;
    copy->m_InstanceOwner = owner.GetInstanceID();
    copy->ReplaceProperties(material->m_Properties);
    copy->CopyCommonState(*material);
    copy->m_SavedProperties = material->m_SavedProperties;
    copy->m_ShadowCasterHash = material->m_ShadowCasterHash;
    copy->m_StateKey = material->m_StateKey;
    copy->m_StateStale = material->m_StateStale;
    return copy;
}

Material* Material::GetDefaultMaterial()
{
    if (s_DefaultMaterial == nullptr)
        s_DefaultMaterial = CreateMaterial(nullptr, kHideAndDontSave);
    return s_DefaultMaterial;
}

Material* Material::GetDefaultStandardMaterial()
{
    if (s_DefaultStandardMaterial == nullptr)
    {
        ScriptMapper* mapper = GetScriptMapper();
        Shader* shader = mapper != nullptr ? mapper->FindShader("Standard") : nullptr;
        if (shader == nullptr)
            shader = Shader::GetErrorShader();
        s_DefaultStandardMaterial = CreateMaterial(shader, kHideAndDontSave);
    }
    return s_DefaultStandardMaterial;
}

// --- Shader and passes

Shader* Material::GetShader() const
{
    Shader* shader = m_Shader.Dereference();
    return shader != nullptr ? shader : Shader::GetErrorShader();
}

void Material::SetShader(Shader* shader)
{
    if (shader == nullptr)
    {
        m_Shader = PPtr<Shader>();
        return;
    }
    m_Shader = PPtr<Shader>(shader);
    BuildProperties();
    m_CustomRenderQueue = shader->GetRuntimeShader() != nullptr ? shader->GetRuntimeShader()->GetRenderQueue() : -1;
    ClearPassCaches();
}

int Material::GetPassCount() const
{
    Shader* shader = GetShader();
    const Shading::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr || runtime->GetSubShaderCount() == 0)
        return 0;
    const int active = runtime->GetActiveSubShaderIndex();
    if (active < 0 || active >= runtime->GetSubShaderCount())
        return 0;
    return runtime->GetSubShader(active).GetPassCount();
}

int Material::GetActualRenderQueue() const
{
    if (m_CustomRenderQueue >= 0)
        return m_CustomRenderQueue;
    Shader* shader = GetShader();
    return shader != nullptr && shader->GetRuntimeShader() != nullptr ? shader->GetRuntimeShader()->GetRenderQueue()
                                                                      : 2000;
}

std::string Material::GetTag(const std::string& tag, bool currentSubShaderOnly, const std::string& defaultValue) const
{
    const int tagID = Shading::GetShaderTagID(tag);
    int value = -1;
    auto found = m_TagMap.find(tagID);
    if (found != m_TagMap.end() && found->second >= 0)
        value = found->second;
    else
    {
        Shader* shader = m_Shader.Dereference();
        if (shader != nullptr && shader->GetRuntimeShader() != nullptr)
            value = shader->GetRuntimeShader()->GetTag(tagID, currentSubShaderOnly);
    }
    return value < 0 ? defaultValue : Shading::ShaderTagIDToName(value);
}

int Material::GetOverrideTagValueID(int tag) const
{
    auto found = m_TagMap.find(tag);
    return found != m_TagMap.end() ? found->second : -1;
}

void Material::ReleaseProperties()
{
    if (m_Properties != nullptr)
    {
        m_Properties->SetOwner(nullptr);
        m_Properties->Release();
        m_Properties = nullptr;
    }
    m_PassCachesStale = true;
}

// --- Properties

void Material::BuildProperties()
{
    ReleaseProperties();
    Shader* shader = GetShader();
    if (shader == nullptr || shader->GetRuntimeShader() == nullptr)
        return;
    m_Properties = shader->MakeProperties(GetMemoryLabel());
    if (m_Properties == nullptr)
        return;
    m_Properties->SetOwner(this);
    if (const Shading::PropertySheet* defaults = shader->GetRuntimeShader()->GetDefaultProperties())
        m_SavedProperties.AddNewShaderProperties(*defaults);
    m_SavedProperties.AssignDefinedPropertiesTo(*m_Properties);
    UpdateCachedState();
}

void Material::EnsureProperties()
{
    if (m_Properties == nullptr)
        BuildProperties();
}

Shading::PropertySheet& Material::GetWritableProperties()
{
    EnsureProperties();
    if (m_Properties == nullptr)
    {
        // No runtime shader anywhere: an empty sheet of our own, so setters
        // still have somewhere to write.
        m_Properties = new Shading::PropertySheet(GetMemoryLabel());
        m_Properties->SetOwner(this);
    }
    return *m_Properties;
}

void Material::BeginPropertyChange()
{
    EnsureProperties();
    m_PassCachesStale = true;
}

void Material::SetFloat(FastPropertyName name, float value)
{
    auto saved = m_SavedProperties.m_Floats.find(name);
    if (saved != m_SavedProperties.m_Floats.end())
        saved->second = value;
    BeginPropertyChange();
    Shading::PropertySheet& sheet = GetWritableProperties();
    const int entry = FindEntry(sheet, name, Shading::kPropertyFloat);
    sheet.SetFloat(name, entry >= 0 && IsGammaMarked(sheet, entry) && IsLinear() ? GammaToLinearSpace(value) : value);
    MarkStateStaleIfStateProperty(name);
}

float Material::GetFloat(FastPropertyName name)
{
    EnsureProperties();
    if (m_Properties == nullptr)
        return 0.0f;
    const int entry = FindEntry(*m_Properties, name, Shading::kPropertyFloat);
    if (entry < 0)
        return 0.0f;
    const float value = m_Properties->GetFloat(m_Properties->GetValueOffset(entry));
    return IsGammaMarked(*m_Properties, entry) && IsLinear() ? LinearToGammaSpace(value) : value;
}

void Material::SetColor(FastPropertyName name, const ColorRGBAf& color)
{
    auto saved = m_SavedProperties.m_Colors.find(name);
    if (saved != m_SavedProperties.m_Colors.end())
        saved->second = color;
    BeginPropertyChange();
    Shading::PropertySheet& sheet = GetWritableProperties();
    const int entry = FindEntry(sheet, name, Shading::kPropertyVector);
    sheet.SetVector(name,
                    ToVector(entry >= 0 && IsGammaMarked(sheet, entry) && IsLinear() ? ToLinearColor(color) : color));
    MarkStateStaleIfStateProperty(name);
}

void Material::SetColorComponent(FastPropertyName name, int component, float value)
{
    if (component < 0 || component > 3)
        return;
    auto saved = m_SavedProperties.m_Colors.find(name);
    if (saved != m_SavedProperties.m_Colors.end())
        (&saved->second.r)[component] = value;
    BeginPropertyChange();
    Shading::PropertySheet& sheet = GetWritableProperties();
    const int entry = FindEntry(sheet, name, Shading::kPropertyVector);
    if (entry >= 0)
    {
        Vector4f current = sheet.GetVector(sheet.GetValueOffset(entry));
        (&current.x)[component] = IsGammaMarked(sheet, entry) && IsLinear() ? GammaToLinearSpace(value) : value;
        sheet.SetVector(name, current);
    }
    else
    {
        Vector4f fresh(0.0f, 0.0f, 0.0f, 0.0f);
        (&fresh.x)[component] = value;
        sheet.SetVector(name, fresh);
    }
    MarkStateStaleIfStateProperty(name);
}

ColorRGBAf Material::GetColor(FastPropertyName name)
{
    EnsureProperties();
    if (m_Properties == nullptr)
        return ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);
    const int entry = FindEntry(*m_Properties, name, Shading::kPropertyVector);
    if (entry < 0)
        return ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);
    const Vector4f value = m_Properties->GetVector(m_Properties->GetValueOffset(entry));
    if (IsGammaMarked(*m_Properties, entry) && IsLinear())
        return ColorRGBAf(LinearToGammaSpace(value.x), LinearToGammaSpace(value.y), LinearToGammaSpace(value.z),
                          value.w);
    return ColorRGBAf(value.x, value.y, value.z, value.w);
}

void Material::SetMatrix(FastPropertyName name, const float matrix[16])
{
    BeginPropertyChange();
    GetWritableProperties().SetMatrix(name, matrix);
    MarkStateStaleIfStateProperty(name);
}

void Material::SetTexture(FastPropertyName name, Texture* texture)
{
    // The sheet first: building it saves the shader's declared textures.
    BeginPropertyChange();
    Shader* shader = m_Shader.Dereference();
    auto saved = m_SavedProperties.m_TexEnvs.find(name);
    if (saved == m_SavedProperties.m_TexEnvs.end())
    {
        // Saved properties copied from a material of another shader lack
        // this shader's textures; a declared one is saved all the same, or
        // it reads back as none and the next rebuild drops it. Undeclared
        // names stay in the sheet only, as floats and colours do.
        const Shading::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
        const Shading::PropertySheet* defaults = runtime != nullptr ? runtime->GetDefaultProperties() : nullptr;
        const int entry = defaults != nullptr ? FindEntry(*defaults, name, Shading::kPropertyTexture) : -1;
        if (entry >= 0)
        {
            OrvexTexEnv declared;
            if (const Shading::TexEnv* slot = defaults->GetTexEnvAt(defaults->GetValueOffset(entry)))
            {
                declared.m_Scale = Vector2f(slot->scale[0], slot->scale[1]);
                declared.m_Offset = Vector2f(slot->offset[0], slot->offset[1]);
            }
            saved = m_SavedProperties.m_TexEnvs.emplace(name, declared).first;
        }
    }
    if (saved != m_SavedProperties.m_TexEnvs.end())
        saved->second.m_Texture = PPtr<Texture>(texture);
    if (shader != nullptr && shader->GetRuntimeShader() != nullptr)
    {
        if (texture != nullptr)
        {
            const Shading::SheetTexture described = DescribeTexture(*texture);
            GetWritableProperties().SetTexture(name, &described);
        }
        else
            GetWritableProperties().SetTexture(name, nullptr);
    }
    MarkStateStaleIfStateProperty(name);
}

Texture* Material::GetTexture(FastPropertyName name)
{
    EnsureProperties();
    auto saved = m_SavedProperties.m_TexEnvs.find(name);
    return saved != m_SavedProperties.m_TexEnvs.end() ? saved->second.m_Texture.Dereference() : nullptr;
}

void Material::SetTextureOffset(FastPropertyName name, float x, float y)
{
    auto saved = m_SavedProperties.m_TexEnvs.find(name);
    if (saved != m_SavedProperties.m_TexEnvs.end())
        saved->second.m_Offset = Vector2f(x, y);
    BeginPropertyChange();
    GetWritableProperties().SetTextureOffset(name, x, y);
    MarkStateStaleIfStateProperty(name);
}

void Material::SetTextureScale(FastPropertyName name, float x, float y)
{
    auto saved = m_SavedProperties.m_TexEnvs.find(name);
    if (saved != m_SavedProperties.m_TexEnvs.end())
        saved->second.m_Scale = Vector2f(x, y);
    BeginPropertyChange();
    GetWritableProperties().SetTextureScale(name, x, y);
    MarkStateStaleIfStateProperty(name);
}

void Material::SetTextureScaleOffsetComponent(FastPropertyName name, int index, float value)
{
    auto saved = m_SavedProperties.m_TexEnvs.find(name);
    if (saved != m_SavedProperties.m_TexEnvs.end())
    {
        OrvexTexEnv& texEnv = saved->second;
        if (index == 0)
            texEnv.m_Scale.x = value;
        else if (index == 1)
            texEnv.m_Scale.y = value;
        else if (index == 2)
            texEnv.m_Offset.x = value;
        else if (index == 3)
            texEnv.m_Offset.y = value;
    }
    BeginPropertyChange();
    GetWritableProperties().SetTextureScaleOffsetComponent(name, index, value);
    MarkStateStaleIfStateProperty(name);
}

bool Material::HasProperty(FastPropertyName name)
{
    EnsureProperties();
    return m_Properties != nullptr && m_Properties->IndexOf(name) >= 0;
}

void Material::MarkStateStaleIfStateProperty(FastPropertyName name)
{
    Shader* shader = m_Shader.Dereference();
    if (shader == nullptr || m_Properties == nullptr || shader->GetRuntimeShader() == nullptr)
        return;
    const std::vector<int32_t>& stateIDs = shader->GetRuntimeShader()->GetStatePropertyIDs();
    if (std::find(stateIDs.begin(), stateIDs.end(), name.index) != stateIDs.end() ||
        ShadowCasterUsesProperty(*shader, name.index))
        m_StateStale = true;
}

// --- Keywords

void Material::EnableKeyword(const std::string& name)
{
    const int index = GetShaderKeywordIndex(name);
    if (index == kInvalidShaderKeyword || m_Keywords.IsEnabled(index))
        return;
    m_Keywords.Enable(index);
    std::string text;
    m_Keywords.ToString(text);
    m_ShaderKeywords = text.c_str();
    m_StateStale = true;
}

void Material::GetShaderKeywords(std::vector<std::string>& names) const
{
    m_Keywords.ToNames(names);
}

void Material::SetShaderKeywordString(const char* keywords)
{
    m_ShaderKeywords = keywords != nullptr ? keywords : "";
    m_Keywords.Reset();
    m_Keywords.FromString(m_ShaderKeywords.c_str());
    m_StateStale = true;
}

// --- Hashing and caches

uint32_t Material::ComputeHash() const
{
    uint32_t crc = CRC32Begin();
    const int shaderID = m_Shader.GetInstanceID();
    crc = CRC32Update(crc, &shaderID, 4);
    crc = CRC32Update(crc, m_Keywords.bits, 16);
    for (const auto& [name, texEnv] : m_SavedProperties.m_TexEnvs)
    {
        const int textureID = texEnv.m_Texture.GetInstanceID();
        crc = CRC32Update(crc, &name.index, 4);
        crc = CRC32Update(crc, &texEnv.m_Scale, 8);
        crc = CRC32Update(crc, &texEnv.m_Offset, 8);
        crc = CRC32Update(crc, &textureID, 4);
    }
    for (const auto& [name, value] : m_SavedProperties.m_Floats)
    {
        crc = CRC32Update(crc, &name.index, 4);
        crc = CRC32Update(crc, &value, 4);
    }
    for (const auto& [name, color] : m_SavedProperties.m_Colors)
    {
        crc = CRC32Update(crc, &name.index, 4);
        crc = CRC32Update(crc, &color, 16);
    }
    return CRC32Finish(crc);
}

void Material::ClearPassCaches()
{
    m_PassCachesStale = false;
}

void Material::ClearAllPassCaches()
{
    if (s_CachedMaterials == nullptr)
        return;
    while (!s_CachedMaterials->empty())
    {
        Material* material = s_CachedMaterials->back();
        s_CachedMaterials->pop_back();
        material->ClearPassCaches();
    }
}

void Material::ReleaseAllGPUData()
{
    ClearAllPassCaches();
    dynamic_array<Object*> materials(kMemTempAlloc);
    Object::FindObjectsOfType(kClassIDMaterial, materials, false);
    for (Object* object : materials)
        static_cast<Material*>(object)->ClearPassCaches();
}
