/*
 * Exercises many engine features from scripts and leaves the results in the log or in counter
 * fields. SampleCounter logs one-time checks of resources, audio, rays, a curve and the camera in
 * Start, then follows touches, the keyboard, text layout and GUI calls frame by frame, with a
 * coroutine counting seconds. CanvasQuads fills the canvas renderers with textured quads, and
 * ToneHalver scales audio samples. UIEventCounter builds the event system at run time, connects
 * triggers to its own counting methods and watches canvas rebuilds; its Start also adds
 * ControlsSample to the overlay canvas.
 */
#include "Tools/SampleData/Scripts/SampleScripts.h"
#include "Tools/SampleData/Scripts/ControlsSample.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Coroutine.h"
#include "Platform/ScriptRuntime/System/Number.h"
#include "ScriptingAPI/Animation/Animation.h"
#include "ScriptingAPI/Canvas/Canvas.h"
#include "ScriptingAPI/Audio/Audio.h"
#include "ScriptingAPI/Core/Application.h"
#include "ScriptingAPI/Core/Coroutine.h"
#include "ScriptingAPI/Core/Debug.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Input.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Core/Time.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/GUI/GUI.h"
#include "ScriptingAPI/GUI/GUIContent.h"
#include "ScriptingAPI/Graphics/Camera.h"
#include "ScriptingAPI/Graphics/Graphics.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Graphics/Mesh.h"
#include "ScriptingAPI/Graphics/Renderer.h"
#include "ScriptingAPI/Graphics/Texture.h"
#include "ScriptingAPI/Physics/Physics.h"
#include "ScriptingAPI/Physics/Physics2D.h"
#include "ScriptingAPI/Text/Font.h"
#include "ScriptingAPI/Text/TextGenerator.h"

#include "ScriptingAPI/Core/RectTransform.h"
#include "ScriptingAPI/UI/Controls/CanvasImage.h"
#include "ScriptingAPI/UI/Controls/CanvasRebuildQueue.h"
#include "ScriptingAPI/UI/Controls/Graphic.h"
#include "ScriptingAPI/UI/Controls/GraphicRaycaster.h"
#include "ScriptingAPI/UI/EventSystem/EventSystem.h"
#include "ScriptingAPI/UI/EventSystem/EventTrigger.h"
#include "ScriptingAPI/UI/EventSystem/TouchInputModule.h"
#include "ScriptingAPI/UI/Layout/LayoutElement.h"
#include "ScriptingAPI/UI/Layout/MeshEffects.h"

#include <algorithm>
#include <cstring>
#include <string>
#include "Tools/SampleData/Scripts/SampleLoaded.h"

ZELKOR_REGISTER_CLASS(OrvexSample::SampleCounter, "OrvexSample", "SampleCounter", "OrvexSampleScripts")
{
    ZELKOR_FIELD(updates, Public);
    ZELKOR_FIELD(fixedUpdates, Public);
    ZELKOR_FIELD(resumes, Public);
    // The three counters above are left serializable; from here on the fields are state of the
    // current run, found or created again by the methods that use them.
    ZELKOR_FIELD(sampleFont, Private).NotSerialized();
    ZELKOR_FIELD(generator, Private).NotSerialized();
    ZELKOR_FIELD(textCharacters, Private).NotSerialized();
    ZELKOR_FIELD(textVertices, Private).NotSerialized();
    ZELKOR_FIELD(textLines, Private).NotSerialized();
    ZELKOR_FIELD(guiClicks, Private).NotSerialized();
    ZELKOR_FIELD(guiFrame, Private).NotSerialized();
    ZELKOR_FIELD(guiCallsThisFrame, Private).NotSerialized();
    ZELKOR_FIELD(labelStyle, Private).NotSerialized();
    ZELKOR_FIELD(touchesBegan, Private).NotSerialized();
    ZELKOR_FIELD(mouseButtonsHeld, Private).NotSerialized();
    ZELKOR_FIELD(keyboard, Private).NotSerialized();
    ZELKOR_FIELD(keyboardDoneText, Private).NotSerialized();
    ZELKOR_METHOD(EverySecond);
}

ZELKOR_REGISTER_CLASS(OrvexSample::ParticleHitCounter, "OrvexSample", "ParticleHitCounter", "OrvexSampleScripts")
{
    ZELKOR_FIELD(hits, Public);
}

ZELKOR_REGISTER_CLASS(OrvexSample::CanvasQuads, "OrvexSample", "CanvasQuads", "OrvexSampleScripts")
{
    ZELKOR_FIELD(quads, Private).NotSerialized();
}

ZELKOR_REGISTER_CLASS(OrvexSample::ToneHalver, "OrvexSample", "ToneHalver", "OrvexSampleScripts") {}

ZELKOR_REGISTER_CLASS(OrvexSample::UIEventCounter, "OrvexSample", "UIEventCounter", "OrvexSampleScripts")
{
    ZELKOR_FIELD(enters, Public).NotSerialized();
    ZELKOR_FIELD(downs, Public).NotSerialized();
    ZELKOR_FIELD(ups, Public).NotSerialized();
    ZELKOR_FIELD(clicks, Public).NotSerialized();
    ZELKOR_FIELD(exits, Public).NotSerialized();
    ZELKOR_FIELD(firstGraphicRebuilds, Public).NotSerialized();
    ZELKOR_FIELD(graphicRebuilds, Public).NotSerialized();
    ZELKOR_FIELD(panel, Public).NotSerialized();
    ZELKOR_FIELD(panelHit, Public).NotSerialized();
    ZELKOR_METHOD(Update);
    ZELKOR_METHOD(NamePanelHit);
    ZELKOR_METHOD(CountEnter);
    ZELKOR_METHOD(CountDown);
    ZELKOR_METHOD(CountUp);
    ZELKOR_METHOD(CountClick);
    ZELKOR_METHOD(CountExit);
}

namespace OrvexSample
{

// Halves the samples in place. The channel count goes unused because the gain is the same for each
// sample, however the channels are interleaved.
void ToneHalver::OnAudioFilterRead(System::Array<float>* data, int32_t)
{
    const int32_t count = data->get_Length();
    for (int32_t i = 0; i < count; ++i)
        (*data)[i] *= 0.5f;
}

// Runs the one-time checks and starts the coroutine and the keyboard. Each lookup is guarded, so a
// missing asset or object drops its log line and the rest still runs. The clip length is rounded
// to whole milliseconds by adding a half before the cast: 0.2496 s gives 249.6 + 0.5, cut to 250.
void SampleCounter::Start()
{
    // Through the script log, so the run shows the script side reaching it.
    const std::string text = "SampleCounter started: platform " +
                             std::to_string(OrvexEngine::Application::get_platform()) +
                             (OrvexEngine::Application::get_isPlaying() ? ", playing" : ", not playing");
    OrvexEngine::Debug::Log(System::String::New(text));
    // A data table as game code reads one: by path, in any letter case.
    if (auto* greeting = OrvexEngine::Resources::Load<OrvexEngine::TextAsset>(ZSTR("Sample/Greeting")))
        OrvexEngine::Debug::Log(System::String::Concat(ZSTR("SampleCounter resource: "), greeting->get_text()));
    // The speaker's source as scripts see it: its tone started on wake-up.
    if (OrvexEngine::GameObject* speaker = OrvexEngine::GameObject::Find(ZSTR("Speaker")))
        if (auto* source = speaker->GetComponent<OrvexEngine::AudioSource>())
            if (OrvexEngine::AudioClip* clip = source->get_clip())
                OrvexEngine::Debug::Log(System::String::New(
                    std::string("SampleCounter audio: ") + (source->get_isPlaying() ? "playing" : "silent") +
                    ", clip " + std::to_string(static_cast<int>(clip->get_length() * 1000.0f + 0.5f)) + " ms"));
    CastRays();
    // A curve sampled as game code samples its own motion: keys given out of
    // order, read a quarter of the way along.
    auto* keys = System::Array<OrvexEngine::Keyframe>::New(
        {OrvexEngine::Keyframe(1.0f, 2.0f, 2.0f, 2.0f), OrvexEngine::Keyframe(0.0f, 0.0f, 2.0f, 2.0f)});
    auto* curve = zelkor::New<OrvexEngine::AnimationCurve>(keys);
    OrvexEngine::Debug::Log(System::String::Format(ZSTR("SampleCounter curve: {0:F2}"), curve->Evaluate(0.25f)));
    DescribeCube();
    StartCoroutine(EverySecond());
    // The replay types a word into it and presses Done.
    keyboard = OrvexEngine::TouchScreenKeyboard::Open(ZSTR(""), OrvexEngine::TouchScreenKeyboardType::Default, false,
                                                      false);
}

// Keeps the largest number of touches seen to begin in one frame, not a running total. One finger
// gives 1, two landing together later give 2, and a single tap after that changes nothing.
void SampleCounter::ReadTouches()
{
    int32_t began = 0;
    for (int32_t i = 0; i < OrvexEngine::Input::get_touchCount(); ++i)
        if (OrvexEngine::Input::GetTouch(i).get_phase() == 0)
            ++began;
    if (began <= touchesBegan)
        return;
    touchesBegan = began;
    // Sampled only when the record above rises, so it shows the mouse buttons as they were with
    // that many fingers down. Button 0 is bit 1 and button 1 is bit 2, so both held give 3.
    mouseButtonsHeld = (OrvexEngine::Input::GetMouseButton(0) ? 1 : 0) | (OrvexEngine::Input::GetMouseButton(1) ? 2 : 0);
}

void SampleCounter::Update()
{
    ++updates;
    ReadTouches();
    // Latches the text when the keyboard first reports done. Once the field is set the keyboard is
    // not asked again, and a keyboard that failed to open is skipped.
    if (keyboardDoneText == nullptr && keyboard != nullptr && keyboard->get_done())
        keyboardDoneText = keyboard->get_text();
    DrawSampleText();
    // An exact match, so the lock is requested in that one frame and not on later updates.
    if (OrvexEngine::Time::get_frameCount() == kOrientationLockFrame)
        LockSampleOrientation();
}

void SampleCounter::OnGUI()
{
    // The input passes run before Update, so the frame number starts the count.
    const int32_t frame = OrvexEngine::Time::get_frameCount();
    // The first call in a new frame restarts the count. Three calls in frame 12 leave 3; the next
    // call, in frame 13, resets it to 0 and then makes it 1.
    if (frame != guiFrame)
    {
        guiFrame = frame;
        guiCallsThisFrame = 0;
    }
    ++guiCallsThisFrame;
    // The style is made on the first call and kept in a field, so later GUI passes reuse it
    // instead of allocating one each.
    if (labelStyle == nullptr)
    {
        // Padded off the screen's corner, which the frame test keeps at the
        // camera's clear colour.
        labelStyle = zelkor::New<OrvexEngine::GUIStyle>();
        labelStyle->get_padding()->set_left(8);
        labelStyle->get_padding()->set_top(8);
    }
    // The label and the button are issued on each call, in the same order. An automatic layout
    // depends on that, because it pairs the controls of its passes by their order.
    OrvexEngine::GUIAutoLayout::LabelContent(OrvexEngine::GUIContent::ScratchText(ZSTR("Orvex sample")), labelStyle,
                                             nullptr);
    if (OrvexEngine::GUIAutoLayout::Button(ZSTR("Tap"), nullptr))
        ++guiClicks;
}

// The sample font's text at its size, as a label requests its characters
// and lays them out each frame.
void SampleCounter::DrawSampleText()
{
    // The search repeats on each frame until the font turns up, then stops. Without a break in the
    // loop, the last font of that name wins.
    if (sampleFont == nullptr)
    {
        System::Array<OrvexEngine::Font*>* fonts = OrvexEngine::Resources::FindObjectsOfTypeAll<OrvexEngine::Font>();
        for (int32_t i = 0; fonts != nullptr && i < fonts->Length(); ++i)
            if (System::String::Equals((*fonts)[i]->get_name(), ZSTR("SampleFont")))
                sampleFont = (*fonts)[i];
    }
    // Ends the frame's work here while there is no usable font, leaving the text counts at their
    // previous values.
    if (!OrvexEngine::Object::op_Implicit(sampleFont))
        return;
    if (generator == nullptr)
        generator = zelkor::New<OrvexEngine::TextGenerator>();
    System::String* text = ZSTR("Quenmoor 2");
    // The glyphs must be in the font's texture before the layout reads them, and for the same size
    // and style: the 24 here and the fontSize below have to change together.
    sampleFont->RequestCharactersInTexture(text, 24, OrvexEngine::FontStyle::Normal);
    OrvexEngine::TextLayoutSettings settings;
    settings.font = sampleFont;
    settings.color = OrvexEngine::Color(1, 1, 1, 1);
    settings.fontSize = 24;
    settings.lineSpacing = 1;
    settings.scaleFactor = 1;
    settings.anchor = OrvexEngine::TextAnchor::MiddleCenter;
    settings.extents = OrvexEngine::Vector2(320, 64);
    settings.pivot = OrvexEngine::Vector2(0.5f, 0.5f);
    // The text and settings are the same on each frame, which lets the generator keep its cached
    // layout instead of building it again.
    generator->PopulateWithCache(text, settings);
    textCharacters = generator->get_VisibleCharacterCount();
    // Leaves the last quad's four vertices out of the count: 44 vertices give 40. The lower bound
    // turns an empty result into 0 rather than -4.
    textVertices = std::max(0, generator->get_vertexCount() - 4);
    textLines = generator->get_lineCount();
}

// One ray down onto each floor, beside the falling bodies.
void SampleCounter::CastRays()
{
    // Zeroed first because the distance is read below even when the ray misses.
    OrvexEngine::RaycastHit hit{};
    const bool hit3D =
        OrvexEngine::Physics::Raycast(OrvexEngine::Vector3(3, 10, 0), OrvexEngine::Vector3(0, -1, 0), hit, 100.0f, -1);
    const OrvexEngine::RaycastHit2D hit2D =
        OrvexEngine::Physics2D::Raycast(OrvexEngine::Vector2(3, 10), OrvexEngine::Vector2(0, -1), 100.0f, -1);
    auto describe = [](OrvexEngine::Object* collider, float distance)
    {
        // A null collider stands for a miss in both the 3D and the 2D case, so the distance is
        // then left out of the text.
        if (collider == nullptr)
            return ZSTR("nothing");
        return System::String::Concat(collider->get_name(), ZSTR(" at "),
                                      System::Single::ToString(distance, ZSTR("F2")));
    };
    OrvexEngine::Debug::Log(System::String::Concat(ZSTR("SampleCounter rays: 3D "),
                                                   describe(hit3D ? hit.get_collider() : nullptr, hit.get_distance()),
                                                   ZSTR(", 2D "), describe(hit2D.get_collider(), hit2D.m_Distance)));
}

// Where the main camera sees the cube (as a share of the screen, so any
// screen size reads the same) and the colour of the material it draws with.
void SampleCounter::DescribeCube()
{
    OrvexEngine::Camera* camera = OrvexEngine::Camera::get_main();
    OrvexEngine::GameObject* cube = OrvexEngine::GameObject::Find(ZSTR("Cube"));
    OrvexEngine::Renderer* renderer = cube != nullptr ? cube->GetComponent<OrvexEngine::Renderer>() : nullptr;
    // The shared material is read because this only looks at the colour; asking for the renderer's
    // own material would make a copy.
    OrvexEngine::Material* material = renderer != nullptr ? renderer->get_sharedMaterial() : nullptr;
    // One test on the material covers the whole chain: without a cube there is no renderer, and
    // without a renderer no material. The cube can therefore be used freely below.
    if (camera == nullptr || material == nullptr)
        return;
    // The point comes back in pixels and is divided by the screen size in the log: x 640 on a
    // screen 1280 wide reads 0.50.
    const OrvexEngine::Vector3 point = camera->WorldToScreenPoint(cube->get_transform()->get_position());
    const OrvexEngine::Color color = material->get_color();
    auto number = [](float value) { return System::Single::ToString(value, ZSTR("F2")); };
    OrvexEngine::Debug::Log(System::String::Concat(
        ZSTR("SampleCounter graphics: "), camera->get_name(), ZSTR(" sees the cube at "),
        number(point.x / float(OrvexEngine::Screen::get_width())), ZSTR(" "),
        number(point.y / float(OrvexEngine::Screen::get_height())), ZSTR(", material "), material->get_name(),
        ZSTR(" colour "), number(color.r), ZSTR(" "), number(color.g), ZSTR(" "), number(color.b)));
}

// Never finishes by itself; it lives as long as the script's coroutines run. Control returns to
// the engine at each yield, so the endless loop does not block a frame.
System::Collections::IEnumerator* SampleCounter::EverySecond()
{
    for (;;)
    {
        // A new wait is made on each turn and counts from the resume before it, not from a fixed
        // clock, so lateness adds up and resumes can fall behind the elapsed seconds.
        co_yield zelkor::New<OrvexEngine::WaitForSeconds>(1.0f);
        ++resumes;
        // After a second the character starts walking.
        if (resumes == 1)
            if (OrvexEngine::GameObject* character = OrvexEngine::GameObject::Find(ZSTR("Character")))
                if (auto* animator = character->GetComponent<OrvexEngine::Animator>())
                    animator->SetBool(ZSTR("moving"), true);
    }
}

// Gives each active canvas renderer below this object a quad of its own, apart from the panel's.
// The work is done once, so renderers added later get none.
void CanvasQuads::Start()
{
    OrvexEngine::Texture2D* checker = FindLoaded<OrvexEngine::Texture2D>(ZSTR("Checker"));
    OrvexEngine::Material* material = FindLoaded<OrvexEngine::Material>(ZSTR("Sprites-Default"));
    System::Array<OrvexEngine::CanvasRenderer*>* renderers =
        GetComponentsInChildrenActiveOnly<OrvexEngine::CanvasRenderer>();
    // Half the edge, so the corners at -h and h centre the quad on its object's origin.
    const float h = kCanvasQuadSize / 2;
    for (int32_t i = 0; renderers != nullptr && i < renderers->Length(); ++i)
    {
        OrvexEngine::CanvasRenderer* renderer = (*renderers)[i];
        // The panel's renderer draws what its graphic builds.
        if (System::String::Equals(renderer->get_gameObject()->get_name(), System::String::New(kPanelName)))
            continue;
        auto* mesh = zelkor::New<OrvexEngine::Mesh>();
        // Corners run lower left, upper left, upper right, lower right. The texture coordinates
        // below follow the same order; changing one list alone would twist the image.
        mesh->set_vertices(System::Array<OrvexEngine::Vector3>::New(
            {OrvexEngine::Vector3(-h, -h, 0), OrvexEngine::Vector3(-h, h, 0), OrvexEngine::Vector3(h, h, 0),
             OrvexEngine::Vector3(h, -h, 0)}));
        mesh->set_uv(System::Array<OrvexEngine::Vector2>::New({OrvexEngine::Vector2(0, 0), OrvexEngine::Vector2(0, 1),
                                                               OrvexEngine::Vector2(1, 1), OrvexEngine::Vector2(1, 0)}));
        // Two triangles share the diagonal from corner 0 to corner 2, and both wind clockwise as
        // seen with y up.
        mesh->set_triangles(System::Array<int32_t>::New({0, 1, 2, 2, 3, 0}));
        renderer->SetMesh(mesh);
        renderer->SetMaterialAndTexture(material, checker);
        System::String* name = renderer->get_gameObject()->get_name();
        // The object's name picks the opacity: one ending in "Half" is drawn at alpha 0.5, others
        // at 1.
        const bool half = name != nullptr && name->EndsWith(ZSTR("Half"));
        renderer->SetColor(OrvexEngine::Color(1, 1, 1, half ? 0.5f : 1.0f));
        ++quads;
    }
}

// Sets up the event path in stages and returns at the first required component that is missing, so
// what was connected before that point keeps working. The cube-side trigger comes first and does
// not depend on the canvas or the panel.
void UIEventCounter::Start()
{
    // The event system with the touch module, a physics raycaster on the
    // main camera and the trigger on this object.
    OrvexEngine::GameObject* events = zelkor::New<OrvexEngine::GameObject>(ZSTR("EventSystem"));
    events->AddComponent<OrvexEngine::EventSystem>();
    events->AddComponent<OrvexEngine::TouchInputModule>();
    zelkor::EngineRef<OrvexEngine::Camera> camera(OrvexEngine::Camera::get_main());
    // The mask has the one bit of this object's layer: layer 5 would give 1 << 5 = 32. The physics
    // raycaster then ignores objects on other layers.
    if (camera)
        camera->get_gameObject()->AddComponent<OrvexEngine::PhysicsRaycaster>()->set_eventMask(
            1 << get_gameObject()->get_layer());
    OrvexEngine::EventTrigger* trigger = get_gameObject()->AddComponent<OrvexEngine::EventTrigger>();
    if (!zelkor::EngineRef<OrvexEngine::EventTrigger>(trigger))
        return;
    using Callback = OrvexEngine::Events::EventCallback<OrvexEngine::EventRecord*>;
    using Kind = OrvexEngine::EventTriggerKind;
    // Pairs each event kind with the method that counts it, all bound to this instance. A further
    // event needs a row here and its method.
    const struct
    {
        Kind kind;
        Callback* callback;
    } entries[] = {
        {Kind::PointerEnter, Callback::Bind<&UIEventCounter::CountEnter>(this)},
        {Kind::PointerDown, Callback::Bind<&UIEventCounter::CountDown>(this)},
        {Kind::PointerUp, Callback::Bind<&UIEventCounter::CountUp>(this)},
        {Kind::Click, Callback::Bind<&UIEventCounter::CountClick>(this)},
        {Kind::PointerExit, Callback::Bind<&UIEventCounter::CountExit>(this)},
    };
    for (const auto& entry : entries)
    {
        // An entry carries a single event kind, so each row gets an entry of its own.
        auto* made = zelkor::New<OrvexEngine::TriggerEntry>();
        made->eventID = entry.kind;
        made->callback->AddListener(entry.callback);
        trigger->get_triggers()->Add(made);
    }

    // The overlay canvas's graphic raycaster, and a trigger on its panel
    // naming what the press's raycast hit.
    OrvexEngine::GameObject* overlay = OrvexEngine::GameObject::Find(ZSTR("OverlayCanvas"));
    if (overlay != nullptr)
        overlay->AddComponent<OrvexEngine::GraphicRaycaster>();
    // ControlsSample is attached to the canvas object itself and builds its controls there at its
    // own later frame.
    if (overlay != nullptr)
        overlay->AddComponent<ControlsSample>();
    // The panel's graphic: a canvas image with a shadow and a layout element,
    // rebuilt by the first canvas update. It takes no raycasts until the
    // frame after the replay's tap on the cube.
    OrvexEngine::GameObject* panelObject = OrvexEngine::GameObject::Find(System::String::New(kPanelName));
    auto* image = panelObject != nullptr ? panelObject->AddComponent<OrvexEngine::CanvasImage>() : nullptr;
    // Also catches a missing panel object, because the image is null in that case. Past this point
    // both can be used.
    if (!zelkor::EngineRef<OrvexEngine::CanvasImage>(image))
        return;
    // Update turns this back on at kPanelRaycastFrame, through the panel field set below.
    image->set_acceptsRaycasts(false);
    // The sprite shader the canvas quads use: the canvas UI has no default
    // shader of its own yet.
    image->set_baseMaterial(FindLoaded<OrvexEngine::Material>(ZSTR("Sprites-Default")));
    panel = image;
    panelObject->AddComponent<OrvexEngine::Shadow>();
    OrvexEngine::LayoutElement* layout = panelObject->AddComponent<OrvexEngine::LayoutElement>();
    if (zelkor::EngineRef<OrvexEngine::LayoutElement>(layout))
    {
        layout->set_preferredWidth(kPanelSize);
        layout->set_preferredHeight(kPanelSize);
    }
    OrvexEngine::EventTrigger* panelTrigger =
        panelObject != nullptr ? panelObject->AddComponent<OrvexEngine::EventTrigger>() : nullptr;
    if (!zelkor::EngineRef<OrvexEngine::EventTrigger>(panelTrigger))
        return;
    // The panel has its own trigger with a single entry, so a press on it records a name and does
    // not reach CountDown through this trigger.
    auto* made = zelkor::New<OrvexEngine::TriggerEntry>();
    made->eventID = Kind::PointerDown;
    made->callback->AddListener(Callback::Bind<&UIEventCounter::NamePanelHit>(this));
    panelTrigger->get_triggers()->Add(made);
}

void UIEventCounter::Update()
{
    // What the canvas update of the frame before rebuilt: the panel's first
    // showing, then nothing while it stays as it is.
    const int32_t rebuilds = OrvexEngine::CanvasRebuildQueue::get_lastGraphicRebuilds();
    // Zero means nothing has been rebuilt yet, so the first nonzero count is kept for good. With
    // counts of 0, 1, 0 on successive frames this field ends at 1 while graphicRebuilds ends at 0.
    if (firstGraphicRebuilds == 0)
        firstGraphicRebuilds = rebuilds;
    graphicRebuilds = rebuilds;
    // The panel is checked because Start may have returned before setting it, and because the
    // image may have been destroyed since.
    if (OrvexEngine::Time::get_frameCount() == kPanelRaycastFrame && zelkor::EngineRef<OrvexEngine::Graphic>(panel))
        panel->set_acceptsRaycasts(true);
}

// Stores the name of the object the press's raycast hit. The cast yields null for a record that is
// not a pointer event, and then, as with a raycast without an object, the last name stays.
void UIEventCounter::NamePanelHit(OrvexEngine::EventRecord* record)
{
    auto* pointer = dynamic_cast<OrvexEngine::PointerEventRecord*>(record);
    OrvexEngine::GameObject* hit = pointer != nullptr ? pointer->pointerCurrentRaycast.get_gameObject() : nullptr;
    if (hit != nullptr)
        panelHit = hit->get_name();
}
} // namespace OrvexSample
