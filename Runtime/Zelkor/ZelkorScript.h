#pragma once
// Script assets: ZelkorScript names one script class (assembly, namespace, class name)
// with its execution order and holds that class's method cache.
#include "Runtime/FilesThreadsJobs/Utilities/Hash128.h"
#include "Runtime/ObjectModel/Containers/EngineString.h"
#include "Runtime/ObjectModel/Objects/EditorExtension.h"
#include "Runtime/ObjectModel/Objects/TextAsset.h"
#include "Runtime/Zelkor/ScriptingRuntime.h"

struct ZelkorScriptCache;

constexpr int kClassIDZelkorScript = 115;

class ZelkorScript : public TextAsset
{
    ORVEX_OBJECT_CLASS(ZelkorScript, TextAsset, kClassIDZelkorScript)
public:
    ~ZelkorScript() override;

    void WakeAfterLoad(AwakeFromLoadMode mode) override;
    const char* GetScriptClassName() const override { return m_ClassName.c_str(); }

    ScriptingClassPtr GetClass() const;
    // The cache's script type, -1 without a cache.
    int GetScriptType() const;
    ZelkorScriptCache* GetScriptCache() const { return m_Cache; }
    // Finds the class by the stored names and takes its cache.
    void RebuildClass();
    // Names from the class, then registers with the script manager.
    void InitFromClass(ScriptingClassPtr klass);
    // A script made at run time for a class the build does not name.
    static ZelkorScript* CreateScriptForClass(ScriptingClassPtr klass);

    int GetExecutionOrder() const { return m_ExecutionOrder; }
    void SetExecutionOrder(int order) { m_ExecutionOrder = order; }
    const EngineString& GetClassName() const { return m_ClassName; }
    const EngineString& GetNamespace() const { return m_Namespace; }
    const EngineString& GetAssemblyName() const { return m_AssemblyName; }
    const Hash128& GetPropertiesHash() const { return m_PropertiesHash; }
    void SetNames(const char* className, const char* nameSpace, const char* assemblyName);
    // "Namespace.Class", or the class name alone.
    std::string GetDisplayName() const;

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    int32_t m_ExecutionOrder = 0;
    Hash128 m_PropertiesHash{};
    EngineString m_ClassName;
    EngineString m_Namespace;
    EngineString m_AssemblyName;
    bool m_IsEditorScript = false;
    ZelkorScriptCache* m_Cache = nullptr;
};
