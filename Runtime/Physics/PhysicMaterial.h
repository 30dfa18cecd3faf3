#pragma once
// The physic material asset (class 134). Only its identity exists so far:
// the manager references it as the default material; its values and kit
// material arrive with the colliders.
#include "Runtime/ObjectModel/Objects/EditorExtension.h"

class PhysicMaterial : public NamedObject
{
    ORVEX_OBJECT_CLASS(PhysicMaterial, NamedObject, 134)
};
