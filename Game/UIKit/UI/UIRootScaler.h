#pragma once
// UIRootScaler: the top of a UI hierarchy. Chooses the virtual screen height
// from the real screen and its rules, scales its transform so one unit is
// one virtual pixel and tells the hierarchy's panels, labels and stretchers
// how many virtual pixels one real pixel is. The enabled roots form one
// process-wide list that the kit broadcasts to. A screen of size 0
// (minimised, or before the first size) keeps the last height and scale.
#include "Game/UIKit/Internal/UiKitList.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace OrvexEngine
{
class GameObject;
class Transform;
} // namespace OrvexEngine

namespace Quenmoor
{

enum class RootScaling : int32_t
{
    PixelPerfect = 0,
    FixedSize = 1,
    FixedSizeOnMobiles = 2,
};

enum class RootConstraint : int32_t
{
    Fit = 0,
    Fill = 1,
    FitWidth = 2,
    FitHeight = 3,
};

class UIRootScaler final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(UIRootScaler, OrvexEngine::ZelkorBehaviour)

    void Ctor();

    RootConstraint get_constraint();
    RootScaling get_activeScaling();
    int32_t get_activeHeight();
    float get_pixelScale();
    float PixelScaleFor(int32_t screenHeight);
    void UpdateScale(bool updateAnchors);

    // The pixel scale of the root on the object or above it; 1 without one.
    static float PixelScaleFor(OrvexEngine::GameObject* target);
    // The active height of the root on the object or above it; 0 without
    // one.
    static int32_t GetActiveHeight(OrvexEngine::GameObject* target);
    // To every enabled root and everything below it; no receiver needed.
    static void Broadcast(System::String* message);
    static void Broadcast(System::String* message, System::Object* argument);
    static UiKitList<UIRootScaler*>* get_roots();
    static System::String* AnchorUpdateMessage();
    static void ResetForTests();

    void Awake();
    void OnEnable();
    void OnDisable();
    void Start();
    void Update();

    RootScaling scalingStyle;
    int32_t manualWidth;
    int32_t manualHeight;
    int32_t minimumHeight;
    int32_t maximumHeight;
    bool fitWidth;
    bool fitHeight;
    bool adjustByDpi;
    bool shrinkPortrait;
    zelkor::EngineRef<OrvexEngine::Transform> cachedTransform;

private:
    int32_t HeightFor(float width, float height);

    // What a screen of size 0 answers: the last real answers.
    int32_t lastActiveHeight;
    float lastPixelScale;
};

} // namespace Quenmoor

ZELKOR_ENUM(Quenmoor::RootScaling);
ZELKOR_ENUM(Quenmoor::RootConstraint);
