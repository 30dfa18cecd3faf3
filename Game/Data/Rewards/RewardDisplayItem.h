#pragma once
// RewardDisplayItem: the reward tables' record of one reward as the reveal
// screens show it; made and reset by the reward screens' downloads.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/String.h"

namespace OrvexEngine
{
class GameObject;
class Material;
class Texture;
} // namespace OrvexEngine

namespace Quenmoor
{

class RewardDefinition;
class UIAtlas;

class RewardDisplayItem final : public System::Object
{
    ZELKOR_CLASS(RewardDisplayItem, System::Object)

    void Ctor();
    // Every field cleared: indices -1, texts and references none, flags off.
    void Reset();

    bool isModel;
    System::String* spriteName;
    zelkor::EngineRef<UIAtlas> atlas;
    zelkor::EngineRef<OrvexEngine::GameObject> modelPrefab;
    zelkor::EngineRef<OrvexEngine::Texture> texture;
    zelkor::EngineRef<OrvexEngine::Material> modelMaterial;
    System::String* caption;
    System::String* detailA;
    System::String* detailB;
    System::String* amountText;
    int32_t equipIndex;
    bool canEquip;
    bool assetReady;
    int32_t packIndex;
    bool plainDisplay;
    RewardDefinition* definition;
};

} // namespace Quenmoor
