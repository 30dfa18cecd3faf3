/*
 * Builds content from short descriptions: a source object names a generator and gives its
 * parameters, and the result is either a live object or the bytes of a file. RunContentGenerator
 * finds the name in a static table, checks the keys, runs the row's maker and names the object;
 * RunContentFileGenerator picks between a test movie and a PNG picture and makes no object. A
 * maker fails by returning null or by filling in a reason, and an object that comes back with a
 * reason is destroyed by the runner. Some references must name objects made earlier, while others
 * are queued on the context's deferred list.
 */
#include "Tools/ContentCompiler/ContentGenerators.h"

#include "Platform/Media/Movie.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationClipBindingConstant.h"
#include "Runtime/Animator/AnimatorController.h"
#include "Runtime/Animator/Avatar.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/TextAsset.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Shading/ParsedShader.h"
#include "Runtime/Shaders/Shading/RuntimeShader.h"
#include "Runtime/Shaders/Shading/ShaderErrors.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Textures/Image/Image.h"
#include "Runtime/Textures/Image/ImageDecoder.h"
#include "Runtime/Textures/Sprite.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tools/AudioBankWriter/AudioBankWriter.h"
#include "Tools/SampleData/Demo/SampleAssets.h"
#include "Tools/SampleData/Demo/SampleMeshes.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <vector>

namespace
{
// One row of the generator table. RunContentGenerator uses the class and the parameter names to
// refuse a source before make runs, so a maker sees only the keys listed here and the few common
// ones.
struct Generator
{
    // Compared as a whole with the source's "generate" text, case included. The first matching row
    // is used, so a second row with the same name would never be reached.
    const char* name;
    int classID;
    const char* className;
    // A key the maker reads has to be listed here, or a source giving it is refused as unknown.
    // That is how "audio.silent" refuses "hertz" and "amplitude": MakeBankClip reads them for both
    // audio generators, and there they take their fallbacks.
    std::set<std::string> parameters;
    // The string must still be empty when the maker succeeds. Text in it counts as failure even
    // beside a good object, so it cannot carry warnings.
    std::function<Object*(const ContentValue&, const ContentGeneratorContext&, std::string*)> make;
};

std::string At(const ContentGeneratorContext& context, int line)
{
    return context.file + ":" + std::to_string(line) + ": ";
}

// Always returns false, so a bool function can end with "return Fail(...)"; makers that return a
// pointer call it and then return null themselves.
bool Fail(std::string* error, const std::string& reason)
{
    // The first reason is kept. An inner check knows the exact line and value, so when its caller
    // fails in turn with a more general text, the exact one survives.
    if (error != nullptr && error->empty())
        *error = reason;
    return false;
}

// A whole number parameter within [low, high], or fallback when absent.
bool IntParameter(const ContentValue& source, const char* key, int low, int high, int fallback, int& out,
                  const ContentGeneratorContext& context, std::string* error)
{
    const ContentValue* value = source.Find(key);
    if (value == nullptr)
    {
        // An absent key is no error. The fallback is not compared with low and high, so the caller
        // has to pass one that fits.
        out = fallback;
        return true;
    }
    // The range is tested on the stored integer before it is narrowed, so a value too large for
    // int is refused instead of cut. A number of another kind is refused even when its value is
    // whole.
    if (value->kind != ContentValue::Kind::Integer || value->integer < low || value->integer > high)
        return Fail(error, At(context, value->line) + "\"" + key + "\" is a whole number from " + std::to_string(low) +
                               " to " + std::to_string(high));
    out = int(value->integer);
    return true;
}

// Works like IntParameter but takes any kind of number. Both bounds belong to the range.
bool FloatParameter(const ContentValue& source, const char* key, double low, double high, double fallback, double& out,
                    const ContentGeneratorContext& context, std::string* error)
{
    const ContentValue* value = source.Find(key);
    if (value == nullptr)
    {
        out = fallback;
        return true;
    }
    // Written as "not inside" rather than "below or above" because a NaN fails every comparison:
    // here it is refused, while the other form would let it through. The bounds are printed with
    // six decimals, so 0.001 reads 0.001000.
    if (!value->IsNumber() || !(value->AsDouble() >= low && value->AsDouble() <= high))
        return Fail(error, At(context, value->line) + "\"" + key + "\" is a number from " + std::to_string(low) +
                               " to " + std::to_string(high));
    out = value->AsDouble();
    return true;
}

// A list of n numbers within [low, high].
bool NumberList(const ContentValue* value, size_t n, double low, double high, std::vector<double>& out,
                const ContentGeneratorContext& context, std::string* error)
{
    if (value == nullptr || value->kind != ContentValue::Kind::Array || value->items.size() != n)
        return Fail(error, At(context, value != nullptr ? value->line : 0) + "wants a list of " + std::to_string(n) +
                               " numbers");
    // After a failure out can hold the numbers read before the bad one, so callers use it only
    // when the result is true.
    out.clear();
    for (const ContentValue& item : value->items)
    {
        if (!item.IsNumber() || !(item.AsDouble() >= low && item.AsDouble() <= high))
            return Fail(error, At(context, item.line) + "a number from " + std::to_string(low) + " to " +
                                   std::to_string(high) + " is wanted");
        out.push_back(item.AsDouble());
    }
    return true;
}

// classID has to name T or a class derived from it, because the cast at the end is not checked.
// Reset runs before the maker sets any field, so it cannot undo the maker's values. A null result
// comes without a reason; a maker that just passes it on gets the runner's general message.
template <class T> T* Make(int classID)
{
    Object* object = Produce(classID, 0, kMemBaseObject, kCreateObjectInsertLocked);
    if (object != nullptr)
        object->Reset();
    return static_cast<T*>(object);
}

// A shader stored as its text (built when the player loads it), named in the
// shader name map by the name its text gives. The text is parsed here only
// to refuse what would never build and to learn that name.
Object* MakeShader(const ContentValue& source, const ContentGeneratorContext& context, std::string* error)
{
    const ContentValue* path = source.Find("source");
    if (path == nullptr || path->kind != ContentValue::Kind::String)
    {
        Fail(error, At(context, source.line) + "\"source\" is the path of a shader text in the tree");
        return nullptr;
    }
    // The default iterator only gives both branches one type. The test below looks at
    // context.sources first, so with no sources the iterator is never compared or read.
    const auto found = context.sources != nullptr ? context.sources->find(path->text)
                                                  : std::map<std::string, std::string>::const_iterator();
    if (context.sources == nullptr || found == context.sources->end())
    {
        Fail(error, At(context, path->line) + "no shader text at \"" + path->text + "\"");
        return nullptr;
    }
    const std::string& text = found->second;
    Shading::ShaderErrors errors;
    const std::unique_ptr<Shading::ParserShader> parsed =
        Shading::ParseShaderText(text.data(), text.size(), kGfxRendererNull, errors);
    // A text that parses but gives no name is refused as well, since the listing below needs the
    // name.
    if (parsed == nullptr || errors.HasErrors() || parsed->name.empty())
    {
        // This general text stays when no error was recorded, for example when only the name is
        // missing. Otherwise the first record that is not a warning replaces it, and the message
        // holds two places: the line in the content source, then the shader's path and the line
        // inside its text.
        std::string reason = "the shader text does not parse";
        for (const Shading::ShaderErrorRecord& record : errors.GetRecords())
        {
            if (!record.warning)
            {
                reason = path->text + ":" + std::to_string(record.line) + ": " + record.message;
                break;
            }
        }
        Fail(error, At(context, path->line) + reason);
        return nullptr;
    }
    auto* shader = Make<Shader>(kClassIDShader);
    if (shader == nullptr)
        return nullptr;
    // The qualified call takes TextAsset's function even if Shader declares one of the same name.
    // What goes into the object is the raw text; the parsed form ends with this function.
    shader->TextAsset::SetScriptText(text.data(), text.size());
    // The listing can refuse the shader, and by then the object exists. It has to be destroyed
    // here, because the null returned below gives the runner nothing to destroy. Without a
    // listShader function the shader is made but not listed.
    if (context.listShader && !context.listShader(shader, parsed->name, path->line, error))
    {
        ObjectCreationLock lock;
        DestroyObjectLocked(shader);
        return nullptr;
    }
    return shader;
}

// Serves "texture.solid" and "texture.checker". The parameters are all read before the texture is
// made, so a bad source fails with no object to dispose of. A solid texture fills only colors[0].
Object* MakeTexture(const ContentValue& source, const ContentGeneratorContext& context, std::string* error,
                    bool checker)
{
    std::vector<double> size;
    if (!NumberList(source.Find("size"), 2, 1, 4096, size, context, error))
        return nullptr;
    std::vector<std::vector<double>> colors(2);
    if (checker)
    {
        const ContentValue* list = source.Find("colors");
        if (list == nullptr || list->kind != ContentValue::Kind::Array || list->items.size() != 2)
        {
            Fail(error, At(context, list != nullptr ? list->line : source.line) + "\"colors\" is a list of two colors");
            return nullptr;
        }
        for (int i = 0; i < 2; ++i)
        {
            if (!NumberList(&list->items[size_t(i)], 4, 0, 255, colors[size_t(i)], context, error))
                return nullptr;
        }
    }
    else if (!NumberList(source.Find("color"), 4, 0, 255, colors[0], context, error))
    {
        return nullptr;
    }
    // Side of one checker square in pixels. A solid texture keeps 1 and does not use it.
    int cell = 1;
    if (checker && !IntParameter(source, "cell", 1, 4096, 1, cell, context, error))
        return nullptr;
    auto* texture = Make<Texture2D>(Texture2D::kClassID);
    if (texture == nullptr)
        return nullptr;
    // Sizes may be written with a fraction, which is cut: [64.9, 32] makes 64 by 32. The lower
    // bound of 1 in NumberList keeps both above zero.
    const int width = int(size[0]), height = int(size[1]);
    ImageReference image;
    if (!texture->InitTexture(width, height, kTexFormatRGBA32) || !texture->GetImageReference(image))
    {
        // Handing the texture back with the reason set lets RunContentGenerator destroy it;
        // returning null would lose the pointer to it.
        Fail(error, At(context, source.line) + "the texture cannot be made");
        return texture;
    }
    for (int y = 0; y < height; ++y)
    {
        uint8_t* row = image.GetRowPtr(y);
        for (int x = 0; x < width; ++x)
        {
            // Whole-number division gives the square's column and row, and the parity of their sum
            // picks the color. With cell 2, pixel (3, 0) is in square (1, 0), sum 1, second color;
            // pixel (2, 2) is in square (1, 1), sum 2, first color.
            const std::vector<double>& color = colors[checker ? size_t(((x / cell) + (y / cell)) % 2) : 0];
            // Channels were held to 0..255 above, so the rounded value fits a byte: 127.5 becomes
            // 128.
            for (int c = 0; c < 4; ++c)
                row[x * 4 + c] = uint8_t(std::lround(color[size_t(c)]));
        }
    }
    return texture;
}

// The Animator's form of a clip: frames of the root's x (y, z), evenly
// spaced; absent: none.
bool MuscleFrames(const ContentValue* value, std::vector<std::vector<float>>& out,
                  const ContentGeneratorContext& context, std::string* error)
{
    out.clear();
    // Absent frames succeed with an empty list, and the caller decides what that means:
    // MakeTransformClip then makes no muscle form, while "animation.muscle" refuses it.
    if (value == nullptr)
        return true;
    if (value->kind != ContentValue::Kind::Array || value->items.size() < 2)
        return Fail(error, At(context, value->line) + "muscle frames are a list of two or more frames");
    // The first frame's count sets the count for the rest: one number is x, two are x and y, three
    // are x, y and z.
    const size_t curves = value->items[0].items.size();
    for (const ContentValue& frame : value->items)
    {
        std::vector<double> numbers;
        // The count is checked first, so NumberList never runs with a count outside 1 to 3. When
        // NumberList does fail, its own message stays and the general one here is dropped by Fail.
        if (curves < 1 || curves > 3 || !NumberList(&frame, curves, -1e6, 1e6, numbers, context, error))
            return Fail(error, At(context, frame.line) + "each muscle frame has the same 1 to 3 numbers (x, y, z)");
        out.emplace_back(numbers.begin(), numbers.end());
    }
    return true;
}

// A reference parameter ("@..."); found now, or null with the reason.
Object* ReferenceParameter(const ContentValue& source, const char* key, int classID,
                           const ContentGeneratorContext& context, std::string* error)
{
    const ContentValue* value = source.Find(key);
    // A missing key, a value that is no string, a context without a find function and a name that
    // finds nothing all end as null here and share the message below.
    Object* object = value != nullptr && value->kind == ContentValue::Kind::String && context.find
                         ? context.find(value->text, classID)
                         : nullptr;
    // The class is tested here although find was given it too, because callers cast the result
    // with static_cast and rely on this test.
    if (object == nullptr || !object->IsDerivedFromClass(classID))
    {
        Fail(error, At(context, value != nullptr ? value->line : source.line) + "\"" + key +
                        "\" is an \"@\" reference to a " + Object::ClassIDToString(classID) + " made before this one");
        return nullptr;
    }
    return object;
}

// A list of strings (at least one).
bool StringList(const ContentValue* value, std::vector<std::string>& out, const ContentGeneratorContext& context,
                std::string* error, int line)
{
    out.clear();
    // The line argument is used only when the list is missing and so has no line of its own. An
    // empty list is refused like a missing one.
    if (value == nullptr || value->kind != ContentValue::Kind::Array || value->items.empty())
        return Fail(error, At(context, value != nullptr ? value->line : line) + "wants a list of strings");
    for (const ContentValue& item : value->items)
    {
        if (item.kind != ContentValue::Kind::String)
            return Fail(error, At(context, item.line) + "a string is wanted");
        out.push_back(item.text);
    }
    return true;
}

// The pointer leads into source and lives only as long as source does. Code that runs later has to
// copy the text, as MakeHolder does for deferred references.
const std::string* StringParameter(const ContentValue& source, const char* key, const ContentGeneratorContext& context,
                                   std::string* error)
{
    const ContentValue* value = source.Find(key);
    if (value == nullptr || value->kind != ContentValue::Kind::String)
    {
        Fail(error, At(context, value != nullptr ? value->line : source.line) + "\"" + key + "\" is a string");
        return nullptr;
    }
    return &value->text;
}

// A source object holding one key, for a reference resolved later.
ContentValue MakeHolder(const char* key, const ContentValue& value)
{
    // ReferenceParameter looks a key up in an object, so the single value is wrapped in an object
    // with that one member. It is a copy, which lets a deferred step use it after the source is
    // gone.
    ContentValue holder;
    holder.kind = ContentValue::Kind::Object;
    holder.line = value.line;
    holder.members.push_back(ContentMember{key, value});
    return holder;
}

// A link made once every source object exists (the target may come later).
void Defer(const ContentGeneratorContext& context, std::function<bool(std::string*)> step)
{
    // Steps are kept in the order they are queued. With no list in the context the step is dropped
    // and the link is not made.
    if (context.deferred != nullptr)
        context.deferred->push_back(std::move(step));
}

// Makes a clip with one position curve and, when "muscleFrames" is given, the Animator's form
// beside it. The source is read into local lists and checked in full first; the clip is made only
// after that.
Object* MakeTransformClip(const ContentValue& source, const ContentGeneratorContext& context, std::string* error)
{
    const ContentValue* keys = source.Find("keys");
    if (keys == nullptr || keys->kind != ContentValue::Kind::Array || keys->items.empty())
    {
        Fail(error,
             At(context, keys != nullptr ? keys->line : source.line) + "\"keys\" is a list of [time, x, y, z] keys");
        return nullptr;
    }
    std::vector<Vector3Keyframe> frames;
    // [time, x, y, z] keys are linear between each other; [time, x, y, z,
    // in x, in y, in z, out x, out y, out z] keys give their slopes.
    const bool sloped = keys->items[0].kind == ContentValue::Kind::Array && keys->items[0].items.size() == 10;
    // One entry for each frame at the same index when keys have ten numbers, otherwise empty. The
    // first key decides the form for the whole list, so a list mixing both forms fails
    // NumberList's exact count.
    std::vector<std::pair<Vector3f, Vector3f>> slopes;
    for (const ContentValue& key : keys->items)
    {
        std::vector<double> numbers;
        if (!NumberList(&key, sloped ? 10 : 4, -1e6, 1e6, numbers, context, error))
            return nullptr;
        if (sloped)
            slopes.push_back({Vector3f(float(numbers[4]), float(numbers[5]), float(numbers[6])),
                              Vector3f(float(numbers[7]), float(numbers[8]), float(numbers[9]))});
        // The empty test comes first because back() needs an element. The first key may be later
        // than 0, but not before it.
        if (numbers[0] < 0 || (!frames.empty() && numbers[0] <= frames.back().time))
        {
            Fail(error, At(context, key.line) + "key times start at 0 or later and rise");
            return nullptr;
        }
        frames.emplace_back(float(numbers[0]), Vector3f(float(numbers[1]), float(numbers[2]), float(numbers[3])));
    }
    const ContentValue* path = source.Find("path");
    if (path != nullptr && path->kind != ContentValue::Kind::String)
    {
        Fail(error, At(context, path->line) + "\"path\" is a string");
        return nullptr;
    }
    int wrapMode = 0;
    if (!IntParameter(source, "wrapMode", 0, 8, 0, wrapMode, context, error))
        return nullptr;
    std::vector<std::vector<float>> muscleFrames;
    if (!MuscleFrames(source.Find("muscleFrames"), muscleFrames, context, error))
        return nullptr;
    auto* clip = Make<AnimationClip>(AnimationClip::kClassID);
    if (clip == nullptr)
        return nullptr;
    clip->m_Legacy = true;
    clip->m_WrapMode = wrapMode;
    // Linear between keys unless the keys give their slopes.
    for (size_t i = 0; sloped && i < frames.size(); ++i)
    {
        frames[i].inSlope = slopes[i].first;
        frames[i].outSlope = slopes[i].second;
    }
    // Without given slopes, a key gets the slope of the line between its two neighbours, used on
    // both sides. For times 0, 1, 3 with x 0, 2, 8 the slopes are 2/1 = 2, then 8/3 = 2.67, then
    // 6/2 = 3.
    for (size_t i = 0; !sloped && i < frames.size(); ++i)
    {
        // At either end the missing neighbour is replaced by the key itself, which gives the slope
        // towards the one neighbour there is.
        const size_t next = i + 1 < frames.size() ? i + 1 : i;
        const size_t prev = i > 0 ? i - 1 : i;
        const float span = frames[next].time - frames[prev].time;
        // A lone key is its own neighbour on both sides, so its span is 0; the test avoids the
        // division and leaves the slope flat.
        Vector3f slope = span > 0 ? (frames[next].value - frames[prev].value) / span : Vector3f(0, 0, 0);
        frames[i].inSlope = frames[i].outSlope = slope;
    }
    Vector3Curve curve;
    if (path != nullptr)
        curve.path = path->text;
    for (const Vector3Keyframe& frame : frames)
        curve.curve.AddKey(frame);
    clip->GetPositionCurves().push_back(curve);
    if (!muscleFrames.empty())
    {
        // The muscle frames are spread up to the time of the last position key;
        // "animation.transform" has no length parameter of its own.
        const float length = frames.back().time;
        // The builder captures copies of the frames and the length, so it does not depend on this
        // function's locals.
        clip->SetMuscleClip([muscleFrames, length](animrt::Allocator& allocator)
                            { return SampleDemo::BuildRootMuscleClip(allocator, muscleFrames, length); });
    }
    // Called last, once the curve and the optional muscle form are both in place.
    clip->ClipWasModified();
    return clip;
}

// A mono 16-bit clip streaming its samples from a bank of its own, the
// file "bank" beside the data (default: named from its Resources path);
// tone: a sine of "hertz" at "amplitude", else silence.
Object* MakeBankClip(const ContentValue& source, const ContentGeneratorContext& context, std::string* error, bool tone)
{
    // The limits on seconds and rate also bound the sample list held in memory: 600 seconds at
    // 96000 is 57.6 million frames. The default rate is 48000 for a tone and 22050 for silence.
    double seconds = 0, rate = 0, hertz = 0, amplitude = 0;
    if (!FloatParameter(source, "seconds", 0.001, 600, 1, seconds, context, error) ||
        !FloatParameter(source, "rate", 8000, 96000, tone ? 48000 : 22050, rate, context, error) ||
        !FloatParameter(source, "hertz", 1, 20000, 440, hertz, context, error) ||
        !FloatParameter(source, "amplitude", 0, 1, 0.5, amplitude, context, error))
        return nullptr;
    // One bank per clip, named from its Resources path unless given.
    std::string name = context.resourcePath;
    // Slashes become underscores because a bank's name must not hold one (checked below): resource
    // path "Sounds/Beep" gives "Sounds_Beep.bank".
    for (char& c : name)
    {
        if (c == '/')
            c = '_';
    }
    name += ".bank";
    if (source.Find("bank") != nullptr)
    {
        const std::string* given = StringParameter(source, "bank", context, error);
        if (given == nullptr)
            return nullptr;
        name = *given;
    }
    // Rounded to whole frames: 0.00106 seconds at rate 8000 is 8.48 frames, so 8 are made. The
    // range limits keep the result at 8 or more.
    const uint64_t frames = uint64_t(std::llround(seconds * rate));
    const std::vector<float> samples =
        tone ? AudioBankWriter::Sine(frames, 1, uint32_t(rate), float(hertz), float(amplitude))
             : std::vector<float>(frames, 0.0f);
    const std::vector<uint8_t> bank =
        AudioBankWriter::WriteSoundBank({AudioBankWriter::MakePCM16(samples, 1, uint32_t(rate))});
    // Kept as a string because extraFiles holds strings, so the new bank can be compared byte for
    // byte with one already stored under its name. Equal bytes are accepted and written again
    // unchanged.
    const std::string bytes(bank.begin(), bank.end());
    // A shipped bundle's copy of a resource's clip reads the resource's bank;
    // another clip under the same name would overwrite it.
    if (context.extraFiles == nullptr || name.empty() || name.find('/') != std::string::npos ||
        (context.extraFiles->count(name) != 0 && context.extraFiles->at(name) != bytes))
    {
        Fail(error, At(context, source.line) + "a clip needs a bank file of its own beside the data");
        return nullptr;
    }
    auto* clip = Make<AudioClip>(AudioClip::kClassID);
    if (clip == nullptr)
        return nullptr;
    (*context.extraFiles)[name] = bytes;
    // The bank holds just this clip, so the clip's resource is the whole file: offset 0 and the
    // full size, header included.
    clip->m_Resource.m_Source = name;
    clip->m_Resource.m_Offset = 0;
    clip->m_Resource.m_Size = bank.size();
    clip->m_Channels = 1;
    clip->m_Frequency = int(rate);
    clip->m_BitsPerSample = 16;
    // Taken from the rounded frame count, not from "seconds", so it agrees with the samples
    // written: 8 frames at rate 8000 give 0.001 even when 0.00106 was asked for.
    clip->m_Length = float(double(frames) / rate);
    clip->m_PreloadAudioData = true;
    return clip;
}

// An atlas page: white cells the widgets tint and glyph cells, each one
// character of an installed font family drawn white (coverage as alpha)
// and centred in its cell; the rest is transparent white, so filtering at a
// cell's edge never darkens it. Cells are given as atlas sprites are, from
// the page's top-left corner.
Object* MakeGlyphPage(const ContentValue& source, const ContentGeneratorContext& context, std::string* error)
{
    std::vector<double> size;
    int fontSize = 0, wrapMode = 1;
    const std::string* family = StringParameter(source, "family", context, error);
    if (family == nullptr || !NumberList(source.Find("size"), 2, 1, 4096, size, context, error) ||
        !IntParameter(source, "fontSize", 1, 500, 16, fontSize, context, error) ||
        !IntParameter(source, "wrapMode", 0, 1, 1, wrapMode, context, error))
        return nullptr;
    const ContentValue* cells = source.Find("cells");
    if (cells == nullptr || cells->kind != ContentValue::Kind::Array)
    {
        Fail(error,
             At(context, source.line) + "\"cells\" is a list of [x, y, width, height] or [x, y, width, height, \"c\"]");
        return nullptr;
    }
    const int width = int(size[0]), height = int(size[1]);
    auto* texture = Make<Texture2D>(Texture2D::kClassID);
    ImageReference image;
    // The order matters: a null texture ends the test before it is used, and the image reference
    // is taken only after InitTexture has succeeded.
    if (texture == nullptr || !texture->InitTexture(width, height, kTexFormatRGBA32) ||
        !texture->GetImageReference(image))
    {
        Fail(error, At(context, source.line) + "the texture cannot be made");
        return texture;
    }
    // Clamped by default: a cell at the page's edge never samples the
    // opposite edge. A page scrolled past its ends (a reel) repeats (0).
    texture->GetSettingsForWrite().m_WrapMode = wrapMode;
    for (int y = 0; y < height; ++y)
    {
        uint8_t* row = image.GetRowPtr(y);
        for (int x = 0; x < width; ++x)
            row[x * 4 + 0] = row[x * 4 + 1] = row[x * 4 + 2] = 255, row[x * 4 + 3] = 0;
    }
    // A scratch font finds the family's face as the player's dynamic fonts do.
    using TextRenderingPrivate::Font;
    // Serves only to draw this page's glyphs. It has to live through the cell loop and be
    // destroyed after it.
    auto* font = Make<Font>(kClassIDFont);
    if (font == nullptr)
    {
        Fail(error, At(context, source.line) + "the font cannot be made");
        return texture;
    }
    font->SetConvertCase(Font::kDynamicFont);
    font->SetFontSize(fontSize);
    font->SetFontNames({*family});
    bool ok = true;
    for (const ContentValue& cell : cells->items)
    {
        // A cell is a glyph only with five items of which the last is a string. Five items ending
        // in anything else go on as a plain cell and fail the exact count of four below.
        const bool glyph = cell.kind == ContentValue::Kind::Array && cell.items.size() == 5 &&
                           cell.items[4].kind == ContentValue::Kind::String;
        std::vector<double> box;
        // A copy, because the cell belongs to the const source and NumberList wants exactly four
        // items: the character has to be taken off first.
        ContentValue numbers = cell;
        if (glyph)
            numbers.items.pop_back();
        if (!NumberList(&numbers, 4, 0, 4096, box, context, error) || box[0] + box[2] > width ||
            box[1] + box[3] > height)
        {
            ok = Fail(error,
                      At(context, cell.line) + "a cell is [x, y, width, height] (and one character) inside the page");
            // Leaves the loop instead of returning, so that the font is still destroyed below.
            break;
        }
        // Cutting fractions can only shrink the box, so the bounds test above still holds: x 1.5
        // with width 2.5 reaches 4 there and 1 + 2 = 3 here. The helper below then flips rows: on
        // a page 64 high, a cell at y 10 has its row 2 at image row 64 - 1 - 12 = 51.
        const int cx = int(box[0]), cy = int(box[1]), cw = int(box[2]), ch = int(box[3]);
        // Row 0 of the image is the page's bottom edge.
        auto pixel = [&](int x, int yFromTop) { return image.GetRowPtr(height - 1 - (cy + yFromTop)) + (cx + x) * 4; };
        // Only alpha is written, here and for glyphs, because the page was filled with white
        // beforehand.
        if (!glyph)
        {
            for (int y = 0; y < ch; ++y)
                for (int x = 0; x < cw; ++x)
                    pixel(x, y)[3] = 255;
            continue;
        }
        const std::string& text = cell.items[4].text;
        RasterizedGlyph out;
        // One ASCII byte is taken; longer strings and characters that need several UTF-8 bytes are
        // refused. The cast to unsigned keeps high bytes from turning negative before the
        // comparison. A glyph without a bitmap is refused as well.
        if (text.size() != 1 || static_cast<unsigned char>(text[0]) >= 0x80 ||
            !font->RasterizeGlyph(static_cast<unsigned char>(text[0]), fontSize, 0, out) || out.bitmap == nullptr)
        {
            ok = Fail(error, At(context, cell.line) + "\"" + text + "\" is no single character of \"" + *family + "\"");
            break;
        }
        // Centres the glyph: 9 wide in a cell of 20 leaves 11, so it starts at 5. A glyph larger
        // than its cell gives a negative start, 11 wide in 8 gives -1, and the test in the loop
        // cuts off what falls outside, so it never spills into the next cell.
        const int left = (cw - out.width) / 2, top = (ch - out.height) / 2;
        // Bitmap rows lie out.pitch bytes apart, which need not equal the glyph's width. Row 0 of
        // the bitmap goes to the top of the glyph's place in the cell.
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x)
                if (left + x >= 0 && left + x < cw && top + y >= 0 && top + y < ch)
                    pixel(left + x, top + y)[3] = out.bitmap[y * out.pitch + x];
    }
    // Reached after success and after a bad cell alike.
    DestroyOneObject(font);
    return ok ? texture : nullptr;
}

// The table is built on the first call and lives until the program ends, so the returned reference
// and the names in it stay valid.
const std::vector<Generator>& Generators()
{
    // Turns a maker that returns Mesh* into one with the table's Object* signature. The inner
    // function is captured by value because the wrapper outlives this call.
    auto mesh = [](std::function<Mesh*(const ContentValue&, const ContentGeneratorContext&, std::string*)> make)
    {
        return [make](const ContentValue& s, const ContentGeneratorContext& c, std::string* e) -> Object*
        { return make(s, c, e); };
    };
    static const std::vector<Generator> generators = {
        {"mesh.box",
         Mesh::kClassID,
         "Mesh",
         {},
         mesh([](const ContentValue&, const ContentGeneratorContext&, std::string*) -> Mesh*
              { return SampleDemo::MakeCubeMesh("Box"); })},
        {"mesh.sphere",
         Mesh::kClassID,
         "Mesh",
         {"rings", "segments"},
         mesh(
             [](const ContentValue& s, const ContentGeneratorContext& c, std::string* e) -> Mesh*
             {
                 int rings = 0, segments = 0;
                 if (!IntParameter(s, "rings", 2, 256, 8, rings, c, e) ||
                     !IntParameter(s, "segments", 3, 256, 16, segments, c, e))
                     return nullptr;
                 return SampleDemo::MakeSphereMesh("Sphere", rings, segments);
             })},
        {"mesh.plane",
         Mesh::kClassID,
         "Mesh",
         {"cells", "size"},
         mesh(
             [](const ContentValue& s, const ContentGeneratorContext& c, std::string* e) -> Mesh*
             {
                 int cells = 0;
                 double size = 0;
                 if (!IntParameter(s, "cells", 1, 256, 1, cells, c, e) ||
                     !FloatParameter(s, "size", 0.001, 1e5, 10, size, c, e))
                     return nullptr;
                 return SampleDemo::MakePlaneMesh("Plane", cells, float(size));
             })},
        {"mesh.cylinder",
         Mesh::kClassID,
         "Mesh",
         {"segments"},
         mesh(
             [](const ContentValue& s, const ContentGeneratorContext& c, std::string* e) -> Mesh*
             {
                 int segments = 0;
                 if (!IntParameter(s, "segments", 3, 256, 16, segments, c, e))
                     return nullptr;
                 return SampleDemo::MakeCylinderMesh("Cylinder", segments);
             })},
        {"texture.solid",
         Texture2D::kClassID,
         "Texture2D",
         {"size", "color"},
         [](const ContentValue& s, const ContentGeneratorContext& c, std::string* e)
         { return MakeTexture(s, c, e, false); }},
        {"texture.glyphs", Texture2D::kClassID, "Texture2D", {"size", "family", "fontSize", "cells", "wrapMode"}, &MakeGlyphPage},
        {"texture.checker",
         Texture2D::kClassID,
         "Texture2D",
         {"size", "cell", "colors"},
         [](const ContentValue& s, const ContentGeneratorContext& c, std::string* e)
         { return MakeTexture(s, c, e, true); }},
        {"animation.transform",
         AnimationClip::kClassID,
         "AnimationClip",
         {"keys", "path", "wrapMode", "muscleFrames"},
         &MakeTransformClip},
        {"audio.silent",
         AudioClip::kClassID,
         "AudioClip",
         {"seconds", "rate", "bank"},
         [](const ContentValue& s, const ContentGeneratorContext& c, std::string* e)
         { return MakeBankClip(s, c, e, false); }},
        {"audio.tone",
         AudioClip::kClassID,
         "AudioClip",
         {"seconds", "rate", "hertz", "amplitude", "bank"},
         [](const ContentValue& s, const ContentGeneratorContext& c, std::string* e)
         { return MakeBankClip(s, c, e, true); }},
        {"animation.turn",
         AnimationClip::kClassID,
         "AnimationClip",
         {"seconds", "keys"},
         [](const ContentValue& s, const ContentGeneratorContext& c, std::string* e) -> Object*
         {
             double seconds = 0;
             int keys = 0;
             if (!FloatParameter(s, "seconds", 0.001, 1e4, 1, seconds, c, e) ||
                 !IntParameter(s, "keys", 1, 1024, 8, keys, c, e))
                 return nullptr;
             return SampleDemo::MakeTurnClip("Turn", float(seconds), keys);
         }},
        {"animation.muscle",
         AnimationClip::kClassID,
         "AnimationClip",
         {"frames", "seconds"},
         [](const ContentValue& s, const ContentGeneratorContext& c, std::string* e) -> Object*
         {
             double seconds = 0;
             std::vector<std::vector<float>> frames;
             if (!FloatParameter(s, "seconds", 0.001, 1e4, 1, seconds, c, e) ||
                 !MuscleFrames(s.Find("frames"), frames, c, e))
                 return nullptr;
             // Reached only when "frames" is absent: MuscleFrames itself refuses an empty list or
             // one with a single frame.
             if (frames.empty())
             {
                 Fail(e, At(c, s.line) + "\"frames\" is a list of muscle frames");
                 return nullptr;
             }
             auto* clip = Make<AnimationClip>(AnimationClip::kClassID);
             if (clip == nullptr)
                 return nullptr;
             const float length = float(seconds);
             clip->SetMuscleClip([frames, length](animrt::Allocator& allocator)
                                 { return SampleDemo::BuildRootMuscleClip(allocator, frames, length); });
             clip->ClipWasModified();
             return clip;
         }},
        {"avatar.sample",
         Avatar::kClassID,
         "Avatar",
         {"nodes"},
         [](const ContentValue& s, const ContentGeneratorContext& c, std::string* e) -> Object*
         {
             std::vector<std::string> nodes;
             if (!StringList(s.Find("nodes"), nodes, c, e, s.line))
                 return nullptr;
             return SampleDemo::MakeSampleAvatar("Avatar", nodes);
         }},
        {"animator.sample",
         AnimatorController::kClassID,
         "AnimatorController",
         {"clips", "states", "parameter"},
         [](const ContentValue& s, const ContentGeneratorContext& c, std::string* e) -> Object*
         {
             std::vector<std::string> clipNames, states;
             const std::string* parameter = StringParameter(s, "parameter", c, e);
             if (parameter == nullptr || !StringList(s.Find("clips"), clipNames, c, e, s.line) ||
                 !StringList(s.Find("states"), states, c, e, s.line))
                 return nullptr;
             // Clips and states are paired by position, so the first clip belongs to the first
             // state, and so on.
             if (clipNames.size() != states.size())
             {
                 Fail(e, At(c, s.line) + "one clip for each state");
                 return nullptr;
             }
             std::vector<AnimationClip*> clips;
             for (const std::string& name : clipNames)
             {
                 // The controller is built from clip pointers right away, so the clips cannot be
                 // deferred: each has to exist before this generator runs.
                 Object* clip = c.find ? c.find(name, AnimationClip::kClassID) : nullptr;
                 if (clip == nullptr || !clip->IsDerivedFromClass(AnimationClip::kClassID))
                 {
                     // The error gives the line of the whole list, since StringList kept only the
                     // texts. "clips" was read with success above, so this second lookup finds it.
                     Fail(e,
                          At(c, s.Find("clips")->line) + "\"" + name + "\" is no animation clip made before this one");
                     return nullptr;
                 }
                 clips.push_back(static_cast<AnimationClip*>(clip));
             }
             return SampleDemo::MakeSampleAnimatorController("Controller", clips, states, *parameter);
         }},
        {"font.dynamic",
         kClassIDFont,
         "Font",
         {"family", "size", "texture"},
         [](const ContentValue& s, const ContentGeneratorContext& c, std::string* e) -> Object*
         {
             int size = 0;
             const std::string* family = StringParameter(s, "family", c, e);
             // "texture" is only checked to be a string here. Whether it names a texture is
             // settled in the deferred step, so the texture may come later in the content.
             if (family == nullptr || !IntParameter(s, "size", 1, 500, 16, size, c, e) ||
                 StringParameter(s, "texture", c, e) == nullptr)
                 return nullptr;
             using TextRenderingPrivate::Font;
             auto* font = Make<Font>(kClassIDFont);
             if (font == nullptr)
                 return nullptr;
             // Sized by its texture when it wakes.
             font->SetConvertCase(Font::kDynamicFont);
             font->SetFontSize(size);
             font->SetFontNames({*family});
             // The lookup cannot give null, because the check above has already found "texture".
             const ContentValue holder = MakeHolder("texture", *s.Find("texture"));
             // Queued as the last act before returning the font. No failure can follow, so the
             // runner does not destroy an object that a queued step still points to. The context
             // is captured by value, since the step needs its file name and find function later.
             Defer(c,
                   [font, holder, c](std::string* reason)
                   {
                       Object* found = ReferenceParameter(holder, "texture", Texture::kClassID, c, reason);
                       if (found == nullptr)
                           return false;
                       font->SetTexturePPtr(PPtr<Texture>(static_cast<Texture*>(found)));
                       return true;
                   });
             return font;
         }},
        {"texture.alpha",
         Texture2D::kClassID,
         "Texture2D",
         {"size"},
         [](const ContentValue& s, const ContentGeneratorContext& c, std::string* e) -> Object*
         {
             std::vector<double> size;
             if (!NumberList(s.Find("size"), 2, 1, 4096, size, c, e))
                 return nullptr;
             auto* texture = Make<Texture2D>(Texture2D::kClassID);
             // On failure the reason is set and the texture is still returned, for the runner to
             // destroy. If the texture was null to begin with, the test is skipped and the runner
             // supplies the message.
             if (texture != nullptr && !texture->InitTexture(int(size[0]), int(size[1]), kTexFormatAlpha8, 0, 1, 1))
                 Fail(e, At(c, s.line) + "the texture cannot be made");
             return texture;
         }},
        {"sprite.bordered",
         Sprite::kClassID,
         "Sprite",
         {"texture", "border", "pixelsPerUnit"},
         [](const ContentValue& s, const ContentGeneratorContext& c, std::string* e) -> Object*
         {
             std::vector<double> border;
             double pixelsPerUnit = 0;
             if (!NumberList(s.Find("border"), 4, 0, 4096, border, c, e) ||
                 !FloatParameter(s, "pixelsPerUnit", 0.001, 1e5, 100, pixelsPerUnit, c, e) ||
                 StringParameter(s, "texture", c, e) == nullptr)
                 return nullptr;
             auto* sprite = Make<Sprite>(Sprite::kClassID);
             if (sprite == nullptr)
                 return nullptr;
             const ContentValue holder = MakeHolder("texture", *s.Find("texture"));
             // Copied as floats in the order given. The deferred step captures the array by value,
             // so it does not refer to this call's stack.
             const float edges[4] = {float(border[0]), float(border[1]), float(border[2]), float(border[3])};
             Defer(c,
                   [sprite, holder, edges, pixelsPerUnit, c](std::string* reason)
                   {
                       Object* texture = ReferenceParameter(holder, "texture", Texture2D::kClassID, c, reason);
                       if (texture == nullptr)
                           return false;
                       // The sprite's shape depends on the texture, so until this step runs the
                       // sprite exists without it.
                       SampleDemo::ShapeBorderedSprite(*sprite, *static_cast<Texture2D*>(texture), edges,
                                                       float(pixelsPerUnit));
                       return true;
                   });
             return sprite;
         }},
        {"material",
         kClassIDMaterial,
         "Material",
         {"shader", "color"},
         [](const ContentValue& s, const ContentGeneratorContext& c, std::string* e) -> Object*
         {
             // Unlike the texture of a font or a sprite, the shader is needed at once to make the
             // material, so it must come earlier in the content.
             Object* shader = ReferenceParameter(s, "shader", kClassIDShader, c, e);
             std::vector<double> color;
             if (shader == nullptr ||
                 (s.Find("color") != nullptr && !NumberList(s.Find("color"), 4, 0, 1e6, color, c, e)))
                 return nullptr;
             // An absent color leaves the list empty, so the elements are read only when it is
             // filled. The null passed below tells the builder that no color was given, which is
             // not the same as passing zeros.
             const float rgba[4] = {color.empty() ? 0.0f : float(color[0]), color.empty() ? 0.0f : float(color[1]),
                                    color.empty() ? 0.0f : float(color[2]), color.empty() ? 0.0f : float(color[3])};
             return SampleDemo::MakeColorMaterial(*static_cast<Shader*>(shader), "Material",
                                                  color.empty() ? nullptr : rgba);
         }},
        {"mesh.lightSphere",
         Mesh::kClassID,
         "Mesh",
         {"rings", "segments"},
         mesh(
             [](const ContentValue& s, const ContentGeneratorContext& c, std::string* e) -> Mesh*
             {
                 // Same keys and limits as "mesh.sphere", but the rings fall back to 12 instead of
                 // 8, and another builder makes the mesh.
                 int rings = 0, segments = 0;
                 if (!IntParameter(s, "rings", 2, 256, 12, rings, c, e) ||
                     !IntParameter(s, "segments", 3, 256, 16, segments, c, e))
                     return nullptr;
                 return SampleDemo::MakeLightVolumeSphereMesh("Sphere", rings, segments);
             })},
        {"mesh.lightPyramid",
         Mesh::kClassID,
         "Mesh",
         {},
         mesh([](const ContentValue&, const ContentGeneratorContext&, std::string*) -> Mesh*
              { return SampleDemo::MakeLightVolumePyramidMesh("Pyramid"); })},
        {"mesh.ramp",
         Mesh::kClassID,
         "Mesh",
         {},
         mesh([](const ContentValue&, const ContentGeneratorContext&, std::string*) -> Mesh*
              { return SampleDemo::MakeRampMesh("Ramp"); })},
        {"mesh.skinnedCylinder",
         Mesh::kClassID,
         "Mesh",
         {"segments", "bindScale"},
         mesh(
             [](const ContentValue& s, const ContentGeneratorContext& c, std::string* e) -> Mesh*
             {
                 int segments = 0;
                 double scale = 0;
                 if (!IntParameter(s, "segments", 3, 256, 16, segments, c, e) ||
                     !FloatParameter(s, "bindScale", 0.001, 1e3, 1, scale, c, e))
                     return nullptr;
                 return SampleDemo::MakeSkinnedCylinderMesh("Cylinder", segments, float(scale));
             })},
        {"shader",
         kClassIDShader,
         "Shader",
         {"source"},
         [](const ContentValue& s, const ContentGeneratorContext& c, std::string* e) -> Object*
         { return MakeShader(s, c, e); }},
        {"text",
         TextAsset::kClassID,
         "TextAsset",
         {"text"},
         [](const ContentValue& s, const ContentGeneratorContext& c, std::string* e) -> Object*
         {
             const ContentValue* text = s.Find("text");
             if (text == nullptr || text->kind != ContentValue::Kind::String)
             {
                 Fail(e, At(c, s.line) + "\"text\" is a string");
                 return nullptr;
             }
             // A failed Make returns null without a reason, which the runner turns into its
             // general message.
             auto* asset = Make<TextAsset>(TextAsset::kClassID);
             if (asset != nullptr)
                 asset->SetScriptText(text->text.data(), text->text.size());
             return asset;
         }},
    };
    return generators;
}
} // namespace

// Returns the finished, named object, or null with the reason in error. A reason already in error
// is not replaced, so callers pass an empty string to learn about this call.
Object* RunContentGenerator(const std::string& name, const ContentValue& source, const ContentGeneratorContext& context,
                            std::string* error)
{
    const ContentValue* nameValue = source.Find("generate");
    // Errors about the generator as a whole point at the "generate" line when there is one,
    // otherwise at the source object.
    const int line = nameValue != nullptr ? nameValue->line : source.line;
    for (const Generator& generator : Generators())
    {
        if (name != generator.name)
            continue;
        for (const auto& [key, member] : source.members)
        {
            // Three keys are allowed for any generator: "generate" and "m_Name" are used in this
            // function, and "localID" is let through unread. Refusing the rest turns a misspelled
            // parameter into an error instead of a silent fallback.
            if (key != "generate" && key != "m_Name" && key != "localID" && generator.parameters.count(key) == 0)
            {
                Fail(error, At(context, member.line) + "unknown key \"" + key + "\" for generator " + name);
                return nullptr;
            }
        }
        // Tested before the maker runs, so a class that is not registered gets a message naming it
        // and not the general one.
        if (Object::FindClassRecord(generator.classID) == nullptr)
        {
            Fail(error, At(context, line) + "generator " + name + " makes a " + generator.className +
                            ", which is not registered");
            return nullptr;
        }
        // A string of its own, because any text in it after the run counts as failure. The
        // caller's string might already hold something, which would make a good object look
        // failed.
        std::string reason;
        Object* object = generator.make(source, context, &reason);
        if (object == nullptr || !reason.empty())
        {
            // A maker that returned null without a word gets a general message here; otherwise its
            // own reason, which already carries file and line, is passed on.
            Fail(error,
                 reason.empty() ? At(context, line) + "generator " + name + " could not make its object" : reason);
            if (object != nullptr)
            {
                ObjectCreationLock lock;
                DestroyObjectLocked(object);
            }
            return nullptr;
        }
        const ContentValue* objectName = source.Find("m_Name");
        // Objects that are not NamedObjects are left without a name. For the others this replaces
        // any name the builder gave, such as "Box" for a cube.
        if (auto* named = dynamic_cast<NamedObject*>(object))
        {
            // The default is the last part of the resource path: "Sounds/Beep" gives "Beep".
            // Without a slash rfind returns npos, and npos + 1 wraps to 0, so the whole path is
            // used. An "m_Name" that is no string is ignored in favour of this default.
            if (objectName != nullptr && objectName->kind == ContentValue::Kind::String)
                named->SetName(objectName->text.c_str());
            else
                named->SetName(context.resourcePath.substr(context.resourcePath.rfind('/') + 1).c_str());
        }
        return object;
    }
    Fail(error, At(context, line) + "unknown generator \"" + name + "\"");
    return nullptr;
}

namespace
{
// Makes the bytes of a small square movie; "side" serves as both width and height.
bool MakeTestMovie(const ContentValue& source, const ContentGeneratorContext& context, std::string& bytes,
                   std::string* error)
{
    for (const auto& [key, member] : source.members)
    {
        // File generators do not go through the generator table, so each checks its own keys.
        // "m_Name" and "localID" are refused here, as a file has no object to carry them.
        if (key != "generate" && key != "side" && key != "frames" && key != "framesPerSecond")
            return Fail(error, At(context, member.line) + "unknown key \"" + key + "\" for generator movie.test");
    }
    media::TestMovieShape shape;
    if (!IntParameter(source, "side", 2, 1024, 16, shape.width, context, error) ||
        !IntParameter(source, "frames", 1, 1000, 8, shape.frames, context, error) ||
        !IntParameter(source, "framesPerSecond", 1, 120, 10, shape.framesPerSecond, context, error))
        return false;
    shape.height = shape.width;
    // The encoder writes to a path: a temporary file, read back and removed.
    std::error_code ignored;
    // If no temporary directory is found the call gives an empty path, and the file is then made
    // in the working directory.
    std::string pattern = (std::filesystem::temp_directory_path(ignored) / "orvex-content-movie-XXXXXX").string();
    // mkstemp replaces the X's in place, so pattern has to be a writable string and afterwards
    // holds the real name. It also creates the file, which keeps two runs from picking the same
    // one.
    const int descriptor = ::mkstemp(pattern.data());
    if (descriptor < 0)
        return Fail(error, At(context, source.line) + "no temporary file for the movie");
    ::close(descriptor);
    // An empty result means success; otherwise it is the reason. The descriptor was closed before
    // this, since the writer opens the file by its path.
    const std::string written = media::WriteTestMovie(pattern, shape);
    std::ifstream in(pattern, std::ios::binary);
    std::stringstream read;
    read << in.rdbuf();
    in.close();
    // Removed before the result is looked at, so a failed write leaves no temporary file behind
    // either.
    std::remove(pattern.c_str());
    if (!written.empty())
        return Fail(error, At(context, source.line) + "the movie could not be written: " + written);
    bytes = read.str();
    return true;
}

// Makes a PNG of one flat color with an optional block of a second color in the middle.
bool MakePicture(const ContentValue& source, const ContentGeneratorContext& context, std::string& bytes,
                 std::string* error)
{
    for (const auto& [key, member] : source.members)
    {
        if (key != "generate" && key != "size" && key != "color" && key != "mark")
            return Fail(error, At(context, member.line) + "unknown key \"" + key + "\" for generator picture.png");
    }
    std::vector<double> size, color, mark;
    if (!NumberList(source.Find("size"), 2, 1, 4096, size, context, error) ||
        !NumberList(source.Find("color"), 4, 0, 255, color, context, error))
        return false;
    // Only a missing "mark" is allowed to pass; one that is present but malformed is an error. Its
    // absence leaves the list empty, which the pixel loop tests.
    const ContentValue* markValue = source.Find("mark");
    if (markValue != nullptr && !NumberList(markValue, 4, 0, 255, mark, context, error))
        return false;
    const int width = int(size[0]), height = int(size[1]);
    // The mark fills the middle third each way.
    const int left = width / 3, right = width - width / 3, top = height / 3, bottom = height - height / 3;
    // The factors are widened before multiplying, so the size is computed in size_t and not in
    // int.
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // The margins on opposite sides are equal: width 16 gives columns 5 to 10, with 5 free
            // on each side. Below 3 pixels the margin is 0 and the mark covers that whole
            // direction. As the picture is symmetric, it looks the same whichever row comes first.
            const bool marked = !mark.empty() && x >= left && x < right && y >= top && y < bottom;
            const std::vector<double>& from = marked ? mark : color;
            for (size_t c = 0; c < 4; ++c)
                rgba[(size_t(y) * size_t(width) + size_t(x)) * 4 + c] = uint8_t(from[c]);
        }
    dynamic_array<uint8_t> encoded;
    // The encoder hands its output to AppendToByteArray, which collects it in encoded. The stride
    // is width * 4 because the rows are packed without padding.
    if (!EncodePNG(rgba.data(), width, height, width * 4, kTexFormatRGBA32, &encoded, &AppendToByteArray))
        return Fail(error, At(context, source.line) + "the picture could not be encoded");
    // Copied by length, since PNG data contains zero bytes that would end a plain C string.
    bytes.assign(reinterpret_cast<const char*>(encoded.data()), encoded.size());
    return true;
}
} // namespace

// Fills bytes and returns true, or returns false with the reason in error. Both makers assign
// bytes only as their last step, so a failed call leaves the caller's string as it was.
bool RunContentFileGenerator(const ContentValue& source, const std::string& file, std::string& bytes,
                             std::string* error)
{
    // Only the file name is filled in: the two makers called here use the context for nothing but
    // error messages. One that needed references or shader texts would require more of it.
    const ContentGeneratorContext context{file, {}, nullptr};
    const ContentValue* name = source.Find("generate");
    // The kinds are checked before name->text is used, so a source that is no object, or a
    // "generate" that is no string, ends in this message.
    if (source.kind != ContentValue::Kind::Object || name == nullptr || name->kind != ContentValue::Kind::String)
        return Fail(error, At(context, source.line) + "a generated file names its \"generate\"");
    if (name->text == "movie.test")
        return MakeTestMovie(source, context, bytes, error);
    if (name->text == "picture.png")
        return MakePicture(source, context, bytes, error);
    return Fail(error, At(context, name->line) + "unknown file generator \"" + name->text + "\"");
}
