#include "Tools/ContentCompiler/ContentGenerators.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/TextAsset.h"
#include "Runtime/Textures/Image/Image.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tools/AudioBankWriter/AudioBankWriter.h"
#include "Tools/SampleData/Demo/SampleMeshes.h"

#include <cmath>
#include <functional>
#include <set>
#include <vector>

namespace
{
struct Generator
{
    const char* name;
    int classID;
    const char* className;
    std::set<std::string> parameters;
    std::function<Object*(const ContentValue&, const ContentGeneratorContext&, std::string*)> make;
};

std::string At(const ContentGeneratorContext& context, int line)
{
    return context.file + ":" + std::to_string(line) + ": ";
}

bool Fail(std::string* error, const std::string& reason)
{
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
        out = fallback;
        return true;
    }
    if (value->kind != ContentValue::Kind::Integer || value->integer < low || value->integer > high)
        return Fail(error, At(context, value->line) + "\"" + key + "\" is a whole number from " + std::to_string(low) +
                               " to " + std::to_string(high));
    out = int(value->integer);
    return true;
}

bool FloatParameter(const ContentValue& source, const char* key, double low, double high, double fallback,
                    double& out, const ContentGeneratorContext& context, std::string* error)
{
    const ContentValue* value = source.Find(key);
    if (value == nullptr)
    {
        out = fallback;
        return true;
    }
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

template <class T> T* Make(int classID)
{
    Object* object = Produce(classID, 0, kMemBaseObject, kCreateObjectInsertLocked);
    if (object != nullptr)
        object->Reset();
    return static_cast<T*>(object);
}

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
    int cell = 1;
    if (checker && !IntParameter(source, "cell", 1, 4096, 1, cell, context, error))
        return nullptr;
    auto* texture = Make<Texture2D>(Texture2D::kClassID);
    if (texture == nullptr)
        return nullptr;
    const int width = int(size[0]), height = int(size[1]);
    ImageReference image;
    if (!texture->InitTexture(width, height, kTexFormatRGBA32) || !texture->GetImageReference(image))
    {
        Fail(error, At(context, source.line) + "the texture cannot be made");
        return texture;
    }
    for (int y = 0; y < height; ++y)
    {
        uint8_t* row = image.GetRowPtr(y);
        for (int x = 0; x < width; ++x)
        {
            const std::vector<double>& color = colors[checker ? size_t(((x / cell) + (y / cell)) % 2) : 0];
            for (int c = 0; c < 4; ++c)
                row[x * 4 + c] = uint8_t(std::lround(color[size_t(c)]));
        }
    }
    return texture;
}

Object* MakeTransformClip(const ContentValue& source, const ContentGeneratorContext& context, std::string* error)
{
    const ContentValue* keys = source.Find("keys");
    if (keys == nullptr || keys->kind != ContentValue::Kind::Array || keys->items.empty())
    {
        Fail(error, At(context, keys != nullptr ? keys->line : source.line) +
                        "\"keys\" is a list of [time, x, y, z] keys");
        return nullptr;
    }
    std::vector<Vector3Keyframe> frames;
    for (const ContentValue& key : keys->items)
    {
        std::vector<double> numbers;
        if (!NumberList(&key, 4, -1e6, 1e6, numbers, context, error))
            return nullptr;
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
    auto* clip = Make<AnimationClip>(AnimationClip::kClassID);
    if (clip == nullptr)
        return nullptr;
    clip->m_Legacy = true;
    // Linear between keys.
    for (size_t i = 0; i < frames.size(); ++i)
    {
        const size_t next = i + 1 < frames.size() ? i + 1 : i;
        const size_t prev = i > 0 ? i - 1 : i;
        const float span = frames[next].time - frames[prev].time;
        Vector3f slope = span > 0 ? (frames[next].value - frames[prev].value) / span : Vector3f(0, 0, 0);
        frames[i].inSlope = frames[i].outSlope = slope;
    }
    Vector3Curve curve;
    if (path != nullptr)
        curve.path = path->text;
    for (const Vector3Keyframe& frame : frames)
        curve.curve.AddKey(frame);
    clip->GetPositionCurves().push_back(curve);
    clip->ClipWasModified();
    return clip;
}

Object* MakeSilentClip(const ContentValue& source, const ContentGeneratorContext& context, std::string* error)
{
    double seconds = 0, rate = 0;
    if (!FloatParameter(source, "seconds", 0.001, 600, 1, seconds, context, error) ||
        !FloatParameter(source, "rate", 8000, 96000, 22050, rate, context, error))
        return nullptr;
    if (context.extraFiles == nullptr)
    {
        Fail(error, At(context, source.line) + "a silent clip needs a bank file beside the data");
        return nullptr;
    }
    auto* clip = Make<AudioClip>(AudioClip::kClassID);
    if (clip == nullptr)
        return nullptr;
    const uint64_t frames = uint64_t(std::llround(seconds * rate));
    const std::vector<float> silence(frames, 0.0f);
    const std::vector<uint8_t> bank =
        AudioBankWriter::WriteSoundBank({AudioBankWriter::MakePCM16(silence, 1, uint32_t(rate))});
    // One bank per clip, named from its Resources path.
    std::string name = context.resourcePath;
    for (char& c : name)
    {
        if (c == '/')
            c = '_';
    }
    name += ".bank";
    (*context.extraFiles)[name] = std::string(bank.begin(), bank.end());
    clip->m_Resource.m_Source = name;
    clip->m_Resource.m_Offset = 0;
    clip->m_Resource.m_Size = bank.size();
    clip->m_Channels = 1;
    clip->m_Frequency = int(rate);
    clip->m_BitsPerSample = 16;
    clip->m_Length = float(double(frames) / rate);
    clip->m_PreloadAudioData = true;
    return clip;
}

const std::vector<Generator>& Generators()
{
    auto mesh = [](std::function<Mesh*(const ContentValue&, const ContentGeneratorContext&, std::string*)> make)
    { return [make](const ContentValue& s, const ContentGeneratorContext& c, std::string* e) -> Object* { return make(s, c, e); }; };
    static const std::vector<Generator> generators = {
        {"mesh.box", Mesh::kClassID, "Mesh", {},
         mesh([](const ContentValue&, const ContentGeneratorContext&, std::string*) -> Mesh*
              { return SampleDemo::MakeCubeMesh("Box"); })},
        {"mesh.sphere", Mesh::kClassID, "Mesh", {"rings", "segments"},
         mesh(
             [](const ContentValue& s, const ContentGeneratorContext& c, std::string* e) -> Mesh*
             {
                 int rings = 0, segments = 0;
                 if (!IntParameter(s, "rings", 2, 256, 8, rings, c, e) ||
                     !IntParameter(s, "segments", 3, 256, 16, segments, c, e))
                     return nullptr;
                 return SampleDemo::MakeSphereMesh("Sphere", rings, segments);
             })},
        {"mesh.plane", Mesh::kClassID, "Mesh", {"cells", "size"},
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
        {"mesh.cylinder", Mesh::kClassID, "Mesh", {"segments"},
         mesh(
             [](const ContentValue& s, const ContentGeneratorContext& c, std::string* e) -> Mesh*
             {
                 int segments = 0;
                 if (!IntParameter(s, "segments", 3, 256, 16, segments, c, e))
                     return nullptr;
                 return SampleDemo::MakeCylinderMesh("Cylinder", segments);
             })},
        {"texture.solid", Texture2D::kClassID, "Texture2D", {"size", "color"},
         [](const ContentValue& s, const ContentGeneratorContext& c, std::string* e)
         { return MakeTexture(s, c, e, false); }},
        {"texture.checker", Texture2D::kClassID, "Texture2D", {"size", "cell", "colors"},
         [](const ContentValue& s, const ContentGeneratorContext& c, std::string* e)
         { return MakeTexture(s, c, e, true); }},
        {"animation.transform", AnimationClip::kClassID, "AnimationClip", {"keys", "path"}, &MakeTransformClip},
        {"audio.silent", AudioClip::kClassID, "AudioClip", {"seconds", "rate"}, &MakeSilentClip},
        {"text", TextAsset::kClassID, "TextAsset", {"text"},
         [](const ContentValue& s, const ContentGeneratorContext& c, std::string* e) -> Object*
         {
             const ContentValue* text = s.Find("text");
             if (text == nullptr || text->kind != ContentValue::Kind::String)
             {
                 Fail(e, At(c, s.line) + "\"text\" is a string");
                 return nullptr;
             }
             auto* asset = Make<TextAsset>(TextAsset::kClassID);
             if (asset != nullptr)
                 asset->SetScriptText(text->text.data(), text->text.size());
             return asset;
         }},
    };
    return generators;
}
} // namespace

Object* RunContentGenerator(const std::string& name, const ContentValue& source, const ContentGeneratorContext& context,
                            std::string* error)
{
    const ContentValue* nameValue = source.Find("generate");
    const int line = nameValue != nullptr ? nameValue->line : source.line;
    for (const Generator& generator : Generators())
    {
        if (name != generator.name)
            continue;
        for (const auto& [key, member] : source.members)
        {
            if (key != "generate" && key != "m_Name" && generator.parameters.count(key) == 0)
            {
                Fail(error, At(context, member.line) + "unknown key \"" + key + "\" for generator " + name);
                return nullptr;
            }
        }
        if (Object::FindClassRecord(generator.classID) == nullptr)
        {
            Fail(error, At(context, line) + "generator " + name + " makes a " + generator.className +
                            ", which is not registered");
            return nullptr;
        }
        std::string reason;
        Object* object = generator.make(source, context, &reason);
        if (object == nullptr || !reason.empty())
        {
            Fail(error, reason.empty() ? At(context, line) + "generator " + name + " could not make its object" : reason);
            if (object != nullptr)
            {
                ObjectCreationLock lock;
                DestroyObjectLocked(object);
            }
            return nullptr;
        }
        const ContentValue* objectName = source.Find("m_Name");
        if (auto* named = dynamic_cast<NamedObject*>(object))
        {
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
