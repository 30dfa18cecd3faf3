/*
 * Connects animation curves to blend-shape weights. A curve path yields the hash of a channel
 * name; Bind looks that hash up in the mesh of the target renderer and packs the channel index
 * into the bound value, and GetFloat and SetFloat unpack it to read or write the weight. The path
 * conversions go between the curve form, which names the channel, and the serialized form, which
 * gives its index. One handler object lives from registration to unregistration.
 */
#include "Runtime/Meshes/BlendShapeBinding.h"

#include "Runtime/FilesThreadsJobs/Utilities/HashFunctions.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include "Runtime/ObjectModel/Objects/Modules/ModuleInterfaces.h"

#include <cstdlib>
#include <cstring>

namespace
{
BlendshapePropertyBinding* s_Binding = nullptr;

constexpr char kCurvePrefix[] = "blendShape.";
constexpr char kSerializedPrefix[] = "m_BlendShapeWeights.Array.data[";

// The class test comes before the static_cast, so null or an object of another class yields null.
SkinnedMeshRenderer* AsSkinnedMeshRenderer(Object* object)
{
    if (object == nullptr || !object->IsDerivedFromClass(kClassIDSkinnedMeshRenderer))
        return nullptr;
    return static_cast<SkinnedMeshRenderer*>(object);
}
} // namespace

uint32_t BlendShapeNameHash(const char* name)
{
    return CRC32Finish(CRC32Update(CRC32Begin(), name, int(std::strlen(name))));
}

const char* GetBlendShapeChannelName(const BlendShapeData& data, int index)
{
    if (index < 0 || size_t(index) >= data.channels.size())
        return "";
    const char* name = data.channels[size_t(index)].name.c_str();
    return name != nullptr ? name : "";
}

// The comparison is exact, and with duplicate names the first channel wins. The name goes straight
// to strcmp, so it must not be null.
int GetBlendShapeChannelIndex(const BlendShapeData& data, const char* name)
{
    for (size_t i = 0; i < data.channels.size(); ++i)
    {
        const char* channel = data.channels[i].name.c_str();
        if (std::strcmp(channel != nullptr ? channel : "", name) == 0)
            return int(i);
    }
    return -1;
}

int GetBlendShapeChannelIndexByHash(const BlendShapeData& data, uint32_t hash)
{
    for (size_t i = 0; i < data.channels.size(); ++i)
        if (data.channels[i].nameHash == hash)
            return int(i);
    return -1;
}

float BlendshapePropertyBinding::GetFloatValue(const BlendShapeCurveBinding& bound) const
{
    SkinnedMeshRenderer* renderer = AsSkinnedMeshRenderer(bound.target);
    return renderer != nullptr ? renderer->GetBlendShapeWeight(bound.channel) : 0.0f;
}

void BlendshapePropertyBinding::SetFloatValue(const BlendShapeCurveBinding& bound, float value) const
{
    if (SkinnedMeshRenderer* renderer = AsSkinnedMeshRenderer(bound.target))
        renderer->SetBlendShapeWeight(bound.channel, value);
}

bool BlendshapePropertyBinding::GenerateBinding(const std::string& path, bool isObjectReference,
                                                BlendShapeCurveBinding& out) const
{
    if (isObjectReference || path.rfind(kCurvePrefix, 0) != 0)
        return false;
    // sizeof counts the terminating zero, hence the - 1: "blendShape.smile" hashes just "smile".
    // Channel and target are left for BindValue to fill.
    out.attribute = BlendShapeNameHash(path.c_str() + sizeof(kCurvePrefix) - 1);
    return true;
}

// The record is written only once a channel is found, so a failed bind leaves it as it was. The
// index is not looked up again later: a renderer given another mesh needs a new bind.
int BlendshapePropertyBinding::BindValue(Object& target, BlendShapeCurveBinding& bound) const
{
    SkinnedMeshRenderer* renderer = AsSkinnedMeshRenderer(&target);
    Mesh* mesh = renderer != nullptr ? renderer->GetMesh() : nullptr;
    if (mesh == nullptr)
        return -1;
    const int channel = GetBlendShapeChannelIndexByHash(mesh->GetBlendShapeData(), bound.attribute);
    if (channel < 0)
        return -1;
    bound.channel = channel;
    bound.target = &target;
    return kFloatValueTypeCode;
}

std::string BlendshapePropertyBinding::SerializedPropertyPathToCurveAttribute(Object& target,
                                                                              const char* propertyPath) const
{
    const size_t prefix = sizeof(kSerializedPrefix) - 1;
    if (propertyPath == nullptr || std::strncmp(propertyPath, kSerializedPrefix, prefix) != 0)
        return std::string();
    // Parsing stops at the closing bracket, so a path ending in "data[3]" gives 3. The range test
    // below runs on the long, before it is narrowed to int.
    const long index = std::strtol(propertyPath + prefix, nullptr, 10);
    SkinnedMeshRenderer* renderer = AsSkinnedMeshRenderer(&target);
    Mesh* mesh = renderer != nullptr ? renderer->GetMesh() : nullptr;
    if (mesh == nullptr || index < 0 || size_t(index) >= mesh->GetBlendShapeData().channels.size())
        return std::string();
    return std::string(kCurvePrefix) + GetBlendShapeChannelName(mesh->GetBlendShapeData(), int(index));
}

// Needs a bound record: channel 3 gives "m_BlendShapeWeights.Array.data[3]".
std::string BlendshapePropertyBinding::CurveAttributeToSerializedPath(const BlendShapeCurveBinding& bound) const
{
    return std::string(kSerializedPrefix) + std::to_string(bound.channel) + "]";
}

BlendshapePropertyBinding* GetBlendShapeBinding()
{
    return s_Binding;
}

int32_t BlendshapePropertyBinding::Bind(const animation::CustomBindingRequest& request, animation::BoundValue& bound)
{
    if (request.isObjectReference || bound.m_TargetObject == nullptr)
        return animation::kCustomBindNone;
    BlendShapeCurveBinding curve{request.attribute, -1, nullptr};
    if (BindValue(*bound.m_TargetObject, curve) < 0)
        return animation::kCustomBindNone;
    // The pointer field holds the index itself, not an address. Channel 0 is stored as a null
    // pointer and is still a valid binding, so m_Field must be neither dereferenced nor tested for
    // null.
    bound.m_Field = reinterpret_cast<void*>(intptr_t(curve.channel));
    return animation::kCustomBindFloat;
}

namespace
{
BlendShapeCurveBinding CurveOf(const animation::BoundValue& bound)
{
    // The hash is left at 0 because reading and writing a weight use only the channel and the
    // target.
    return BlendShapeCurveBinding{0, int32_t(reinterpret_cast<intptr_t>(bound.m_Field)), bound.m_TargetObject};
}
} // namespace

float BlendshapePropertyBinding::GetFloat(const animation::BoundValue& bound)
{
    return GetFloatValue(CurveOf(bound));
}

void BlendshapePropertyBinding::SetFloat(const animation::BoundValue& bound, float value)
{
    SetFloatValue(CurveOf(bound), value);
}

void RegisterBlendShapeAnimationBinding()
{
    if (s_Binding != nullptr)
        return;
    // The handler is made even when there is no animation interface to register it with, so
    // GetBlendShapeBinding works in that case too.
    s_Binding = new BlendshapePropertyBinding();
    if (IAnimation* animation = GetAnimationInterface())
        animation->RegisterCustomBinding(kBlendShapeBindingClassID, kBlendShapeBindingCustomType, s_Binding);
}

void UnregisterBlendShapeAnimationBinding()
{
    // The registry must not keep a handler that is freed.
    if (IAnimation* animation = GetAnimationInterface(); animation != nullptr && s_Binding != nullptr)
        animation->RegisterCustomBinding(kBlendShapeBindingClassID, kBlendShapeBindingCustomType, nullptr);
    delete s_Binding;
    s_Binding = nullptr;
}
