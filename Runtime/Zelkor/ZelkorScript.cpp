/*
 * Ties a script asset to its script class: the stored names are read or written, the class is
 * looked up by them, and a reference to that class's shared method cache is held. On load,
 * Transfer fills the names and WakeAfterLoad then calls RebuildClass. For a class without an
 * asset, CreateScriptForClass takes the names from the class first and then follows the same wake
 * path. GetClass and GetScriptType answer from the cache alone, so changed names have no effect
 * until RebuildClass runs.
 */
#include "Runtime/Zelkor/ZelkorScript.h"

#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/Serialization/BuildSettings.h"
#include "Runtime/Zelkor/ZelkorClasses.h"
#include "Runtime/Zelkor/ZelkorManager.h"
#include "Runtime/Zelkor/ZelkorScriptCache.h"

#include <cstring>

namespace
{
constexpr TransferMetaFlags kHidden = TransferMetaFlags(1);
constexpr TransferMetaFlags kNotEditable = TransferMetaFlags(0x10);
constexpr int kAwakeNoClassRebuild = 2;
} // namespace

// The text fields of TextAsset are not part of a script's stored form.
template <class TransferFunction> void ZelkorScript::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
    transfer.SetVersion(4);
    transfer.Transfer(m_ExecutionOrder, "m_ExecutionOrder", kNotEditable);
    transfer.Transfer(m_PropertiesHash, "m_PropertiesHash", kNotEditable);
    transfer.Transfer(m_ClassName, "m_ClassName", kNotEditable);
    transfer.Transfer(m_Namespace, "m_Namespace", kNotEditable);
    transfer.Transfer(m_AssemblyName, "m_AssemblyName", kNotEditable);
    if constexpr (std::is_same_v<TransferFunction, TypeCheckedReadTransfer>)
    {
        // Version 1 data holds one identifier in place of the assembly name. This runs after the
        // plain fields are read, so it overwrites them.
        if (transfer.IsVersionSmallerOrEqual(1))
        {
            EngineString identifier;
            transfer.Transfer(identifier, "m_AssemblyIdentifier");
            if (identifier == "Orvex Engine Special")
            {
                m_AssemblyName = "OrvexEngine.dll";
                m_Namespace = "OrvexEngine";
            }
            else if (identifier == "Orvex Editor Special")
            {
                m_AssemblyName = "OrvexEditor.dll";
                m_Namespace = "OrvexEditor";
            }
            else
            {
                // Identifier "Game" becomes "Assembly - Game.dll"; the namespace stays as read
                // above.
                m_AssemblyName = "Assembly - ";
                m_AssemblyName += identifier;
                m_AssemblyName += ".dll";
            }
        }
    }
    transfer.Transfer(m_IsEditorScript, "m_IsEditorScript", kHidden);
}
ORVEX_IMPLEMENT_TRANSFER(ZelkorScript)

ZelkorScript::~ZelkorScript()
{
    ReleaseReference(m_Cache);
}

void ZelkorScript::WakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::WakeAfterLoad(mode);
    if ((int(mode) & kAwakeNoClassRebuild) == 0)
        RebuildClass();
}

ScriptingClassPtr ZelkorScript::GetClass() const
{
    return m_Cache ? m_Cache->klass : nullptr;
}

int ZelkorScript::GetScriptType() const
{
    return m_Cache ? m_Cache->scriptType : -1;
}

void ZelkorScript::RebuildClass()
{
    ScriptingClassPtr klass = nullptr;
    if (ZelkorManager* manager = GetZelkorManagerPtr())
        klass = manager->FindClass(m_AssemblyName.c_str(), m_Namespace.c_str(), m_ClassName.c_str());
    else
        klass = FindScriptClass(m_AssemblyName.c_str(), m_Namespace.c_str(), m_ClassName.c_str());
    // The new cache is taken before the old one is released. If both are the same and this script
    // is its last holder, releasing first would free it and force a full rebuild. A null class
    // also gets a cache, so m_Cache is set afterwards even when nothing was found.
    ZelkorScriptCache* previous = m_Cache;
    m_Cache = AcquireScriptCache(klass, nullptr);
    ReleaseReference(previous);
}

void ZelkorScript::SetNames(const char* className, const char* nameSpace, const char* assemblyName)
{
    // Null counts as empty.
    m_ClassName = className ? className : "";
    m_Namespace = nameSpace ? nameSpace : "";
    m_AssemblyName = assemblyName ? assemblyName : "";
}

std::string ZelkorScript::GetDisplayName() const
{
    if (m_Namespace.empty())
        return std::string(m_ClassName.c_str());
    return std::string(m_Namespace.c_str()) + "." + m_ClassName.c_str();
}

void ZelkorScript::InitFromClass(ScriptingClassPtr klass)
{
    std::string assembly;
    // Image "Game" gives "Game.dll"; an image without a name leaves the assembly name empty.
    if (const char* file = zelkor_image_get_name(zelkor_class_get_image(klass)))
        assembly = std::string(file) + ".dll";
    SetNames(NestedClassName(klass).c_str(), zelkor_class_get_namespace(klass), assembly.c_str());
    m_Script.clear();
    m_ExecutionOrder = 0;
    m_IsEditorScript = false;
    if (ZelkorManager* manager = GetZelkorManagerPtr())
        manager->AddScript(this);
}

ZelkorScript* ZelkorScript::CreateScriptForClass(ScriptingClassPtr klass)
{
    Object* object = Produce(kClassIDZelkorScript, 0, kMemBaseObject, kCreateObjectInsertLocked);
    if (object == nullptr)
        return nullptr;
    ZelkorScript* script = static_cast<ZelkorScript*>(object);
    script->Reset();
    // The names must be in place before the wake, because RebuildClass searches by them and never
    // sees klass.
    script->InitFromClass(klass);
    script->WakeAfterLoad(kAwakeAfterClone);
    return script;
}
