// Audio sources come from scene files: the stream read, the byte-swapped
// read and the converting read (old versions included). Input = kind byte,
// then for the converting kinds a blob-form type tree, then the object's
// data. Whatever the bytes, the read ends; after its consistency check every
// stored value is inside its range and the distance rules give finite
// results.
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Maths/AnimationCurveTransfer.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/Serialization/Transfer/BasicTypeConverters.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"
#include "Tests/Fuzz/Common/ObjectReadFuzzing.h"

#include <cmath>
#include <cstdarg>
#include <cstdlib>

namespace
{
using namespace fuzzobjects;

// Each input is split by kind into an optional tree and the object's data, read into a fresh
// source, repaired and then tested field by field. The distance functions are then run over the
// curves that came out of the read. The seeds store two sources in each of the four kinds and add
// one in the version 1 layout, which is built from a small struct of its own because the present
// class does not write it.
int Silent(int, const char*, va_list)
{
    return 0;
}

// Reset runs before any bytes are read, so seeds and tests start from the same values. The caller
// owns the object and ends it with DestroyOneObject.
AudioSource* Make()
{
    auto* source =
        static_cast<AudioSource*>(Produce(kClassIDAudioSource, 0, kMemBaseObject, kCreateObjectInsertLocked));
    source->Reset();
    return source;
}

// The first stored layout: a handful of fields and the old volume rolloff.
struct StoredVersion1
{
    // The struct answers with the name AudioSource instead of its own, so the tree made from it
    // describes stored data of that class.
    static const char* GetTypeString() { return "AudioSource"; }
    PPtr<AudioClip> m_audioClip;
    bool m_PlayOnAwake = true;
    float m_Volume = 0.8f;
    float m_Pitch = 1.0f;
    float m_MinVolume = 0.1f;
    float m_MaxVolume = 0.9f;
    float m_RolloffFactor = 0.5f;
    bool Loop = true;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        TRANSFER(m_audioClip);
        TRANSFER(m_PlayOnAwake);
        // Aligns after the lone bool, before the floats follow. The description and the write both
        // run this function, so tree and data agree on the padding.
        transfer.Align();
        TRANSFER(m_Volume);
        TRANSFER(m_Pitch);
        TRANSFER(m_MinVolume);
        TRANSFER(m_MaxVolume);
        TRANSFER(m_RolloffFactor);
        TRANSFER(Loop);
        transfer.Align();
    }
};

// Runs StoredVersion1's Transfer twice, once to describe the fields and once to write them, and
// joins the kind, the tree blob and the data in that order. The kind is a converting one because
// the old layout differs from the present one and needs its tree beside it.
std::vector<uint8_t> Version1Seed()
{
    StoredVersion1 stored;
    TypeTree tree;
    {
        TypeTreeTransfer describe(tree, 0);
        describe.Transfer(stored, "Base");
    }
    dynamic_array<uint8_t> data;
    {
        MemoryCacheWriter sink(data);
        StreamWriteTransfer write(0);
        write.GetCachedWriter().InitWrite(sink);
        write.Transfer(stored, "Base");
        write.GetCachedWriter().CompleteWriting();
    }
    dynamic_array<uint8_t, 1> bytes;
    bytes.push_back(uint8_t(kConverting));
    WriteTypeTreeBlob(tree, bytes, false);
    std::vector<uint8_t> input(bytes.begin(), bytes.end());
    input.insert(input.end(), data.begin(), data.end());
    return input;
}

// Both bounds are inclusive. NaN is out of range, since both comparisons are false for it, so
// callers need no separate test.
bool InRange(float v, float lo, float hi)
{
    return v >= lo && v <= hi;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleHandler(&Silent);
    AudioManager::SetDefaultOutputType(AudioKit::OUTPUT_MANUAL);
    BringUpObjectModel(
        {ClassOf<AudioManager>(), ClassOf<AudioClip>(), ClassOf<AudioListener>(), ClassOf<AudioSource>()});
    RegisterBasicTypeConverters();
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    AudioSource* plain = Make();
    AudioSource* shaped = Make();
    shaped->m_RolloffMode = kRolloffCustom;
    shaped->m_MinDistance = 3.0f;
    shaped->m_MaxDistance = 40.0f;
    shaped->m_Pan2D = -0.5f;
    shaped->m_RolloffCustomCurve.AddKey(Keyframe(0.5f, 0.25f));
    shaped->m_SpreadCustomCurve.AddKey(Keyframe(1.0f, 1.0f));
    // Two sources in four kinds give eight seeds, and the version 1 seed makes nine. The kind is
    // passed twice: once as the leading byte the test will read back, once to choose the form of
    // the data.
    for (int kind : {kStream, kSwappedStream, kConverting, kConvertingSwapped})
    {
        OrvexFuzzAddSeed(corpus, ObjectSeed(*plain, uint8_t(kind), kind));
        OrvexFuzzAddSeed(corpus, ObjectSeed(*shaped, uint8_t(kind), kind));
    }
    OrvexFuzzAddSeed(corpus, Version1Seed());
    DestroyOneObject(plain);
    DestroyOneObject(shaped);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The two low bits give four kinds, so no first byte is refused: 7 selects the same kind as 3.
    const int kind = data[0] & 3;
    TypeTree tree;
    dynamic_array<uint8_t> bytes;
    // A refused split returns before the source is made, so there is nothing to destroy on this
    // path.
    if (!SplitObjectInput(data, size, kind, tree, bytes))
        return 0;
    AudioSource* source = Make();
    ReadObjectWithKind(*source, kind, tree, bytes);
    source->CheckConsistency();
    // A read-only view of the same object. The curve calls below take the curves through source,
    // which is not const.
    const AudioSource& s = *source;
    // The minimum distance needs two tests: the comparison rejects negatives and NaN, isfinite
    // rejects infinity. The maximum may equal the minimum but not fall below it. The pan has no
    // range here and need only be finite. Each curve must keep at least one key, because the
    // distance rules below evaluate them.
    if (!InRange(s.m_Volume, 0, 1) || !InRange(s.m_Pitch, -3, 3) || !InRange(s.m_DopplerLevel, 0, 5) ||
        !InRange(s.m_Priority, 0, 256) || !(s.m_MinDistance >= 0) || !std::isfinite(s.m_MinDistance) ||
        !(s.m_MaxDistance >= s.m_MinDistance) || !std::isfinite(s.m_MaxDistance) || !std::isfinite(s.m_Pan2D) ||
        s.m_RolloffCustomCurve.GetKeyCount() == 0 || s.m_PanLevelCustomCurve.GetKeyCount() == 0 ||
        s.m_SpreadCustomCurve.GetKeyCount() == 0 || s.m_ReverbZoneMixCustomCurve.GetKeyCount() == 0)
        std::abort();
    // The distance rules over whatever curves were read.
    for (float d : {0.0f, 1.0f, 250.0f, 1e30f})
    {
        // The distances reach both ends of a curve. For the shaped seed, with a minimum of 3 and a
        // maximum of 40, 0 and 1 lie below the range, and 250 and 1e30 lie beyond it.
        const float a =
            GetAttenuation(s.m_RolloffMode, s.m_MinDistance, s.m_MaxDistance, 1.0f, d, &source->m_RolloffCustomCurve);
        if (!InRange(a, 0, 1))
            std::abort();
        const float spread =
            SpreadDegrees(EvaluateDistanceCurve(source->m_SpreadCustomCurve, d, source->m_MaxDistance));
        if (!InRange(spread, 0, 360))
            std::abort();
        // The result is not compared with anything; this step shows that the two conversions run
        // to their end on whatever the curve gives.
        ReverbRoomMillibels(
            ReverbZoneMix(false, EvaluateDistanceCurve(source->m_ReverbZoneMixCustomCurve, d, source->m_MaxDistance)));
    }
    DestroyOneObject(source);
    return 0;
}

extern "C" size_t OrvexFuzzMutationCount()
{
    return 1000;
}
