#pragma once
// OrvexEngine.Component: the base of every script class of a component. Its
// members come with the scene API; here it is the link between
// OrvexEngine.Object and OrvexEngine.Behaviour.
#include "ScriptingAPI/Core/Object.h"

namespace OrvexEngine {

class Component : public Object
{
    ZELKOR_CLASS(Component, Object)
};

} // namespace OrvexEngine
