#pragma once
// What the build the data belongs to contains: its scenes and their data
// files, preloaded plug-ins, capability flags, the data version, the layout
// hashes of the engine classes and scripts it was made with, and its
// graphics APIs. Global manager of slot 10.
#include "Runtime/FilesThreadsJobs/Utilities/Hash128.h"
#include "Runtime/ObjectModel/Objects/GameManager.h"
#include "Runtime/Serialization/Transfer/SerializeTraits.h"

#include <map>
#include <string>
#include <vector>

constexpr int kClassIDBuildSettings = 141;

// Sixteen "UInt8" children, "bytes[0]" to "bytes[15]".
template <> struct SerializeTraits<Hash128>
{
    static constexpr bool kIsBasicType = false;
    static const char* GetTypeString() { return "Hash128"; }
    static constexpr bool kMightContainReferences = false;
    template <class TransferFunction> static void Transfer(Hash128& data, TransferFunction& transfer)
    {
        static const char* const kNames[16] = {
            "bytes[0]", "bytes[1]", "bytes[2]",  "bytes[3]",  "bytes[4]",  "bytes[5]",  "bytes[6]",  "bytes[7]",
            "bytes[8]", "bytes[9]", "bytes[10]", "bytes[11]", "bytes[12]", "bytes[13]", "bytes[14]", "bytes[15]"};
        for (int i = 0; i < 16; ++i)
            transfer.Transfer(data.hashData.bytes[i], kNames[i]);
    }
};

// Script identities order by their first eight bytes, then their last
// eight, each read as a little-endian 64-bit number.
struct ScriptHashKeyLess
{
    bool operator()(const Hash128& a, const Hash128& b) const;
};

class BuildSettings : public GlobalGameManager
{
    ORVEX_OBJECT_CLASS(BuildSettings, GlobalGameManager, kClassIDBuildSettings)
public:
    using ClassHashMap = std::map<int, Hash128>;
    using ScriptHashMap = std::map<Hash128, Hash128, ScriptHashKeyLess>;

    BuildSettings(MemoryLabel label, ObjectCreationMode mode);

    // The data files of the scenes and the data version number.
    void WakeAfterLoad(AwakeFromLoadMode mode) override;
    bool IsDependencyLeaf() const override { return true; }

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // All zero when the class, or the script, is not recorded.
    Hash128 GetRuntimeClassHash(int classID) const;
    Hash128 GetScriptHash(const Hash128& script) const;

    // "mainData", then "level0", "level1", ... one per scene.
    const std::vector<std::string>& GetLevels() const { return m_Levels; }
    uint32_t GetDataVersionNumber() const { return m_DataVersionNumber; }

    std::vector<std::string> scenes;
    std::vector<std::string> preloadedPlugins;
    bool hasShadows = true;
    bool hasSoftShadows = true;
    bool isDebugBuild = true;
    bool usesOnMouseEvents = true;
    bool hasClusterRendering = false;
    std::string m_Version;
    std::string m_AuthToken;
    ClassHashMap runtimeClassHashes;
    ScriptHashMap scriptHashes;
    std::vector<int> m_GraphicsAPIs;
    // Not stored: whether the render loops may merge queued instances
    // dynamically (static batches merge regardless).
    bool enableDynamicBatching = true;

private:
    std::vector<std::string> m_Levels;
    uint32_t m_DataVersionNumber = 0;
};

// The manager of slot 10; null while the slot is empty (or holds another
// class).
BuildSettings* GetBuildSettings();
BuildSettings* GetBuildSettingsIfExists();
