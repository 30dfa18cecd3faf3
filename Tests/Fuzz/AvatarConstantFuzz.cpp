// The avatar block from outside data: input = selector byte, then for the
// converting read a blob-form type tree, then the stored fields. Any bytes
// give a refused block or one whose every pointer and index stays inside it.
// Selectors 3 to 5 read a whole Avatar asset (stream, swapped stream,
// type-checked against its own tree) with its name table, run its
// consistency check and wake-up, and write it back and read that again.
#include "Runtime/Animator/Avatar.h"
#include "Runtime/Animator/Runtime/AvatarConstant.h"
#include "Runtime/Animator/Runtime/Skeleton.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/Serialization/Transfer/BasicTypeConverters.h"
#include "Runtime/Serialization/Transfer/MemoryCaches.h"
#include "Runtime/Serialization/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialization/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialization/Transfer/TypeCheckedReadTransfer.h"
#include "Runtime/Serialization/Transfer/TypeTreeStoredForm.h"
#include "Runtime/Serialization/Transfer/TypeTreeTransfer.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"
#include "Tools/SampleData/SampleAvatarBlock.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <cstdarg>
#include <vector>

using namespace animrt;

namespace
{
// The selector splits the work in two. Selectors 0 to 2 read a bare avatar block into an owner,
// while the rest fill a whole Avatar object, use it, write it out and read it again. Both paths
// end in Walk, which follows the block's pointers and indices as an evaluation would. The seeds
// are built from the same two sample shapes for both paths, and the object model is brought up by
// the asset path alone.
int Silent(int, const char*, va_list)
{
    return 0;
}

// Walks what an evaluation would: the poses through their skeletons.
void Walk(const AvatarConstant& constant)
{
    const Skeleton* skeleton = constant.m_AvatarSkeleton.Get();
    const SkeletonPose* pose = constant.m_AvatarSkeletonPose.Get();
    // An empty skeleton is left out, as it has neither a node 0 nor a last node for the chain call
    // below.
    if (skeleton != nullptr && pose != nullptr && skeleton->m_Count > 0)
    {
        std::vector<xform> global(skeleton->m_Count);
        SkeletonPoseLocalToGlobal(*skeleton, pose->m_X.Get(), global.data());
        // The same array is input and output here. The chain goes from the last node to node 0, so
        // a skeleton of 4 nodes is walked from 3 to 0.
        SkeletonPoseChainToLocal(*skeleton, global.data(), global.data(), int32_t(skeleton->m_Count - 1), 0);
    }
    if (const Human* human = constant.m_Human.Get())
    {
        const Skeleton* humanSkeleton = human->m_Skeleton.Get();
        if (humanSkeleton != nullptr && humanSkeleton->m_Count > 0 && skeleton != nullptr && pose != nullptr)
        {
            // Sized by the avatar skeleton, not the human one, because that is the skeleton the
            // reverse array is built for.
            std::vector<int32_t> reverse(skeleton->m_Count);
            BuildReverseIndexArray(reverse.data(), constant.m_HumanSkeletonIndexArray.Get(),
                                   constant.m_HumanSkeletonIndexCount, *skeleton);
            for (int bone = 0; bone < kHumanBoneCount; ++bone)
            {
                // A negative index stands for a bone without a node and is passed over. Other
                // values are used as they are, relying on the rule that an accepted block holds no
                // index outside itself.
                const int32_t node = human->m_HumanBoneIndex[bone];
                if (node >= 0)
                    (void)human->m_SkeletonPose->m_X[node];
            }
        }
    }
}

// The Avatar asset's reads: 0 stream, 1 swapped stream, 2 type-checked.
constexpr uint8_t kFirstAvatarSelector = 3;

// Brings up the object model on the first call and does nothing on later ones. Seeds and tests may
// come in either order, so both asset paths call it before they make an Avatar.
void StartEngine()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    BringUpObjectModel({ClassOf<Avatar>()});
}

Avatar* NewAvatar()
{
    return static_cast<Avatar*>(Produce(kClassIDAvatar, 0, kMemAnimation, kCreateObjectInsertLocked));
}

// Writes the object in plain stream form. CompleteWriting has to come before the return, since it
// ends the cached write into the array that is handed back.
dynamic_array<uint8_t> WriteOf(Object& object)
{
    dynamic_array<uint8_t> bytes;
    MemoryCacheWriter sink(bytes);
    StreamWriteTransfer write(0);
    write.GetCachedWriter().InitWrite(sink);
    object.VirtualTransfer(write);
    write.GetCachedWriter().CompleteWriting();
    return bytes;
}

// Fills the object from bytes in one of three ways: kind 0 reads the stream as it is, 1 reads it
// byte-swapped, and any other value reads it checked against a type tree.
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
        // The tree is described from the object being read into, so it matches the present layout
        // and only the data comes from the input. Selector 2 differs: there the tree is input too.
        TypeTree tree;
        TypeTreeTransfer describe(tree, 0);
        object.VirtualTransfer(describe);
        TypeCheckedReadTransfer transfer(0);
        transfer.SetupRead(tree.Root(), 0, bytes.size(), 0, kMemDefault);
        transfer.GetCachedReader().InitRead(source, 0, bytes.size());
        object.VirtualTransfer(transfer);
        transfer.GetCachedReader().EndRead();
    }
}

// Keeps the order of a load: consistency check, wake-up, then use. An avatar without a block gives
// null and skips the walk, but its name table is still looked up, key by key.
void UseAvatar(Avatar& avatar)
{
    avatar.CheckConsistency();
    avatar.WakeAfterLoad(kAwakeFromLoader);
    if (const AvatarConstant* constant = avatar.GetAvatarConstant())
        Walk(*constant);
    (void)avatar.IsHumanAvatar();
    for (const auto& entry : avatar.GetTOS())
        (void)avatar.StringFromID(entry.first);
}

void RunAvatar(int kind, const uint8_t* data, size_t size)
{
    StartEngine();
    dynamic_array<uint8_t> bytes;
    bytes.assign(data, data + size);
    Avatar* avatar = NewAvatar();
    ReadInto(*avatar, kind, bytes);
    UseAvatar(*avatar);
    // Written back and read into the same asset: the second read reuses the block record.
    dynamic_array<uint8_t> written = WriteOf(*avatar);
    // Kind 0 whatever the first read was, because WriteOf produces the plain stream form even for
    // an avatar that came from swapped bytes.
    ReadInto(*avatar, 0, written);
    UseAvatar(*avatar);
    DestroyObjectHighLevel(avatar);
    // No frame loop runs here, so the end of a frame is signalled by hand, once the avatar is
    // gone.
    GetMemoryManager().EndOfFrame(true);
}

void AddAvatarSeeds(OrvexFuzzCorpus* corpus, const SampleAvatarShape& shape)
{
    StartEngine();
    Avatar* avatar = NewAvatar();
    avatar->SetName("Rig");
    // The sample is built with the allocator that SetAvatarConstant passes in, not in memory
    // belonging to this function.
    avatar->SetAvatarConstant([&](Allocator& allocator) { return BuildSampleAvatarConstant(allocator, shape); });
    avatar->SetNameTable({{0x5000u, "Root"}, {0x5001u, "Hips"}, {0x5002u, "Hips/Spine"}});
    dynamic_array<uint8_t> bytes = WriteOf(*avatar);
    TypeTree tree;
    TypeTreeTransfer describe(tree, 0);
    avatar->VirtualTransfer(describe);
    for (uint8_t kind = 0; kind < 3; ++kind)
    {
        // Kinds 0, 1 and 2 become selectors 3, 4 and 5. No tree is stored for the last one,
        // because ReadInto describes its own.
        std::vector<uint8_t> input{uint8_t(kFirstAvatarSelector + kind)};
        std::vector<uint8_t> stored(bytes.begin(), bytes.end());
        // Swapping happens in place on this pass's copy, so bytes keeps its order for the
        // type-checked seed that follows.
        if (kind == 1)
            SwapStreamDataBytes(tree, stored.data(), stored.size());
        input.insert(input.end(), stored.begin(), stored.end());
        OrvexFuzzAddSeed(corpus, input);
    }
    DestroyObjectHighLevel(avatar);
}

void AddSeeds(OrvexFuzzCorpus* corpus, const SampleAvatarShape& shape, int version)
{
    AvatarBlockOwner owner;
    MakeSampleAvatarBlock(owner, shape);
    TypeTree tree;
    // Also fills tree with the layout of the requested version; the swap and the stored blob below
    // both depend on it.
    const std::vector<uint8_t> data = WriteAvatarBlock(owner, &tree, version);
    for (uint8_t selector : {uint8_t(0), uint8_t(1), uint8_t(2)})
    {
        std::vector<uint8_t> input{selector};
        std::vector<uint8_t> stored = data;
        if (selector == 1)
            SwapStreamDataBytes(tree, stored.data(), stored.size());
        if (selector == 2)
        {
            // Selector 2 alone carries a tree, placed between the selector and the data, where the
            // test looks for it.
            dynamic_array<uint8_t, 1> blob;
            WriteTypeTreeBlob(tree, blob, false);
            input.insert(input.end(), blob.begin(), blob.end());
        }
        input.insert(input.end(), stored.begin(), stored.end());
        OrvexFuzzAddSeed(corpus, input);
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    RegisterBasicTypeConverters();
    InitializeAnimatorRuntime();
    SetConsoleHandler(&Silent);
    return 0;
}

extern "C" size_t OrvexFuzzMutationCount()
{
    return 6000;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    for (int version : {1, 2, 3})
    {
        SampleAvatarShape generic;
        generic.nodeCount = 4;
        generic.rootMotionBoneIndex = 2;
        AddSeeds(corpus, generic, version);
        SampleAvatarShape humanoid;
        humanoid.nodeCount = 26;
        humanoid.humanoid = true;
        AddSeeds(corpus, humanoid, version);
        // Whole-asset seeds take no version, so adding them in each pass would repeat them. Two
        // shapes, three versions and three selectors give 18 block seeds, and two shapes in three
        // kinds give 6 more, 24 in all.
        if (version == 3)
        {
            AddAvatarSeeds(corpus, generic);
            AddAvatarSeeds(corpus, humanoid);
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The remainder maps any byte to a selector: 255 gives 3, the stream read of a whole asset.
    const uint8_t selector = data[0] % 6;
    const uint8_t* cursor = data + 1;
    if (selector >= kFirstAvatarSelector)
    {
        RunAvatar(selector - kFirstAvatarSelector, cursor, size - 1);
        return 0;
    }
    TypeTree tree;
    // The tree read has to leave cursor just past the tree, because the rest, up to the end of the
    // input, is taken as the stored fields.
    if (selector == 2 && !ReadTypeTreeBlob(tree, cursor, data + size, false))
        return 0;
    const std::vector<uint8_t> stored(cursor, data + size);
    AvatarBlockOwner owner;
    // A null tree asks for the plain read, and the last argument marks swapped data. The walk
    // needs both a successful read and a block, and owner must stay alive while it runs.
    if (ReadAvatarBlock(owner, stored, selector == 2 ? &tree : nullptr, selector == 1) && owner.m_Avatar != nullptr)
        Walk(*owner.m_Avatar);
    return 0;
}
