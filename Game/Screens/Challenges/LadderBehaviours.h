#pragma once
// The challenge ladder's small display behaviours: ClipPositionTint (the
// backdrop: its gradient's two colours, a second widget tinted by where the
// scroll panel's clip stands, the backdrop's height fitted to the ladder),
// ConnectorDot (a dot between two tiers that grows as the progress marker
// passes), ScreenHeightFov (a camera's field of view by the screen height)
// and RandomizedSpriteFlipbook (a flipbook starting at a random frame and
// rate, so that copies do not animate in step).
#include "Game/UIKit/UI/UISpriteFlipbook.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Math/Color.h"
#include "ScriptingAPI/Math/Vector2.h"

namespace OrvexEngine
{
class Camera;
class Transform;
} // namespace OrvexEngine

namespace System
{
class Random;
}

namespace Quenmoor
{

class EventDefinition;
class GradientSprite;
class UIAnchoredRect;
class UIElement;
class UIPanel;
class UIScroller;

class ClipPositionTint : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ClipPositionTint, OrvexEngine::ZelkorBehaviour)

    void Ctor();
    void OnEnable();
    void OnDisable();
    void OnClipMoved(UIPanel* panel);
    void SetColours(OrvexEngine::Color above, OrvexEngine::Color below);
    void ShowTint();
    void HideTint();
    OrvexEngine::Vector2 GetBackdropSize();
    void FitHeight(int32_t contentHeight, float& topPadding, float& bottomPadding);

    zelkor::EngineRef<UIElement> tintWidget;
    zelkor::EngineRef<GradientSprite> backdropWidget;
    OrvexEngine::Color colourAbove;
    OrvexEngine::Color colourBelow;
    zelkor::EngineRef<UIScroller> scrollView;
    zelkor::EngineRef<UIPanel> scrollPanel;

private:
    System::Delegate<void(UIPanel*)>* clipMovedHandler;
};

class ConnectorDot : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ConnectorDot, OrvexEngine::ZelkorBehaviour)

    void Ctor();
    void ApplyTheme(EventDefinition* challenge);
    void UpdateScale(float markerLocalY);
    // The dot's anchored rectangle, when it has one.
    UIAnchoredRect* GetAnchoredRect();

    float magnifyScale;
    float magnifyRange;
    zelkor::EngineRef<UIElement> dotWidget;
};

class ScreenHeightFov : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ScreenHeightFov, OrvexEngine::ZelkorBehaviour)

    static constexpr int32_t kTallScreenHeight = 1136;

    void Ctor();
    void Awake();
    void Start() { ApplyFieldOfView(); }
    void ApplyFieldOfView();
    static float FieldOfViewFor(int32_t screenHeight, float defaultFov, float tallScreenFov);

    float defaultFov;
    float tallScreenFov;
    bool applyFov;
    zelkor::EngineRef<OrvexEngine::Camera> targetCamera;
    zelkor::EngineRef<OrvexEngine::Transform> cameraTransform;
};

class RandomizedSpriteFlipbook : public UISpriteFlipbook
{
    ZELKOR_CLASS(RandomizedSpriteFlipbook, UISpriteFlipbook)

    static constexpr int32_t kMinRate = 8;
    static constexpr int32_t kRateEnd = 16;

    // Its own generator, made on first use with a fixed seed: the engine's
    // one feeds the track's choices, which must not shift when a menu shows.
    static constexpr int32_t kSeed = 177;
    static System::Random* Generator();
    static void ResetForTests() { generator = nullptr; }

    void Ctor();
    void Start();

    static System::Random* generator;
    bool randomRotation;
    bool randomStartFrame;
    bool randomRate;
};

} // namespace Quenmoor
