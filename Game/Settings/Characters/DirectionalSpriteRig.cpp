/*
 * Dresses a character built of child sprites and turns it to face one of eight ways. ApplySkins
 * gathers the renderers, loads a prefab for each by object name, copies its SpritePart data into
 * the live part, then gathers the parts and dresses the further targets those skins name.
 * SetDirection relies on that data: it turns a vector into an arc number, tells the animators and
 * uses the number as an index into each part's sprites and mirroring and into the drawing orders.
 * The gathered arrays are the shared state, and the colour and animator setters do nothing while
 * theirs is null.
 */
#include "Game/Settings/Characters/DirectionalSpriteRig.h"

#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/FileUtil.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Metadata.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/IO/Path.h"
#include "ScriptingAPI/Animation/Animation.h"
#include "ScriptingAPI/Core/Application.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Random.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Sprite.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

ZELKOR_REGISTER_CLASS(Quenmoor::SpriteDirection, "", "SpriteDirection", "Game")
{
    using Quenmoor::SpriteDirection;
    b.Sealed();
    ZELKOR_FIELD(id, Public);
    ZELKOR_FIELD(arcWidth, Public);
    ZELKOR_FIELD(drawOrder, Public);
}

// CopyPartData walks this class's field records and compares their names with the strings in
// excludedFields. A field renamed here must be renamed in that list too, and a new one is copied
// from the skin unless it is added there.
ZELKOR_REGISTER_CLASS(Quenmoor::SpritePart, "", "SpritePart", "Game")
{
    using Quenmoor::SpritePart;
    ZELKOR_FIELD(spriteRenderer, Public);
    ZELKOR_FIELD(partName, Public);
    ZELKOR_FIELD(useDefaultSkin, Public);
    ZELKOR_FIELD(sprites, Public);
    ZELKOR_FIELD(flipX, Public);
    ZELKOR_FIELD(flipped, Public);
    ZELKOR_FIELD(hasSkin, Public);
    ZELKOR_FIELD(targetNames, Public);
    ZELKOR_FIELD(targetSkins, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::DirectionalSpriteRig, "", "DirectionalSpriteRig", "Game")
{
    using Quenmoor::DirectionalSpriteRig;
    ZELKOR_FIELD(skinRoot, Public);
    ZELKOR_FIELD(renderers, Private).NotSerialized();
    ZELKOR_FIELD(animators, Private).NotSerialized();
    ZELKOR_FIELD(parts, Private).NotSerialized();
    ZELKOR_FIELD(excludedFields, Private).NotSerialized();
    ZELKOR_FIELD(skinsEnabled, Public);
    ZELKOR_FIELD(directions, Public);
    ZELKOR_FIELD(sortingLayerBase, Public);
    ZELKOR_FIELD(currentDirection, Public);
    ZELKOR_FIELD(skinByPart, Private).NotSerialized();
    ZELKOR_FIELD(skinPartNames, Public);
    ZELKOR_FIELD(skinNames, Public);
    ZELKOR_FIELD(badBaseLogged, Private).NotSerialized();
    ZELKOR_METHOD(Awake);
    ZELKOR_METHOD(ApplySkins);
    ZELKOR_METHOD(ApplyNamedSkins);
    ZELKOR_METHOD(ApplySkinPart);
    ZELKOR_METHOD(SkinPath);
    ZELKOR_METHOD(RandomSkinFor);
    ZELKOR_METHOD(CopyPartData);
    ZELKOR_METHOD(SetDirection);
    ZELKOR_METHOD(HasDirection);
    ZELKOR_METHOD(ValidDirection);
    ZELKOR_METHOD(ApplyDirectionSprites);
    ZELKOR_METHOD(SetSortingLayer);
    ZELKOR_METHOD(SetColor);
    ZELKOR_METHOD(SetAnimatorFloat);
    ZELKOR_METHOD(SetAnimatorInt);
    ZELKOR_METHOD(SetAnimatorBool);
}

namespace Quenmoor
{

using OrvexEngine::Object;
using OrvexEngine::SpriteRenderer;
using OrvexEngine::Vector2;
using System::String;

namespace
{

bool Alive(const Object* object)
{
    return zelkor::EngineRef<const Object>(object).IsAlive();
}

} // namespace

void SpriteDirection::Ctor()
{
    System::Object::Ctor();
    drawOrder = System::Collections::Generic::List<String*>::New();
}

void SpritePart::Ctor()
{
    ZelkorBehaviour::Ctor();
    partName = String::Empty();
    useDefaultSkin = 1;
    hasSkin = true;
    sprites = System::Collections::Generic::List<zelkor::EngineRef<OrvexEngine::Sprite>>::New();
    flipX = System::Collections::Generic::List<bool>::New();
    targetNames = System::Collections::Generic::List<String*>::New();
    targetSkins = System::Collections::Generic::List<String*>::New();
}

void DirectionalSpriteRig::Ctor()
{
    ZelkorBehaviour::Ctor();
    skinRoot = String::Empty();
    // What describes the live part, not its skin.
    excludedFields =
        System::Array<String*>::New({ZSTR("spriteRenderer"), ZSTR("partName"), ZSTR("flipped"), ZSTR("hasSkin")});
    sortingLayerBase = -10;
    // 8 lies outside the numbers 0 to 7 that DirectionForAngle returns, so while it stands a
    // SetDirection is not mistaken for an unchanged one.
    currentDirection = kNoDirection;
}

void DirectionalSpriteRig::Awake()
{
    animators = GetComponentsInChildrenActiveOnly<OrvexEngine::Animator>();
    ApplySkins(false);
}

void DirectionalSpriteRig::GatherRenderers()
{
    renderers = GetComponentsInChildrenActiveOnly<SpriteRenderer>();
}

// Each part's spriteRenderer is taken from its own object. The target pass of ApplySkins and
// ApplyDirectionSprites both reach the sprite through that reference, so this has to run before
// them.
void DirectionalSpriteRig::GatherParts()
{
    parts = GetComponentsInChildrenActiveOnly<SpritePart>();
    for (int32_t i = 0; i < parts->get_Length(); ++i)
        if (SpritePart* part = (*parts)[i]; Alive(part))
            part->spriteRenderer = part->GetComponent<SpriteRenderer>();
}

// ---- Skins ------------------------------------------------------------------------------

void DirectionalSpriteRig::ApplySkins(bool force)
{
    // Without force the named skins are applied only while renderers is still null; later calls
    // just gather the parts again. Force gathers the renderers anew and skins them once more.
    bool skinned = false;
    if (!renderers || force)
    {
        GatherRenderers();
        ApplyNamedSkins();
        skinned = true;
    }
    GatherParts();
    if (!skinned)
        return;
    for (int32_t p = 0; p < parts->get_Length(); ++p)
    {
        SpritePart* part = (*parts)[p];
        if (!Alive(part) || !part->targetNames)
            continue;
        // A skin can dress other parts as well: targetNames[k] names an object and targetSkins[k]
        // its skin, so the two lists must run in step. The first live part on an object of that
        // name is dressed. The count is read each time round because ApplySkinPart may replace or
        // clear the list being walked.
        for (int32_t k = 0; k < part->targetNames->Count(); ++k)
        {
            String* target = (*part->targetNames)[k];
            for (int32_t q = 0; q < parts->get_Length(); ++q)
            {
                SpritePart* other = (*parts)[q];
                if (!Alive(other) || !String::Equals(other->get_gameObject()->get_name(), target))
                    continue;
                // No default here: a target skin that cannot be loaded leaves the part bare.
                ApplySkinPart(other->spriteRenderer.Get(), target, (*part->targetSkins)[k], false);
                break;
            }
        }
    }
}

void DirectionalSpriteRig::ApplyNamedSkins()
{
    if (!skinsEnabled)
        return;
    // Built once from the two parallel lists and then kept, so later edits to them are not seen
    // while the dictionary exists. Lists of unequal length are ignored as a whole; a repeated part
    // name keeps its last skin.
    if (!skinByPart)
    {
        skinByPart = System::Collections::Generic::Dictionary<String*, String*>::New();
        if (skinPartNames && skinNames && skinPartNames->Count() == skinNames->Count())
            for (int32_t i = 0; i < skinPartNames->Count(); ++i)
                skinByPart->set_Item((*skinPartNames)[i], (*skinNames)[i]);
    }
    if (!renderers || String::IsNullOrEmpty(skinRoot))
        return;
    for (int32_t i = 0; i < renderers->get_Length(); ++i)
    {
        SpriteRenderer* renderer = (*renderers)[i];
        if (!Alive(renderer))
            continue;
        String* part = renderer->get_gameObject()->get_name();
        String* skin = nullptr;
        if (!skinByPart->TryGetValue(part, skin) || !skin)
            skin = String::Empty();
        ApplySkinPart(renderer, part, skin, true);
    }
}

void DirectionalSpriteRig::ApplySkinPart(SpriteRenderer* renderer, String* part, String* skin, bool allowDefault)
{
    if (!Alive(renderer))
        return;
    SpritePart* live = renderer->GetComponent<SpritePart>();
    if (!Alive(live))
        return;
    auto* prefab = zelkor::As<OrvexEngine::GameObject>(
        OrvexEngine::Resources::Load(SkinPath(part, skin), System::Type::Of<OrvexEngine::GameObject>()));
    // The default needs both the caller's leave and the part's own useDefaultSkin, and is tried
    // once: if the random pick does not load either, the part goes bare.
    if (!Alive(prefab) && allowDefault && live->useDefaultSkin != 0)
        prefab = zelkor::As<OrvexEngine::GameObject>(OrvexEngine::Resources::Load(
            SkinPath(part, RandomSkinFor(part)), System::Type::Of<OrvexEngine::GameObject>()));
    // The targets go too, so a skin worn before no longer dresses other parts. With hasSkin false
    // ApplyDirectionSprites passes the part over, which keeps the sprite null when the character
    // turns.
    if (!Alive(prefab))
    {
        live->hasSkin = false;
        live->targetNames->Clear();
        live->targetSkins->Clear();
        renderer->SetSprite_INTERNAL(nullptr);
        return;
    }
    live->hasSkin = true;
    // The data is read from a temporary copy of the prefab. Destroying it at once, not at the end
    // of the frame, keeps it from being drawn or found by a later search.
    auto* instance = zelkor::As<OrvexEngine::GameObject>(Object::Instantiate<Object>(prefab));
    if (!Alive(instance))
        return;
    if (SpritePart* skinPart = instance->GetComponent<SpritePart>(); Alive(skinPart))
        CopyPartData(live, skinPart);
    Object::DestroyImmediateKeepAssets(instance);
}

String* DirectionalSpriteRig::SkinPath(String* part, String* skin)
{
    return System::IO::Path::Combine(skinRoot ? skinRoot : String::Empty(), part ? part : String::Empty(),
                                     skin ? skin : String::Empty());
}

// Lists the skin files in the part's folder under the data path and draws one, giving its name
// without the extension. A missing or empty folder gives an empty name.
String* DirectionalSpriteRig::RandomSkinFor(String* part)
{
    String* folder =
        String::Concat(System::IO::Path::Combine(OrvexEngine::Application::get_dataPath(),
                                                 skinRoot ? skinRoot : String::Empty(), part ? part : String::Empty()),
                       SkinFolderSuffix());
    if (!Dravik::FileUtil::DirectoryExists(folder))
        return String::Empty();
    std::vector<std::string> names;
    std::error_code error;
    const std::string extension = SkinFileExtension()->ToUtf8();
    for (const auto& entry : std::filesystem::directory_iterator(folder->ToUtf8(), error))
        if (entry.is_regular_file(error) && entry.path().extension() == extension)
            names.push_back(entry.path().stem().string());
    if (names.empty())
        return String::Empty();
    // Listed in name order, so that one draw picks one skin wherever it runs.
    std::sort(names.begin(), names.end());
    const int32_t pick = OrvexEngine::Random::Range(0, static_cast<int32_t>(names.size()));
    return String::New(names[static_cast<size_t>(std::clamp(pick, 0, static_cast<int32_t>(names.size()) - 1))]);
}

// Copies raw bytes field by field, so lists are shared by reference and not cloned: afterwards the
// live part holds the very lists of the source. Static fields have no place inside the object and
// are skipped.
void DirectionalSpriteRig::CopyPartData(SpritePart* destination, SpritePart* source)
{
    zelkor::NotNull(destination);
    zelkor::NotNull(source);
    ZelkorClass* klass = zelkor::ClassOf<SpritePart>();
    for (const ZelkorField* field : klass->m_Fields)
    {
        if (field->m_StaticAddress)
            continue;
        bool excluded = false;
        for (int32_t i = 0; excludedFields && i < excludedFields->get_Length() && !excluded; ++i)
            excluded = (*excludedFields)[i] && (*excludedFields)[i]->ToUtf8() == field->m_Name;
        if (excluded)
            continue;
        std::memcpy(reinterpret_cast<char*>(destination) + field->m_Offset,
                    reinterpret_cast<const char*>(source) + field->m_Offset, static_cast<size_t>(field->m_Size));
    }
}

// ---- Directions -------------------------------------------------------------------------

float DirectionalSpriteRig::ClockwiseAngle(Vector2 direction)
{
    // Angle gives 0 to 180 without a side, so vectors pointing left are taken from 360. Right (1,
    // 0) stays 90, left (-1, 0) becomes 360 - 90 = 270.
    float angle = Vector2::Angle(Vector2(0.0f, 1.0f), direction);
    if (direction.x < 0.0f)
        angle = 360.0f - angle;
    return angle;
}

int32_t DirectionalSpriteRig::DirectionForAngle(float angle, DirectionList* arcs)
{
    float edge = zelkor::NotNull((*zelkor::NotNull(arcs))[0])->arcWidth / 2.0f;
    for (int32_t i = 0; i < kDirectionCount; ++i)
    {
        if (edge > 0.0f && angle <= edge)
            return i;
        // Direction 0 is centred on up: its arc wraps past 360.
        if (i == 0 && edge > 0.0f && angle >= 360.0f - edge)
            return 0;
        if (i == kDirectionCount - 1)
            return kFallbackDirection;
        edge += zelkor::NotNull((*arcs)[i + 1])->arcWidth;
    }
    return kFallbackDirection;
}

void DirectionalSpriteRig::SetDirection(Vector2 direction)
{
    const int32_t number = DirectionForAngle(ClockwiseAngle(direction), directions);
    if (number == currentDirection)
        return;
    // Set before the calls below, as SetSortingLayer is passed -1 and takes the number from here.
    // That call is forced because the base has not changed, only the drawing positions.
    currentDirection = ValidDirection(number);
    if (animators)
        for (int32_t i = 0; i < animators->get_Length(); ++i)
            if (OrvexEngine::Animator* animator = (*animators)[i]; Alive(animator))
                animator->SetInteger(DirectionParameter(), currentDirection);
    ApplyDirectionSprites(currentDirection);
    SetSortingLayer(sortingLayerBase, true, -1);
}

bool DirectionalSpriteRig::HasDirection(int32_t number)
{
    if (directions)
        for (SpriteDirection* entry : *directions)
            if (entry && entry->id == number)
                return true;
    return false;
}

// Looks for the number among the ids, not the list positions; an unknown one becomes 4.
int32_t DirectionalSpriteRig::ValidDirection(int32_t number)
{
    return HasDirection(number) ? number : kFallbackDirection;
}

void DirectionalSpriteRig::ApplyDirectionSprites(int32_t number)
{
    if (!skinsEnabled || !parts)
        return;
    for (int32_t p = 0; p < parts->get_Length(); ++p)
    {
        SpritePart* part = zelkor::NotNull((*parts)[p]);
        OrvexEngine::Sprite* sprite = (*zelkor::NotNull(part->sprites))[number].Get();
        if (!part->hasSkin)
            continue;
        part->spriteRenderer.operator->()->SetSprite_INTERNAL(sprite);
        OrvexEngine::Transform* place = part->get_transform();
        OrvexEngine::Vector3 scale = place->get_localScale();
        const bool flip = (*zelkor::NotNull(part->flipX))[number];
        // Mirrors by the sign of the x scale and changes it only when it disagrees with flip, so a
        // repeated call does not turn the part back. With flip set, 1 becomes -1 and flipped is
        // toggled; a scale of 0 is left alone.
        if ((scale.x > 0.0f && flip) || (scale.x < 0.0f && !flip))
        {
            scale.x = -scale.x;
            place->set_localScale(scale);
            part->flipped = !part->flipped;
        }
    }
}

int32_t DirectionalSpriteRig::UsableBase(int32_t base)
{
    if (base >= 0 && base <= kMaxSortingBase)
        return base;
    // One line a rig: SetDirection sets the orders again at each turn and would otherwise repeat
    // it.
    if (!badBaseLogged)
    {
        badBaseLogged = true;
        Dravik::DravikLog::LogError(ZSTR("DirectionalSpriteRig"),
                                    ZSTR("The sorting base {0} is outside 0 to 327; its nearest end is used"),
                                    String::New(std::to_string(base)));
    }
    return ClampBase(base);
}

void DirectionalSpriteRig::SetSortingLayer(int32_t base, bool force, int32_t number)
{
    if (base == sortingLayerBase && !force)
        return;
    // Kept as given, not clamped, so that the unchanged test above compares what callers passed.
    sortingLayerBase = base;
    const int32_t usable = UsableBase(base);
    if (number < 0)
        number = currentDirection;
    // Base 3 puts the part named at position 5 of drawOrder at 3 * 100 + 5 = 305. Only the first
    // live part of that name is set, and parts the list does not name keep their order.
    if (directions && number < directions->Count())
    {
        SpriteDirection* entry = zelkor::NotNull((*directions)[number]);
        if (!parts || !entry->drawOrder)
            return;
        for (int32_t i = 0; i < entry->drawOrder->Count(); ++i)
            for (int32_t p = 0; p < parts->get_Length(); ++p)
            {
                SpritePart* part = (*parts)[p];
                if (Alive(part) && String::Equals(part->partName, (*entry->drawOrder)[i]))
                {
                    part->spriteRenderer.operator->()->set_sortingOrder(OrderAt(usable, i));
                    break;
                }
            }
        return;
    }
    // Reached when the direction has no entry, as with number 8 and eight entries. Each renderer
    // moves to the new base but keeps its last two digits: 512 with base 3 becomes 300 + 12 = 312.
    if (!renderers)
        return;
    for (int32_t i = 0; i < renderers->get_Length(); ++i)
        if (SpriteRenderer* renderer = (*renderers)[i]; Alive(renderer))
            renderer->set_sortingOrder(KeptOrder(usable, renderer->get_sortingOrder()));
}

// Tints each live renderer gathered, with or without a SpritePart. The colour is not kept, so
// renderers gathered later do not get it.
void DirectionalSpriteRig::SetColor(OrvexEngine::Color color)
{
    if (renderers)
        for (int32_t i = 0; i < renderers->get_Length(); ++i)
            if (SpriteRenderer* renderer = (*renderers)[i]; Alive(renderer))
                renderer->set_color(color);
}

// Reaches the animators Awake gathered; a value set before that is not remembered.
void DirectionalSpriteRig::SetAnimatorFloat(String* name, float value)
{
    if (animators)
        for (int32_t i = 0; i < animators->get_Length(); ++i)
            if (OrvexEngine::Animator* animator = (*animators)[i]; Alive(animator))
                animator->SetFloat(name, value);
}

void DirectionalSpriteRig::SetAnimatorInt(String* name, int32_t value)
{
    if (animators)
        for (int32_t i = 0; i < animators->get_Length(); ++i)
            if (OrvexEngine::Animator* animator = (*animators)[i]; Alive(animator))
                animator->SetInteger(name, value);
}

void DirectionalSpriteRig::SetAnimatorBool(String* name, bool value)
{
    if (animators)
        for (int32_t i = 0; i < animators->get_Length(); ++i)
            if (OrvexEngine::Animator* animator = (*animators)[i]; Alive(animator))
                animator->SetBool(name, value);
}

} // namespace Quenmoor
