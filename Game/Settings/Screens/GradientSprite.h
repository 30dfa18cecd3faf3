#pragma once
// GradientSprite: an atlas sprite whose quad takes a two-colour gradient,
// written after the sprite's own fill.
#include "Game/UIKit/Interaction/UIFillBar.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/Internal/EventDelegate.h"
#include "Game/UIKit/Internal/UIElement.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/Internal/UiKitList.h"
#include "Game/UIKit/UI/UIAtlas.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Game/UIKit/UI/UIPanel.h"
#include "Game/UIKit/UI/UIRootScaler.h"
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Animation/Animation.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Math/Color.h"
#include "ScriptingAPI/Math/Vector3.h"

namespace Quenmoor
{

class GradientSprite final : public UIAtlasSprite
{
    ZELKOR_CLASS(GradientSprite, UIAtlasSprite)

    void Ctor();
    void SetColors(OrvexEngine::Color a, OrvexEngine::Color b);
    void OnFill(UiKitList<OrvexEngine::Vector3>* verts, UiKitList<OrvexEngine::Vector2>* uvs,
                UiKitList<OrvexEngine::Color32>* cols) override;
    // The quad's colours: A on the first two vertices when horizontal,
    // else B, A, A, B.
    void ApplyGradient(UIElement* widget, int32_t start, UiKitList<OrvexEngine::Vector3>* verts,
                       UiKitList<OrvexEngine::Vector2>* uvs, UiKitList<OrvexEngine::Color32>* cols);

    bool horizontal;
    OrvexEngine::Color colourA;
    OrvexEngine::Color colourB;
};

} // namespace Quenmoor
