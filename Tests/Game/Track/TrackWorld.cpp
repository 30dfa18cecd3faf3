#include "Tests/Game/Track/TrackWorld.h"

#include "Platform/ScriptRuntime/Zelkor.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"
#include "Tests/Game/Services/Platform/FakeScene.h"
#include "Tests/Game/Settings/Quality/QualityEngineFake.h"

namespace trackworld
{
namespace
{

using OrvexEngine::Vector3;

struct FakeMaterial
{
    std::map<std::string, float> properties;
    // Counts SetFloat calls, including those that store the value already there. The properties
    // given to MakeMaterial do not count.
    int32_t writes = 0;
};

std::map<OrvexEngine::Material*, FakeMaterial>& Materials()
{
    // Built on first use, so it is ready whichever function asks for it first.
    static std::map<OrvexEngine::Material*, FakeMaterial> s_Materials;
    return s_Materials;
}

// Property names by ID: the game world's shader properties (one ID a name
// for every game test).
std::string PropertyName(int32_t id)
{
    return qualityfake::PropertyName(id);
}

bool HasProperty(OrvexEngine::Material* self, int32_t id)
{
    // A material that was never registered gets an empty entry and so reports no properties.
    FakeMaterial& material = Materials()[self];
    return material.properties.count(PropertyName(id)) != 0;
}

float GetFloat(OrvexEngine::Material* self, int32_t id)
{
    // A name that is absent reads as 0 and is stored by the read.
    return Materials()[self].properties[PropertyName(id)];
}

void SetFloat(OrvexEngine::Material* self, int32_t id, float value)
{
    FakeMaterial& material = Materials()[self];
    material.properties[PropertyName(id)] = value;
    ++material.writes;
}

void GetPosition(OrvexEngine::Transform* self, Vector3& value)
{
    value = fakehierarchy::NodeOf(fakescene::GameObjectOf(self)).localPosition;
}

Vector3 TransformPoint(OrvexEngine::Transform* self, Vector3& point)
{
    // Rotation, scale and parents play no part: an object at z 5 turns the point z 10 into z 15.
    return fakehierarchy::NodeOf(fakescene::GameObjectOf(self)).localPosition + point;
}

template <class F> void Add(const char* name, F* function)
{
    // The cast drops the function's type, so its signature has to be matched by hand to the call
    // it is named for.
    zelkor_add_internal_call(name, reinterpret_cast<const void*>(function));
}

} // namespace

void Install()
{
    gameworld::Install();
    static bool s_Installed = false;
    // The guard covers just the registrations below. gameworld::Install runs on every call.
    if (s_Installed)
        return;
    s_Installed = true;
    Add("OrvexEngine.Material::HasProperty", &HasProperty);
    Add("OrvexEngine.Material::GetFloat", &GetFloat);
    Add("OrvexEngine.Material::SetFloat", &SetFloat);
    Add("OrvexEngine.Transform::INTERNAL_get_position", &GetPosition);
    Add("OrvexEngine.Transform::INTERNAL_CALL_TransformPoint", &TransformPoint);
}

OrvexEngine::Material* MakeMaterial(const std::map<std::string, float>& properties)
{
    auto* material =
        reinterpret_cast<OrvexEngine::Material*>(zelkor_object_new(zelkor::ClassOf<OrvexEngine::Material>()));
    static int32_t s_NextID = -1000;
    // The IDs count down from -1000 and never restart during a run, so two materials made here do
    // not share one.
    material->m_InstanceID = s_NextID--;
    material->m_CachedPtr = material; // alive for the engine references
    Materials()[material].properties = properties;
    return material;
}

float FloatOf(OrvexEngine::Material* material, const std::string& name)
{
    return Materials()[material].properties[name];
}

int32_t FloatWrites(OrvexEngine::Material* material)
{
    return Materials()[material].writes;
}

Quenmoor::PieceDefinition* MakeDefinition(int32_t zoneId, int32_t pieceId, Shape shape)
{
    auto* definition = zelkor::New<Quenmoor::PieceDefinition>();
    definition->Key = Quenmoor::PieceKey::New(1, zoneId, pieceId);
    definition->Name = System::String::New(("piece " + std::to_string(pieceId)).c_str());
    // A shape is a single value, so at most one of these flags is set, and Plain sets none.
    definition->TurnA = shape == TurnA;
    definition->ForkB = shape == ForkB;
    definition->MidSection = shape == MidSection;
    definition->BlockerA = shape == BlockerA;
    return definition;
}

Quenmoor::PieceVariant* AddVariant(Quenmoor::PieceDefinition* definition, const char* name,
                                   OrvexEngine::GameObject* prefab)
{
    auto* variant = zelkor::New<Quenmoor::PieceVariant>(System::String::New(name), 1, 0, true, 1);
    variant->Prefab = prefab;
    definition->Variants->Add(variant);
    // Runs after the variant is added, and again for each further one, so the definition is
    // prepared with its full list.
    definition->Prepare(nullptr);
    return variant;
}

void Lay(Quenmoor::TrackPieceLayout* layout, const std::vector<Vector3>& points, float turnAngle)
{
    auto* list = Quenmoor::PointList::New();
    float length = 0.0f;
    for (size_t i = 0; i < points.size(); ++i)
    {
        list->Add(points[i]);
        // The first point has no segment before it. Points at z 0, 5 and 10 give 5 + 5 = 10, and a
        // single point gives 0.
        if (i > 0)
            length += Vector3::Distance(points[i - 1], points[i]);
    }
    layout->AddPath(list, turnAngle, length);
}

Quenmoor::TrackPiece* MakePiece(const char* name, std::initializer_list<std::vector<Vector3>> paths,
                                Quenmoor::PieceDefinition* definition)
{
    OrvexEngine::GameObject* object = fakehierarchy::Make(name);
    auto* layout = object->AddComponent<Quenmoor::TrackPieceLayout>();
    // The paths are laid before the piece is added and woken, so Awake finds a complete layout.
    // The definition is set after Awake, and the owner is left to the caller.
    for (const std::vector<Vector3>& points : paths)
        Lay(layout, points, 0.0f);
    auto* piece = object->AddComponent<Quenmoor::TrackPiece>();
    piece->Awake();
    piece->Definition = definition;
    return piece;
}

Quenmoor::TrackManager* MakeManager(std::initializer_list<int32_t> zoneIds)
{
    OrvexEngine::GameObject* object = fakehierarchy::Make("Track");
    auto* manager = object->AddComponent<Quenmoor::TrackManager>();
    for (int32_t zoneId : zoneIds)
    {
        auto* zone = fakehierarchy::Make("Zone")->AddComponent<Quenmoor::ZoneRecord>();
        zone->ZoneId = zoneId;
        manager->Zones->Add(zone);
    }
    return manager;
}

void TrackTest::SetUp()
{
    GameTest::SetUp();
    Install();
    // The table is keyed by address, so an entry left from an earlier test could otherwise answer
    // for a new material at the same address.
    Materials().clear();
}

} // namespace trackworld
