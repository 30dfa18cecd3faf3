#pragma once
// Stands in for the model helpers of the settings and helpers that the item
// icon's model dressing reaches, and for the model viewer of the screens'
// second half, which no screen built so far shows: a quality component that
// can take a model's material set-up over (it never does here), the
// per-renderer material refresher, and the viewer's three operations.
// Journaled (ModelViewJournal()).
#include "Game/Data/SeamJournal.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace OrvexEngine
{
class GameObject;
class Material;
} // namespace OrvexEngine

namespace Quenmoor
{

SeamJournal& ModelViewJournal();

class ModelQuality : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ModelQuality, OrvexEngine::ZelkorBehaviour)

    // "ModelQuality.ApplyTo <refresh>"; false: the caller dresses the model.
    bool ApplyTo(bool refresh, OrvexEngine::Material* first, OrvexEngine::Material* second,
                 System::Array<int32_t>* values);
};

class MaterialRefresher : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(MaterialRefresher, OrvexEngine::ZelkorBehaviour)

    // "MaterialRefresher.Refresh".
    void Refresh();
};

class ModelViewer : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ModelViewer, OrvexEngine::ZelkorBehaviour)

    // "ModelViewer.Show <kind> <id> <width>", "ModelViewer.Reset",
    // "ModelViewer.ShowEntry <a> <b> <c> <d>".
    void Show(int32_t kind, int32_t id, int32_t width);
    void Reset();
    void ShowEntry(OrvexEngine::GameObject* first, OrvexEngine::GameObject* second, int32_t a, int32_t b, int32_t c,
                   int32_t d);
};

} // namespace Quenmoor
