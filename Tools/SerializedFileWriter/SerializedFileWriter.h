#pragma once
// Writes whole serialized files from live objects, on the engine's own
// transfer code: each object stream-written with references as (file ID,
// path ID), the type trees generated from the classes in the version's
// stored form. The engine itself never writes files; tests make their
// fixtures with this and the sample data comes from it.
#include "Runtime/FilesThreadsJobs/Utilities/Hash128.h"
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/Serialization/BuildSettings.h"
#include "Runtime/Serialization/SerializedFile.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

class Object;

// The layout hashes a build records: each engine class's, and each script's
// (keyed by the script's identity), each over the type tree a file stores
// for it. The same values go into the files and into the build settings.
struct SerializedTypeHashes
{
    std::map<int, Hash128> classes;
    std::map<Hash128, Hash128, ScriptHashKeyLess> scripts;
};

struct SerializedFileWriterSettings
{
    // 9 to 15.
    int formatVersion = 15;
    bool bigEndian = false;
    bool typeTrees = true;
    // Empty: the running engine's version, or with no type trees that
    // version, a line break and "2".
    std::string engineVersion;
    int buildTarget = 9;
    // Set: every stored type carries its hash from here (format 13 and
    // later), and behaviours whose script reference has an identity are
    // stored under their script's own type (a negative key), so files mixing
    // scripts keep one tree per script. A type missing here fails the write.
    // Unset: every hash is zero and behaviours share the class's type.
    const SerializedTypeHashes* typeHashes = nullptr;
};

class SerializedFileWriter
{
public:
    explicit SerializedFileWriter(const SerializedFileWriterSettings& settings = {});

    // Local IDs must be non-zero and unique; they are written ascending.
    // scriptIndex indexes the script references (format 11 and later).
    bool AddObject(Object& object, int64_t localID, int scriptIndex = -1);
    // A script used by behaviours of the file; its index.
    int AddScriptReference(const SerializedScriptReference& script);
    // The same, with the script's identity (ScriptIdentityHash) for its type.
    int AddScriptReference(const SerializedScriptReference& script, const Hash128& identity);
    // Another file this file's references point into; its file ID (from 1).
    int AddExternal(const SerializedExternalReference& external);
    // A reference to the object is written as (fileID, pathID).
    void AddExternalObject(int instanceID, int fileID, int64_t pathID);

    // False for a format outside 9..15 or data that does not fit the format.
    bool Write(dynamic_array<uint8_t>& out);
    bool WriteToFile(const char* path);

    // Where the last written object data of a local ID starts, counted
    // from the start of the file (0 when absent).
    uint32_t GetDataStart(int64_t localID) const;
    // Where the object's table entry starts (at its local ID), counted from
    // the start of the file; for tests that damage files on purpose.
    uint32_t GetEntryOffset(int64_t localID) const;
    // Where the metadata's first stored type begins, counted from the file start.
    uint32_t GetStoredTypesOffset() const { return m_StoredTypesOffset; }

private:
    struct Entry
    {
        Object* object;
        int64_t localID;
        int scriptIndex;
        uint32_t dataStart;
        uint32_t entryOffset;
    };

    SerializedFileWriterSettings m_Settings;
    std::vector<Entry> m_Objects;
    std::set<int64_t> m_LocalIDs;
    std::set<const Object*> m_Added;
    std::vector<SerializedExternalReference> m_Externals;
    std::vector<SerializedScriptReference> m_Scripts;
    std::vector<Hash128> m_ScriptIdentities; // zero: none given
    uint32_t m_StoredTypesOffset = 0;
};

// The instance IDs the object's references name (0 left out): what a
// writer resolves to local or external objects.
std::set<int> CollectReferencedInstanceIDs(Object& object);
// The same into ids (cleared first), ascending: a caller going through many
// objects reuses one vector.
const std::vector<int>& CollectReferencedInstanceIDs(Object& object, std::vector<int>& ids);

// A script's identity: its assembly, namespace and class name.
Hash128 ScriptIdentityHash(const std::string& assembly, const std::string& nameSpace, const std::string& className);
// The type tree the writer stores for the object (a behaviour's holds its
// script's fields).
void GenerateStoredTypeTree(Object& object, TypeTree& tree);
// A hash of a stored type tree (its blob form, little-endian).
Hash128 HashStoredTypeTree(const TypeTree& tree);
// Records the hash of the object's stored type, under its class or, given
// the identity of a behaviour's script, under that script; a class or script
// already recorded is not hashed again.
void AddStoredTypeHash(Object& object, const Hash128* scriptIdentity, SerializedTypeHashes& hashes);

// The stream layout in the other byte order, guided by the type tree: every
// basic value and array count swapped in place.
bool SwapStreamDataBytes(const TypeTree& tree, uint8_t* data, size_t size);
