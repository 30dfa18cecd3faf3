/*
 * Declares a static factory for ready-made UI controls, the sprite set its builders draw on, and
 * the strings used to name and fill the parts. A caller fills one ControlSpriteSet, passes it to a
 * Build method and gets back a GameObject tree that has no parent yet. The low-level helpers
 * create roots and children, attach them and apply the shared look. Sizes and tints are
 * compile-time constants, so the class declares no mutable state.
 */
#pragma once
// OrvexEngine.UI.DefaultControlFactory: builds the object trees of the
// standard controls at run time (panel, button, text, images, slider,
// scroll bar, toggle, input field, drop-down, scroll view). Each builder
// returns the root of a new, unparented tree whose parts are wired to each
// other; parent it with AttachToParent to take the parent's layer.
#include "ScriptingAPI/Math/Color.h"
#include "ScriptingAPI/Math/Vector2.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/Core/Object.h"

#include <cstdint>

namespace OrvexEngine
{
// Forward declarations are enough here because these types appear only behind pointers and
// EngineRef. A source file that calls into them needs their full headers.
class CanvasText;
class GameObject;
class Selectable;
class Sprite;

// Every Build method takes this same set by value, so one filled set can serve several controls. A
// builder that changes a field changes only its own copy, though the sprites referred to stay
// shared.
struct ControlSpriteSet
{
    zelkor::EngineRef<Sprite> plateSprite;
    zelkor::EngineRef<Sprite> trackSprite;
    zelkor::EngineRef<Sprite> fieldSprite;
    zelkor::EngineRef<Sprite> thumbSprite;
    zelkor::EngineRef<Sprite> tickSprite;
    zelkor::EngineRef<Sprite> arrowSprite;
    zelkor::EngineRef<Sprite> clipSprite;
};

class DefaultControlFactory final : public System::Object
{
    ZELKOR_CLASS(DefaultControlFactory, System::Object)

    static constexpr Vector2 tallElementSize = Vector2(160, 30);
    // The same width as the tall size but 20 high instead of 30, so both kinds line up in a
    // column.
    static constexpr Vector2 shortElementSize = Vector2(160, 20);
    static constexpr Vector2 imageElementSize = Vector2(100, 100);
    static constexpr Color selectableTint = Color(1, 1, 1, 1);
    // White at an alpha of 0.392, roughly 100 out of 255, so whatever lies behind a panel still
    // shows through.
    static constexpr Color panelTint = Color(1, 1, 1, 0.392f);
    // Dark grey: 50 / 255 is about 0.196 per channel. The operands must stay floats, because
    // integer division would give 0 and turn the text black.
    static constexpr Color labelTint = Color(50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1);

    // Roots take a size and no parent; children take a parent and no size.
    static GameObject* NewRootElement(System::String* name, Vector2 size);
    static GameObject* NewChildElement(System::String* name, GameObject* parent);
    static void AttachToParent(GameObject* child, GameObject* parent);
    // A layer belongs to a single object, so the whole subtree has to be walked; changing the root
    // alone would leave its descendants on their former layer.
    static void ApplyLayerRecursively(GameObject* gameObject, int32_t layer);
    static void ApplyDefaultTextStyle(CanvasText* text);
    static void ApplyDefaultTints(Selectable* selectable);

    static GameObject* BuildPanel(ControlSpriteSet sprites);
    static GameObject* BuildButton(ControlSpriteSet sprites);
    static GameObject* BuildTextLabel(ControlSpriteSet sprites);
    static GameObject* BuildImage(ControlSpriteSet sprites);
    static GameObject* BuildRawImage(ControlSpriteSet sprites);
    static GameObject* BuildSlider(ControlSpriteSet sprites);
    static GameObject* BuildScrollbar(ControlSpriteSet sprites);
    static GameObject* BuildToggle(ControlSpriteSet sprites);
    static GameObject* BuildInputField(ControlSpriteSet sprites);
    static GameObject* BuildDropdown(ControlSpriteSet sprites);
    static GameObject* BuildScrollView(ControlSpriteSet sprites);
};

// Names and default texts of the built controls; any text will do.
struct DefaultControlTexts
{
    // These are plain C strings with static lifetime. They must be turned into a System::String
    // before they go to NewRootElement or NewChildElement.
    static constexpr const char* kPanel = "Panel";
    static constexpr const char* kButton = "Button";
    static constexpr const char* kText = "Text";
    static constexpr const char* kTextDefault = "Some text";
    static constexpr const char* kImage = "Image";
    static constexpr const char* kRawImage = "Raw image";
    static constexpr const char* kSlider = "Slider";
    static constexpr const char* kScrollbar = "Scroll bar";
    static constexpr const char* kToggle = "Toggle";
    static constexpr const char* kInputField = "Text field";
    static constexpr const char* kPlaceholder = "Hint";
    static constexpr const char* kPlaceholderDefault = "Type here";
    static constexpr const char* kDropdown = "Drop-down";
    static constexpr const char* kScrollView = "Scroll view";
    static constexpr const char* kLabel = "Caption";
    static constexpr const char* kBackground = "Box";
    static constexpr const char* kCheckmark = "Tick";
    static constexpr const char* kFillArea = "Fill zone";
    static constexpr const char* kFill = "Fill";
    static constexpr const char* kHandleArea = "Handle zone";
    static constexpr const char* kHandle = "Handle";
    static constexpr const char* kSlidingArea = "Slide zone";
    static constexpr const char* kTrack = "Track";
    static constexpr const char* kArrow = "Arrow";
    static constexpr const char* kTemplate = "List template";
    static constexpr const char* kViewport = "View";
    static constexpr const char* kContent = "Rows";
    static constexpr const char* kItem = "Row";
    static constexpr const char* kItemBackground = "Row box";
    static constexpr const char* kItemCheckmark = "Row tick";
    static constexpr const char* kItemLabel = "Row caption";
    static constexpr const char* kHorizontalBar = "Horizontal bar";
    static constexpr const char* kVerticalBar = "Vertical bar";
    static constexpr const char* kOptionA = "First";
    static constexpr const char* kOptionB = "Second";
    static constexpr const char* kOptionC = "Third";
};

} // namespace OrvexEngine

ZELKOR_VALUE_TYPE(OrvexEngine::ControlSpriteSet);
