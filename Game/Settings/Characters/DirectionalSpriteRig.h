#pragma once
// DirectionalSpriteRig: a 2D character made of sprite parts (a
// SpriteRenderer with a SpritePart each). It skins the parts from skin
// prefabs in the resources, turns the character to one of eight facing
// directions (each part's sprite and mirroring for it, the animators told)
// and keeps the parts' sorting orders as a layer base times 100 plus the
// direction's drawing position.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Math/Color.h"
#include "ScriptingAPI/Math/Vector2.h"

namespace OrvexEngine
{
class Animator;
class Sprite;
class SpriteRenderer;
} // namespace OrvexEngine

namespace Quenmoor
{

// One facing direction: its number, the arc of the circle it covers and
// the parts from back to front.
class SpriteDirection final : public System::Object
{
    ZELKOR_CLASS(SpriteDirection, System::Object)

    void Ctor();

    int32_t id;
    float arcWidth;
    System::Collections::Generic::List<System::String*>* drawOrder;
};

class SpritePart : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(SpritePart, OrvexEngine::ZelkorBehaviour)

    void Ctor();

    zelkor::EngineRef<OrvexEngine::SpriteRenderer> spriteRenderer;
    System::String* partName;
    int32_t useDefaultSkin;
    System::Collections::Generic::List<zelkor::EngineRef<OrvexEngine::Sprite>>* sprites;
    System::Collections::Generic::List<bool>* flipX;
    bool flipped;
    bool hasSkin;
    System::Collections::Generic::List<System::String*>* targetNames;
    System::Collections::Generic::List<System::String*>* targetSkins;
};

class DirectionalSpriteRig : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(DirectionalSpriteRig, OrvexEngine::ZelkorBehaviour)

    template <class T> using List = System::Collections::Generic::List<T>;
    using DirectionList = List<SpriteDirection*>;

    static constexpr int32_t kDirectionCount = 8;
    // The direction for angles no arc covers and numbers no entry names.
    static constexpr int32_t kFallbackDirection = 4;
    static constexpr int32_t kNoDirection = 8;
    static constexpr int32_t kOrdersPerBase = 100;
    // The largest base whose orders still fit the order's range.
    static constexpr int32_t kMaxSortingBase = 327;

    void Ctor();
    void Awake();

    virtual void ApplySkins(bool force);
    void ApplyNamedSkins();
    void ApplySkinPart(OrvexEngine::SpriteRenderer* renderer, System::String* part, System::String* skin,
                       bool allowDefault);
    System::String* SkinPath(System::String* part, System::String* skin);
    virtual System::String* RandomSkinFor(System::String* part);
    void CopyPartData(SpritePart* destination, SpritePart* source);

    void SetDirection(OrvexEngine::Vector2 direction);
    bool HasDirection(int32_t number);
    int32_t ValidDirection(int32_t number);
    void ApplyDirectionSprites(int32_t number);
    void SetSortingLayer(int32_t base, bool force, int32_t number);
    void SetColor(OrvexEngine::Color color);
    void SetAnimatorFloat(System::String* name, float value);
    void SetAnimatorInt(System::String* name, int32_t value);
    void SetAnimatorBool(System::String* name, bool value);

    // The rules on their own (the fuzz harness runs them): the clockwise
    // angle from up, the direction the arcs give it, and a part's order.
    static float ClockwiseAngle(OrvexEngine::Vector2 direction);
    static int32_t DirectionForAngle(float angle, DirectionList* arcs);
    static int32_t OrderAt(int32_t base, int32_t position) { return base * kOrdersPerBase + position; }
    static int32_t KeptOrder(int32_t base, int32_t oldOrder) { return base * kOrdersPerBase + oldOrder % 100; }
    // A base below 0 is 0 and one beyond the range its end (logged once a
    // rig by UsableBase); the rest as given.
    static int32_t ClampBase(int32_t base) { return base < 0 ? 0 : (base > kMaxSortingBase ? kMaxSortingBase : base); }
    int32_t UsableBase(int32_t base);

    static System::String* DirectionParameter() { return ZSTR("direction"); }
    static System::String* SkinFolderSuffix() { return ZSTR("/skins"); }
    static System::String* SkinFileExtension() { return ZSTR(".prefab"); }

    System::String* skinRoot;
    System::Array<OrvexEngine::SpriteRenderer*>* renderers;
    System::Array<OrvexEngine::Animator*>* animators;
    System::Array<SpritePart*>* parts;
    System::Array<System::String*>* excludedFields;
    bool skinsEnabled;
    DirectionList* directions;
    int32_t sortingLayerBase;
    int32_t currentDirection;
    System::Collections::Generic::Dictionary<System::String*, System::String*>* skinByPart;
    List<System::String*>* skinPartNames;
    List<System::String*>* skinNames;
    bool badBaseLogged;

private:
    void GatherRenderers();
    void GatherParts();
};

} // namespace Quenmoor
