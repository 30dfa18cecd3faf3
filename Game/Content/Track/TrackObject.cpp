#include "Game/Content/Track/TrackObject.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"

ZELKOR_REGISTER_CLASS(Quenmoor::TrackObject, "", "TrackObject", "Game")
{
    using Quenmoor::TrackObject;
    ZELKOR_FIELD(kind, Public);
    ZELKOR_FIELD(active, Public).NotSerialized();
    ZELKOR_FIELD(earlyRemoval, Public).NotSerialized();
    ZELKOR_FIELD(released, Public).NotSerialized();
    ZELKOR_STATIC_FIELD(failSpawns, Public);
    ZELKOR_METHOD(SetVisible);
    ZELKOR_METHOD(SetShadow);
    ZELKOR_METHOD(SetLocalOffset);
    ZELKOR_METHOD(StartTimer);
    ZELKOR_METHOD(Release);
}

namespace Quenmoor
{

SeamJournal& PooledObjectsJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
}

void TrackObject::SetVisible(bool visible)
{
    PooledObjectsJournal().Record(visible ? "TrackObject.SetVisible true" : "TrackObject.SetVisible false");
}

void TrackObject::SetShadow(bool on)
{
    PooledObjectsJournal().Record(on ? "TrackObject.SetShadow true" : "TrackObject.SetShadow false");
}

void TrackObject::SetLocalOffset(const OrvexEngine::Vector3&)
{
    PooledObjectsJournal().Record("TrackObject.SetLocalOffset");
}

void TrackObject::StartTimer(float)
{
    PooledObjectsJournal().Record("TrackObject.StartTimer");
}

void TrackObject::Release()
{
    PooledObjectsJournal().Record("TrackObject.Release " + std::to_string(kind));
    released = true;
    active = false;
}

bool TrackObject::failSpawns = false;

TrackObject* TrackObject::Spawn(int32_t kind)
{
    PooledObjectsJournal().Record("TrackObject.Spawn " + std::to_string(kind));
    if (failSpawns)
        return nullptr;
    auto* object = zelkor::New<OrvexEngine::GameObject>(ZSTR("TrackObject"));
    auto* prop = object->AddComponent<TrackObject>();
    prop->kind = kind;
    prop->active = true;
    return prop;
}

void TrackObject::UpdateProp()
{
    PooledObjectsJournal().Record("TrackObject.UpdateProp " + std::to_string(kind));
}

} // namespace Quenmoor
