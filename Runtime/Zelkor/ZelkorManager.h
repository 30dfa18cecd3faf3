#pragma once
// The global game manager that hosts the script runtime (slot 5): it opens
// the script assemblies its data names, keeps the build's script assets,
// finds script classes by name and carries the table of common script
// classes and methods. Also the runtime's start and shutdown, and the two
// object functions the game-object bindings use.
#include "Runtime/ObjectModel/Containers/EngineString.h"
#include "Runtime/ObjectModel/Objects/GameManager.h"
#include "Runtime/ObjectModel/Objects/PPtr.h"
#include "Runtime/Zelkor/ScriptingManager.h"

#include <set>
#include <vector>

class GameObject;
class ZelkorScript;

constexpr int kClassIDZelkorManager = 116;

struct PPtrInstanceIDLess
{
    template <class T> bool operator()(const PPtr<T>& a, const PPtr<T>& b) const
    {
        return a.GetInstanceID() < b.GetInstanceID();
    }
};

class ZelkorManager : public GlobalGameManager, public ScriptingManager
{
    ORVEX_OBJECT_CLASS(ZelkorManager, GlobalGameManager, kClassIDZelkorManager)
public:
    using ScriptSet = std::set<PPtr<ZelkorScript>, PPtrInstanceIDLess>;

    ~ZelkorManager() override;

    // Opens the assemblies, registers the exception catcher, fills the
    // common table and the class-ID table, installs the log's stack traces.
    void WakeAfterLoad(AwakeFromLoadMode mode) override;
    void MainThreadCleanup() override;

    // In the core library, then each loaded image in list order; the
    // assembly name does not narrow the search.
    ScriptingClassPtr FindClass(const char* assemblyName, const char* nameSpace, const char* className) const;
    ScriptingClassPtr FindEngineClass(const char* name, bool quiet) const;
    ScriptingImagePtr GetImage(int index) const;
    int GetImageIndex(ScriptingImagePtr image) const;

    void AddScript(ZelkorScript* script);
    ZelkorScript* FindScriptByClass(ScriptingClassPtr klass);
    ZelkorScript* FindScriptByClassName(const char* name);
    const ScriptSet& GetScripts() const { return m_Scripts; }

    void SetAssemblyNames(std::vector<EngineString> names) { m_AssemblyNames = std::move(names); }
    const std::vector<EngineString>& GetAssemblyNames() const { return m_AssemblyNames; }

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    void RemoveDeadScripts();
    void StopBridge();

    ScriptSet m_Scripts;
    std::vector<EngineString> m_AssemblyNames;
    std::vector<ScriptingImagePtr> m_AssemblyImages;
    bool m_BridgeStarted = false;
};

// The manager of slot 5; null while there is none.
ZelkorManager* GetZelkorManagerPtr();

// Game object named name ("New Game Object" for null) with a Transform.
GameObject* CreateGameObjectWithName(const char* name);
// The component of the type object's class added to the game object, as its
// script object; null (and a log) when refused.
ScriptingObjectPtr AddComponentByScriptType(GameObject& gameObject, ScriptingObjectPtr typeObject);

// Before the data files are read: internal calls, the runtime's log,
// directories and command line, then the runtime itself.
bool InitializeScriptRuntime(const char* dataFolder, const char* configFolder, int argc, const char* const* argv);
void CleanupScriptRuntime();

// The object classes of the script bridge, for the engine's class list.
void RegisterZelkorClasses();
