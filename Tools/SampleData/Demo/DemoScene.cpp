#include "Tools/SampleData/Demo/DemoScene.h"

#include "Platform/Media/Movie.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/Zelkor/ZelkorBehaviour.h"
#include "Runtime/Zelkor/ZelkorScript.h"
#include "Tools/SampleData/Demo/SampleAssets.h"
#include "Tools/SampleData/Demo/SampleMeshes.h"
#include "Tools/SampleData/Scripts/VideoTextureScripts.h"

namespace SampleDemo
{
namespace
{
bool Fail(std::string* error, const std::string& reason)
{
    if (error != nullptr)
        *error = reason;
    return false;
}

// "GameSkin/GameSkin.guiskin" in the built-in resources.
constexpr long long kGUISkinLocalID = 11000;

// An asset the sources made (Content/engine/assets/), by its name there.
template <class T> T* Compiled(const SampleContent& content, const char* name)
{
    if (content.compiledAssets == nullptr)
        return nullptr;
    auto found = content.compiledAssets->find(name);
    return found != content.compiledAssets->end() ? dynamic_cast<T*>(found->second) : nullptr;
}
} // namespace

// The slide's keys as the Animator's form of the clip: the root's position
// sampled at the keys (every half second).
animrt::ClipMuscleConstant* MakeSlideMuscleClip(animrt::Allocator& allocator)
{
    return BuildRootMuscleClip(allocator, {{0, 0, 0}, {1.5f, 0, 0}, {kSlideEndX, 0, 0}}, kSlideLength);
}

bool AddDemoContent(const std::string& folder, SampleContent& content, std::string* error)
{
    // The scene, its assets and its preload list come from the sources
    // (Content/engine/); what follows is still made here.
    ZelkorScript* skinScript = Compiled<ZelkorScript>(content, "GUISkin");
    if (skinScript == nullptr)
        return Fail(error, "the demo scene's assets are not in the compiled sources (Content/engine/assets/)");
    if (!AddBuiltinMeshes(content, error))
        return false;
    // The GUI's default skin in the built-in resources: a skin behaviour whose
    // styles the skin makes when it loads. Its script is preloaded with the
    // others: a behaviour takes its script only when that is already loaded.
    auto* skin = static_cast<ZelkorBehaviour*>(Produce(kClassIDZelkorBehaviour, 0, kMemBaseObject, kCreateObjectInsertLocked));
    if (skin == nullptr)
        return Fail(error, "could not make the GUI skin");
    skin->Reset();
    skin->SetName("GameSkin");
    skin->SetupScript(skinScript->GetInstanceID(), skinScript);
    content.builtinExtras.push_back(skin);
    content.builtinExtraLocalIDs.push_back(kGUISkinLocalID);
    content.behaviourScripts.push_back({skin, skinScript});

    // The test movie the video textures' script plays.
    media::TestMovieShape shape;
    shape.width = shape.height = OrvexSample::kSampleMovieSide;
    shape.frames = OrvexSample::kSampleMovieFrames;
    shape.framesPerSecond = OrvexSample::kSampleMovieFramesPerSecond;
    const std::string written = media::WriteTestMovie(folder + "/" + OrvexSample::kSampleMovieFile, shape);
    if (!written.empty())
        return Fail(error, "could not write the sample movie: " + written);
    return true;
}
} // namespace SampleDemo
