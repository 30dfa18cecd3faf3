// The audio settings start-up reads from the main data file, through the
// stream read and the converting read. Input = kind byte (0 stream, 1
// converting), then for the converting read a blob-form type tree, then the
// object's data. Whatever the bytes, the read ends and, after its consistency
// check, the audio system starts (on the manual output) or stays off.
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Objects/ObjectTypeTree.h"
#include "Runtime/Serialization/SerializedFile.h"
#include "Runtime/Serialization/Transfer/BasicTypeConverters.h"
#include "Runtime/Serialization/Transfer/MemoryCaches.h"
#include "Runtime/Serialization/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialization/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialization/Transfer/TypeCheckedReadTransfer.h"
#include "Runtime/Serialization/Transfer/TypeTreeStoredForm.h"
#include "Runtime/Serialization/Transfer/TypeTreeTransfer.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"

#include <cstdarg>
#include <cstdlib>
#include <vector>

namespace
{
// Start-up installs the quiet console handler, picks the manual output and registers the audio
// manager class and the converters. Each input then gets a manager of its own, which is read into,
// repaired, checked against its ranges, woken and destroyed. Seed writes the same layout that
// LLVMFuzzerTestOneInput takes apart, so the order of kind byte, tree and data has to change in
// both together. The process aborts if a repaired setting is out of range, or if the audio
// system's presence disagrees with the disable flag.
int Silent(int, const char*, va_list)
{
    return 0;
}

AudioManager* Make()
{
    return static_cast<AudioManager*>(CreateGameManager(kClassIDAudioManager));
}

std::vector<uint8_t> Seed(bool converting, bool disable)
{
    AudioManager* manager = Make();
    manager->m_SpatializerPlugin = "Spatial";
    manager->m_DisableAudio = disable;
    // Speaker mode 5 lies inside the 1 to 7 that the test accepts after the consistency check.
    manager->m_DefaultSpeakerMode = 5;
    TypeTree tree;
    // The tree is generated from the object that is written below, so it describes the very fields
    // the data holds.
    GenerateTypeTree(*manager, tree, 0);
    dynamic_array<uint8_t> data;
    {
        // The write is finished by CompleteWriting, and the sink gone, before data is copied into
        // the seed.
        MemoryCacheWriter sink(data);
        StreamWriteTransfer write(0);
        write.GetCachedWriter().InitWrite(sink);
        manager->VirtualTransfer(write);
        write.GetCachedWriter().CompleteWriting();
    }
    DestroyOneObject(manager);
    dynamic_array<uint8_t, 1> bytes;
    bytes.push_back(uint8_t(converting ? 1 : 0));
    if (converting)
        WriteTypeTreeBlob(tree, bytes, false);
    std::vector<uint8_t> input(bytes.begin(), bytes.end());
    input.insert(input.end(), data.begin(), data.end());
    return input;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleHandler(&Silent);
    AudioManager::SetDefaultOutputType(AudioKit::OUTPUT_MANUAL);
    BringUpObjectModel({ClassOf<AudioManager>()});
    RegisterBasicTypeConverters();
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    for (bool converting : {false, true})
        for (bool disable : {false, true})
            OrvexFuzzAddSeed(corpus, Seed(converting, disable));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The lowest bit alone picks the read: a first byte of 7 gives the converting read and 6 the
    // stream read.
    const bool converting = (data[0] & 1) != 0;
    const uint8_t* cursor = data + 1;
    const uint8_t* end = data + size;
    TypeTree tree;
    // The object's data is taken from cursor to end afterwards, so a successful tree read has to
    // leave cursor just past the tree. A refused tree ends the input before a manager exists.
    if (converting && !ReadTypeTreeBlob(tree, cursor, end, false))
        return 0;
    dynamic_array<uint8_t> bytes;
    bytes.assign(cursor, end);
    AudioManager* manager = Make();
    manager->MainThreadCleanup();
    MemoryCacheReader source(bytes);
    if (converting)
    {
        TypeCheckedReadTransfer transfer(0);
        transfer.SetupRead(tree.Root(), 0, bytes.size(), 0, kMemDefault);
        transfer.GetCachedReader().InitRead(source, 0, bytes.size());
        manager->VirtualTransfer(transfer);
        transfer.GetCachedReader().EndRead();
    }
    else
    {
        StreamReadTransfer transfer(0, kMemDefault);
        transfer.GetCachedReader().InitRead(source, 0, bytes.size());
        manager->VirtualTransfer(transfer);
        transfer.GetCachedReader().EndRead();
    }
    manager->CheckConsistency();
    // The volume test is a negated range, so NaN aborts as well: both comparisons are false for
    // it. The bounds are inclusive, so 255 voices pass and 256 do not.
    if (!(manager->m_Volume >= 0.0f && manager->m_Volume <= 1.0f) || manager->m_RealVoiceCount < 1 ||
        manager->m_RealVoiceCount > 255 || manager->m_DefaultSpeakerMode < 1 || manager->m_DefaultSpeakerMode > 7)
        std::abort();
    manager->WakeAfterLoad(kAwakeFromLoader);
    // Two flags have to agree: disabled audio leaves no system, enabled audio must have made one.
    // With m_DisableAudio false and a null system this compares false with true and aborts.
    if (manager->m_DisableAudio != (manager->GetFMODSystem() == nullptr))
        std::abort();
    DestroyOneObject(manager);
    return 0;
}

extern "C" size_t OrvexFuzzMutationCount()
{
    return 1000;
}
