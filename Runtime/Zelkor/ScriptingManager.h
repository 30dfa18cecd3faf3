#pragma once
// The script side's well-known classes and methods, resolved once by name
// after the assemblies are open, and the map between engine class IDs and
// script classes. The script manager derives from it.
#include "Runtime/Zelkor/ScriptingRuntime.h"

#include "Platform/ScriptRuntime/Core/ClassHead.h"

#include <cstddef>
#include <utility>
#include <vector>

// One entry of the common table: a class (method null) or a method of it.
struct CommonScriptEntry
{
    const char* assembly;
    const char* nameSpace;
    const char* className;
    const char* methodName;
    bool required;
};

class ScriptingManager
{
public:
    // Becomes the process's scripting manager unless there is one already:
    // a second is refused (logged) and stays a plain table of its own.
    ScriptingManager();
    virtual ~ScriptingManager();
    ScriptingManager(const ScriptingManager&) = delete;
    ScriptingManager& operator=(const ScriptingManager&) = delete;

    bool IsProcessScriptingManager() const;

    // Resolves the engine's table; the form with a table serves tests.
    void FillCommonScriptTable();
    void FillCommonScriptTable(const CommonScriptEntry* entries, size_t count);
    void RebuildClassIDTable();

    // The resolved entry of the common table, null when missing.
    ScriptingClassPtr CommonClass(const char* nameSpace, const char* className) const;
    ScriptingMethodPtr CommonMethod(const char* className, const char* methodName) const;
    // Changes with every fill of either table, over every manager of the
    // process: what was looked up under one generation stands until it moves.
    uint32_t GetGeneration() const { return m_Generation; }

    ScriptingClassPtr ScriptClassForClassID(int classID) const
    {
        if (classID < 0 || size_t(classID) >= m_ClassIDToScriptClass.size())
            return nullptr;
        return m_ClassIDToScriptClass[size_t(classID)];
    }
    // -1 when the class (nor a base of it) stands for an engine class. The
    // answer is kept in the class's engine word, tagged with the generation
    // of the tables it came from, so a refill of either table (or another
    // manager) never reads an old answer.
    int ClassIDForScriptClass(ScriptingClassPtr klass) const
    {
        int classID;
        return KeptClassIDForScriptClass(klass, classID) ? classID : KeepClassIDForScriptClass(klass);
    }
    // The kept answer alone; false when there is none of this generation.
    bool KeptClassIDForScriptClass(ScriptingClassPtr klass, int& classID) const
    {
        const uint64_t word = zelkor::ClassEngineWord(klass); // zelkor_class_get_engine_word in place
        classID = int(int32_t(uint32_t(word)));
        return klass != nullptr && (uint32_t(word >> 32) & ~kOwnClassTag) == m_Generation;
    }
    // The same, true only when the class is that engine class's own script
    // class (ScriptClassForClassID gives it back), which the word also keeps.
    bool KeptOwnClassIDForScriptClass(ScriptingClassPtr klass, int& classID) const
    {
        const uint64_t word = zelkor::ClassEngineWord(klass);
        classID = int(int32_t(uint32_t(word)));
        return klass != nullptr && uint32_t(word >> 32) == (m_Generation | kOwnClassTag);
    }
    ScriptingObjectPtr NewScriptObjectOfClass(ScriptingClassPtr klass) const;

    // The image of OrvexEngine.Object: the engine's script assembly.
    ScriptingImagePtr GetEngineImage() const { return m_EngineImage; }
    ScriptingClassPtr GetObjectClass() const { return m_ObjectClass; }

    // Well-known entries the bridge itself calls.
    ScriptingMethodPtr extractStackTrace = nullptr;
    ScriptingMethodPtr extractStringFromExceptionInternal = nullptr;
    ScriptingMethodPtr postprocessStacktrace = nullptr;
    ScriptingMethodPtr setProjectFolder = nullptr;
    ScriptingMethodPtr getRequiredComponents = nullptr;
    ScriptingMethodPtr callLogCallback = nullptr;

private:
    int KeepClassIDForScriptClass(ScriptingClassPtr klass) const;
    int LookUpClassIDForScriptClass(ScriptingClassPtr klass) const;
    void StartNewGeneration();

    struct Resolved
    {
        const CommonScriptEntry* entry;
        ScriptingClassPtr klass;
        ScriptingMethodPtr method;
    };
    std::vector<Resolved> m_Common;
    std::vector<ScriptingClassPtr> m_ClassIDToScriptClass;
    std::vector<std::pair<ScriptingClassPtr, int>> m_ScriptClassToClassID; // sorted by class
    ScriptingImagePtr m_EngineImage = nullptr;
    ScriptingClassPtr m_ObjectClass = nullptr;
    // The engine word: the class ID low, the generation high, with the top
    // bit set for an engine class's own script class.
    static constexpr uint32_t kOwnClassTag = 0x80000000u;
    uint32_t m_Generation = 0; // unique over every manager and refill of the process; below the tag
};

namespace scriptingmanagerdetail
{
extern ScriptingManager* g_Manager;
}
// Null before a manager exists. Inline: component queries ask on every call.
inline ScriptingManager* GetScriptingManagerPtr()
{
    return scriptingmanagerdetail::g_Manager;
}
ScriptingManager& GetScriptingManager();

// A class of that very assembly ("OrvexEngine.dll"); null when either is
// missing. The common table names its assemblies this way.
ScriptingClassPtr FindScriptClass(const char* assembly, const char* nameSpace, const char* className);
// Namespace "OrvexEngine" of the script manager's first image (the engine's
// assembly without a script manager); logs "Zelkor Class %s couldn't be
// found! ..." when missing unless quiet (ZelkorManager.cpp).
ScriptingClassPtr FindEngineScriptClass(const char* className, bool quiet = false);

// Field-serializer class queries.
bool IsGenericList(ScriptingClassPtr klass);
ScriptingFieldPtr GenericListItemsField(ScriptingClassPtr klass);
inline bool IsPublicField(uint32_t fieldFlags)
{
    return (fieldFlags & 0xF) == 6;
}
std::string UnsupportedEnumMessage(ScriptingFieldPtr field);
