#pragma once
// The animation module's service object and the job that turns an
// animator's global skeleton pose into a skinned mesh's bone matrices.
#include "Runtime/ObjectModel/Maths/Matrix4x4.h"
#include "Runtime/ObjectModel/Objects/Modules/ModuleInterfaces.h"

#include <cstdint>

class Animator;
class SharedMeshData;

class KinetraAnimation : public IAnimation
{
public:
    // Node indices are 16 bits: a skeleton with a node past that range
    // refuses the bones rather than wrapping them.
    bool FindBoneIndices(Animator& animator, const uint32_t* hashes, int count, uint16_t* out) override;
    bool RegisterCustomBinding(int classID, int customType, animation::CustomBindingHandler* handler) override;
    JobFence* GetAnimatorFence(Animator& animator) override;
};

// Made by the skinned renderer, owned by the job from scheduling on.
struct SkinMatricesJobData
{
    Animator* animator = nullptr;
    const uint16_t* boneIndices = nullptr;
    int32_t rootIndex = 0;
    int32_t boneCount = 0;
    // One reference, released by the job; null for the matrices without
    // bind poses.
    SharedMeshData* sharedMeshData = nullptr;
    Matrix4x4f* output = nullptr;
};

// Job data from here, freed by the job.
SkinMatricesJobData* NewSkinMatricesJobData();
// A job function: data is a SkinMatricesJobData.
void CalculateSkinMatricesJob(void* data, unsigned index);

// Module start-up and shut-down: the interface object and its slot.
void InitializeAnimationInterface();
void CleanupAnimationInterface();
