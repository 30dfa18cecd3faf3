#pragma once
// Remote data tables: small JSON records describing downloadable content (its
// name, kind and the published revisions with their files). Initialize picks
// the revision the running application may use; the content manager takes
// the table's folder, main-file size and CRC-32 from it.
#include "Game/Services/Core/Json.h"

namespace Dravik
{

class VersionNumber;

// 0: may also ship inside the application. 1: assumed when a stored table has
// none. Other values pass through.
enum class RemoteDataKind : int32_t
{
    BuiltIn = 0,
    Remote = 1,
};

class ContentFileRecord : public System::Object, public IJsonSerializable
{
    ZELKOR_CLASS(ContentFileRecord, System::Object)

    void Ctor();

    JsonObject* ToDictionary() override;
    bool FromDictionary(JsonObject* dictionary) override;
    virtual uint32_t GetCrc();
    virtual int64_t GetSize();

    uint32_t crc;
    int64_t size;
};

class ContentManifest : public System::Object
{
    ZELKOR_CLASS(ContentManifest, System::Object)

    using FileMap = System::Collections::Generic::Dictionary<System::String*, ContentFileRecord*>;

    void Ctor();
    void Ctor(JsonObject* dictionary);

    virtual bool FromDictionary(JsonObject* dictionary);
    virtual JsonObject* ToDictionary();
    virtual System::String* GetVersionKey();
    virtual System::String* GetRevisionKey();
    virtual ContentFileRecord* CreateFileRecord();

    // Of the record under the platform folder text; 0 without one.
    int64_t GetMainFileSize();
    uint32_t GetMainFileCrc();
    // Records the file's length and CRC-32 under key; false when the file is
    // in neither path form.
    bool UpdateFile(System::String* key, System::String* path);
    // True when a file is at path, else path is rewritten into the other form
    // and tested again.
    static bool FileExistsInEitherForm(System::String*& path);

    VersionNumber* version;
    int32_t revision;
    int32_t variant;
    FileMap* files;
};

class RemoteDataTable : public System::Object, public IJsonSerializable
{
    ZELKOR_CLASS(RemoteDataTable, System::Object)

    using ManifestList = System::Collections::Generic::List<ContentManifest*>;

    void Ctor();

    JsonObject* ToDictionary() override;
    bool FromDictionary(JsonObject* dictionary) override;
    virtual void WriteManifests(JsonObject* dictionary);
    virtual void ReadManifests(JsonObject* dictionary);
    virtual System::String* GetTypeFolder() = 0;
    virtual int32_t GetFormatVersion() = 0;
    // Never null.
    virtual VersionNumber* GetMinimumVersion() = 0;
    virtual System::String* GetRevisionKey();
    virtual System::String* GetVersionKey();
    virtual System::String* GetFolderPath();
    virtual void SelectRevision(VersionNumber* appVersion, int32_t variant);
    virtual ContentManifest* CreateManifest(JsonObject* dictionary);

    void WriteBaseFields(JsonObject* dictionary);
    static System::String* ManifestsToJson(ManifestList* list);
    ManifestList* ManifestsFromJson(System::String* text);
    // The list must not be null.
    static JsonObject* ManifestsToDictionary(ManifestList* list);
    // Null for a count of -1 or when an item is not a dictionary.
    ManifestList* ManifestsFromDictionary(JsonObject* dictionary);

    // GetTypeFolder / GetFormatVersion
    System::String* GetBasePath();
    ContentManifest* GetSelectedManifest();
    ContentManifest* FindManifest(VersionNumber* v);
    bool UpdateFileInfo(System::String* key, System::String* path);
    static void Initialize(RemoteDataTable* table, VersionNumber* appVersion);
    static System::String* GetConstantText();

    // Keys of the stored forms; the list keys are the program's common ones.
    static System::String* NameKey();
    static System::String* KindKey();
    static System::String* ManifestsKey();
    static System::String* CountKey();
    static System::String* ItemKeyPrefix();
    static System::String* DefaultName();

    RemoteDataKind kind;
    System::String* name;
    VersionNumber* version;
    int32_t revision;
    int32_t variant;
    int64_t mainFileSize;
    uint32_t mainFileCrc;
    ManifestList* manifests;
};

// The stored-form keys a manifest and a file record use.
struct ContentKeys
{
    static System::String* Version();
    static System::String* VersionAlt();
    static System::String* Revision();
    static System::String* RevisionAlt();
    static System::String* Variant();
    static System::String* Files();
    static System::String* Crc();
    static System::String* Size();
    // The main file's key in every manifest, and the first folder below a
    // content root.
    static System::String* PlatformFolder();
    // The two spellings of a path FileExistsInEitherForm tries.
    static System::String* PathFormA();
    static System::String* PathFormB();
};

} // namespace Dravik

ZELKOR_ENUM(Dravik::RemoteDataKind);
