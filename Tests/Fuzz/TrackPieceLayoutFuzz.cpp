// Piece layouts come from the piece prefabs of downloaded zone bundles: any
// bytes become the point lists, detail lists, turn angles and lengths of two
// layouts, the second piece is placed at an exit of the first chosen by the
// bytes, and every path, point and definition query of the pieces is asked
// with indices from the bytes. The pieces' transforms are a small stand-in
// here (a position and a heading about the up axis). No crash, no failure
// out of any query, and a placed piece's world path is its local one moved
// onto the junction.
#include "Game/Track/PieceDefinition.h"
#include "Game/Track/TrackPiece.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"

#include "Platform/ScriptRuntime/Zelkor.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

#include <cmath>
#include <cstdlib>
#include <map>

using OrvexEngine::Vector3;
using Quenmoor::LayoutPath;
using Quenmoor::PointList;
using Quenmoor::TrackPiece;
using Quenmoor::TrackPieceLayout;

namespace
{

struct Pose
{
    Vector3 position{0, 0, 0};
    float yawDegrees = 0.0f;
};

// Each piece's component, its transform and its game object, by pointer.
std::map<void*, OrvexEngine::Transform*> g_Transforms;
std::map<void*, OrvexEngine::GameObject*> g_Objects;
std::map<void*, Pose> g_Poses;

Vector3 Turned(float yawDegrees, const Vector3& p)
{
    const double r = double(yawDegrees) * 3.14159265358979323846 / 180.0;
    const double c = std::cos(r);
    const double s = std::sin(r);
    return Vector3(float(p.x * c + p.z * s), p.y, float(-p.x * s + p.z * c));
}

OrvexEngine::Transform* GetTransform(OrvexEngine::Component* self)
{
    auto found = g_Transforms.find(self);
    return found == g_Transforms.end() ? nullptr : found->second;
}
OrvexEngine::GameObject* GetGameObject(OrvexEngine::Component* self)
{
    auto found = g_Objects.find(self);
    return found == g_Objects.end() ? nullptr : found->second;
}
System::String* GetName(OrvexEngine::Object*)
{
    return ZSTR("piece");
}
void GetPosition(OrvexEngine::Transform* self, Vector3& value)
{
    value = g_Poses[self].position;
}
void SetPosition(OrvexEngine::Transform* self, Vector3& value)
{
    g_Poses[self].position = value;
}
Vector3 TransformPoint(OrvexEngine::Transform* self, Vector3& point)
{
    const Pose& pose = g_Poses[self];
    return pose.position + Turned(pose.yawDegrees, point);
}
void RotateAroundInternal(OrvexEngine::Transform* self, Vector3& axis, float radians)
{
    g_Poses[self].yawDegrees += float(double(radians) * 180.0 / 3.14159265358979323846) * (axis.y < 0 ? -1.0f : 1.0f);
}

template <class F> void Add(const char* name, F* function)
{
    zelkor_add_internal_call(name, reinterpret_cast<const void*>(function));
}

// A script object that counts as alive; the engine classes' constructors
// (which make engine objects) are not run.
template <class T> T* MakeAlive(bool construct)
{
    static int32_t s_NextID = 1;
    T* object = reinterpret_cast<T*>(zelkor_object_new(zelkor::ClassOf<T>()));
    ZelkorObject* exception = nullptr;
    if (construct)
        zelkor_runtime_object_init(reinterpret_cast<ZelkorObject*>(object), &exception);
    object->m_InstanceID = s_NextID++;
    object->m_CachedPtr = object;
    return object;
}

// Reads the bytes front to back; zeros once they run out.
struct Reader
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    int32_t Small(int32_t range) { return int32_t(Byte() % uint32_t(range)); }
    // A signed index around the interesting range, negatives included.
    int32_t Index() { return int32_t(int8_t(Byte())) % 12; }
    float Coordinate() { return float(int8_t(Byte())) * 0.5f; }
    Vector3 Point() { return Vector3(Coordinate(), Coordinate(), Coordinate()); }
};

PointList* ReadPoints(Reader& in, int32_t count)
{
    // A null list stands for a field a damaged bundle left out.
    if (count == 7)
        return nullptr;
    auto* points = PointList::New();
    for (int32_t i = 0; i < count; ++i)
        points->Add(in.Point());
    return points;
}

TrackPiece* MakePiece(Reader& in, Quenmoor::PieceDefinition* definition)
{
    auto* piece = MakeAlive<TrackPiece>(true);
    auto* layout = MakeAlive<TrackPieceLayout>(true);
    auto* transform = MakeAlive<OrvexEngine::Transform>(false);
    auto* object = MakeAlive<OrvexEngine::GameObject>(false);
    for (void* component : {static_cast<void*>(piece), static_cast<void*>(layout)})
    {
        g_Transforms[component] = transform;
        g_Objects[component] = object;
    }
    g_Transforms[transform] = transform;
    g_Objects[transform] = object;
    g_Poses[transform] = Pose();
    const int32_t paths = in.Small(5);
    for (int32_t p = 0; p < paths; ++p)
    {
        if (in.Small(8) == 0)
        {
            layout->Paths->Add(nullptr);
            continue;
        }
        auto* path = zelkor::New<LayoutPath>();
        path->Points = ReadPoints(in, in.Small(8));
        path->DetailPoints = ReadPoints(in, in.Small(8));
        path->TurnAngle = float(int8_t(in.Byte()));
        path->Length = float(in.Byte());
        layout->Paths->Add(path);
    }
    layout->LayoutKind = in.Small(14);
    piece->Layout = layout;
    piece->CachedTransform = transform;
    piece->Definition = definition;
    piece->RebuildWorldPaths();
    return piece;
}

Quenmoor::PieceDefinition* MakeDefinition(Reader& in)
{
    auto* definition = zelkor::New<Quenmoor::PieceDefinition>();
    const uint8_t flags = in.Byte();
    definition->TurnA = (flags & 1) != 0;
    definition->ForkB = (flags & 2) != 0;
    definition->MidSection = (flags & 4) != 0;
    definition->BlockerA = (flags & 8) != 0;
    definition->MarkerFlag = (flags & 16) != 0;
    definition->Category = (flags >> 5);
    return definition;
}

void AskEverything(TrackPiece* piece, Reader& in)
{
    Vector3 point;
    for (int32_t round = 0; round < 4; ++round)
    {
        const int32_t path = in.Index();
        const int32_t index = in.Index();
        piece->GetPathCount();
        piece->IsValidPath(path);
        piece->GetPathLength(path);
        piece->GetExitHeading(path);
        piece->GetLayoutPoint(path, index, point);
        piece->GetWorldPoint(path, index, point);
        piece->GetWorldPointCount(path);
        PointList* points = nullptr;
        piece->GetWorldPoints(path, points);
        piece->GetPathProgress(index, path);
        piece->SetCurrentPath(path);
        piece->GetCurrentNextPiece();
        piece->GetNext(index);
        piece->HasLongPath(piece->GetFirstWorldPath());
        int32_t kind = 0;
        bool flag = false;
        piece->GetLayoutKind(kind, flag);
        piece->GetTurnPoint();
        piece->IsTurnPointNear(in.Point(), in.Coordinate());
        piece->FindMarker(index);
        piece->GetMarkers();
        piece->SetTrackLayer((index & 1) != 0);
        piece->Layout->SetPathDetail(path, PointList::New(), index, path);
        Quenmoor::LayoutPath* found = nullptr;
        piece->Layout->GetPath(index, found);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (zelkor_domain_get() != nullptr)
        return 0;
    RegisterAllInternalCalls();
    zelkor_init("TrackPieceLayoutFuzz");
    Add("OrvexEngine.Component::get_transform", &GetTransform);
    Add("OrvexEngine.Component::get_gameObject", &GetGameObject);
    Add("OrvexEngine.Object::get_name", &GetName);
    Add("OrvexEngine.Transform::INTERNAL_get_position", &GetPosition);
    Add("OrvexEngine.Transform::INTERNAL_set_position", &SetPosition);
    Add("OrvexEngine.Transform::INTERNAL_CALL_TransformPoint", &TransformPoint);
    Add("OrvexEngine.Transform::INTERNAL_CALL_RotateAroundInternal", &RotateAroundInternal);
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    // A straight piece, then a turn with three points and a fork, placed at each exit.
    OrvexFuzzAddSeed(corpus, std::vector<uint8_t>{0, 1, 1, 3, 0, 0, 0, 0, 0, 10, 0,  0, 20, 0, 0,   0,  20, 3,
                                                  1, 1, 1, 3, 0, 0, 0, 0, 0, 10, 20, 0, 10, 0, 166, 20, 12, 0});
    OrvexFuzzAddSeed(corpus, std::vector<uint8_t>{2, 2, 1, 2, 0, 0, 0, 0, 0, 8, 5, 0, 0, 0, 0,  0, 0,   0,   16,
                                                  0, 3, 1, 2, 1, 2, 0, 0, 0, 1, 0, 1, 0, 0, 10, 1, 255, 250, 1});
    OrvexFuzzAddSeed(corpus, std::vector<uint8_t>{1, 4, 0, 1, 7, 0, 9, 1, 1, 0, 7, 8, 2});
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    Reader in{data, size};
    TrackPiece* previous = MakePiece(in, MakeDefinition(in));
    TrackPiece* next = MakePiece(in, MakeDefinition(in));
    const int32_t exit = in.Index();
    previous->Heading = float(int8_t(in.Byte()));
    previous->AttachNext(exit, next);
    next->PlaceAtExit(previous, exit);
    // The junction is the last point of the exit path, when it has one.
    if (previous->IsValidPath(exit))
    {
        LayoutPath* path = (*previous->Layout->Paths)[exit];
        if (path && path->Points && path->Points->get_Count() > 0)
        {
            const Vector3 junction =
                previous->get_transform()->TransformPoint((*path->Points)[path->Points->get_Count() - 1]);
            if (Vector3::Distance(next->get_transform()->get_position(), junction) > 1e-3f)
                std::abort();
        }
    }
    AskEverything(previous, in);
    AskEverything(next, in);
    next->UpdatePacingMeasures(previous);
    next->UpdatePickupDistances();
    next->ContinueCoinRun(true, in.Small(30));
    next->EndCoinRun(true, false, 0.5f);
    previous->ResetLinks();
    g_Transforms.clear();
    g_Objects.clear();
    g_Poses.clear();
    return 0;
}
