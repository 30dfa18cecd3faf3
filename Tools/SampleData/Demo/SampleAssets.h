#pragma once
// The sample's assets that hand-written sources cannot spell, made through
// their classes' own APIs: the content compiler's generators call these
// (Tools/ContentCompiler/ContentGenerators.h), as do the engine's tests.
#include <string>
#include <vector>

class AnimationClip;
class AnimatorController;
class Avatar;
class Material;
class Mesh;
class Shader;
class Sprite;
class Texture2D;

namespace animrt
{
class Allocator;
struct ClipMuscleConstant;
} // namespace animrt

namespace SampleDemo
{
// The Animator's form of a clip moving the root: dense curves of the root's
// x (then y, z) sampled evenly from 0 to stopTime, one frame per entry of
// frames (each 1 to 3 values), with the start-to-stop deltas.
animrt::ClipMuscleConstant* BuildRootMuscleClip(animrt::Allocator& allocator,
                                                const std::vector<std::vector<float>>& frames, float stopTime);
// A legacy clip turning once about y over period seconds, looping: keys
// every 1/keys of a turn with the rotation's own derivative as slopes.
AnimationClip* MakeTurnClip(const char* name, float period, int keys);
// The sample rig (Tools/SampleData/SampleAvatarBlock.h) of one node per
// name, its table naming each node; null when the names do not fit.
Avatar* MakeSampleAvatar(const char* name, const std::vector<std::string>& nodeNames);
// One layer whose state i plays clip i, switched by the bool parameter.
AnimatorController* MakeSampleAnimatorController(const char* name, const std::vector<AnimationClip*>& clips,
                                                 const std::vector<std::string>& states, const std::string& parameter);
// A material over the shader; with a colour, its _Color saved and set (the
// shader's text is not built here, so the saved properties hold it).
Material* MakeColorMaterial(Shader& shader, const char* name, const float* rgba);
// A cylinder of the given segments whose vertices follow a foot bone (0)
// and a top bone (1) by height; both bind poses scale it by bindScale.
Mesh* MakeSkinnedCylinderMesh(const char* name, int segments, float bindScale);
// The sprite covering the whole texture with a border of texels.
void ShapeBorderedSprite(Sprite& sprite, Texture2D& texture, const float (&border)[4], float pixelsPerUnit);
} // namespace SampleDemo
