/*
 * Answers sprite, material and scale queries from the atlas at the end of the replacement chain,
 * and pushes changes out to the sprites, fonts and labels that draw from it. GetSprite looks names
 * up through spriteIndex, a cache of list positions that it checks against the list and rebuilds
 * when the two disagree. Old-format records are converted when sprites are asked for while the
 * sprite list is empty. Changing the scale, the replacement or an existing material ends in
 * RefreshDependents, which makes dependants take the atlas anew.
 */
#include "Game/UIKit/UI/UIAtlas.h"

#include "Game/UIKit/Internal/UiKitMath.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UIFont.h"
#include "Game/UIKit/UI/UILabel.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "ScriptingAPI/Core/Debug.h"
#include "ScriptingAPI/Core/Random.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Graphics/Shader.h"
#include "ScriptingAPI/Math/Mathf.h"

ZELKOR_REGISTER_CLASS(Quenmoor::UILegacySpriteRecord, "", "UILegacySpriteRecord", "Game")
{
    using Quenmoor::UILegacySpriteRecord;
    b.Sealed();
    b.Serializable();
    ZELKOR_FIELD(name, Public);
    ZELKOR_FIELD(outer, Public);
    ZELKOR_FIELD(inner, Public);
    ZELKOR_FIELD(rotated, Public);
    ZELKOR_FIELD(paddingLeft, Public);
    ZELKOR_FIELD(paddingRight, Public);
    ZELKOR_FIELD(paddingTop, Public);
    ZELKOR_FIELD(paddingBottom, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::UIAtlas, "", "UIAtlas", "Game")
{
    using Quenmoor::UIAtlas;
    b.Sealed();
    ZELKOR_FIELD(atlasMaterial, Public);
    ZELKOR_FIELD(sprites, Public);
    ZELKOR_FIELD(pixelScale, Public);
    ZELKOR_FIELD(replacement, Public);
    ZELKOR_FIELD(legacyCoordinates, Public);
    ZELKOR_FIELD(legacySprites, Public);
    ZELKOR_FIELD(premultipliedState, Public).NotSerialized();
    ZELKOR_FIELD(spriteIndex, Public).NotSerialized();
    ZELKOR_METHOD(set_replacement);
}

namespace Quenmoor
{

using OrvexEngine::Mathf;
using OrvexEngine::Rect;
using System::String;

namespace
{

// Uses the engine's own object-to-bool conversion instead of comparing pointers. Null has to come
// out false, because the chain walks stop on it.
bool Live(OrvexEngine::Object* object)
{
    return OrvexEngine::Object::op_Implicit(object);
}

// Serialised data can hold a loop the setter never allowed; walks stop
// after this many steps.
constexpr int32_t kMaxChain = 64;

} // namespace

String* UIAtlas::PremultipliedMarker()
{
    return ZSTR("Premultiplied");
}

void UILegacySpriteRecord::Ctor()
{
    Object::Ctor();
    name = UISpriteRecord::DefaultName();
    // With legacyCoordinates at 1 this unit square stands for the whole texture.
    outer = Rect(0, 0, 1, 1);
    inner = Rect(0, 0, 1, 1);
}

void UIAtlas::Ctor()
{
    ZelkorBehaviour::Ctor();
    sprites = SpriteList::New();
    pixelScale = 1.0f;
    legacySprites = LegacyList::New();
    // -1 means not worked out yet; 0 and 1 are cached answers.
    premultipliedState = -1;
    spriteIndex = zelkor::New<System::Collections::Generic::Dictionary<String*, int32_t>>();
}

// Follows the links until an atlas has no live replacement, so A to B to C gives C. The result is
// never null, and in a loop it is whichever atlas the last permitted step reached.
UIAtlas* UIAtlas::get_chainEnd()
{
    UIAtlas* at = this;
    for (int32_t step = 0; step < kMaxChain; ++step)
    {
        UIAtlas* next = at->replacement.Get();
        if (!Live(next))
            return at;
        at = next;
    }
    return at;
}

OrvexEngine::Material* UIAtlas::get_atlasMaterial()
{
    return get_chainEnd()->atlasMaterial.Get();
}

void UIAtlas::set_atlasMaterial(OrvexEngine::Material* value)
{
    UIAtlas* end = get_chainEnd();
    if (end != this)
    {
        end->set_atlasMaterial(value);
        return;
    }
    if (!Live(atlasMaterial.Get()))
    {
        premultipliedState = 0;
        atlasMaterial = value;
        return;
    }
    // The cached flag is cleared after this first pass, because a dependant asking for it during
    // the pass would store the old shader's answer again. The second pass then sees the new
    // material and works the flag out from its shader.
    RefreshDependents();
    premultipliedState = -1;
    atlasMaterial = value;
    RefreshDependents();
}

bool UIAtlas::get_premultipliedAlpha()
{
    UIAtlas* end = get_chainEnd();
    if (end->premultipliedState == -1)
    {
        OrvexEngine::Material* material = end->atlasMaterial.Get();
        OrvexEngine::Shader* shader = Live(material) ? material->get_shader() : nullptr;
        // The && binds tighter than the ?:, so an absent material or shader is stored as 0, the
        // same as a shader without the marker.
        end->premultipliedState = Live(shader) && shader->get_name()->Contains(PremultipliedMarker()) ? 1 : 0;
    }
    return end->premultipliedState == 1;
}

// Hands out the end atlas's own list, not a copy; SortSpritesByName relies on that to sort in
// place.
UIAtlas::SpriteList* UIAtlas::get_sprites()
{
    UIAtlas* end = get_chainEnd();
    if (end->sprites->get_Count() == 0)
        end->ConvertLegacySprites();
    return end->sprites;
}

void UIAtlas::set_sprites(SpriteList* value)
{
    // Null becomes an empty list because the other methods read the count without a check. The
    // index is left alone, since GetSprite notices when it no longer fits.
    get_chainEnd()->sprites = value ? value : SpriteList::New();
}

OrvexEngine::Texture* UIAtlas::get_texture()
{
    OrvexEngine::Material* material = get_atlasMaterial();
    return Live(material) ? material->get_mainTexture() : nullptr;
}

float UIAtlas::get_pixelScale()
{
    return get_chainEnd()->pixelScale;
}

void UIAtlas::set_pixelScale(float value)
{
    UIAtlas* end = get_chainEnd();
    // Kept within 0.25 to 4, so 10 is stored as 4. The comparison uses the clamped value, so
    // setting 10 twice refreshes the dependants only once.
    const float clamped = Mathf::Clamp(value, kMinPixelScale, kMaxPixelScale);
    if (end->pixelScale == clamped)
        return;
    end->pixelScale = clamped;
    end->RefreshDependents();
}

// Works on this atlas's own link, unlike the other setters, which go to the end of the chain. An
// atlas given as its own replacement counts as none.
void UIAtlas::set_replacement(UIAtlas* value)
{
    if (value == this)
        value = nullptr;
    if (value == replacement.Get())
        return;
    // When the two atlases would point at each other, the newer request wins: the other atlas
    // drops its link first, and the loop test below then passes.
    if (Live(value) && value->replacement.Get() == this)
        value->set_replacement(nullptr);
    // A longer loop (A to B to C back to A) would make every query follow
    // it forever: refused, and the old replacement stays.
    if (Live(value) && value->References(this))
    {
        OrvexEngine::Debug::LogErrorWithContext(
            String::Concat(ZSTR("An atlas replacement that leads back to the atlas is refused: "), get_name()), this);
        return;
    }
    // Runs while the old link is still in place. Sprites that use the old replacement directly
    // count as related to this atlas only through that link, so the pass after the change would
    // not reach them.
    if (Live(replacement.Get()))
        RefreshDependents();
    replacement = value;
    // Queries now take the material from the end of the chain. If the replacement is removed
    // later, this atlas has no material until one is set.
    if (Live(value))
        atlasMaterial = nullptr;
    RefreshDependents();
}

// Stores positions in this atlas's own list, so sorting, inserting or removing records can make
// entries stale. GetSprite calls it only on the end of a chain.
void UIAtlas::RebuildIndex()
{
    spriteIndex->Clear();
    const int32_t count = sprites->get_Count();
    for (int32_t i = 0; i < count; ++i)
    {
        UISpriteRecord* record = (*sprites)[i];
        // The first sprite of a name keeps the entry, as the list search
        // would answer.
        if (record && record->name && !spriteIndex->ContainsKey(record->name))
            spriteIndex->set_Item(record->name, i);
    }
}

UISpriteRecord* UIAtlas::FindInList(String* name)
{
    const int32_t count = sprites->get_Count();
    for (int32_t i = 0; i < count; ++i)
    {
        UISpriteRecord* record = (*sprites)[i];
        if (record && !String::IsNullOrEmpty(record->name) && String::Equals(record->name, name))
            return record;
    }
    return nullptr;
}

// Goes to the end of the chain, converts old records if the list is empty, then tries the index
// and at last the list itself. An empty name or an unknown one gives null.
UISpriteRecord* UIAtlas::GetSprite(String* name)
{
    UIAtlas* end = get_chainEnd();
    if (end != this)
        return end->GetSprite(name);
    if (String::IsNullOrEmpty(name))
        return nullptr;
    if (sprites->get_Count() == 0)
        ConvertLegacySprites();
    const int32_t count = sprites->get_Count();
    if (count == 0)
        return nullptr;
    // The index holds one entry per distinct name: it is stale when it
    // holds more entries than the list has sprites, or a name is missing.
    if (spriteIndex->get_Count() > count || spriteIndex->get_Count() == 0)
        RebuildIndex();
    int32_t at = -1;
    if (spriteIndex->TryGetValue(name, at))
    {
        // A hit counts only if the record at that position still has the name. If the list b, a
        // was sorted to a, b, the index still says 0 for b but finds a there; the rebuild gives 1.
        // A name that is gone after the rebuild gives null.
        if (at < 0 || at >= count || !(*sprites)[at] || !String::Equals((*sprites)[at]->name, name))
        {
            RebuildIndex();
            if (!spriteIndex->TryGetValue(name, at))
                return nullptr;
        }
        return (*sprites)[at];
    }
    // The name may have been added since the index was built, so the list decides. The index is
    // rebuilt only on success, so asking for an unknown name costs a search but no rebuild.
    UISpriteRecord* found = FindInList(name);
    if (found)
        RebuildIndex();
    return found;
}

// An exact sprite name is returned as it is; otherwise one of the names starting with the prefix
// is drawn at random. A null prefix matches nothing and gives null.
String* UIAtlas::GetRandomSprite(String* prefix)
{
    if (GetSprite(prefix))
        return prefix;
    SpriteList* list = get_sprites();
    UiKitList<String*>* names = UiKitList<String*>::New();
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        UISpriteRecord* record = (*list)[i];
        if (record && record->name && prefix &&
            record->name->StartsWith(prefix, System::StringComparison::CurrentCulture))
            names->Add(record->name);
    }
    if (names->count == 0)
        return nullptr;
    // The upper bound has to be exclusive, since the count is one past the last index.
    return (*names)[OrvexEngine::Random::Range(0, names->count)];
}

UiKitList<String*>* UIAtlas::GetListOfSprites()
{
    SpriteList* list = get_sprites();
    UiKitList<String*>* names = UiKitList<String*>::New();
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        UISpriteRecord* record = (*list)[i];
        if (record && !String::IsNullOrEmpty(record->name))
            names->Add(record->name);
    }
    return names;
}

// An empty text lists everything, and a whole name that matches without regard to case is returned
// alone. Otherwise the text is split at spaces and a name must contain each word, in any order:
// "btn blue" lists "Blue_Btn_Large" but not "btn_red".
UiKitList<String*>* UIAtlas::GetListOfSprites(String* match)
{
    if (String::IsNullOrEmpty(match))
        return GetListOfSprites();
    SpriteList* list = get_sprites();
    UiKitList<String*>* names = UiKitList<String*>::New();
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        UISpriteRecord* record = (*list)[i];
        if (record && record->name && String::Equals(record->name, match, System::StringComparison::OrdinalIgnoreCase))
        {
            names->Add(record->name);
            return names;
        }
    }
    System::Array<String*>* parts = match->Split(u' ', System::StringSplitOptions::RemoveEmptyEntries);
    for (int32_t p = 0; p < parts->Length(); ++p)
        (*parts)[p] = (*parts)[p]->ToLower();
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        UISpriteRecord* record = (*list)[i];
        if (!record || String::IsNullOrEmpty(record->name))
            continue;
        String* lower = record->name->ToLower();
        // Starts true, so a text made only of spaces, which leaves no words, lists every named
        // sprite.
        bool all = true;
        for (int32_t p = 0; p < parts->Length() && all; ++p)
            all = lower->Contains((*parts)[p]);
        if (all)
            names->Add(record->name);
    }
    return names;
}

// Sorts the end atlas's list in place, which moves records away from their indexed positions;
// GetSprite recovers at the next lookup.
void UIAtlas::SortSpritesByName()
{
    get_sprites()->Sort(
        [](UISpriteRecord* a, UISpriteRecord* b)
        {
            String* first = a ? a->name : nullptr;
            String* second = b ? b->name : nullptr;
            // Null records and records without a name go to the front and count as equal among
            // themselves, which keeps the order consistent for the sort.
            if (!second)
                return first ? 1 : 0;
            if (!first)
                return -1;
            return String::Compare(first, second, System::StringComparison::CurrentCulture);
        });
}

// An atlas references itself, as the first step compares the start. The walk looks at the start
// and up to 64 links, the same reach as get_chainEnd.
bool UIAtlas::References(UIAtlas* atlas)
{
    if (!Live(atlas))
        return false;
    UIAtlas* at = this;
    for (int32_t step = 0; step <= kMaxChain && Live(at); ++step)
    {
        if (at == atlas)
            return true;
        at = at->replacement.Get();
    }
    return false;
}

// Related means that one lies on the other's chain. Two atlases that merely share a replacement
// are not related.
bool UIAtlas::CheckIfRelated(UIAtlas* a, UIAtlas* b)
{
    if (!Live(a) || !Live(b))
        return false;
    return a == b || a->References(b) || b->References(a);
}

void UIAtlas::RefreshDependents()
{
    // The rest of the chain goes first. The References test keeps the recursion from coming back
    // here when stored data holds a loop.
    UIAtlas* next = replacement.Get();
    if (Live(next) && next != this && !next->References(this))
        next->RefreshDependents();
    System::Array<UIAtlasSprite*>* found = OrvexEngine::Object::FindObjectsOfType<UIAtlasSprite>();
    for (int32_t i = 0; found && i < found->Length(); ++i)
    {
        UIAtlasSprite* sprite = (*found)[i];
        if (!Live(sprite) || !CheckIfRelated(sprite->get_atlas(), this))
            continue;
        UIAtlas* atlas = sprite->get_atlas();
        // set_atlas ignores a value it already has, so null goes in first. That drops the cached
        // record, while the sprite keeps its name and finds its record again in the new state.
        sprite->set_atlas(nullptr);
        sprite->set_atlas(atlas);
    }
    // Every loaded font, prefabs included: a font asset draws from the atlas
    // whether or not a label in the scene uses it yet.
    System::Array<UIFont*>* fonts = OrvexEngine::Resources::FindObjectsOfTypeAll<UIFont>();
    for (int32_t i = 0; fonts && i < fonts->Length(); ++i)
    {
        UIFont* font = (*fonts)[i];
        if (!Live(font) || !CheckIfRelated(font->get_sourceAtlas(), this))
            continue;
        UIAtlas* atlas = font->get_sourceAtlas();
        font->set_sourceAtlas(nullptr);
        font->set_sourceAtlas(atlas);
    }
    UILabel::RefreshLabelsUsingAtlas(this);
}

// Fills the empty sprite list from the old records and then empties the old list, so it takes
// effect once. Without a live material nothing is touched, and a later query tries again.
bool UIAtlas::ConvertLegacySprites()
{
    if (sprites->get_Count() != 0 || legacySprites->get_Count() == 0)
        return false;
    OrvexEngine::Material* material = atlasMaterial.Get();
    if (!Live(material))
        return false;
    OrvexEngine::Texture* texture = material->get_mainTexture();
    const int32_t w = Live(texture) ? texture->get_width() : 0;
    const int32_t h = Live(texture) ? texture->get_height() : 0;
    for (int32_t i = 0; i < legacySprites->get_Count(); ++i)
    {
        UILegacySpriteRecord* old = (*legacySprites)[i];
        if (!old)
            continue;
        Rect outer = old->outer;
        Rect inner = old->inner;
        // At 1 the rectangles are fractions of the texture and are turned into pixels; otherwise
        // they are taken as pixels already.
        if (legacyCoordinates == 1)
        {
            outer = UiKitMath::UvRectToPixels(outer, w, h, true);
            inner = UiKitMath::UvRectToPixels(inner, w, h, true);
        }
        auto* record = zelkor::New<UISpriteRecord>();
        record->name = old->name;
        record->x = Mathf::RoundToInt(outer.x);
        record->y = Mathf::RoundToInt(outer.y);
        record->width = Mathf::RoundToInt(outer.width);
        record->height = Mathf::RoundToInt(outer.height);
        // Old paddings are fractions of the outer size: 0.25 on a width of 64 becomes 16 pixels.
        record->paddingLeft = Mathf::RoundToInt(old->paddingLeft * outer.width);
        record->paddingRight = Mathf::RoundToInt(old->paddingRight * outer.width);
        record->paddingTop = Mathf::RoundToInt(old->paddingTop * outer.height);
        record->paddingBottom = Mathf::RoundToInt(old->paddingBottom * outer.height);
        // Borders are the gaps between the two rectangles. An outer span from 10 to 110 and an
        // inner one from 18 to 98 give a left border of 8 and a right border of 12.
        record->borderLeft = Mathf::RoundToInt(inner.x - outer.x);
        record->borderRight = Mathf::RoundToInt((outer.x + outer.width) - (inner.x + inner.width));
        record->borderTop = Mathf::RoundToInt(inner.y - outer.y);
        record->borderBottom = Mathf::RoundToInt((outer.y + outer.height) - (inner.y + inner.height));
        sprites->Add(record);
    }
    legacySprites->Clear();
    return true;
}

} // namespace Quenmoor
