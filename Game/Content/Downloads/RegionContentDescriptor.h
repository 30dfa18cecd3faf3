#pragma once
// The downloadable-content records of a region and its zones. Both are remote
// data tables: the base keeps the version, the manifests (the file list) and
// the two path integers (revision first, variant second); these add the names
// the region manager loads by. Every name comes from downloaded text, so the
// manager asks IsIncluded (or HasSafeNames) before a name reaches Resources
// or the content manager.
#include "Game/Services/Content/RemoteDataTable.h"

#include "Platform/ScriptRuntime/System/Array.h"

namespace Quenmoor
{

// How a region's content arrives. Above Shipped the region manager refuses
// to load it; Unset is what a stored record without the key reads as.
enum class RegionLoadMode : int32_t
{
    Download = 0,
    Shipped = 1,
    Deferred = 2,
    Unset = 3,
};

class ZoneContentDescriptor final : public Dravik::RemoteDataTable
{
    ZELKOR_CLASS(ZoneContentDescriptor, Dravik::RemoteDataTable)

    void Ctor();
    // Also sets both path integers to -1.
    void Ctor(System::String* prefix, System::String* baseFileName, System::String* name, System::String* folder,
              int32_t id);

    bool FromDictionary(Dravik::JsonObject* dictionary) override;
    Dravik::JsonObject* ToDictionary() override;
    void WriteManifests(Dravik::JsonObject* dictionary) override;
    void ReadManifests(Dravik::JsonObject* dictionary) override;
    System::String* GetTypeFolder() override;
    int32_t GetFormatVersion() override;
    Dravik::VersionNumber* GetMinimumVersion() override;

    // Name without the marker, then without Prefix. Null for a null Name.
    System::String* GetCleanName();
    // Local root / Prefix / variant / clean name / revision. Null when a part
    // cannot be combined (a null Name).
    System::String* GetLocalPath();
    // kind = source, the second path integer = value.
    void SetSource(Dravik::RemoteDataKind source, int32_t value);
    // Manifest entries; 0 without a list.
    int32_t GetFileCount();

    // Name and Prefix must be plain names, Folder a relative path.
    bool HasSafeNames();
    // What the region manager loads: safe names and a zone ID (>= 0).
    bool IsIncluded();
    // The bundle the content manager loads (Name) and the prefab found under
    // Folder in local resources (the clean name).
    System::String* GetBundleName();
    System::String* GetPrefabName();

    System::String* Name;
    System::String* Folder;
    int32_t Id;
    System::String* Prefix;
    // Kept by the region manager while the zone's bundle loads.
    float Progress;
    bool Requested;

    static System::String* DefaultName() { return ZSTR("zone"); }
    static System::String* DefaultPrefix() { return ZSTR("zone_"); }
    static System::String* ContentNameKey() { return ZSTR("zoneName"); }
    static System::String* FolderKey() { return ZSTR("folder"); }
    static System::String* PrefixKey() { return ZSTR("prefix"); }
    // Where track queue entries and chance overrides keep their piece key.
    static System::String* IdKey();
};

class RegionContentDescriptor final : public Dravik::RemoteDataTable
{
    ZELKOR_CLASS(RegionContentDescriptor, Dravik::RemoteDataTable)

    using ZoneArray = System::Array<ZoneContentDescriptor*>;

    // Id -1 and nothing else: the loading forms start from this one.
    void Ctor();
    // LoadMode Shipped, no zones, the minimum version.
    void CtorNew();
    void Ctor(System::String* json);
    void Ctor(Dravik::JsonObject* dictionary);

    // False when the text is no JSON dictionary (nothing is changed then).
    bool LoadJson(System::String* text);
    System::String* ToJson();
    // Absent or mistyped keys take the reading defaults. A zone element that
    // is no dictionary is skipped with an error: Zones holds only real zones.
    bool FromDictionary(Dravik::JsonObject* dictionary) override;
    Dravik::JsonObject* ToDictionary() override;
    void WriteManifests(Dravik::JsonObject* dictionary) override;
    void ReadManifests(Dravik::JsonObject* dictionary) override;
    System::String* GetTypeFolder() override;
    int32_t GetFormatVersion() override;
    Dravik::VersionNumber* GetMinimumVersion() override;

    System::String* GetCleanName();
    // Local root / clean name / revision.
    System::String* GetLocalPath();
    // The base's, then every zone with this region's revision.
    void SetSource(Dravik::RemoteDataKind source, int32_t value);
    int32_t GetFileCount();

    // False for null. True when other has more files, a different number of
    // zones (when it has any), or a zone with more files than this one's zone
    // of the same Id.
    bool HasMoreContentThan(RegionContentDescriptor* other);
    // A valid version no newer than the game data's.
    bool IsCompatible();
    // Always false: no region is held back from the catalogue.
    bool IsRestricted();

    bool HasSafeNames();
    // Safe names and not restricted; zones answer for themselves.
    bool IsIncluded();
    // A mode the region manager loads at all (up to Shipped).
    static bool IsLoadable(RegionLoadMode mode);
    // The region's bundle and every zone's bundle are in the content cache.
    static bool IsContentReady(RegionContentDescriptor* descriptor);
    System::String* GetBundleName();
    System::String* GetPrefabName();
    // Of the zone with that Id, or null.
    ZoneContentDescriptor* FindZone(int32_t id);

    static System::String* GetDescriptorName();
    static Dravik::VersionNumber* GetMinimumVersionValue();
    // Removed from names to give the names used in paths.
    static System::String* NameMarker() { return ZSTR("@content"); }

    System::String* Name;
    System::String* Folder;
    int32_t Id;
    System::String* DisplayKey;
    RegionLoadMode LoadMode;
    int32_t Order;
    System::String* Extra;
    bool Flag;
    ZoneArray* Zones;
    // Kept by the region manager while the region's bundle loads.
    float Progress;
    bool Requested;

    static System::String* DefaultName() { return ZSTR("region"); }
    static System::String* DefaultDisplayKey() { return ZSTR("region_title"); }
    static System::String* ContentNameKey() { return ZSTR("regionName"); }
    static System::String* DisplayKeyKey() { return ZSTR("displayKey"); }
    static System::String* FolderKey() { return ZSTR("folder"); }
    static System::String* IdKey() { return ZSTR("regionId"); }
    static System::String* LoadModeKey() { return ZSTR("loadMode"); }
    static System::String* OrderKey() { return ZSTR("order"); }
    static System::String* ExtraKey() { return ZSTR("extra"); }
    static System::String* FlagKey() { return ZSTR("flag"); }
    static System::String* ZonesKey() { return ZSTR("zones"); }
    static System::String* FileListKey() { return ZSTR("fileList"); }

    static Dravik::VersionNumber* minimumVersion;
};

} // namespace Quenmoor

ZELKOR_ENUM(Quenmoor::RegionLoadMode);
