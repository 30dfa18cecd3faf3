#pragma once
// Stands in for the model helpers of the settings and helpers that the item
// icon's model dressing reaches: a quality component that can take a
// model's material set-up over (it never does here) and the per-renderer
// material refresher. Journaled (ModelViewJournal(), which the screens'
// model viewer writes too).
#include "Game/Data/SeamJournal.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace OrvexEngine
{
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

} // namespace Quenmoor
