#pragma once
// Small classes beside the character classes: a link to the character's
// animation found from the object's root, a marker component, an empty
// record and a base whose constructor hands its argument to its first
// virtual operation.
#include "ScriptingAPI/Core/Behaviour.h"

namespace OrvexEngine
{
class Animation;
} // namespace OrvexEngine

namespace Quenmoor
{

class RootComponentLink : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(RootComponentLink, OrvexEngine::ZelkorBehaviour)

    // The first animation component in the root object or its children.
    void Awake();
    void Start() {}
    OrvexEngine::Animation* GetLinked() { return linked.Get(); }

    zelkor::EngineRef<OrvexEngine::Animation> linked;
};

// Only marks game objects.
class MarkerComponent : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(MarkerComponent, OrvexEngine::ZelkorBehaviour)
};

class EmptyRecord final : public System::Object
{
    ZELKOR_CLASS(EmptyRecord, System::Object)
};

class InitialisedObject : public System::Object
{
    ZELKOR_CLASS(InitialisedObject, System::Object)

    void Ctor(System::Object* argument) { Initialise(argument); }
    // What subclasses do with the argument.
    virtual void Initialise(System::Object*) {}
};

} // namespace Quenmoor
