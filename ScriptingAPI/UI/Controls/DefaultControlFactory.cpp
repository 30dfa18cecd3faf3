/*
 * Builds ready-made UI controls as trees of game objects, each builder returning the root of its
 * tree. A builder makes the root and children first, gives them graphics and rects, and connects
 * the parts to the control component. NewChildElement parents each part and passes the parent's
 * layer down. The dropdown and the scroll view reuse BuildScrollbar and then re-anchor the bars
 * they get. Sprites come from the caller's ControlSpriteSet, captions and object names from
 * DefaultControlTexts.
 */
#include "ScriptingAPI/UI/Controls/DefaultControlFactory.h"

#include "ScriptingAPI/Canvas/Canvas.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/RectTransform.h"
#include "ScriptingAPI/Graphics/Sprite.h"
#include "ScriptingAPI/UI/Controls/Button.h"
#include "ScriptingAPI/UI/Controls/CanvasImage.h"
#include "ScriptingAPI/UI/Controls/CanvasText.h"
#include "ScriptingAPI/UI/Controls/Dropdown.h"
#include "ScriptingAPI/UI/Controls/InputField.h"
#include "ScriptingAPI/UI/Controls/Mask.h"
#include "ScriptingAPI/UI/Controls/RawImage.h"
#include "ScriptingAPI/UI/Controls/Scrollbar.h"
#include "ScriptingAPI/UI/Controls/Slider.h"
#include "ScriptingAPI/UI/Controls/Toggle.h"
#include "ScriptingAPI/UI/Layout/ScrollRect.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_VALUE_TYPE(OrvexEngine::ControlSpriteSet, "OrvexEngine.UI", "ControlSpriteSet", "OrvexEngine")
{
    ZELKOR_FIELD(plateSprite, Public);
    ZELKOR_FIELD(trackSprite, Public);
    ZELKOR_FIELD(fieldSprite, Public);
    ZELKOR_FIELD(thumbSprite, Public);
    ZELKOR_FIELD(tickSprite, Public);
    ZELKOR_FIELD(arrowSprite, Public);
    ZELKOR_FIELD(clipSprite, Public);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::DefaultControlFactory, "OrvexEngine.UI", "DefaultControlFactory", "OrvexEngine")
{
    ZELKOR_METHOD(BuildPanel);
    ZELKOR_METHOD(BuildButton);
    ZELKOR_METHOD(BuildTextLabel);
    ZELKOR_METHOD(BuildImage);
    ZELKOR_METHOD(BuildRawImage);
    ZELKOR_METHOD(BuildSlider);
    ZELKOR_METHOD(BuildScrollbar);
    ZELKOR_METHOD(BuildToggle);
    ZELKOR_METHOD(BuildInputField);
    ZELKOR_METHOD(BuildDropdown);
    ZELKOR_METHOD(BuildScrollView);
}

namespace OrvexEngine
{
namespace
{
using Texts = DefaultControlTexts;

System::String* Str(const char* text) { return System::String::New(text); }
// Gives null for an object whose transform is no RectTransform; the two element makers below add
// one to everything they create.
RectTransform* RectOf(GameObject* gameObject) { return zelkor::As<RectTransform>(gameObject->get_transform()); }

// A graphic of class T with the renderer it draws through.
template <class T> T* AddGraphic(GameObject* gameObject)
{
    // An object that already has a renderer keeps it, so adding a graphic never gives it a second
    // one.
    if (zelkor::EngineRef<CanvasRenderer>(gameObject->GetComponent<CanvasRenderer>()) == nullptr)
        gameObject->AddComponent<CanvasRenderer>();
    return gameObject->AddComponent<T>();
}

// A null tint keeps the image's own default colour. Nine-slicing lets a sprite's border keep its
// thickness when the rect is resized.
CanvasImage* AddImage(GameObject* gameObject, Sprite* sprite, bool sliced, const Color* tint)
{
    CanvasImage* image = AddGraphic<CanvasImage>(gameObject);
    image->set_sprite(sprite);
    if (sliced)
        image->set_drawMode(ImageDrawMode::NineSliced);
    if (tint != nullptr)
        image->set_tintColor(*tint);
    return image;
}

// With the anchors on the parent's corners, a zero sizeDelta means exactly the parent's size. The
// anchored position is left as it was.
void Stretch(RectTransform* rect)
{
    rect->set_anchorMin(Vector2(0, 0));
    rect->set_anchorMax(Vector2(1, 1));
    rect->set_sizeDelta(Vector2(0, 0));
}

// Equal anchors pin the rect to a point, and sizeDelta is then its size. Anchors apart make it
// follow the parent, and sizeDelta is added to the span between them.
void Anchor(RectTransform* rect, Vector2 min, Vector2 max)
{
    rect->set_anchorMin(min);
    rect->set_anchorMax(max);
}

// Offsets are measured from the anchors to the rect's corners. On stretched anchors, min (10, 6)
// and max (-10, -7) inset the rect by 10 left, 6 below, 10 right and 7 above.
void Offsets(RectTransform* rect, Vector2 min, Vector2 max)
{
    rect->set_offsetMin(min);
    rect->set_offsetMax(max);
}
} // namespace

// --- support

GameObject* DefaultControlFactory::NewRootElement(System::String* name, Vector2 size)
{
    auto* gameObject = zelkor::New<GameObject>(name);
    // Added right away, because RectOf and the layout calls need a RectTransform.
    gameObject->AddComponent<RectTransform>()->set_sizeDelta(size);
    return gameObject;
}

GameObject* DefaultControlFactory::NewChildElement(System::String* name, GameObject* parent)
{
    auto* gameObject = zelkor::New<GameObject>(name);
    gameObject->AddComponent<RectTransform>();
    AttachToParent(gameObject, parent);
    return gameObject;
}

// If either object is missing, nothing is attached and no layer changes.
void DefaultControlFactory::AttachToParent(GameObject* child, GameObject* parent)
{
    if (zelkor::EngineRef<GameObject>(parent) == nullptr || zelkor::EngineRef<GameObject>(child) == nullptr)
        return;
    child->get_transform()->SetParent(parent->get_transform(), false);
    // The whole subtree takes the layer, since a finished scrollbar is attached with its children
    // already below it.
    ApplyLayerRecursively(child, parent->get_layer());
}

// Goes depth first and ends at objects without children; a missing object is skipped.
void DefaultControlFactory::ApplyLayerRecursively(GameObject* gameObject, int32_t layer)
{
    if (zelkor::EngineRef<GameObject>(gameObject) == nullptr)
        return;
    gameObject->set_layer(layer);
    Transform* transform = gameObject->get_transform();
    for (int32_t i = 0; i < transform->get_childCount(); ++i)
        ApplyLayerRecursively(transform->GetChild(i)->get_gameObject(), layer);
}

void DefaultControlFactory::ApplyDefaultTextStyle(CanvasText* text) { text->set_tintColor(labelTint); }

void DefaultControlFactory::ApplyDefaultTints(Selectable* selectable)
{
    // The greys of the normal, highlighted and pressed looks; the built
    // controls keep their default colour blocks, which already tint so.
    zelkor::NotNull(selectable);
}

// --- builders

GameObject* DefaultControlFactory::BuildPanel(ControlSpriteSet sprites)
{
    GameObject* root = NewRootElement(Str(Texts::kPanel), tallElementSize);
    RectTransform* rect = RectOf(root);
    // Replaces the size given to NewRootElement, so the panel fills whatever it is placed under.
    Stretch(rect);
    // Stretch leaves the position alone, so it is zeroed here to line the panel up with its
    // anchors.
    rect->set_anchoredPosition(Vector2(0, 0));
    AddImage(root, sprites.trackSprite.Get(), true, &panelTint);
    return root;
}

// The root carries the plate image and the Button, and a stretched child holds the centred
// caption. The same string serves as the root's name and as the caption.
GameObject* DefaultControlFactory::BuildButton(ControlSpriteSet sprites)
{
    GameObject* root = NewRootElement(Str(Texts::kButton), tallElementSize);
    AddImage(root, sprites.plateSprite.Get(), true, &selectableTint);
    ApplyDefaultTints(root->AddComponent<Button>());

    GameObject* label = NewChildElement(Str(Texts::kLabel), root);
    CanvasText* text = AddGraphic<CanvasText>(label);
    text->set_text(Str(Texts::kButton));
    text->set_alignment(TextAnchor::MiddleCenter);
    ApplyDefaultTextStyle(text);
    Stretch(RectOf(label));
    return root;
}

// No sprite is needed; the unnamed parameter keeps the signature the same as the other builders'.
GameObject* DefaultControlFactory::BuildTextLabel(ControlSpriteSet)
{
    GameObject* root = NewRootElement(Str(Texts::kText), tallElementSize);
    CanvasText* text = AddGraphic<CanvasText>(root);
    text->set_text(Str(Texts::kTextDefault));
    ApplyDefaultTextStyle(text);
    return root;
}

GameObject* DefaultControlFactory::BuildImage(ControlSpriteSet)
{
    GameObject* root = NewRootElement(Str(Texts::kImage), imageElementSize);
    AddGraphic<CanvasImage>(root);
    return root;
}

GameObject* DefaultControlFactory::BuildRawImage(ControlSpriteSet)
{
    GameObject* root = NewRootElement(Str(Texts::kRawImage), imageElementSize);
    AddGraphic<RawImage>(root);
    return root;
}

GameObject* DefaultControlFactory::BuildSlider(ControlSpriteSet sprites)
{
    GameObject* root = NewRootElement(Str(Texts::kSlider), shortElementSize);

    GameObject* track = NewChildElement(Str(Texts::kTrack), root);
    AddImage(track, sprites.trackSprite.Get(), true, &selectableTint);
    // Anchors at a quarter and three quarters give the track the middle half of the height, 10
    // units in a slider 20 high.
    Anchor(RectOf(track), Vector2(0, 0.25f), Vector2(1, 0.75f));
    RectOf(track)->set_sizeDelta(Vector2(0, 0));

    GameObject* fillArea = NewChildElement(Str(Texts::kFillArea), root);
    Anchor(RectOf(fillArea), Vector2(0, 0.25f), Vector2(1, 0.75f));
    // In a root 160 wide with a centred pivot, the area is 140 wide and moved 5 to the left, so it
    // runs from 5 to 145.
    RectOf(fillArea)->set_anchoredPosition(Vector2(-5, 0));
    RectOf(fillArea)->set_sizeDelta(Vector2(-20, 0));

    GameObject* fill = NewChildElement(Str(Texts::kFill), fillArea);
    AddImage(fill, sprites.plateSprite.Get(), true, &selectableTint);
    // Ten units wider than its anchor span. Over the full area from 5 to 145 that makes 0 to 150,
    // so the fill ends where the handle area ends.
    RectOf(fill)->set_sizeDelta(Vector2(10, 0));

    GameObject* handleArea = NewChildElement(Str(Texts::kHandleArea), root);
    // Ten units less on each side, half the handle's width. In a root 160 wide the area runs from
    // 10 to 150, and a handle centred on either end still stays within 0 to 160.
    RectOf(handleArea)->set_sizeDelta(Vector2(-20, 0));
    Anchor(RectOf(handleArea), Vector2(0, 0), Vector2(1, 1));

    GameObject* handle = NewChildElement(Str(Texts::kHandle), handleArea);
    CanvasImage* handleImage = AddImage(handle, sprites.thumbSprite.Get(), false, &selectableTint);
    RectOf(handle)->set_sizeDelta(Vector2(20, 0));

    // Added once the fill and handle exist, as it is given their rects straight away.
    Slider* slider = root->AddComponent<Slider>();
    slider->set_fillRect(RectOf(fill));
    slider->set_handleRect(RectOf(handle));
    slider->set_targetGraphic(handleImage);
    slider->set_direction(SliderDirection::LeftToRight);
    ApplyDefaultTints(slider);
    return root;
}

GameObject* DefaultControlFactory::BuildScrollbar(ControlSpriteSet sprites)
{
    GameObject* root = NewRootElement(Str(Texts::kScrollbar), shortElementSize);
    AddImage(root, sprites.trackSprite.Get(), true, &selectableTint);

    GameObject* area = NewChildElement(Str(Texts::kSlidingArea), root);
    // The area gives up 20 units each way and the handle below adds 20 to its anchor span. In a
    // 160 by 20 bar the area is 140 by 0, yet a handle spanning all of it covers the full 160 by
    // 20.
    RectOf(area)->set_sizeDelta(Vector2(-20, -20));
    Anchor(RectOf(area), Vector2(0, 0), Vector2(1, 1));

    GameObject* handle = NewChildElement(Str(Texts::kHandle), area);
    CanvasImage* handleImage = AddImage(handle, sprites.plateSprite.Get(), true, &selectableTint);
    RectOf(handle)->set_sizeDelta(Vector2(20, 20));

    Scrollbar* bar = root->AddComponent<Scrollbar>();
    bar->set_handleRect(RectOf(handle));
    bar->set_targetGraphic(handleImage);
    ApplyDefaultTints(bar);
    return root;
}

GameObject* DefaultControlFactory::BuildToggle(ControlSpriteSet sprites)
{
    GameObject* root = NewRootElement(Str(Texts::kToggle), shortElementSize);
    Toggle* toggle = root->AddComponent<Toggle>();
    toggle->set_isOn(true);

    GameObject* box = NewChildElement(Str(Texts::kBackground), root);
    CanvasImage* boxImage = AddImage(box, sprites.plateSprite.Get(), true, &selectableTint);
    // Both anchors sit on the root's top left corner. With a centred pivot, position (10, -10) and
    // size 20 put the box flush in that corner.
    Anchor(RectOf(box), Vector2(0, 1), Vector2(0, 1));
    RectOf(box)->set_anchoredPosition(Vector2(10, -10));
    RectOf(box)->set_sizeDelta(Vector2(20, 20));

    GameObject* check = NewChildElement(Str(Texts::kCheckmark), box);
    CanvasImage* checkImage = AddGraphic<CanvasImage>(check);
    checkImage->set_sprite(sprites.tickSprite.Get());
    Anchor(RectOf(check), Vector2(0.5f, 0.5f), Vector2(0.5f, 0.5f));
    RectOf(check)->set_anchoredPosition(Vector2(0, 0));
    RectOf(check)->set_sizeDelta(Vector2(20, 20));

    GameObject* label = NewChildElement(Str(Texts::kLabel), root);
    CanvasText* text = AddGraphic<CanvasText>(label);
    text->set_text(Str(Texts::kToggle));
    ApplyDefaultTextStyle(text);
    Anchor(RectOf(label), Vector2(0, 0), Vector2(1, 1));
    // The box ends at 20, so the label starts 3 units after it; it stops 5 short of the right
    // edge.
    Offsets(RectOf(label), Vector2(23, 1), Vector2(-5, -2));

    // The tick and the box fill different roles: the tick is the toggle's own graphic, the box its
    // target graphic.
    toggle->graphic = zelkor::EngineRef<Graphic>(checkImage);
    toggle->set_targetGraphic(boxImage);
    ApplyDefaultTints(toggle);
    return root;
}

GameObject* DefaultControlFactory::BuildInputField(ControlSpriteSet sprites)
{
    GameObject* root = NewRootElement(Str(Texts::kInputField), tallElementSize);
    // Children keep their order of creation, so the placeholder comes before the text.
    GameObject* placeholder = NewChildElement(Str(Texts::kPlaceholder), root);
    GameObject* textObject = NewChildElement(Str(Texts::kText), root);

    AddImage(root, sprites.fieldSprite.Get(), true, &selectableTint);
    InputField* field = root->AddComponent<InputField>();
    ApplyDefaultTints(field);

    CanvasText* text = AddGraphic<CanvasText>(textObject);
    text->set_text(System::String::Empty());
    // Typed markup should appear as the characters entered, not be read as styling.
    text->set_supportRichText(false);
    ApplyDefaultTextStyle(text);

    CanvasText* hint = AddGraphic<CanvasText>(placeholder);
    hint->set_text(Str(Texts::kPlaceholderDefault));
    hint->set_fontStyle(FontStyle::Italic);
    // Must follow ApplyDefaultTextStyle, as the hint copies the tint set there and halves its
    // alpha; an alpha of 1 becomes 0.5.
    Color faded = text->get_tintColor();
    faded.a *= 0.5f;
    hint->set_tintColor(faded);

    // Both parts get the same insets, so the hint stands where typed text will appear.
    for (GameObject* part : {textObject, placeholder})
    {
        RectTransform* rect = RectOf(part);
        Stretch(rect);
        Offsets(rect, Vector2(10, 6), Vector2(-10, -7));
    }
    field->set_textGraphic(text);
    field->set_placeholderGraphic(hint);
    return root;
}

GameObject* DefaultControlFactory::BuildDropdown(ControlSpriteSet sprites)
{
    GameObject* root = NewRootElement(Str(Texts::kDropdown), tallElementSize);

    // The tree is root, then caption, arrow and template; the template holds the viewport, which
    // holds the content, which holds one row. Within the row the background is created first, so
    // it comes before the checkmark and label in child order.
    GameObject* caption = NewChildElement(Str(Texts::kLabel), root);
    GameObject* arrow = NewChildElement(Str(Texts::kArrow), root);
    GameObject* listTemplate = NewChildElement(Str(Texts::kTemplate), root);
    GameObject* viewport = NewChildElement(Str(Texts::kViewport), listTemplate);
    GameObject* content = NewChildElement(Str(Texts::kContent), viewport);
    GameObject* row = NewChildElement(Str(Texts::kItem), content);
    GameObject* rowBackground = NewChildElement(Str(Texts::kItemBackground), row);
    GameObject* rowCheck = NewChildElement(Str(Texts::kItemCheckmark), row);
    GameObject* rowLabel = NewChildElement(Str(Texts::kItemLabel), row);

    // The bar arrives as a finished tree of its own, and attaching it also moves its parts to the
    // template's layer.
    GameObject* bar = BuildScrollbar(sprites);
    bar->set_name(Str(Texts::kScrollbar));
    AttachToParent(bar, listTemplate);
    auto* scrollbar = bar->GetComponent<Scrollbar>();
    // Turned before the rect is laid out, because the width kept below is read after this call.
    scrollbar->SetDirection(ScrollbarDirection::BottomToTop, true);
    RectTransform* barRect = RectOf(bar);
    // Pins the bar to the template's right edge over its full height; the pivot on that edge makes
    // its width extend inward.
    Anchor(barRect, Vector2(1, 0), Vector2(1, 1));
    barRect->set_pivot(Vector2(1, 1));
    // The width is kept as thickness, while a zero height delta on stretched anchors means exactly
    // the template's height.
    barRect->set_sizeDelta(Vector2(barRect->get_sizeDelta().x, 0));

    // The row.
    CanvasText* rowText = AddGraphic<CanvasText>(rowLabel);
    ApplyDefaultTextStyle(rowText);
    rowText->set_alignment(TextAnchor::MiddleLeft);
    CanvasImage* rowBackgroundImage = AddGraphic<CanvasImage>(rowBackground);
    // 245/255 is about 0.96, a grey just off white.
    rowBackgroundImage->set_tintColor(Color(245.0f / 255.0f, 245.0f / 255.0f, 245.0f / 255.0f, 1));
    CanvasImage* rowCheckImage = AddGraphic<CanvasImage>(rowCheck);
    rowCheckImage->set_sprite(sprites.tickSprite.Get());
    Toggle* rowToggle = row->AddComponent<Toggle>();
    rowToggle->set_targetGraphic(rowBackgroundImage);
    rowToggle->graphic = zelkor::EngineRef<Graphic>(rowCheckImage);
    rowToggle->set_isOn(true);

    // The template, its viewport and content.
    AddImage(listTemplate, sprites.plateSprite.Get(), true, nullptr);
    ScrollRect* scroll = listTemplate->AddComponent<ScrollRect>();
    scroll->set_content(RectOf(content));
    scroll->set_viewport(RectOf(viewport));
    // The list scrolls only up and down, so only a vertical bar is connected.
    scroll->set_horizontal(false);
    scroll->set_movementType(ScrollMovementType::Clamped);
    scroll->set_verticalScrollbar(scrollbar);
    scroll->set_verticalScrollbarVisibility(ScrollbarVisibility::AutoHideAndWidenView);
    scroll->set_verticalScrollbarSpacing(-3);

    // The viewport's image gives the mask its shape; turning its display off clips the rows
    // without painting that shape.
    viewport->AddComponent<Mask>()->set_showMaskGraphic(false);
    AddImage(viewport, sprites.clipSprite.Get(), true, nullptr);

    // The caption and arrow.
    CanvasText* captionText = AddGraphic<CanvasText>(caption);
    ApplyDefaultTextStyle(captionText);
    captionText->set_alignment(TextAnchor::MiddleLeft);
    CanvasImage* arrowImage = AddGraphic<CanvasImage>(arrow);
    arrowImage->set_sprite(sprites.arrowSprite.Get());

    CanvasImage* rootImage = AddImage(root, sprites.plateSprite.Get(), true, &selectableTint);
    Dropdown* dropdown = root->AddComponent<Dropdown>();
    dropdown->set_targetGraphic(rootImage);
    ApplyDefaultTints(dropdown);
    dropdown->set_listTemplate(RectOf(listTemplate));
    dropdown->set_captionLabel(captionText);
    dropdown->set_rowLabel(rowText);
    // The options go straight into the list, so the dropdown is told to refresh its caption once
    // all three are in.
    for (const char* option : {Texts::kOptionA, Texts::kOptionB, Texts::kOptionC})
        dropdown->get_options()->Add(zelkor::New<DropdownOption>(Str(option)));
    dropdown->RefreshCaption();
    // Sample text for the template's single row, the same as the first option.
    rowText->set_text(Str(Texts::kOptionA));

    // Layout.
    RectTransform* captionRect = RectOf(caption);
    Anchor(captionRect, Vector2(0, 0), Vector2(1, 1));
    // The 25 units on the right leave room for the arrow, which is 20 wide and centred 15 from the
    // edge, so it covers the stretch from 25 to 5 units off that edge.
    Offsets(captionRect, Vector2(10, 6), Vector2(-25, -7));

    RectTransform* arrowRect = RectOf(arrow);
    Anchor(arrowRect, Vector2(1, 0.5f), Vector2(1, 0.5f));
    arrowRect->set_sizeDelta(Vector2(20, 20));
    arrowRect->set_anchoredPosition(Vector2(-15, 0));

    RectTransform* templateRect = RectOf(listTemplate);
    // Anchored along the root's bottom edge with its pivot at the top, the list hangs below the
    // control. Position 2 lifts it so that it overlaps the root by 2 units, and it extends 150
    // down from there.
    Anchor(templateRect, Vector2(0, 0), Vector2(1, 0));
    templateRect->set_pivot(Vector2(0.5f, 1));
    templateRect->set_anchoredPosition(Vector2(0, 2));
    templateRect->set_sizeDelta(Vector2(0, 150));

    RectTransform* viewportRect = RectOf(viewport);
    Anchor(viewportRect, Vector2(0, 0), Vector2(1, 1));
    // With the pivot on the left, the whole 18 units come off the right side, where the scrollbar
    // stands.
    viewportRect->set_sizeDelta(Vector2(-18, 0));
    viewportRect->set_pivot(Vector2(0, 1));

    RectTransform* contentRect = RectOf(content);
    // Anchor and pivot are both at the top, so a taller content grows downward from the viewport's
    // upper edge.
    Anchor(contentRect, Vector2(0, 1), Vector2(1, 1));
    contentRect->set_pivot(Vector2(0.5f, 1));
    contentRect->set_anchoredPosition(Vector2(0, 0));
    // A height of 28 holds the row of 20, centred on the content's middle, with 4 units above and
    // below.
    contentRect->set_sizeDelta(Vector2(0, 28));

    RectTransform* rowRect = RectOf(row);
    Anchor(rowRect, Vector2(0, 0.5f), Vector2(1, 0.5f));
    rowRect->set_sizeDelta(Vector2(0, 20));

    RectTransform* rowBackgroundRect = RectOf(rowBackground);
    Stretch(rowBackgroundRect);

    RectTransform* rowCheckRect = RectOf(rowCheck);
    Anchor(rowCheckRect, Vector2(0, 0.5f), Vector2(0, 0.5f));
    // Centred 10 units in from the left, the checkmark covers 0 to 20, and the label starts at 20.
    rowCheckRect->set_sizeDelta(Vector2(20, 20));
    rowCheckRect->set_anchoredPosition(Vector2(10, 0));

    RectTransform* rowLabelRect = RectOf(rowLabel);
    Anchor(rowLabelRect, Vector2(0, 0), Vector2(1, 1));
    Offsets(rowLabelRect, Vector2(20, 1), Vector2(-10, -2));

    // Switched off last, after all its parts are set up, so a new dropdown appears closed.
    listTemplate->SetActive(false);
    return root;
}

GameObject* DefaultControlFactory::BuildScrollView(ControlSpriteSet sprites)
{
    GameObject* root = NewRootElement(Str(Texts::kScrollView), Vector2(200, 200));
    GameObject* viewport = NewChildElement(Str(Texts::kViewport), root);
    GameObject* content = NewChildElement(Str(Texts::kContent), viewport);

    // Both bars come from the same builder under the same name, so each is renamed to tell them
    // apart.
    GameObject* horizontal = BuildScrollbar(sprites);
    horizontal->set_name(Str(Texts::kHorizontalBar));
    AttachToParent(horizontal, root);
    RectTransform* horizontalRect = RectOf(horizontal);
    Anchor(horizontalRect, Vector2(0, 0), Vector2(1, 0));
    // A pivot at the lower left keeps the left end fixed if the bar is shortened. The vertical
    // bar's pivot keeps its top fixed, so shortening both opens the lower right corner where they
    // would meet.
    horizontalRect->set_pivot(Vector2(0, 0));
    // The height is kept as the bar's thickness; the width comes from the stretched anchors.
    horizontalRect->set_sizeDelta(Vector2(0, horizontalRect->get_sizeDelta().y));

    GameObject* vertical = BuildScrollbar(sprites);
    vertical->set_name(Str(Texts::kVerticalBar));
    AttachToParent(vertical, root);
    // Turned before its width is read below, just as in the dropdown.
    vertical->GetComponent<Scrollbar>()->SetDirection(ScrollbarDirection::BottomToTop, true);
    RectTransform* verticalRect = RectOf(vertical);
    Anchor(verticalRect, Vector2(1, 0), Vector2(1, 1));
    verticalRect->set_pivot(Vector2(1, 1));
    verticalRect->set_sizeDelta(Vector2(verticalRect->get_sizeDelta().x, 0));

    RectTransform* viewportRect = RectOf(viewport);
    Stretch(viewportRect);
    // Measured from the top left, a smaller viewport gives up space on the right and at the
    // bottom, where the two bars are.
    viewportRect->set_pivot(Vector2(0, 1));
    RectTransform* contentRect = RectOf(content);
    Anchor(contentRect, Vector2(0, 1), Vector2(1, 1));
    // In the root's 200 units of height, a content 300 high leaves 100 to scroll. Its width is the
    // viewport's, as the anchors stretch across it.
    contentRect->set_sizeDelta(Vector2(0, 300));
    contentRect->set_pivot(Vector2(0, 1));

    ScrollRect* scroll = root->AddComponent<ScrollRect>();
    AddImage(root, sprites.trackSprite.Get(), true, &panelTint);
    // As in the dropdown, the image added next shapes the clipping and is not shown itself.
    viewport->AddComponent<Mask>()->set_showMaskGraphic(false);
    AddImage(viewport, sprites.clipSprite.Get(), true, nullptr);

    // Connected at the end, when the content, the viewport and both bars already have their rects.
    scroll->set_content(contentRect);
    scroll->set_viewport(viewportRect);
    scroll->set_horizontalScrollbar(horizontal->GetComponent<Scrollbar>());
    scroll->set_verticalScrollbar(vertical->GetComponent<Scrollbar>());
    scroll->set_horizontalScrollbarVisibility(ScrollbarVisibility::AutoHideAndWidenView);
    scroll->set_verticalScrollbarVisibility(ScrollbarVisibility::AutoHideAndWidenView);
    scroll->set_horizontalScrollbarSpacing(-3);
    scroll->set_verticalScrollbarSpacing(-3);
    return root;
}

} // namespace OrvexEngine
