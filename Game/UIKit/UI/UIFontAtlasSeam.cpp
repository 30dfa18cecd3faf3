/*
 * Keeps a side table of atlas data: sprites, texture size, material and the premultiplied flag.
 * Entries are keyed by the instance ID of the atlas at the end of the replacement chain, so an
 * atlas and its replacement share one entry. All access goes through Find: the setters create a
 * missing entry, while the getters only look and report null or false when there is none.
 */
#include "Game/UIKit/UI/UIFontAtlasSeam.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"

ZELKOR_REGISTER_CLASS(Quenmoor::UIAtlasSpriteRecordSeam, "", "UIAtlasSpriteRecordSeam", "Game")
{
    using Quenmoor::UIAtlasSpriteRecordSeam;
    b.Sealed();
    ZELKOR_FIELD(name, Public);
    ZELKOR_FIELD(x, Public);
    ZELKOR_FIELD(y, Public);
    ZELKOR_FIELD(width, Public);
    ZELKOR_FIELD(height, Public);
    ZELKOR_FIELD(paddingLeft, Public);
    ZELKOR_FIELD(paddingRight, Public);
    ZELKOR_FIELD(paddingTop, Public);
    ZELKOR_FIELD(paddingBottom, Public);
}

namespace Quenmoor
{

namespace fontatlasdetail
{

class AtlasEntrySeam final : public System::Object
{
    ZELKOR_CLASS(AtlasEntrySeam, System::Object)

    System::Collections::Generic::List<UIAtlasSpriteRecordSeam*>* sprites = nullptr;
    int32_t textureWidth = 0;
    int32_t textureHeight = 0;
    zelkor::EngineRef<OrvexEngine::Material> material;
    bool premultiplied = false;
};

using EntryTable = System::Collections::Generic::Dictionary<int32_t, AtlasEntrySeam*>;

// A collected global: the collector scans it.
EntryTable* s_Entries = nullptr;

// The end of the atlas's replacement chain; a loop ends where it closes.
UIAtlas* ChainEnd(UIAtlas* atlas)
{
    // At most 64 links are followed. A loop of two atlases therefore ends on the one it started
    // from, and a null atlas stays null.
    for (int32_t steps = 0; atlas && atlas->get_replacement() && steps < 64; ++steps)
        atlas = atlas->get_replacement();
    return atlas;
}

// With create false nothing is allocated, not even the table. With create true the result is null
// only if the atlas is null.
AtlasEntrySeam* Find(UIAtlas* atlas, bool create)
{
    atlas = ChainEnd(atlas);
    if (!atlas)
        return nullptr;
    if (!s_Entries)
    {
        if (!create)
            return nullptr;
        s_Entries = zelkor::New<EntryTable>();
    }
    AtlasEntrySeam* entry = nullptr;
    if (!s_Entries->TryGetValue(atlas->GetInstanceID(), entry) && create)
    {
        entry = zelkor::New<AtlasEntrySeam>();
        // The list is made together with the entry, which lets GetSprite and DefineSprite use it
        // without a null check.
        entry->sprites = System::Collections::Generic::List<UIAtlasSpriteRecordSeam*>::New();
        s_Entries->set_Item(atlas->GetInstanceID(), entry);
    }
    return entry;
}

} // namespace fontatlasdetail

using namespace fontatlasdetail;

UIFontAtlasSeam::Sprite* UIFontAtlasSeam::GetSprite(UIAtlas* atlas, System::String* name)
{
    AtlasEntrySeam* entry = Find(atlas, false);
    if (!entry || !name || name->Length() == 0)
        return nullptr;
    // The first match wins. DefineSprite appends without comparing names, so of two sprites with
    // one name the earlier is returned.
    for (int32_t i = 0; i < entry->sprites->Count(); ++i)
    {
        Sprite* sprite = (*entry->sprites)[i];
        if (sprite->name && System::String::Equals(sprite->name, name))
            return sprite;
    }
    return nullptr;
}

bool UIFontAtlasSeam::TextureSize(UIAtlas* atlas, int32_t& width, int32_t& height)
{
    AtlasEntrySeam* entry = Find(atlas, false);
    // On false the caller's width and height stay untouched.
    if (!entry || entry->textureWidth <= 0 || entry->textureHeight <= 0)
        return false;
    width = entry->textureWidth;
    height = entry->textureHeight;
    return true;
}

OrvexEngine::Material* UIFontAtlasSeam::AtlasMaterial(UIAtlas* atlas)
{
    AtlasEntrySeam* entry = Find(atlas, false);
    return entry && entry->material ? entry->material.Get() : nullptr;
}

bool UIFontAtlasSeam::PremultipliedAlpha(UIAtlas* atlas)
{
    AtlasEntrySeam* entry = Find(atlas, false);
    return entry && entry->premultiplied;
}

void UIFontAtlasSeam::DefineSprite(UIAtlas* atlas, Sprite* sprite)
{
    // For a null atlas there is no entry and the call does nothing; SetTexture and SetMaterial
    // behave the same way.
    if (AtlasEntrySeam* entry = Find(atlas, true))
        entry->sprites->Add(sprite);
}

void UIFontAtlasSeam::SetTexture(UIAtlas* atlas, int32_t width, int32_t height)
{
    if (AtlasEntrySeam* entry = Find(atlas, true))
    {
        // Sizes are stored unchecked, and a zero or negative side makes TextureSize report that
        // there is no texture.
        entry->textureWidth = width;
        entry->textureHeight = height;
    }
}

void UIFontAtlasSeam::SetMaterial(UIAtlas* atlas, OrvexEngine::Material* material, bool premultiplied)
{
    if (AtlasEntrySeam* entry = Find(atlas, true))
    {
        // Material and flag are replaced together, so the flag always comes from the same call as
        // the material.
        entry->material = material;
        entry->premultiplied = premultiplied;
    }
}

void UIFontAtlasSeam::ResetForTests()
{
    // Dropping the one reference to the table forgets all atlases at once. The next setter call
    // builds a new table.
    s_Entries = nullptr;
}

} // namespace Quenmoor

// Registered as UIFontAtlasEntrySeam, which differs from the C++ type name. It stands after the
// namespace because the type is defined in this source and must be known here.
ZELKOR_REGISTER_CLASS(Quenmoor::fontatlasdetail::AtlasEntrySeam, "", "UIFontAtlasEntrySeam", "Game")
{
    using Quenmoor::fontatlasdetail::AtlasEntrySeam;
    b.Sealed();
    ZELKOR_FIELD(sprites, Public);
    ZELKOR_FIELD(textureWidth, Public);
    ZELKOR_FIELD(textureHeight, Public);
    ZELKOR_FIELD(material, Public);
    ZELKOR_FIELD(premultiplied, Public);
}
