#pragma once
// Atlases with a material over a texture of a given size on the stand-in
// scene, which binds no material or texture calls: a test binding of the
// material's texture lookup and the texture's size, enough for what the
// font and its symbols read of an atlas. One material per texture size,
// made once a process and reused (the fuzz harness makes one every input).
#include "Game/UIKit/UI/UIAtlas.h"
#include "Game/UIKit/UI/UISpriteRecord.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"

#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Graphics/Texture.h"

#include <map>
#include <memory>
#include <utility>

namespace fakeatlas
{

struct Made
{
    std::unique_ptr<zelkor::Handle<OrvexEngine::Material>> material;
    std::unique_ptr<zelkor::Handle<OrvexEngine::Object>> texture;
    int32_t width = 0;
    int32_t height = 0;
};

struct State
{
    std::map<std::pair<int32_t, int32_t>, Made> bySize;
    // Instance ID of a material or a texture to what was made with it.
    std::map<int32_t, const Made*> byID;
    int32_t nextID = 1500000000;
};

inline State& S()
{
    static State s_State;
    return s_State;
}

inline const Made* Find(OrvexEngine::Object* object)
{
    if (!object)
        return nullptr;
    auto found = S().byID.find(object->m_InstanceID);
    return found == S().byID.end() ? nullptr : found->second;
}

inline OrvexEngine::Texture* GetTexture(OrvexEngine::Material* self, int32_t)
{
    const Made* made = Find(self);
    return made ? static_cast<OrvexEngine::Texture*>(made->texture->Get()) : nullptr;
}

inline int32_t Width(OrvexEngine::Texture* self)
{
    const Made* made = Find(self);
    return made ? made->width : 0;
}

inline int32_t Height(OrvexEngine::Texture* self)
{
    const Made* made = Find(self);
    return made ? made->height : 0;
}

inline void Install()
{
    static bool s_Installed = false;
    if (s_Installed)
        return;
    s_Installed = true;
    zelkor_add_internal_call("OrvexEngine.Material::GetTexture", reinterpret_cast<const void*>(&GetTexture));
    zelkor_add_internal_call("OrvexEngine.Texture::Internal_GetWidth", reinterpret_cast<const void*>(&Width));
    zelkor_add_internal_call("OrvexEngine.Texture::Internal_GetHeight", reinterpret_cast<const void*>(&Height));
}

// A material whose main texture is width by height.
inline OrvexEngine::Material* MaterialOver(int32_t width, int32_t height)
{
    Install();
    Made& made = S().bySize[{width, height}];
    if (!made.material)
    {
        auto* material =
            reinterpret_cast<OrvexEngine::Material*>(zelkor_object_new(zelkor::ClassOf<OrvexEngine::Material>()));
        material->m_InstanceID = S().nextID++;
        material->m_CachedPtr = reinterpret_cast<void*>(static_cast<intptr_t>(material->m_InstanceID));
        made.material = std::make_unique<zelkor::Handle<OrvexEngine::Material>>(material);
        OrvexEngine::Object* texture = fakehierarchy::MakeTexture();
        made.texture = std::make_unique<zelkor::Handle<OrvexEngine::Object>>(texture);
        made.width = width;
        made.height = height;
        S().byID[material->m_InstanceID] = &made;
        S().byID[texture->m_InstanceID] = &made;
    }
    return made.material->Get();
}

inline Quenmoor::UISpriteRecord* Record(const char* name, int32_t x, int32_t y, int32_t width, int32_t height)
{
    auto* record = zelkor::New<Quenmoor::UISpriteRecord>();
    record->name = System::String::New(name);
    record->SetRect(x, y, width, height);
    return record;
}

// An atlas over a width by height texture holding the records.
inline Quenmoor::UIAtlas* Atlas(int32_t width, int32_t height, std::initializer_list<Quenmoor::UISpriteRecord*> records)
{
    auto* atlas = fakehierarchy::Make("atlas")->AddComponent<Quenmoor::UIAtlas>();
    atlas->set_atlasMaterial(MaterialOver(width, height));
    for (Quenmoor::UISpriteRecord* record : records)
        atlas->get_sprites()->Add(record);
    return atlas;
}

} // namespace fakeatlas
