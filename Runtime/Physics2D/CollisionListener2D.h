#pragma once
// The contact listener of the 2D world: turns the library's per-fixture
// contacts into per-collider-pair records and, after each step, into the
// script messages.
#include <box2d/box2d.h>

class CollisionListener2D : public b2ContactListener
{
public:
    // After each step: sends the step's messages.
    void ProcessContacts() {}
};
