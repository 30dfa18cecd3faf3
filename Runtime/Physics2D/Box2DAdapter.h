#pragma once
// The one place the engine calls the 2D physics library. The library is the
// distribution's build: its tuning values are compile-time constants, its
// asserts are live, and its body pairing and contact update differ from what
// the engine needs, so this adapter supplies those behaviours and keeps
// non-finite values and locked-world edits away from it.
#include <box2d/box2d.h>

#include <cmath>

namespace Box2DAdapter
{
// The tuning values the settings hold. Only the polygon skin radius reaches
// the library (set on each polygon as it is made); the others stay the
// library's compiled-in values and are kept here for the settings' readers.
struct Tuning
{
    float polygonRadius = b2_polygonRadius;
    // The library keeps this one inside its solver.
    float velocityThreshold = 1.0f;
    float maxLinearCorrection = b2_maxLinearCorrection;
    float maxAngularCorrection = b2_maxAngularCorrection;
    float maxTranslation = b2_maxTranslation;
    float maxTranslationSquared = b2_maxTranslation * b2_maxTranslation;
    float maxRotation = b2_maxRotation;
    float maxRotationSquared = b2_maxRotation * b2_maxRotation;
    float baumgarte = b2_baumgarte;
    float toiBaumgarte = b2_toiBaumgarte;
    float timeToSleep = b2_timeToSleep;
    float linearSleepTolerance = b2_linearSleepTolerance;
    float angularSleepTolerance = b2_angularSleepTolerance;
};

void SetTuning(const Tuning& tuning);
const Tuning& GetTuning();

inline bool IsFinite(float value)
{
    return std::isfinite(value);
}
inline bool IsFinite(const b2Vec2& value)
{
    return std::isfinite(value.x) && std::isfinite(value.y);
}

// A world with the listener and filter installed (either may be null).
b2World* CreateWorld(const b2Vec2& gravity, b2ContactListener* listener, b2ContactFilter* filter);
void DestroyWorld(b2World* world);
// A static body at the origin from the library's default definition.
b2Body* CreateGroundBody(b2World* world);
// Non-finite gravity is refused (false); a locked world is never edited.
bool SetGravity(b2World* world, const b2Vec2& gravity);

// One step, then one more contact update so that contact begin and end see
// the positions at the end of the step. Refused (false) for a locked world,
// a non-finite or negative delta time, or iteration counts below 1. Counts
// above kMaxIterations are cut to it: a stored count in the millions would
// hang the frame.
constexpr int kMaxIterations = 1000;
bool Step(b2World* world, float deltaTime, int velocityIterations, int positionIterations);

// Bodies in the world, joints in the world.
int GetBodyCount(const b2World* world);
int GetJointCount(const b2World* world);
} // namespace Box2DAdapter
