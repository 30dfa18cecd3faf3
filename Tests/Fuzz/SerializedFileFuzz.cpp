// A serialized file from memory is opened, and every object of the classes
// read here is produced and read, by the stream or the converting kind:
// any bytes give -1, the corrupted-file report or objects with whatever
// the data held.
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Transforms/RectTransform.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/SerializedFile.h"
#include "Runtime/Serialization/SerializedFileFormat.h"
#include "Runtime/Serialization/Transfer/BasicTypeConverters.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Fuzz/Common/CompiledContentSeeds.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <cstdarg>

namespace
{
// Feeds arbitrary bytes to SerializedFileView as a file held in memory, then builds and reads the
// objects it lists. Start-up brings up the object model and the type converters once and mutes the
// console. The seeds are real content files plus small files written here from a game object and
// its transform. Each input clears the persistent manager's file references, opens a new view, and
// creates, resets, reads and destroys one object at a time.
int Silent(int, const char*, va_list)
{
    return 0;
}

// Objects of other classes still have their info looked up in the loop below, but are never
// created.
bool IsReadHere(int classID)
{
    return classID == kClassIDGameObject || classID == kClassIDTransform || classID == kClassIDRectTransform;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    BringUpObjectModel();
    RegisterBasicTypeConverters();
    // The handler goes in last, so messages from the two bring-up calls still take the usual path.
    SetConsoleHandler(&Silent);
    return 0;
}

extern "C" size_t OrvexFuzzMutationCount()
{
    return 20000;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    // Every serialized file of the compiled content trees.
    for (const std::vector<uint8_t>& file : fuzzcontent::SerializedFiles())
        OrvexFuzzAddSeed(corpus, file);
    // The newest format gives four files, one for each mix of byte order and type trees. Each
    // older format gives one, little-endian with trees, so every extra format adds a single seed.
    for (int version = kSerializedFileOldestWrittenFormat; version <= kSerializedFileNewestFormat; ++version)
    {
        for (bool bigEndian : {false, true})
        {
            for (bool trees : {true, false})
            {
                // Only the newest format in every combination; the others once.
                if (version != kSerializedFileNewestFormat && (bigEndian || !trees))
                    continue;
                SerializedFileWriterSettings settings;
                settings.formatVersion = version;
                settings.bigEndian = bigEndian;
                settings.typeTrees = trees;
                SerializedFileWriter writer(settings);
                GameObject* gameObject =
                    static_cast<GameObject*>(Produce(kClassIDGameObject, 0, kMemBaseObject, kCreateObjectInsertLocked));
                gameObject->Reset();
                gameObject->SetName("Seed");
                Object* transform = AddComponentToGameObject(*gameObject, kClassIDTransform);
                writer.AddObject(*gameObject, 1);
                writer.AddObject(*transform, 2);
                writer.AddExternal(SerializedExternalReference{"sharedassets0.assets", 0, {}});
                dynamic_array<uint8_t> bytes;
                if (writer.Write(bytes))
                    OrvexFuzzAddSeed(corpus, bytes.data(), bytes.size());
                // Both objects were handed to the writer by reference, so they are kept until
                // Write has returned.
                DestroyObjectHighLevel(gameObject, true);
            }
        }
    }
    // Leaves the persistent manager as each input will find it, since every input starts with the
    // same call.
    GetPersistentManager()->ForgetFileReferences();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // References resolve to nothing: objects stay independent of each other.
    GetPersistentManager()->ForgetFileReferences();
    SerializedFileView* file = new SerializedFileView;
    // Zero means the file opened. Any other result skips the objects and goes straight to the
    // release at the end.
    if (file->OpenForReadingFromMemory(data, size, 0) == 0)
    {
        (void)file->LastLocalID();
        for (const SerializedObjectEntry& entry : file->GetObjects())
        {
            (void)file->ProduceInfoOfObject(entry.localID);
            if (!IsReadHere(entry.classID))
                continue;
            Object* object = Produce(entry.classID, 0, kMemBaseObject, kCreateObjectInsertLocked);
            if (object == nullptr)
                continue;
            // Reset runs before the read, so a field the read does not touch keeps its reset
            // value.
            object->Reset();
            file->ReadObjectData(entry.localID, true, false, *object);
            // Destroyed inside the loop, so a file listing many objects holds only one of them at
            // a time.
            DestroyObjectHighLevel(object, true);
        }
    }
    // The view is given back through its reference count, not with delete, on both the opened and
    // the refused path.
    file->ReleaseReference();
    return 0;
}
