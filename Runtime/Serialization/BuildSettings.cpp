/*
 * Holds the stored facts about a build and derives two values from them after loading. Transfer
 * reads the stored fields, then WakeAfterLoad computes the data file names and the version number,
 * which are not stored themselves.
 */
#include "Runtime/Serialization/BuildSettings.h"

#include "Runtime/FilesThreadsJobs/Utilities/StringUtilities.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/Serialization/Transfer/SerializeTraitsSTL.h"

namespace
{
constexpr const char* kDefaultVersion = "1.6.0";

// Goes from the highest byte down, so the lowest index ends up least significant: bytes 1, 2 and
// six zeros give 513. Word 1 covers bytes 8 to 15.
uint64_t LittleEndianWord(const Hash128& hash, int word)
{
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | hash.hashData.bytes[word * 8 + i];
    return value;
}
} // namespace

bool ScriptHashKeyLess::operator()(const Hash128& a, const Hash128& b) const
{
    const uint64_t a0 = LittleEndianWord(a, 0);
    const uint64_t b0 = LittleEndianWord(b, 0);
    if (a0 != b0)
        return a0 < b0;
    return LittleEndianWord(a, 1) < LittleEndianWord(b, 1);
}

BuildSettings::BuildSettings(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_Version(kDefaultVersion),
      m_DataVersionNumber(VersionStringToNumber(kDefaultVersion))
{
}

void BuildSettings::WakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::WakeAfterLoad(mode);
    // The copy only sets the length, since each entry is overwritten below: three scenes give
    // "mainData", "level0", "level1".
    m_Levels = scenes;
    if (m_Levels.empty())
    {
        // Both lists keep one entry: the main data file holds the one scene.
        m_Levels.push_back("mainData");
        scenes.push_back(std::string());
    }
    else
    {
        m_Levels[0] = "mainData";
        for (size_t i = 1; i < m_Levels.size(); ++i)
            m_Levels[i] = "level" + std::to_string(i - 1);
    }
    // Recomputed because loading may have replaced the default version the constructor used.
    m_DataVersionNumber = VersionStringToNumber(m_Version.c_str());
}

Hash128 BuildSettings::GetRuntimeClassHash(int classID) const
{
    auto found = runtimeClassHashes.find(classID);
    return found != runtimeClassHashes.end() ? found->second : Hash128();
}

Hash128 BuildSettings::GetScriptHash(const Hash128& script) const
{
    auto found = scriptHashes.find(script);
    return found != scriptHashes.end() ? found->second : Hash128();
}

template <class TransferFunction> void BuildSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        // No references.
    }
    else
    {
        // The order of the transfers below is the stored layout, so moving one would misread
        // existing data.
        transfer.SetVersion(2);
        // The maps are rebuilt in key order from what was read, whatever
        // order the data lists them in.
        TRANSFER(scenes);
        TRANSFER(preloadedPlugins);
        TRANSFER(hasShadows);
        TRANSFER(hasSoftShadows);
        TRANSFER(isDebugBuild);
        TRANSFER(usesOnMouseEvents);
        TRANSFER(hasClusterRendering);
        // Pads after the run of bools so that the string after them starts aligned.
        transfer.Align();
        TRANSFER(m_Version);
        TRANSFER(m_AuthToken);
        TRANSFER(runtimeClassHashes);
        TRANSFER(scriptHashes);
        TRANSFER(m_GraphicsAPIs);
    }
}

ORVEX_IMPLEMENT_TRANSFER(BuildSettings)

BuildSettings* GetBuildSettingsIfExists()
{
    GameManager* manager = GetGameManagerIfExists(kBuildSettings);
    // The class is checked before the cast, because the slot may hold a manager of another class.
    return manager != nullptr && manager->IsDerivedFromClass(kClassIDBuildSettings)
               ? static_cast<BuildSettings*>(manager)
               : nullptr;
}

BuildSettings* GetBuildSettings()
{
    return GetBuildSettingsIfExists();
}
