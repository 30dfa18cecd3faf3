#pragma once
// What the sprite and atlas tests share: textures, a material over one,
// atlases with sprite records and the three vertex lists a fill writes.
#include "Game/UIKit/Internal/UiKitList.h"
#include "Game/UIKit/UI/UIAtlas.h"
#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/ScriptingRuntime.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Graphics/Shader.h"
#include "ScriptingAPI/Graphics/Texture.h"
#include "Tests/Game/Engine/UIKit/UIKitEngineSuite.h"

#include <gtest/gtest.h>

#include <cmath>

namespace spriteengine
{

namespace api = OrvexEngine;

// The lists live in a fixture on the ordinary heap, where the collector does
// not look: each is held by its handle from the moment it is made, before
// the next list is allocated.
struct Lists
{
    zelkor::Handle<Quenmoor::UiKitList<api::Vector3>> keepVerts{Quenmoor::UiKitList<api::Vector3>::New()};
    zelkor::Handle<Quenmoor::UiKitList<api::Vector2>> keepUvs{Quenmoor::UiKitList<api::Vector2>::New()};
    zelkor::Handle<Quenmoor::UiKitList<api::Color32>> keepCols{Quenmoor::UiKitList<api::Color32>::New()};
    Quenmoor::UiKitList<api::Vector3>* verts = keepVerts.Get();
    Quenmoor::UiKitList<api::Vector2>* uvs = keepUvs.Get();
    Quenmoor::UiKitList<api::Color32>* cols = keepCols.Get();

    int32_t count() const { return verts->count; }
    void Clear()
    {
        verts->Clear();
        uvs->Clear();
        cols->Clear();
    }
    api::Vector3 v(int32_t i) { return (*verts)[i]; }
    api::Vector2 uv(int32_t i) { return (*uvs)[i]; }
    bool AllFinite()
    {
        for (int32_t i = 0; i < verts->count; ++i)
            if (!std::isfinite(v(i).x) || !std::isfinite(v(i).y) || !std::isfinite(uv(i).x) || !std::isfinite(uv(i).y))
                return false;
        return true;
    }
};

inline api::Texture2D* Texture(int32_t w, int32_t h)
{
    return zelkor::New<api::Texture2D>(w, h);
}

inline api::Shader* PlainShader()
{
    return api::Shader::Find(ZSTR("UI/Default"));
}

inline api::Material* MaterialOver(api::Texture* texture)
{
    auto* material = zelkor::New<api::Material>(PlainShader());
    // A material made in code keeps only the textures its saved
    // properties already name.
    auto* native = static_cast<::Material*>(ScriptingObjectGetCachedPtr(ToScripting(material)));
    native->GetSavedPropertiesForWrite().m_TexEnvs[FastPropertyName("_MainTex")];
    material->set_mainTexture(texture);
    return material;
}

inline Quenmoor::UISpriteRecord* Record(const char* name, int32_t x, int32_t y, int32_t w, int32_t h)
{
    auto* record = zelkor::New<Quenmoor::UISpriteRecord>();
    record->name = System::String::New(name);
    record->SetRect(x, y, w, h);
    return record;
}

class Suite : public uikitengine::Suite
{
protected:
    Quenmoor::UIAtlas* Atlas(const char* name) { return Make(name)->AddComponent<Quenmoor::UIAtlas>(); }
    // An atlas over a w x h texture with the given records.
    Quenmoor::UIAtlas* Atlas(const char* name, int32_t w, int32_t h,
                             std::initializer_list<Quenmoor::UISpriteRecord*> records)
    {
        Quenmoor::UIAtlas* atlas = Atlas(name);
        atlas->set_atlasMaterial(MaterialOver(Texture(w, h)));
        for (Quenmoor::UISpriteRecord* record : records)
            atlas->sprites->Add(record);
        return atlas;
    }
};

} // namespace spriteengine
