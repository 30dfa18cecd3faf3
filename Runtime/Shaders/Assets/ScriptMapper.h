#pragma once
// The shader name map (manager slot 4): shaders by the name inside their
// text, loaded once from the main data file, with a fixed table of legacy
// alternate names. Main thread only.
#include "Runtime/ObjectModel/Objects/GameManager.h"
#include "Runtime/ObjectModel/Objects/PPtr.h"
#include "Runtime/Shaders/Assets/Shader.h"

#include <map>
#include <string>

constexpr int kClassIDScriptMapper = 94;

struct ShaderReferenceLess
{
    bool operator()(const PPtr<Shader>& a, const PPtr<Shader>& b) const
    {
        return a.GetInstanceID() < b.GetInstanceID();
    }
};

class NameToObjectMap
{
public:
    using ObjectToName = std::map<PPtr<Shader>, std::string, ShaderReferenceLess>;
    using NameToObject = std::multimap<std::string, PPtr<Shader>>;

    // Of several shaders under one name the last visible one wins; a hidden
    // one (hide flags 61) only when it comes first.
    Shader* Find(const std::string& name) const;
    void Add(Shader* shader, const std::string& name);
    void Rebuild();
    const ObjectToName& GetObjectToName() const { return m_ObjectToName; }

    static const char* GetTypeString() { return "NameToObjectMap"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    ObjectToName m_ObjectToName;
    NameToObject m_NameToObject;
};

class Material;

class ScriptMapper : public GlobalGameManager
{
    ORVEX_OBJECT_CLASS(ScriptMapper, GlobalGameManager, kClassIDScriptMapper)
public:
    // A transfer option: without preloading, the map stays out of the data.
    static constexpr uint32_t kOptionSkipUnpreloadedShaders = 0x2000000;

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    Shader* FindShader(const std::string& name) const;
    static Shader* FindShaderForDependency(const std::string& name, std::vector<int>& dependencies, bool baked);

    // What the data writer fills.
    void AddShader(Shader* shader) { m_Shaders.Add(shader, shader != nullptr ? shader->GetName() : ""); }
    void AddShader(Shader* shader, const std::string& name) { m_Shaders.Add(shader, name); }
    const NameToObjectMap& GetShaders() const { return m_Shaders; }
    bool GetPreloadShaders() const { return m_PreloadShaders; }
    void SetPreloadShaders(bool preload) { m_PreloadShaders = preload; }

private:
    NameToObjectMap m_Shaders;
    bool m_PreloadShaders = false;
};

ScriptMapper* GetScriptMapper();
// A hidden material of the named shader, made into slot on first use and
// kept there; null while the mapper knows no such shader.
Material* GetHiddenShaderMaterial(Material*& slot, const char* shaderName);
// Shader builds look dependency names up here from now on.
void InstallShaderNameLookup();
// The legacy name's replacement, or null.
const char* FindAlternateShaderName(const char* name);
