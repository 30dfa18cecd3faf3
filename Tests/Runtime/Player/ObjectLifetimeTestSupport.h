#pragma once
// Stand-ins, under their class IDs, for the classes the component rules and
// the collector name (the engine's own material where it exists), and a
// fixture that records the delete batches.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/LensFlares.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Meshes/SpriteRenderer.h"
#include "Runtime/ObjectModel/Objects/GUILayer.h"
#include "Runtime/ObjectModel/Objects/PPtr.h"
#include "Runtime/Player/BatchDelete.h"
#include "Runtime/Player/ComponentRequirements.h"
#include "Runtime/Serialization/Transfer/SerializeTraitsSTL.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Runtime/ObjectModel/Objects/ObjectTestSupport.h"

#include <vector>

namespace lifetimetest
{
using namespace objecttest;
// The engine's material: an asset, not a component.
using ::Material;

// A behaviour that joins no manager.
#define LIFETIME_TEST_JOINS_NO_MANAGER()                                                                               \
    void AddToManager() override {}                                                                                    \
    void RemoveFromManager() override {}

// The engine's camera; without a render manager it joins none.
using ::Camera;

// The engine's flare layer; its registry goes with its class.
using ::FlareLayer;

// Abstract requirement of the audio filters, with one concrete kind.
class AudioBehaviour : public Behaviour
{
    ORVEX_ABSTRACT_OBJECT_CLASS(AudioBehaviour, Behaviour, 180)
public:
    LIFETIME_TEST_JOINS_NO_MANAGER()
};
class AudioSource : public AudioBehaviour
{
    ORVEX_OBJECT_CLASS(AudioSource, AudioBehaviour, 82)
};
class AudioLowPassFilter : public Behaviour
{
    ORVEX_OBJECT_CLASS(AudioLowPassFilter, Behaviour, 165)
public:
    LIFETIME_TEST_JOINS_NO_MANAGER()
};

// An asset holding one reference of each kind: a strong-flagged link and
// a plain (unflagged) list, so asset graphs of any shape can be built.
class LinkedAsset : public NamedObject
{
    ORVEX_OBJECT_CLASS(LinkedAsset, NamedObject, 1021)
public:
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Shader, "m_Shader", MetaStrongReference);
        TRANSFER(m_TexEnvs);
    }
    PPtr<Object> m_Shader;
    std::vector<PPtr<Object>> m_TexEnvs;
};

class Texture2D : public NamedObject
{
    ORVEX_OBJECT_CLASS(Texture2D, NamedObject, 28)
};

class AssetBundle : public NamedObject
{
    ORVEX_OBJECT_CLASS(AssetBundle, NamedObject, 142)
};

class PreloadData : public NamedObject
{
    ORVEX_OBJECT_CLASS(PreloadData, NamedObject, 150)
public:
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        TRANSFER(m_Assets);
    }
    std::vector<PPtr<Object>> m_Assets;
};

inline std::vector<ExtraClass> LifetimeTestClasses()
{
    std::vector<ExtraClass> classes = StandardTestClasses();
    for (ExtraClass extra :
         {ClassOf<Camera>(&Camera::InitializeClass), ClassOf<FlareLayer>(nullptr, &CleanupLensFlareRegistry),
          ClassOf<AudioBehaviour>(), ClassOf<AudioSource>(), ClassOf<AudioLowPassFilter>(), ClassOf<LinkedAsset>(),
          ClassOf<TextAsset>(), ClassOf<Shader>(),
          ClassOf<Material>(&Material::InitializeClass, &Material::CleanupClass), ClassOf<Mesh>(),
          ClassOf<MeshFilter>(&MeshFilter::InitializeClass), ClassOf<Texture2D>(), ClassOf<AssetBundle>(),
          ClassOf<PreloadData>(), ClassOf<SpriteRenderer>()})
        classes.push_back(extra);
    return classes;
}

class LifetimeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetComponentRequirementTables();
        StartObjectEngine(LifetimeTestClasses());
        SetDeleteBatchListener(&RecordBatch, this);
    }
    void TearDown() override
    {
        SetDeleteBatchListener(nullptr, nullptr);
        StopBatchDeleteThread();
        StopObjectEngine();
    }

    static void RecordBatch(void* self, uint32_t, uint32_t count)
    {
        static_cast<LifetimeTest*>(self)->batches.push_back(count);
    }

    // Game objects made in code, each with its transform.
    GameObject& Make(const char* name, GameObject* parent = nullptr)
    {
        GameObject* gameObject = NewGameObject(name);
        if (parent != nullptr)
            TransformOf(*gameObject).SetParent(parent->GetTransform());
        return *gameObject;
    }

    std::vector<uint32_t> batches;
};

inline bool IsAlive(int instanceID)
{
    return FindLiveObject(instanceID) != nullptr;
}
} // namespace lifetimetest
