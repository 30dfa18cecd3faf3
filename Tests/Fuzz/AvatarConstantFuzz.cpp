// The avatar block from outside data: input = selector byte, then for the
// converting read a blob-form type tree, then the stored fields. Any bytes
// give a refused block or one whose every pointer and index stays inside it.
#include "Runtime/Animator/Runtime/AvatarConstant.h"
#include "Runtime/Animator/Runtime/Skeleton.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/Serialization/Transfer/BasicTypeConverters.h"
#include "Runtime/Serialization/Transfer/TypeTreeStoredForm.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"
#include "Tools/SampleData/SampleAvatarBlock.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <cstdarg>
#include <vector>

using namespace animrt;

namespace
{
int Silent(int, const char*, va_list)
{
    return 0;
}

// Walks what an evaluation would: the poses through their skeletons.
void Walk(const AvatarConstant& constant)
{
    const Skeleton* skeleton = constant.m_AvatarSkeleton.Get();
    const SkeletonPose* pose = constant.m_AvatarSkeletonPose.Get();
    if (skeleton != nullptr && pose != nullptr && skeleton->m_Count > 0)
    {
        std::vector<xform> global(skeleton->m_Count);
        SkeletonPoseLocalToGlobal(*skeleton, pose->m_X.Get(), global.data());
        SkeletonPoseChainToLocal(*skeleton, global.data(), global.data(), int32_t(skeleton->m_Count - 1), 0);
    }
    if (const Human* human = constant.m_Human.Get())
    {
        const Skeleton* humanSkeleton = human->m_Skeleton.Get();
        if (humanSkeleton != nullptr && humanSkeleton->m_Count > 0 && skeleton != nullptr && pose != nullptr)
        {
            std::vector<int32_t> reverse(skeleton->m_Count);
            BuildReverseIndexArray(reverse.data(), constant.m_HumanSkeletonIndexArray.Get(),
                                   constant.m_HumanSkeletonIndexCount, *skeleton);
            for (int bone = 0; bone < kHumanBoneCount; ++bone)
            {
                const int32_t node = human->m_HumanBoneIndex[bone];
                if (node >= 0)
                    (void)human->m_SkeletonPose->m_X[node];
            }
        }
    }
}

void AddSeeds(OrvexFuzzCorpus* corpus, const SampleAvatarShape& shape, int version)
{
    AvatarBlockOwner owner;
    MakeSampleAvatarBlock(owner, shape);
    TypeTree tree;
    const std::vector<uint8_t> data = WriteAvatarBlock(owner, &tree, version);
    for (uint8_t selector : {uint8_t(0), uint8_t(1), uint8_t(2)})
    {
        std::vector<uint8_t> input{selector};
        std::vector<uint8_t> stored = data;
        if (selector == 1)
            SwapStreamDataBytes(tree, stored.data(), stored.size());
        if (selector == 2)
        {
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
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t selector = data[0] % 3;
    const uint8_t* cursor = data + 1;
    TypeTree tree;
    if (selector == 2 && !ReadTypeTreeBlob(tree, cursor, data + size, false))
        return 0;
    const std::vector<uint8_t> stored(cursor, data + size);
    AvatarBlockOwner owner;
    if (ReadAvatarBlock(owner, stored, selector == 2 ? &tree : nullptr, selector == 1) && owner.m_Avatar != nullptr)
        Walk(*owner.m_Avatar);
    return 0;
}
