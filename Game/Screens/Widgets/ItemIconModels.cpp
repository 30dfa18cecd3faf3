// The item icon's presentations beyond a sprite: a catalogue object's
// downloaded texture, a prefab-set model on a turntable, the fixed model with
// its particles, effects, the pulse, and the model fitting and dressing.
#include "Game/Content/Catalogue/CatalogueObject.h"
#include "Game/Content/Sets/PrefabSetManager.h"
#include "Game/Content/Sets/SetEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Screens/Widgets/ItemEntryText.h"
#include "Game/Screens/Widgets/ItemIcon.h"
#include "Game/Screens/Widgets/ProgressIndicator.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Settings/Quality/ModelQuality.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/Tween/Tweens.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Game/UIKit/UI/UITextureWidget.h"
#include "Game/UIKit/UiKitUtil.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Graphics/Renderer.h"
#include "ScriptingAPI/Graphics/Texture.h"
#include "ScriptingAPI/Math/Bounds.h"
#include "ScriptingAPI/Math/Quaternion.h"
#include "ScriptingAPI/Particles/ParticleSystem.h"

ZELKOR_REGISTER_CLASS(Quenmoor::ModelViewUtil, "", "ModelViewUtil", "Game")
{
    using Quenmoor::ModelViewUtil;
    b.Sealed();
    ZELKOR_METHOD(FitToSize);
    ZELKOR_METHOD(ApplyMaterials);
    ZELKOR_METHOD(AdaptMaterial);
}

namespace Quenmoor
{

using Dravik::DravikLog;
using OrvexEngine::GameObject;
using OrvexEngine::Quaternion;
using OrvexEngine::Transform;
using OrvexEngine::Vector3;
using System::String;

namespace
{

bool Live(const OrvexEngine::Object* object)
{
    return OrvexEngine::Object::op_Implicit(const_cast<OrvexEngine::Object*>(object));
}

// Size / 128: the fixed model was made for a 128-unit icon.
constexpr float kUnitPerEdge = 0.0078125f;

} // namespace

// ---- the catalogue object's texture ----

void ItemIcon::ShowCatalogTexture(int32_t id)
{
    CatalogueObject* object = GameDataManager::FindCatalogObject(id);
    if (!Live(object))
    {
        DravikLog::LogError(LogTag(), ZSTR("No catalogue object for item {0}"), id);
        return;
    }
    ShowProgress();
    AddCatalogTextureHandlers();
    object->RequestImage();
    if (showLabels && nameLabel)
        nameLabel->set_text(ItemEntryText::GetEntryTitle(id));
}

void ItemIcon::OnCatalogTextureLoaded(int32_t id)
{
    // The events are class-wide: another object's answer is not ours and
    // must not unsubscribe us.
    if (id != itemId)
        return;
    if (progress)
        progress->Complete();
    CatalogueObject* object = GameDataManager::FindCatalogObject(id);
    if (Live(object) && Live(object->image) && iconTexture)
    {
        if (iconSprite)
            iconSprite->set_enabled(false);
        iconTexture->set_enabled(true);
        iconTexture->set_mainTexture(object->image);
        iconTexture->set_width(size);
        iconTexture->set_height(size);
    }
    RemoveCatalogTextureHandlers();
}

void ItemIcon::OnCatalogTextureFailed(int32_t id, String*)
{
    if (id != itemId)
        return;
    if (progress)
        progress->get_gameObject()->SetActive(false);
    DravikLog::LogError(LogTag(), ZSTR("The picture of item {0} could not be loaded"), id);
    ShowSprite(DefaultSprite());
    RemoveCatalogTextureHandlers();
}

void ItemIcon::OnCatalogTextureProgress(int32_t id, float fraction)
{
    if (id == itemId && progress)
        progress->SetProgress(fraction);
}

void ItemIcon::AddCatalogTextureHandlers()
{
    if (textureHandlersAdded)
        return;
    textureLoadedHandler = IdHandler::Bind<&ItemIcon::OnCatalogTextureLoaded>(this);
    textureFailedHandler = FailedHandler::Bind<&ItemIcon::OnCatalogTextureFailed>(this);
    textureProgressHandler = IdProgressHandler::Bind<&ItemIcon::OnCatalogTextureProgress>(this);
    CatalogueObject::add_ImageLoaded(textureLoadedHandler);
    CatalogueObject::add_ImageFailed(textureFailedHandler);
    CatalogueObject::add_ImageProgress(textureProgressHandler);
    textureHandlersAdded = true;
}

void ItemIcon::RemoveCatalogTextureHandlers()
{
    if (!textureHandlersAdded)
        return;
    CatalogueObject::remove_ImageLoaded(textureLoadedHandler);
    CatalogueObject::remove_ImageFailed(textureFailedHandler);
    CatalogueObject::remove_ImageProgress(textureProgressHandler);
    textureLoadedHandler = nullptr;
    textureFailedHandler = nullptr;
    textureProgressHandler = nullptr;
    textureHandlersAdded = false;
}

// ---- the prefab-set model ----

void ItemIcon::ShowPrefabSetModel(int32_t id)
{
    if (iconSprite)
        iconSprite->set_enabled(false);
    if (iconTexture)
        iconTexture->set_enabled(false);
    PrefabSetManager* manager = PrefabSetManager::Instance();
    SetEntry* entry = manager ? manager->GetEntryAt(id) : nullptr;
    if (Live(entry) && !entry->hidden)
    {
        OnPrefabSetLoaded(id);
        return;
    }
    if (!manager)
    {
        DravikLog::LogError(LogTag(), ZSTR("No prefab sets to load item {0} from"), id);
        ShowSprite(DefaultSprite());
        return;
    }
    ShowProgress();
    AddPrefabSetHandlers();
    manager->SelectIndex(id, true, false);
}

void ItemIcon::OnPrefabSetLoaded(int32_t id)
{
    if (!record || id != record->id || id != itemId)
        return;
    PrefabSetManager* manager = PrefabSetManager::Instance();
    SetEntry* entry = manager ? manager->GetEntryAt(id) : nullptr;
    if (!modelPivot)
    {
        DravikLog::LogError(LogTag(), ZSTR("No model pivot to show item {0} on"), id);
        return;
    }
    if (progress)
        progress->Complete();
    BuildPrefabSetModel(entry);
    if (Live(entry) && showLabels)
    {
        if (!secondLabel)
        {
            if (nameLabel)
                nameLabel->set_text(entry->entryName);
        }
        else
        {
            if (nameLabel)
                nameLabel->set_text(String::Empty());
            secondLabel->set_text(entry->entryName);
        }
    }
    RemovePrefabSetHandlers();
}

void ItemIcon::BuildPrefabSetModel(SetEntry* entry)
{
    Transform* pivot = modelPivot.Get();
    Transform* turn = pivot->get_parent();
    if (Live(turn))
        turn->set_rotation(Quaternion::get_identity());
    pivot->set_rotation(Quaternion::get_identity());
    GameObject* prefab = Live(entry) && entry->model ? entry->model->get_gameObject() : nullptr;
    if (Live(prefab))
    {
        if (modelInstance)
            UITools::Destroy(modelInstance.Get());
        GameObject* instance = UITools::AddChild(pivot->get_gameObject(), prefab);
        modelInstance = instance;
        if (Live(instance))
        {
            UITools::SetLayerRecursively(instance, modelLayer);
            ModelViewUtil::ApplyMaterials(instance, nullptr, true, nullptr, nullptr, nullptr);
            instance->get_transform()->set_rotation(prefab->get_transform()->get_rotation());
            ModelViewUtil::FitToSize(size, instance, true);
        }
    }
    if (Live(turn))
        turn->set_rotation(Quaternion::Euler(0.0f, kTurntableTilt, 0.0f));
    if (auto* tween = UiKitUtil::BeginTween<TweenRotation>(pivot->get_gameObject(), kModelTurnSeconds))
    {
        tween->from = Vector3(0, 0, 0);
        tween->to = Vector3(0, 360, 0);
        tween->loopStyle = TweenLoopStyle::Loop;
    }
}

void ItemIcon::OnPrefabSetFailed(int32_t id)
{
    if (id != itemId)
        return;
    if (progress)
        progress->get_gameObject()->SetActive(false);
    DravikLog::LogError(LogTag(), ZSTR("The model of item {0} could not be loaded"), id);
    ShowSprite(DefaultSprite());
    RemovePrefabSetHandlers();
}

void ItemIcon::OnPrefabSetProgress(int32_t id, float fraction)
{
    if (id == itemId && progress)
        progress->SetProgress(fraction);
}

void ItemIcon::AddPrefabSetHandlers()
{
    PrefabSetManager* manager = PrefabSetManager::Instance();
    if (setHandlersAdded || !manager)
        return;
    setLoadedHandler = IdHandler::Bind<&ItemIcon::OnPrefabSetLoaded>(this);
    setFailedHandler = IdHandler::Bind<&ItemIcon::OnPrefabSetFailed>(this);
    setProgressHandler = IdProgressHandler::Bind<&ItemIcon::OnPrefabSetProgress>(this);
    manager->AddChangedListener(setLoadedHandler, setFailedHandler, setProgressHandler);
    setHandlersAdded = true;
}

void ItemIcon::RemovePrefabSetHandlers()
{
    if (!setHandlersAdded)
        return;
    if (PrefabSetManager* manager = PrefabSetManager::Instance())
        manager->RemoveChangedListener(setLoadedHandler, setFailedHandler, setProgressHandler);
    setLoadedHandler = nullptr;
    setFailedHandler = nullptr;
    setProgressHandler = nullptr;
    setHandlersAdded = false;
}

// ---- the fixed model and its particles ----

void ItemIcon::ShowFixedModel()
{
    if (modelInstance)
        UITools::Destroy(modelInstance.Get());
    modelInstance = nullptr;
    ClearParticleCache();
    auto* prefab = OrvexEngine::Resources::Load<GameObject>(FixedModelPath());
    if (!Live(prefab))
    {
        DravikLog::LogError(LogTag(), ZSTR("No icon model at {0}"), FixedModelPath());
        return;
    }
    PlaceFixedModel(prefab);
}

void ItemIcon::PlaceFixedModel(GameObject* prefab)
{
    GameObject* instance = UITools::AddChild(get_gameObject(), prefab);
    if (!Live(instance))
        return;
    modelInstance = instance;
    Transform* transform = instance->get_transform();
    transform->set_localRotation(prefab->get_transform()->get_localRotation());
    const float u = static_cast<float>(size) * kUnitPerEdge;
    const float scale = kFixedModelScale * u * modelScale;
    transform->set_localScale(Vector3(scale, scale, scale));
    UITools::SetLayerRecursively(instance, modelLayer);
    transform->set_localPosition(Vector3(0.0f, kFixedModelDrop * u, 0.0f));
    ScaleParticles(u);
    if (iconSprite)
        iconSprite->set_enabled(false);
    if (iconTexture)
        iconTexture->set_enabled(false);
}

float ItemIcon::WorldScaleX()
{
    return get_transform()->get_lossyScale().x;
}

void ItemIcon::ScaleParticles(float factor)
{
    if (!modelInstance)
        return;
    const float s = WorldScaleX();
    if (modelParticles->get_Count() == 0)
    {
        auto* systems = modelInstance->GetComponentsInChildren<OrvexEngine::ParticleSystem>(false);
        for (int32_t i = 0; systems && i < systems->get_Length(); ++i)
        {
            OrvexEngine::ParticleSystem* system = (*systems)[i];
            modelParticles->Add(zelkor::EngineRef<OrvexEngine::ParticleSystem>(system));
            particleBaseSpeeds->Add(factor * system->get_startSpeed() / s);
            particleBaseSizes->Add(factor * system->get_startSize() / s);
        }
    }
    for (int32_t i = 0; i < modelParticles->get_Count(); ++i)
    {
        OrvexEngine::ParticleSystem* system = modelParticles->get_Item(i).Get();
        if (!Live(system))
            continue;
        system->set_startSpeed(s * particleBaseSpeeds->get_Item(i));
        system->set_startSize(s * particleBaseSizes->get_Item(i));
    }
}

void ItemIcon::RescaleParticles()
{
    if (kind == 6 || kind == 7)
        ScaleParticles(static_cast<float>(size) * kUnitPerEdge);
}

void ItemIcon::ClearParticleCache()
{
    modelParticles->Clear();
    particleBaseSpeeds->Clear();
    particleBaseSizes->Clear();
}

void ItemIcon::StopModelEffects()
{
    if (!modelInstance)
        return;
    auto* systems = modelInstance->GetComponentsInChildren<OrvexEngine::ParticleSystem>(true);
    for (int32_t i = 0; systems && i < systems->get_Length(); ++i)
    {
        (*systems)[i]->Stop(true);
        (*systems)[i]->get_gameObject()->SetActive(false);
    }
}

void ItemIcon::PlayModelEffects()
{
    if (!modelInstance)
        return;
    auto* systems = modelInstance->GetComponentsInChildren<OrvexEngine::ParticleSystem>(true);
    for (int32_t i = 0; systems && i < systems->get_Length(); ++i)
    {
        (*systems)[i]->get_gameObject()->SetActive(true);
        (*systems)[i]->Play(true);
    }
}

void ItemIcon::Pulse(bool keepLabelAttached, float amount, float duration)
{
    Transform* own = get_transform();
    if (!keepLabelAttached && nameLabel && nameLabel->get_transform()->get_parent() == own)
        nameLabel->get_transform()->set_parent(own->get_parent());
    auto* tween = UiKitUtil::BeginTween<TweenScale>(get_gameObject(), duration);
    if (!tween)
        return;
    const Vector3 scale = own->get_localScale();
    tween->from = scale * (1.0f - amount / 2.0f);
    tween->to = scale * (1.0f + amount / 2.0f);
    tween->loopStyle = TweenLoopStyle::PingPong;
    tween->PlayForward();
}

void ItemIcon::ApplyModelMaterials(SetEntry* entry, OrvexEngine::Material* first, OrvexEngine::Material* second,
                                   System::Array<int32_t>* values)
{
    if (Live(entry))
        ModelViewUtil::ApplyMaterials(modelInstance.Get(), nullptr, true, first, second, values);
}

// ---- ModelViewUtil ----

void ModelViewUtil::FitToSize(int32_t size, GameObject* model, bool includeInactive)
{
    if (!Live(model))
        return;
    Transform* transform = model->get_transform();
    Transform* parent = transform->get_parent();
    // A neutral frame: at the root, the local layout taken as the world one.
    transform->SetParent(nullptr, false);
    transform->set_localScale(Vector3(1, 1, 1));
    transform->set_localPosition(Vector3(0, 0, 0));
    auto* renderers = model->GetComponentsInChildren<OrvexEngine::Renderer>(includeInactive);
    bool any = false;
    OrvexEngine::Bounds bounds;
    for (int32_t i = 0; renderers && i < renderers->get_Length(); ++i)
    {
        OrvexEngine::Bounds own = (*renderers)[i]->get_bounds();
        if (!any)
            bounds = own;
        else
            bounds.Encapsulate(own);
        any = true;
    }
    const float d = any ? transform->InverseTransformVector(bounds.get_size()).get_magnitude() : 0.0f;
    // Without bounds there is nothing to fit: the model keeps a unit scale
    // rather than an infinite one.
    const float k = d > 0.0f ? static_cast<float>(size) / d : 1.0f;
    const Vector3 centre = d > 0.0f ? bounds.get_center() : Vector3(0, 0, 0);
    transform->SetParent(Live(parent) ? parent : nullptr, false);
    transform->set_localScale(Vector3(k, k, k));
    transform->set_localPosition(centre * -k);
}

void ModelViewUtil::ApplyMaterials(GameObject* model, OrvexEngine::Material* material, bool refresh,
                                   OrvexEngine::Material* first, OrvexEngine::Material* second, Values* values)
{
    if (!Live(model))
        return;
    ModelQuality* quality = model->GetComponent<ModelQuality>();
    if (Live(quality) && quality->ApplyTo(refresh, first, second, values))
        return;
    auto* renderers = model->GetComponentsInChildren<OrvexEngine::Renderer>(true);
    for (int32_t i = 0; renderers && i < renderers->get_Length(); ++i)
    {
        OrvexEngine::Renderer* renderer = (*renderers)[i];
        // No material keeps the model's own.
        if (Live(material))
            renderer->set_sharedMaterial(material);
        OrvexEngine::Material* own = renderer->get_sharedMaterial();
        String* tag = Live(own) ? own->GetTag(MaterialTag(), false, String::Empty()) : String::Empty();
        AdaptMaterial(values, String::Equals(tag, SecondVariant()) ? second : first, renderer);
        if (refresh)
        {
            if (MaterialRefresher* refresher = renderer->get_gameObject()->GetComponent<MaterialRefresher>())
                refresher->Refresh();
            else
                renderer->get_gameObject()->AddComponent<MaterialRefresher>();
        }
    }
}

void ModelViewUtil::AdaptMaterial(Values*, OrvexEngine::Material* material, OrvexEngine::Renderer* renderer)
{
    if (Live(material) && Live(renderer))
        renderer->set_sharedMaterial(material);
}

} // namespace Quenmoor
