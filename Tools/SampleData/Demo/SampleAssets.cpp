/*
 * Builds engine objects in memory for the sample data: clips, an avatar, an animator controller, a
 * material, a skinned mesh and a bordered sprite. Most functions take an object from MakeAsset or
 * another factory, fill it through the class's own members and hand back a raw pointer, which is
 * null when creation failed. The avatar and the controller get their constant from a builder
 * callback that receives an allocator, and their name tables are filled only once that constant is
 * in place. BuildRootMuscleClip makes no engine object: what it returns lives in the allocator
 * passed in.
 */
#include "Tools/SampleData/Demo/SampleAssets.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationClipBindingConstant.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animator/AnimatorController.h"
#include "Runtime/Animator/Avatar.h"
#include "Runtime/Animator/Runtime/BuiltInValueNames.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Runtime/ObjectModel/Maths/Quaternion.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Textures/Sprite.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tools/SampleData/Demo/SampleMeshes.h"
#include "Tools/SampleData/SampleAvatarBlock.h"
#include "Tools/SampleData/SampleControllerBlock.h"

#include <algorithm>
#include <cmath>

namespace SampleDemo
{
namespace
{
// The name is set after Reset, so nothing Reset does can undo it. T must have a kClassID that
// Produce knows, or the result is null.
template <class T> T* MakeAsset(const char* name)
{
    T* asset = static_cast<T*>(Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectInsertLocked));
    if (asset == nullptr)
        return nullptr;
    asset->Reset();
    asset->SetName(name);
    return asset;
}

// Copies the vector into the allocator's memory and reports its length through count, so one call
// fills both the pointer and the size field of a constant. The copy does not depend on the vector
// afterwards.
template <class T> T* PlaceArray(animrt::Allocator& allocator, const std::vector<T>& values, uint32_t& count)
{
    count = uint32_t(values.size());
    T* elements = allocator.ConstructArray<T>(count);
    if (elements != nullptr)
        std::copy(values.begin(), values.end(), elements);
    return elements;
}

constexpr double kPi = 3.14159265358979323846;
} // namespace

animrt::ClipMuscleConstant* BuildRootMuscleClip(animrt::Allocator& allocator,
                                                const std::vector<std::vector<float>>& frames, float stopTime)
{
    using namespace animrt;
    // Two frames are the least that span any time, and more than three curves would run past the
    // names for x, y and z.
    if (frames.size() < 2 || frames[0].empty() || frames[0].size() > 3)
        return nullptr;
    const size_t curves = frames[0].size();
    ClipMuscleConstant* constant = allocator.Construct<ClipMuscleConstant>();
    Clip* clip = allocator.Construct<Clip>();
    ValueArrayConstant* binding = allocator.Construct<ValueArrayConstant>();
    if (constant == nullptr || clip == nullptr || binding == nullptr)
        return nullptr;
    constant->m_Clip.Set(clip);
    constant->m_StartTime = 0.0f;
    constant->m_StopTime = stopTime;
    DenseClip& dense = clip->m_DenseClip;
    dense.m_CurveCount = uint32_t(curves);
    dense.m_FrameCount = uint32_t(frames.size());
    // There is one interval fewer than there are frames, so the last frame falls on stopTime: 5
    // frames over 2 seconds give 4 / 2 = 2 samples a second. stopTime must be above zero.
    dense.m_SampleRate = float(frames.size() - 1) / stopTime;
    dense.m_BeginTime = 0.0f;
    std::vector<float> samples;
    for (const std::vector<float>& frame : frames)
    {
        // Samples are stored frame after frame, so {0, 1} and {2, 3} become 0, 1, 2, 3. A row of
        // another length would shift each later value onto the wrong curve.
        if (frame.size() != curves)
            return nullptr;
        samples.insert(samples.end(), frame.begin(), frame.end());
    }
    dense.m_SampleArray.Set(PlaceArray<float>(allocator, samples, dense.m_SampleArraySize));
    // The root's path ("") hashes to 0; x, y and z are names 92 to 94.
    std::vector<ValueConstant> values;
    std::vector<ValueDelta> deltas;
    for (size_t c = 0; c < curves; ++c)
    {
        // Value c describes curve c, so this order must match the order of the values inside a
        // frame.
        values.push_back({0, BuiltInValueNameID(92 + int(c)), kFloatType, uint32_t(c)});
        deltas.push_back({frames.front()[c], frames.back()[c]});
    }
    binding->m_ValueArray.Set(PlaceArray<ValueConstant>(allocator, values, binding->m_Count));
    clip->m_Binding.Set(binding);
    constant->m_ValueArrayDelta.Set(PlaceArray<ValueDelta>(allocator, deltas, constant->m_ValueArrayDeltaCount));
    return constant;
}

AnimationClip* MakeTurnClip(const char* name, float period, int keys)
{
    AnimationClip* clip = MakeAsset<AnimationClip>(name);
    // With keys below 1 the clip comes back named but without a curve, which also keeps the
    // divisions by keys away from zero.
    if (clip == nullptr || keys < 1)
        return clip;
    clip->m_Legacy = true;
    clip->m_WrapMode = kWrapLoop;
    const double rate = 2.0 * kPi / period; // radians a second
    QuaternionCurve curve;
    // Makes keys + 1 keyframes, since both ends of the turn are needed. With keys 4 and period 2
    // they fall at 0, 0.5, 1, 1.5 and 2 seconds. The last is the quaternion (0, 0, 0, -1), the
    // same rotation as the first, (0, 0, 0, 1), so the loop closes without a jump.
    for (int i = 0; i <= keys; ++i)
    {
        // A quaternion holds half the angle: key i stands at 2 pi i / keys around the turn, hence
        // pi i / keys here.
        const double half = kPi * i / keys;
        QuaternionKeyframe key(period * float(i) / keys,
                               Quaternionf(0.0f, float(std::sin(half)), 0.0f, float(std::cos(half))));
        // The half angle grows by rate / 2 a second, so sine and cosine differentiate to these
        // terms. At period 2 the first key's slope is pi / 2, about 1.571, in y and 0 in w.
        key.inSlope = key.outSlope =
            Quaternionf(0.0f, float(rate / 2 * std::cos(half)), 0.0f, float(-rate / 2 * std::sin(half)));
        curve.curve.AddKey(key);
    }
    clip->GetRotationCurves().push_back(curve);
    clip->ClipWasModified();
    return clip;
}

Avatar* MakeSampleAvatar(const char* name, const std::vector<std::string>& nodeNames)
{
    Avatar* avatar = MakeAsset<Avatar>(name);
    if (avatar == nullptr)
        return nullptr;
    SampleAvatarShape shape;
    shape.nodeCount = uint32_t(nodeNames.size());
    avatar->SetAvatarConstant([&](animrt::Allocator& allocator)
                              { return BuildSampleAvatarConstant(allocator, shape); });
    const animrt::AvatarConstant* constant = avatar->GetAvatarConstant();
    // The constant is read back from the avatar to see whether the build worked. A half-made
    // avatar is destroyed here, so the caller gets either a complete one or null.
    if (constant == nullptr || constant->m_SkeletonNameIDCount != nodeNames.size())
    {
        ObjectCreationLock lock;
        DestroyObjectLocked(avatar);
        return nullptr;
    }
    Avatar::TOSMap names;
    // IDs and names are paired by position, so nodeNames must be in node order. The IDs are the
    // builder's own numbers and not hashes of the names: node 2 has 0x5002.
    for (uint32_t i = 0; i < constant->m_SkeletonNameIDCount; ++i)
        names.emplace(constant->m_SkeletonNameIDArray[i], EngineString(nodeNames[i].c_str()));
    avatar->SetNameTable(names);
    return avatar;
}

AnimatorController* MakeSampleAnimatorController(const char* name, const std::vector<AnimationClip*>& clips,
                                                 const std::vector<std::string>& states, const std::string& parameter)
{
    AnimatorController* controller = MakeAsset<AnimatorController>(name);
    if (controller == nullptr)
        return nullptr;
    // The clips go in by index, so their order must match that of the states.
    for (AnimationClip* clip : clips)
        controller->GetAnimationClipsForWriting().push_back(PPtr<AnimationClip>(clip));
    SampleControllerShape shape;
    shape.stateCount = uint32_t(states.size());
    shape.clipCount = uint32_t(clips.size());
    shape.stateNames = states;
    shape.speedParameter = false;
    if (!controller->SetControllerConstant([&](animrt::Allocator& allocator)
                                           { return BuildSampleControllerConstant(allocator, shape); }))
    {
        ObjectCreationLock lock;
        DestroyObjectLocked(controller);
        return nullptr;
    }
    // Works on a copy, so the parameter and layer names join the table without becoming states.
    std::vector<std::string> names = states;
    names.push_back(parameter);
    names.push_back("Base Layer");
    for (const std::string& text : names)
        controller->GetTOSForWriting()[animrt::ValueNameID(text.c_str())] = text.c_str();
    // A state is entered under its full path as well as its short name. For states Idle and Run
    // the table gets Idle, Run, the parameter, Base Layer, Base Layer.Idle and Base Layer.Run.
    for (const std::string& state : states)
    {
        const std::string path = "Base Layer." + state;
        controller->GetTOSForWriting()[animrt::ValueNameID(path.c_str())] = path.c_str();
    }
    return controller;
}

// A null rgba leaves the colour as the shader and the material have it; otherwise it must point at
// four floats.
Material* MakeColorMaterial(Shader& shader, const char* name, const float* rgba)
{
    Material* material = Material::CreateMaterial(&shader, 0);
    if (material == nullptr)
        return nullptr;
    material->SetName(name);
    if (rgba != nullptr)
    {
        const ColorRGBAf value(rgba[0], rgba[1], rgba[2], rgba[3]);
        material->GetSavedPropertiesForWrite().m_Colors[FastPropertyName("_Color")] = value;
        material->SetColor(FastPropertyName("_Color"), value);
    }
    return material;
}

Mesh* MakeSkinnedCylinderMesh(const char* name, int segments, float bindScale)
{
    Mesh* mesh = MakeCylinderMesh(name, segments);
    if (mesh == nullptr)
        return nullptr;
    // The channel pointer is the first vertex's position and the stride is in bytes, hence the
    // byte pointer.
    const auto* positions = static_cast<const uint8_t*>(
        static_cast<const void*>(mesh->GetVertexData().GetChannelPointer(kShaderChannelVertex)));
    const size_t stride = mesh->GetVertexData().GetChannelStride(kShaderChannelVertex);
    std::vector<BoneInfluence> skin(mesh->GetVertexCount());
    for (size_t v = 0; v < skin.size(); ++v)
    {
        const Vector3f& p = *reinterpret_cast<const Vector3f*>(positions + v * stride);
        // Maps height -1 to 0 and height 1 to 1. MakeCylinderMesh puts vertices only at those two
        // heights, so each one follows a single bone fully, and the wall between them stretches
        // when the bones part.
        const float up = (p.y + 1.0f) * 0.5f;
        skin[v].weight[0] = 1.0f - up;
        skin[v].weight[1] = up;
        skin[v].boneIndex[1] = 1;
    }
    mesh->SetBoneWeights(skin.data(), skin.size());
    // Skinning applies the bind pose before the bone's matrix, so with bindScale 0.5 the bones
    // must scale by 2 to show the cylinder at its modelled size.
    Matrix4x4f poses[2];
    poses[0].SetScale(Vector3f(bindScale, bindScale, bindScale));
    poses[1] = poses[0];
    mesh->SetBindPoses(poses, 2);
    return mesh;
}

void ShapeBorderedSprite(Sprite& sprite, Texture2D& texture, const float (&border)[4], float pixelsPerUnit)
{
    const float side = float(texture.GetDataWidth());
    const float high = float(texture.GetDataHeight());
    sprite.SetRect(Rectf(0, 0, side, high));
    sprite.SetBorder(Vector4f(border[0], border[1], border[2], border[3]));
    sprite.SetPixelsToUnits(pixelsPerUnit);
    // The render data has a texture and rectangle of its own, apart from the sprite's rect, so the
    // full size is given to both.
    sprite.GetRenderData().texture = PPtr<Texture2D>(&texture);
    sprite.GetRenderData().textureRect = Rectf(0, 0, side, high);
}
} // namespace SampleDemo
