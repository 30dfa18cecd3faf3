// Animation clips read from outside data with each read kind, then played
// and sampled on a component, copied over a time range and written back
// compressed: whatever the bytes, no crash and no endless loop.
//
// An input is a read-kind byte (stream, swapped stream, type-checked
// against the clip's own tree, or against the tree of a clip stored with a
// muscle clip: with bindings, without, or with a version-1 muscle clip), a wrap-mode byte and the clip's
// data. A clip that keeps a muscle clip is also sampled at three times.
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationClipRangeCopy.h"
#include "Runtime/Animator/Runtime/ClipSampling.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Serialization/Transfer/MemoryCaches.h"
#include "Runtime/Serialization/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialization/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialization/Transfer/TypeCheckedReadTransfer.h"
#include "Runtime/Serialization/Transfer/TypeTree.h"
#include "Runtime/Serialization/Transfer/TypeTreeTransfer.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"
#include "Tests/Runtime/Animator/Runtime/MuscleClipTestSupport.h"

#include <cmath>
#include <cstdarg>

namespace
{
int QuietConsole(int, const char*, va_list)
{
    return 0;
}

// The sink appends to bytes, and CompleteWriting has to run before the return, since the cached
// writer may still hold the tail of the data. Options stays 0 for the callers here.
dynamic_array<uint8_t> WriteOf(Object& object, uint32_t options = 0)
{
    dynamic_array<uint8_t> bytes;
    MemoryCacheWriter sink(bytes);
    StreamWriteTransfer write(options);
    write.GetCachedWriter().InitWrite(sink);
    object.VirtualTransfer(write);
    write.GetCachedWriter().CompleteWriting();
    return bytes;
}

// A clip stored with its muscle clip (version 2 unless old), with or
// without the bindings.
struct StoredMuscleClip
{
    std::string m_Name = "clip";
    bool m_Legacy = true;
    uint32_t m_MuscleClipSize = 1;
    // Borrowed, not owned. It must be set before Transfer runs, because both the old and the new
    // form read through it.
    animrt::ClipMuscleConstant* muscle = nullptr;
    bool withBindings = false;
    bool old = false;
    AnimationClipBindingConstant m_ClipBindingConstant;
    static const char* GetTypeString() { return "AnimationClip"; }
    // One function serves both the tree description and the seed writer. With the same flags the
    // tree and the bytes therefore agree field by field; a field added here changes both at once.
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(6);
        TRANSFER(m_Name);
        TRANSFER(m_Legacy);
        // The flag takes a single byte, so padding is needed before the 32-bit size that follows.
        transfer.Align();
        TRANSFER(m_MuscleClipSize);
        if (old)
        {
            // Only the stop time and the loop-blend flag reach the old form; everything else in
            // muscle is left out of the stream.
            OldMuscleClip stored;
            stored.m_StopTime = muscle->m_StopTime;
            stored.m_LoopBlend = muscle->m_LoopBlend;
            transfer.Transfer(stored, "m_MuscleClip");
        }
        else
            transfer.Transfer(*muscle, "m_MuscleClip");
        // Without bindings the field is skipped altogether rather than stored empty, so the
        // described tree has no node for it and the reader has to cope with its absence.
        if (withBindings)
            TRANSFER(m_ClipBindingConstant);
    }

    struct OldMuscleClip
    {
        float m_StopTime = 1;
        bool m_LoopBlend = false;
        // Gives the same type name as the current muscle clip, so a reader tells the two forms
        // apart by version and fields, not by type.
        static const char* GetTypeString() { return "ClipMuscleConstant"; }
        template <class TransferFunction> void Transfer(TransferFunction& transfer)
        {
            transfer.SetVersion(1);
            TRANSFER(m_StopTime);
            TRANSFER(m_LoopBlend);
            transfer.Align();
        }
    };
};

// kind 3: a muscle clip and its bindings; 4: no bindings stored; 5: a
// version-1 muscle clip without bindings.
void DescribeStoredMuscleClip(int kind, TypeTree& tree)
{
    // A default model is enough, since the tree records field types and names, not values.
    animrt::ClipMuscleConstant model;
    StoredMuscleClip stored;
    stored.muscle = &model;
    // Kind 3 gives bindings, kind 4 neither flag and kind 5 the old form. OrvexFuzzSeeds derives
    // the flags in the same way; if the two differ, the seed bytes no longer fit the tree they are
    // read against.
    stored.withBindings = kind == 3;
    stored.old = kind == 5;
    TypeTreeTransfer describe(tree, 0);
    describe.Transfer(stored, "Base");
}

// Kinds 0 and 1 read the bytes straight in the class's own field order, with no tree. Kinds 2 and
// up first build a tree and let the type-checked reader match its nodes to the object's fields.
void ReadInto(Object& object, int kind, dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader source(bytes);
    if (kind == 0)
    {
        StreamReadTransfer transfer(0, kMemDefault);
        transfer.GetCachedReader().InitRead(source, 0, bytes.size());
        object.VirtualTransfer(transfer);
        transfer.GetCachedReader().EndRead();
    }
    else if (kind == 1)
    {
        SwappedStreamReadTransfer transfer(0, kMemDefault);
        transfer.GetCachedReader().InitRead(source, 0, bytes.size());
        object.VirtualTransfer(transfer);
        transfer.GetCachedReader().EndRead();
    }
    else
    {
        TypeTree tree;
        if (kind >= 3)
            DescribeStoredMuscleClip(kind, tree);
        else
        {
            TypeTreeTransfer describe(tree, 0);
            // The object describes itself before anything is read into it, so this tree matches
            // the class's current layout.
            object.VirtualTransfer(describe);
        }
        TypeCheckedReadTransfer transfer(0);
        transfer.SetupRead(tree.Root(), 0, bytes.size(), 0, kMemDefault);
        transfer.GetCachedReader().InitRead(source, 0, bytes.size());
        object.VirtualTransfer(transfer);
        transfer.GetCachedReader().EndRead();
    }
}

// Returns an active object with a transform, under parent or as a root when parent is null. The
// transform is added first because SetParent works on it, and activation comes last, once the
// hierarchy is in place.
GameObject* NewObject(const char* name, GameObject* parent)
{
    auto* go = static_cast<GameObject*>(Produce(kClassIDGameObject, 0, kMemBaseObject, kCreateObjectInsertLocked));
    go->Reset();
    go->SetName(name);
    AddComponentToGameObject(*go, kClassIDTransform);
    go->WakeAfterLoad(kAwakeMadeInCode);
    if (parent != nullptr)
        go->GetTransform()->SetParent(parent->GetTransform());
    go->Activate();
    return go;
}

AnimationClip* NewClip()
{
    auto* clip =
        static_cast<AnimationClip*>(Produce(kClassIDAnimationClip, 0, kMemAnimation, kCreateObjectInsertLocked));
    clip->SetName("clip");
    // Only a starting value: a read can replace both the name and this flag, which is why Run sets
    // the flag again.
    clip->m_Legacy = true;
    return clip;
}

// Each entry point that needs the engine calls this, so they may run in any order. The static flag
// makes later calls return at once.
void StartEngine()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    SetConsoleHandler(&QuietConsole);
    BringUpObjectModel({ClassOf<AnimationClip>(&AnimationClip::InitializeClass),
                        ClassOf<Animation>(&Animation::InitializeClass, &Animation::CleanupClass)});
    Animation::PostInitializeClass();
}

// A clip of every curve kind, events and the given flags.
AnimationClip* SeedClip(bool compressed)
{
    AnimationClip* clip = NewClip();
    clip->m_Compressed = compressed;
    clip->m_SampleRate = 30.0f;
    QuaternionCurve rotation;
    rotation.path = "child";
    rotation.curve.AddKey(QuaternionKeyframe(0.0f, Quaternionf(0, 0, 0, 1)));
    // A unit quaternion, as 0.36 + 0.64 = 1: a turn of about 74 degrees around Y.
    rotation.curve.AddKey(QuaternionKeyframe(1.0f, Quaternionf(0, 0.6f, 0, 0.8f)));
    clip->GetRotationCurves().push_back(rotation);
    Vector3Curve position;
    position.path = "child";
    position.curve.AddKey(Vector3Keyframe(0.0f, Vector3f(0, 0, 0)));
    position.curve.AddKey(Vector3Keyframe(0.5f, Vector3f(1, 2, 3)));
    clip->GetPositionCurves().push_back(position);
    // The position keys serve as scale too, so the scale starts at zero on all axes and reaches
    // (1, 2, 3) at 0.5 s.
    clip->GetScaleCurves().push_back(position);
    FloatCurve active;
    active.path = "child";
    active.attribute = "m_IsActive";
    active.classID = 1;
    active.curve.AddKey(Keyframe(0.0f, 1.0f));
    active.curve.AddKey(Keyframe(0.75f, 0.0f));
    clip->GetFloatCurves().push_back(active);
    PPtrCurve references;
    // A key with an empty reference. The curves end at different times (1, 0.5, 0.75 and 0.25 s),
    // so sampling late in the clip runs past the last key of some of them.
    references.curve.push_back(PPtrKeyframe{0.25f, {}});
    clip->GetPPtrCurves().push_back(references);
    AnimationEvent event;
    event.time = 0.5f;
    event.functionName = "Step";
    clip->AddEvent(event);
    return clip;
}

void Run(int kind, int wrapMode, dynamic_array<uint8_t>& bytes)
{
    AnimationClip* clip = NewClip();
    ReadInto(*clip, kind, bytes);
    // The bytes may have cleared the flag. It is set before waking so that the clip wakes with it
    // on.
    clip->m_Legacy = true;
    clip->WakeAfterLoad(kAwakeFromLoader);

    GameObject* root = NewObject("root", nullptr);
    // The name matches the path used by the curves in SeedClip, which gives them a target.
    GameObject* child = NewObject("child", root);
    auto* animation = static_cast<Animation*>(AddComponentToGameObject(*root, kClassIDAnimation));
    animation->m_Animations.push_back(PPtr<AnimationClip>(clip));
    animation->m_WrapMode = wrapMode;
    animation->WakeAfterLoad(kAwakeMadeInCode);
    animation->Play("clip", Animation::kStopSameLayer);
    // The read may have given the clip another name, so a state called "clip" need not exist.
    if (AnimationState* state = animation->GetState("clip"))
        state->SetWrapMode(wrapMode);
    // Passes 0.37, 0.74, 1.11 and so on up to 2.96. The seed clip's last key is at 1 s, so from
    // the third step on the wrap mode matters.
    for (int step = 1; step <= 8; ++step)
        animation->Update(step * 0.37);
    animation->Sample();

    if (const animrt::ClipMuscleConstant* muscle = clip->GetMuscleClip())
    {
        animrt::KinetraAllocator allocator(kMemAnimation);
        const animrt::Clip& curves = *muscle->m_Clip;
        animrt::ClipMemory* memory = animrt::CreateClipMemory(curves, animrt::GetClipCurveCount(*muscle), allocator);
        animrt::ClipOutput* output = animrt::CreateClipOutput(curves, allocator);
        // The three samples share one memory, so each starts from what the last one left. For a
        // clip from 0 to 1 the times are 0, 0.5 and -1: the last one jumps backwards to before the
        // start.
        if (memory != nullptr && output != nullptr)
            for (float time : {muscle->m_StartTime, 0.5f * (muscle->m_StartTime + muscle->m_StopTime), -1.0f})
            {
                animrt::EvaluateClip(curves, time, *memory, *output);
                // Takes the memory that EvaluateClip has just worked on for this time, so it has
                // to come second.
                animrt::EvaluateRootX(*muscle, *memory, time);
                animrt::GetMotionStopX(*muscle);
            }
        animrt::DestroyClipOutput(output, allocator);
        animrt::DestroyClipMemory(memory, allocator);
    }

    AnimationClip* copy = NewClip();
    // The range cuts inside the seed's first and last rotation keys at 0 and 1 s, so the copy's
    // ends fall between keys.
    CopyAnimationClipRange(*clip, *copy, 0.1f, 0.9f, true);
    // Set after the copy, so the copy is taken from the clip with its flag as read, while the
    // write below takes the compressed form whatever the input said.
    clip->m_Compressed = true;
    dynamic_array<uint8_t> written = WriteOf(*clip);
    AnimationClip* back = NewClip();
    ReadInto(*back, 0, written);

    // The scene objects go before the clips, because the animation component on root still refers
    // to clip.
    DestroyObjectHighLevel(child);
    DestroyObjectHighLevel(root);
    for (Object* object : {static_cast<Object*>(clip), static_cast<Object*>(copy), static_cast<Object*>(back)})
        DestroyObjectHighLevel(object);
    GetMemoryManager().EndOfFrame(true);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartEngine();
    return 0;
}

// Offers eleven inputs: six from the curve clips (two flags times three kinds), three stored
// muscle clips and two stream forms of one of those.
extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    StartEngine();
    for (bool compressed : {false, true})
    {
        AnimationClip* clip = SeedClip(compressed);
        dynamic_array<uint8_t> bytes = WriteOf(*clip);
        for (int kind = 0; kind < 3; ++kind)
        {
            // The second byte is an index into kWrapModes, not the mode itself: 2 selects mode 2,
            // and 4 selects mode 8.
            std::vector<uint8_t> input{uint8_t(kind), uint8_t(compressed ? 2 : 4)};
            input.insert(input.end(), bytes.begin(), bytes.end());
            OrvexFuzzAddSeed(corpus, input);
        }
        DestroyObjectHighLevel(clip);
    }

    // Muscle clips: streamed, dense and constant curves with root slots.
    animrt::ChainedAllocator allocator;
    std::vector<uint32_t> stream;
    muscletest::AppendFrame(stream, 0.0f, {{0, 0, 0, 1, 0}, {1, 0, 0.5f, 0, 1}});
    muscletest::AppendFrame(stream, 0.5f, {{0, 0, 0, -1, 0.5f}});
    muscletest::AppendFrame(stream, 1e30f, {{0, 0, 0, 0, 0}});
    // The value list must hold the product of the first two numbers, here 2 times 3, or six
    // values.
    muscletest::DenseCurves dense{2, 3, 4.0f, 0.0f, {0, 1, 2, 3, 4, 5}};
    // The block is built with allocator, which has to outlive the loop below that writes it three
    // times.
    animrt::ClipMuscleConstant* muscle = muscletest::MakeMuscleClip(allocator, stream, 2, dense, {0, 1, 0});
    // Fills slots 7 to 13 with the numbers 0 to 6. These must stay below the clip's curve count,
    // so taking curves away above means changing this loop too.
    for (int i = 0; i < 7; ++i)
        muscle->m_IndexArray[7 + i] = i;
    muscle->m_LoopTime = muscle->m_LoopBlend = true;
    for (int kind = 3; kind < 6; ++kind)
    {
        StoredMuscleClip stored;
        stored.muscle = muscle;
        stored.withBindings = kind == 3;
        stored.old = kind == 5;
        // The real block size replaces the default of 1, which is good enough only for describing
        // the tree.
        stored.m_MuscleClipSize = animrt::MeasureClipMuscleConstantBlock(*muscle);
        if (stored.withBindings)
            DeriveGenericBindings(*muscle, stored.m_ClipBindingConstant.genericBindings);
        dynamic_array<uint8_t> bytes;
        MemoryCacheWriter sink(bytes);
        StreamWriteTransfer write(0);
        write.GetCachedWriter().InitWrite(sink);
        write.Transfer(stored, "Base");
        write.GetCachedWriter().CompleteWriting();
        std::vector<uint8_t> input{uint8_t(kind), 2};
        input.insert(input.end(), bytes.begin(), bytes.end());
        OrvexFuzzAddSeed(corpus, input);
        if (kind == 4)
        {
            // The same clip, its bindings derived, written back for the
            // stream kinds.
            AnimationClip* clip = NewClip();
            ReadInto(*clip, kind, bytes);
            // The stream kinds have no tree to match fields by, so they need the class's full
            // layout. Reading the short stored form and writing the clip out again produces it.
            dynamic_array<uint8_t> written = WriteOf(*clip);
            for (int streamKind = 0; streamKind < 2; ++streamKind)
            {
                std::vector<uint8_t> again{uint8_t(streamKind), 4};
                again.insert(again.end(), written.begin(), written.end());
                OrvexFuzzAddSeed(corpus, again);
            }
            DestroyObjectHighLevel(clip);
        }
    }
}

extern "C" size_t OrvexFuzzMutationCount()
{
    return 600;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartEngine();
    if (size < 2)
        return 0;
    static const int kWrapModes[] = {0, 1, 2, 4, 8, 3};
    dynamic_array<uint8_t> bytes;
    // With exactly two bytes of input this leaves bytes empty, and the read still runs on no data.
    bytes.assign(data + 2, data + size);
    // The remainders map any byte to a valid choice: 9 gives kind 3, and 10 gives index 4, which
    // is wrap mode 8.
    Run(data[0] % 6, kWrapModes[data[1] % 6], bytes);
    return 0;
}
