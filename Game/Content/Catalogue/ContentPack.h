#pragma once
// Content packs: downloadable records whose manifests list the pack's files.
// A file may also come in a reduced form for devices below the game's
// quality requirement; its entry answers the checksum and size that fit.
#include "Game/Services/Content/RemoteDataTable.h"

namespace Quenmoor
{

class ContentFileEntry : public Dravik::ContentFileRecord
{
    ZELKOR_CLASS(ContentFileEntry, Dravik::ContentFileRecord)

    void Ctor();

    Dravik::JsonObject* ToDictionary() override;
    bool FromDictionary(Dravik::JsonObject* dictionary) override;
    // The reduced value where one exists and the device (or no UI manager)
    // calls for it; size and checksum are chosen each on its own.
    uint32_t GetCrc() override;
    int64_t GetSize() override;
    // Whether this device takes the full files.
    static bool DeviceTakesFullFiles();

    uint32_t reducedChecksum;
    int64_t reducedSize;
};

class ContentPackManifest : public Dravik::ContentManifest
{
    ZELKOR_CLASS(ContentPackManifest, Dravik::ContentManifest)

    void Ctor();
    void Ctor(Dravik::JsonObject* dictionary);

    Dravik::ContentFileRecord* CreateFileRecord() override;
    // Fills an existing entry's reduced values from the file at path; false
    // when the file is in neither path form or fileName has no entry.
    bool UpdateReducedFileInfo(System::String* fileName, System::String* path);
};

class ContentPack : public Dravik::RemoteDataTable
{
    ZELKOR_CLASS(ContentPack, Dravik::RemoteDataTable)

    void Ctor();
    void Ctor(System::String* packName);
    void Ctor(Dravik::JsonObject* dictionary);

    Dravik::JsonObject* ToDictionary() override;
    bool FromDictionary(Dravik::JsonObject* dictionary) override;
    System::String* GetTypeFolder() override;
    int32_t GetFormatVersion() override;
    Dravik::VersionNumber* GetMinimumVersion() override;
    Dravik::ContentManifest* CreateManifest(Dravik::JsonObject* dictionary) override;
    // A damaged downloaded file list keeps the list there was, logged.
    void ReadManifests(Dravik::JsonObject* dictionary) override;

    System::String* ToJson();
    static bool FromJson(ContentPack* pack, System::String* json);
    bool GetFlag() { return true; }
    static System::String* GetItemPrefix();
    static System::String* RecordIdKey();
    // Of the current manifest; false without one.
    bool UpdateReducedFileInfo(System::String* fileName, System::String* path);

    int32_t packId;
};

} // namespace Quenmoor
