#pragma once
// Loads a scene on the preload thread (its shared asset file, then the
// scene file) and sets it up on the main thread: the scene's managers
// replace those made in code, every object wakes in the wake queue's
// order and the root transforms are recorded. PreloadData lists the assets
// a shared asset file loads first.
#include "Runtime/ObjectModel/Containers/EngineString.h"
#include "Runtime/ObjectModel/Objects/EditorExtension.h"
#include "Runtime/ObjectModel/Objects/PPtr.h"
#include "Runtime/ObjectModel/Objects/WakeAfterLoadQueue.h"
#include "Runtime/Player/LoadOperation.h"

#include <string>
#include <vector>

class SceneRecord;

constexpr int kClassIDPreloadData = 150;

class PreloadData : public NamedObject
{
    ORVEX_OBJECT_CLASS(PreloadData, NamedObject, kClassIDPreloadData)
public:
    PreloadData(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode), m_Assets(label) {}

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    dynamic_array<PPtr<Object>> m_Assets;
    std::vector<std::string> m_Dependencies;
};

class LoadSceneOperation : public LoadOperation
{
public:
    LoadSceneOperation();

    void SetScene(SceneRecord* scene) { m_Scene = scene; }
    SceneRecord* GetScene() const { return m_Scene; }
    void SetScenePath(const char* path) { m_ScenePath = path; }
    const EngineString& GetScenePath() const { return m_ScenePath; }
    void SetMode(int mode) { m_Mode = mode; }
    int GetMode() const { return m_Mode; }
    void SetMustCompleteNextFrame(bool value) { m_MustCompleteNextFrame = value; }

    bool GetAllowSceneActivation() const override { return m_AllowSceneActivation; }
    void SetAllowSceneActivation(bool allow) override { m_AllowSceneActivation = allow; }
    bool MustCompleteNextFrame() override { return m_MustCompleteNextFrame; }

    void LoadOnPreloadThread() override;
    bool IntegrateWithinBudget(int budgetMilliseconds) override;
    void FinishOnMainThread() override;

    const dynamic_array<int>& GetPreloadAssetIDs() const { return m_PreloadAssetIDs; }

private:
    void FinishFirstSceneLoad();

    SceneRecord* m_Scene = nullptr;
    EngineString m_ScenePath;
    dynamic_array<int> m_PreloadAssetIDs;
    WakeAfterLoadQueue m_WakeQueue;
    int m_Mode = 0;
    bool m_AllowSceneActivation = true;
    bool m_IntegrationSettled = false;
    bool m_MustCompleteNextFrame = false;
};
