/*
 * Describes the running sample scene in lines of text and carries out the sample's network run.
 * Line builds the report for one second: it looks up sample objects by name, reads their
 * components and scripts, and shows a dash or leaves the part out when something is missing. Its
 * fixed step count is the difference from the previous call, so the report object has to be kept
 * between calls. The other reports each describe one asset, the render settings, the camera or the
 * frame's draws. NetworkFrame starts a server or client from the shell options and notes its
 * progress in one shared record, which NetworkHoldsRun reads to tell whether the run must go on.
 */
#include "Classes/SampleReport.h"

#include "Classes/Orvex/DisplayManager.h"
#include "Classes/OrvexAppController.h"
#include "Classes/ShellOptions.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animator/Animator.h"
#include "Runtime/Animator/Avatar.h"
#include "Runtime/Animator/RuntimeAnimatorController.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Canvas/Canvas.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/FilesThreadsJobs/Utilities/StringUtilities.h"
#include "Runtime/GI/GIRuntimeManager.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/TextureIdMap.h"
#include "Runtime/GraphicsDevices/GfxDeviceNull.h"
#include "Runtime/GraphicsDevices/Metal/GfxDeviceMetal.h"
#include "Runtime/Networking/NetworkManager.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/Object.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Player/LightmapSettings.h"
#include "Runtime/Player/LoadSceneOperation.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/RenderLoops/Paths/RenderPathDispatch.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Zelkor/ZelkorBehaviour.h"
#include "ScriptingAPI/UI/Controls/Dropdown.h"
#include "ScriptingAPI/UI/Controls/InputField.h"
#include "ScriptingAPI/UI/Controls/StencilMaterialCache.h"
#include "ScriptingAPI/UI/Controls/Toggle.h"
#include "ScriptingAPI/UI/Layout/ScrollRect.h"
#include "Tools/SampleData/Demo/DemoScene.h"
#include "Tools/SampleData/Scripts/CanvasGraphicsSample.h"
#include "Tools/SampleData/Scripts/ControlsSample.h"
#include "Tools/SampleData/Scripts/LifeCycleSample.h"
#include "Tools/SampleData/Scripts/SampleControls.h"
#include "Tools/SampleData/Scripts/SampleScripts.h"
#include "Tools/SampleData/Scripts/ScrollSample.h"
#include "Tools/SampleData/Scripts/VideoTextureScripts.h"
#include "Tools/SampleData/Scripts/WebSampleScript.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>

namespace
{
// Collects the IDs of all game objects and compares names on each call, so its cost grows with the
// scene. Null when no live object has the name.
GameObject* FindGameObject(const char* name)
{
    dynamic_array<int> ids;
    Object::FindObjectIDsOfType(kClassIDGameObject, ids, false);
    // Of several objects with the name, the one with the lowest instance ID:
    // the registry's walking order moves as unrelated objects come and go.
    GameObject* found = nullptr;
    for (int id : ids)
    {
        GameObject* gameObject = static_cast<GameObject*>(FindLiveObject(id));
        if (gameObject != nullptr && std::strcmp(gameObject->GetName(), name) == 0 &&
            (found == nullptr || id < found->GetInstanceID()))
            found = gameObject;
    }
    return found;
}

// "-" for a missing object; `format` takes the coordinate as a double.
std::string Coordinate(const char* name, int axis, const char* format)
{
    // The axis indexes the position directly and must be 0 to 2 for x, y and z.
    GameObject* gameObject = FindGameObject(name);
    Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    if (transform == nullptr)
        return "-";
    return Format(format, double(transform->GetPosition().GetPtr()[axis]));
}

// The named canvas's last batch build: its quads (draw-call vertices / 4)
// and draw calls; null when there is no such canvas.
const Canvas* FindCanvas(const char* name, int& quads, int& drawCalls)
{
    GameObject* gameObject = FindGameObject(name);
    auto* canvas =
        gameObject != nullptr ? static_cast<Canvas*>(gameObject->FindComponentExact(kClassIDCanvas)) : nullptr;
    // The two counts are left untouched here, so callers set them beforehand or test the result.
    if (canvas == nullptr)
        return nullptr;
    CanvasBatchData& data = canvas->GetBatchData();
    // The batch data belongs to a job, which must be synchronised before its draw calls are read.
    SyncBatchJob(data);
    int vertices = 0;
    // Only the first usedDrawCalls entries of the pool count for this build.
    for (int i = 0; i < data.usedDrawCalls; ++i)
        vertices += data.drawCallPool[size_t(i)]->range.vertexCount;
    // Four vertices make a quad, so 24 vertices are reported as 6 quads.
    quads = vertices / 4;
    drawCalls = data.usedDrawCalls;
    return canvas;
}

std::string CanvasState()
{
    int overlayQuads = 0, overlayCalls = 0, worldQuads = 0, worldCalls = 0;
    // Both canvases are needed: if either one is missing, a single dash stands for the whole part.
    if (FindCanvas(SampleDemo::kOverlayCanvas, overlayQuads, overlayCalls) == nullptr ||
        FindCanvas(SampleDemo::kWorldCanvas, worldQuads, worldCalls) == nullptr)
        return ", overlay -";
    return Format(", overlay: %d quad%s, %d draw call%s; world: %d draw call%s", overlayQuads,
                  overlayQuads == 1 ? "" : "s", overlayCalls, overlayCalls == 1 ? "" : "s", worldCalls,
                  worldCalls == 1 ? "" : "s");
}

// The first script of class T on the named game object.
template <class T> const T* FindScript(const char* gameObjectName)
{
    // Walks the components in order and returns the first whose script instance passes the class
    // check, or null.
    GameObject* gameObject = FindGameObject(gameObjectName);
    if (gameObject == nullptr)
        return nullptr;
    for (uint32_t i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Object* component = gameObject->GetComponentPtrAtIndex(i);
        // Only a ZelkorBehaviour carries a script instance, and the cast below depends on this
        // test.
        if (component == nullptr || !component->IsDerivedFromClass(ZelkorBehaviour::kClassID))
            continue;
        ScriptingObjectPtr instance = static_cast<ZelkorBehaviour*>(component)->GetInstance();
        // A behaviour without an instance is passed over, as is one whose instance is not a T.
        System::Object* object = instance ? zelkor_object_isinst(ToZelkor(instance), T::ZelkorStaticClass()) : nullptr;
        if (object != nullptr)
            return static_cast<const T*>(object);
    }
    return nullptr;
}

// The character's current state on its base layer and how far into it.
std::string CharacterState()
{
    GameObject* character = FindGameObject(SampleDemo::kCharacter);
    auto* animator =
        character != nullptr ? static_cast<Animator*>(character->FindComponentExact(kClassIDAnimator)) : nullptr;
    AnimatorStateInfo info;
    // Two dashes, because the state name and the time are two fields of the line.
    if (animator == nullptr || !animator->GetAnimatorStateInfo(0, 0, info))
        return "- -";
    RuntimeAnimatorController* controller = animator->GetRuntimeAnimatorController();
    // The state info holds only a hash of the name. The controller turns it back into text;
    // without a controller or a known name the report shows "?".
    const EngineString name =
        controller != nullptr ? controller->StringFromID(uint32_t(info.nameHash)) : EngineString();
    return Format("%s %.2f", name.empty() ? "?" : name.c_str(), double(info.normalizedTime));
}

const OrvexSample::SampleCounter* FindCounter()
{
    return FindScript<OrvexSample::SampleCounter>(SampleDemo::kCounter);
}

// The overlay canvas's controls: the button's clicks, which of the two
// grouped toggles is on, the slider's value; empty before they are made.
std::string SelectableControlsState()
{
    const OrvexSample::SampleControls* controls = FindScript<OrvexSample::SampleControls>(SampleDemo::kOverlayCanvas);
    // Both toggles are read below, so controls that are only partly made count as not there.
    if (controls == nullptr || !controls->made || controls->firstToggle == nullptr || controls->secondToggle == nullptr)
        return std::string();
    const bool firstOn = controls->firstToggle->get_isOn();
    const bool secondOn = controls->secondToggle->get_isOn();
    // Equal states get texts of their own. If both toggles of the group were on at once, the line
    // would say "1 on 2 on" instead of naming one of them.
    const char* toggles = firstOn == secondOn ? (firstOn ? "1 on 2 on" : "1 off 2 off")
                          : firstOn           ? "1 on 2 off"
                                              : "2 on 1 off";
    return Format(", button clicks %d, toggle %s, slider %.2f", int(controls->buttonClicks), toggles,
                  double(controls->sliderValue));
}
} // namespace

// The first GI system's albedo texel at (x, y): "R G B A", "-" before it
// is loaded.
std::string GIAlbedoTexel(GIRuntimeManager& manager, const Hash128& dataKey, int x, int y)
{
    // Coordinates count from 0 and must not be negative; only the upper bounds are tested.
    GIDataStore& store = manager.GetDataStore();
    GISystemRecord* record = store.FindSystem(dataKey);
    int width = 0, height = 0;
    const std::uint8_t* albedo = record != nullptr ? store.GetAlbedoBuffer(*record) : nullptr;
    // The order of these tests matters: a missing record leaves albedo null and ends the chain
    // before the record is used, and GetOutputSize fills in the size that x and y are compared
    // with.
    if (albedo == nullptr || !GIDataStore::GetOutputSize(*record, width, height) || x >= width || y >= height)
        return "-";
    // Rows follow one another with four bytes per texel: in a buffer 8 wide, texel (2, 4) starts
    // at byte (4 * 8 + 2) * 4 = 136.
    const std::uint8_t* texel = albedo + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4;
    return Format("%d %d %d %d", texel[0], texel[1], texel[2], texel[3]);
}

// What real-time GI was given, for a scene with GI systems only (the GI
// sample's data): nothing otherwise.
std::string GIState()
{
    LightmapSettings* settings = GetLightmapSettingsIfExists();
    // Everything below relies on these tests: the first system is read by index and the manager is
    // dereferenced.
    if (settings == nullptr || settings->GetSceneMapping().m_Systems.empty() || !HasGIRuntimeManager())
        return std::string();
    GIRuntimeManager& manager = *GetGIRuntimeManager();
    const Hash128 dataKey = settings->GetSceneMapping().m_Systems[0].radiositySystemHash;
    int width = 0, height = 0;
    // If the system is not loaded the size stays 0 by 0 and both texels print "-". With an output
    // of 16 by 8, the texels read are (4, 4) on the left and (12, 4) on the right.
    GISystemRecord* record = manager.GetDataStore().FindSystem(dataKey);
    if (record != nullptr)
        GIDataStore::GetOutputSize(*record, width, height);
    // The plane has the left half of the system's output, the cube the right.
    return Format(
        ", GI systems %d, albedo generation %u, left albedo %s, right albedo %s, input lights %d, environment %s",
        int(manager.GetRegisteredSystems().size()), manager.GetAlbedoGeneration(),
        GIAlbedoTexel(manager, dataKey, width / 4, height / 2).c_str(),
        GIAlbedoTexel(manager, dataKey, 3 * width / 4, height / 2).c_str(), int(manager.GetInputLights().size()),
        manager.GetEnvironmentHash() == Hash128() ? "none" : "set");
}

int CountLiveObjects()
{
    dynamic_array<int> ids;
    Object::FindObjectIDsOfType(kClassIDObject, ids, false);
    return int(ids.size());
}

// Goes through the assets that preload data lists but that are not live, traces each one to its
// file, and logs why that file could not be opened.
void LogPreloadFilesThatDidNotOpen()
{
    PersistentManager* persistent = GetPersistentManager();
    if (persistent == nullptr)
        return;
    dynamic_array<int> preloads;
    Object::FindObjectIDsOfType(kClassIDPreloadData, preloads, false);
    // Many assets can share one file; the set keeps its failure to a single message per call.
    std::set<std::string> reported;
    for (int preloadID : preloads)
    {
        const PreloadData* preload = static_cast<const PreloadData*>(FindLiveObject(preloadID));
        // The null test is part of the loop condition, so a preload object that is gone is simply
        // skipped.
        for (size_t i = 0; preload != nullptr && i < preload->m_Assets.size(); ++i)
        {
            const int assetID = preload->m_Assets[i].GetInstanceID();
            FileObjectKey key;
            // Skips empty references, assets that are already live and IDs the persistent manager
            // has no file for.
            if (assetID == 0 || FindLiveObject(assetID) != nullptr || !persistent->KeyForInstanceID(assetID, key))
                continue;
            const std::string path = persistent->IndexToPath(key.serializedFileIndex);
            const std::string failure = persistent->DescribeOpenFailure(path);
            // A path enters the set only when it has a failure text, and insert reports true just
            // the first time.
            if (!failure.empty() && reported.insert(path).second)
                LogError(failure.c_str());
        }
    }
}

// Parts are appended in a fixed order. Most missing objects still leave their label with a dash,
// while the optional samples further down add nothing at all.
std::string SampleReport::Line(int second)
{
    std::string line = Format("Second %d: frame %d, time %.3f s, %d objects", second, GetFrameCount(), GetCurTime(),
                              CountLiveObjects());
    // Looked up once and used by several parts below, each of which has to allow for null.
    const OrvexSample::SampleCounter* counter = FindCounter();
    if (counter != nullptr)
    {
        // Steps since the previous report: totals of 150 and then 200 print 50 the second time.
        // While the counter is missing the stored total stays, so the next difference covers the
        // gap.
        line += Format(", fixed steps %d", int(counter->fixedUpdates - m_FixedUpdatesBefore));
        m_FixedUpdatesBefore = counter->fixedUpdates;
    }
    else
        line += ", fixed steps -";
    line += ", body y " + Coordinate(SampleDemo::kBody, 1, "%.3f");
    line += ", body2D y " + Coordinate(SampleDemo::kBody2D, 1, "%.3f");
    line += ", ramp body y " + Coordinate(SampleDemo::kRampBody, 1, "%.3f");
    // The audio figure is the DSP clock, which the label gives in frames; these are not rendered
    // frames.
    AudioManager* audio = GetAudioManagerPtr();
    line += audio != nullptr ? Format(", audio %llu frames", static_cast<unsigned long long>(audio->GetDSPClock()))
                             : std::string(", audio - frames");
    // Every digit of the float: the clip's end key is reached exactly or not.
    line += ", clip x " + Coordinate(SampleDemo::kMover, 0, "%.9g");
    // The dashes keep both words, so the part reads alike with and without the script.
    if (counter != nullptr)
        line += Format(", script %d updates %d resumes", int(counter->updates), int(counter->resumes));
    else
        line += ", script - updates - resumes";
    // With a real device this can wait for the render thread, so building the line may hold up the
    // frame.
    line += ", " + TexturesOnDevice();
    line += Format(", particles %d", CountLiveParticles());
    // The quads the renderer built for the cameras of the last whole frame.
    line += Format(", particle quads %d", ParticleSystemRenderer::GetQuadsBuiltLastFrame());
    // The first playing system's box: the renderer's bounds come from it.
    line += GetActiveParticleSystemCount() > 0
                ? Format(", particles top y %.3f", GetActiveParticleSystem(0)->GetBounds().m_Max.y)
                : std::string(", particles top y -");
    // The "OnParticleCollision" messages the particle system's script got.
    const OrvexSample::ParticleHitCounter* hits = FindScript<OrvexSample::ParticleHitCounter>(SampleDemo::kSparks);
    // Zero hits and a missing script read differently: "0" against "-".
    line += hits != nullptr ? Format(", particle hits %d", int(hits->hits)) : std::string(", particle hits -");
    line += SampleFontState();
    line += ", animator " + CharacterState();
    // Blocks the speaker's script filter has processed.
    const uint64_t filterBlocks = AudioCustomFilter::GetProcessedBlockCount();
    line += Format(", filter blocks %llu", static_cast<unsigned long long>(filterBlocks));
    // What the script's text generator laid out of the sample text.
    line += counter != nullptr
                ? Format(", text %d chars, %d vertices, %d line%s", int(counter->textCharacters),
                         int(counter->textVertices), int(counter->textLines), counter->textLines == 1 ? "" : "s")
                : std::string(", text -");
    // The report's frames carry no input: layout and repaint only.
    line += counter != nullptr ? Format(", GUI button clicked %d, OnGUI calls %d per frame without input",
                                        int(counter->guiClicks), int(counter->guiCallsThisFrame))
                               : std::string(", GUI -");
    // What the sample canvases' last batch builds drew.
    line += CanvasState();
    // The canvas UI events the cube's trigger passed on (the tap's).
    const OrvexSample::UIEventCounter* ui = FindScript<OrvexSample::UIEventCounter>(SampleDemo::kCube);
    // The same script is used again below for the graphic rebuilds and the raycast hit.
    line += ui != nullptr ? Format(", ui events: enter %d, down %d, up %d, click %d, exit %d", int(ui->enters),
                                   int(ui->downs), int(ui->ups), int(ui->clicks), int(ui->exits))
                          : std::string(", ui events -");
    // The displays present once a frame.
    const int presents = DisplayManager::Instance().presentCount();
    line += Format(", displays %d, present count ", GetDisplayCount());
    // Writes "= frames" when the two counts agree, so the normal text does not change with the
    // frame number; a mismatch shows the actual count.
    line += presents == GetFrameCount() ? std::string("= frames") : Format("%d", presents);
    // The replay's input as the script saw it: fingers, buttons, keyboard.
    if (counter != nullptr)
    {
        // One bit per button: 1 is button 0, 2 is button 1 and 3 is both. A value such as 4 falls
        // through to "none".
        const int held = int(counter->mouseButtonsHeld);
        line += Format(", touches %d began, mouse down %s", int(counter->touchesBegan),
                       held == 3   ? "0 and 1"
                       : held == 1 ? "0"
                       : held == 2 ? "1"
                                   : "none");
        OrvexEngine::TouchScreenKeyboard* keyboard = counter->keyboard;
        // The text the script's keyboard was done with: later keyboards
        // (the text field's) share the platform's one text.
        const std::string text = counter->keyboardDoneText != nullptr ? counter->keyboardDoneText->ToUtf8()
                                 : keyboard != nullptr                ? keyboard->get_text()->ToUtf8()
                                                                      : std::string();
        // The order decides when several conditions hold: a keyboard that is both canceled and
        // done reads "canceled", and one that is done but still active reads "done".
        const char* state = keyboard == nullptr           ? "none"
                            : keyboard->get_wasCanceled() ? "canceled"
                            : keyboard->get_done()        ? "done"
                            : keyboard->get_active()      ? "active"
                                                          : "closed";
        line += ", keyboard '" + text + "' " + state;
    }
    else
        line += ", touches -";
    // The canvas scaler's root canvas: its factor from the screen's size.
    GameObject* scaled = FindGameObject(SampleDemo::kScalerCanvas);
    auto* scaledCanvas = scaled != nullptr ? static_cast<Canvas*>(scaled->FindComponentExact(kClassIDCanvas)) : nullptr;
    // The dash covers both a missing object and an object without a canvas.
    line += scaledCanvas != nullptr ? Format(", scale %.3f", double(scaledCanvas->GetScaleFactor())) : ", scale -";
    // The panel over the cube: rebuilt once, then left alone; the second tap
    // stops at it through the overlay canvas's graphic raycaster.
    if (ui != nullptr)
    {
        // The first count and the current one appear side by side: "1 then 0" would mean one
        // rebuild and none afterwards.
        line +=
            Format(", graphic rebuilds %d then %d per frame", int(ui->firstGraphicRebuilds), int(ui->graphicRebuilds));
        line +=
            ui->panelHit != nullptr ? ", raycast hit '" + ui->panelHit->ToUtf8() + "'" : std::string(", raycast hit -");
    }
    // Adds nothing while the controls are not made, unlike the parts that print a dash.
    line += SelectableControlsState();
    // The root view controller (its slot: 0 autorotating, 1 to 4 locked)
    // and the interface orientation.
    if (const OrvexAppController* app = OrvexAppController::Current(); app != nullptr && app->rootSlot() >= 0)
        line += Format(", root %d interface %d", app->rootSlot(), app->interfaceOrientation());
    // The factory-built text field and drop-down the replay types into and picks from.
    if (const OrvexSample::ControlsSample* controls =
            FindScript<OrvexSample::ControlsSample>(SampleDemo::kOverlayCanvas))
    {
        // Field and drop-down are tested separately, since either can be absent while the script
        // itself is there.
        zelkor::EngineRef<OrvexEngine::InputField> field(controls->field);
        zelkor::EngineRef<OrvexEngine::Dropdown> dropdown(controls->dropdown);
        const std::string typed = field != nullptr ? field->get_text()->ToUtf8() : std::string();
        // "submitted" takes precedence over "editing", so a field that is focused again after
        // submitting still reads as submitted.
        line += ", input '" + typed + "' " +
                (controls->submitted != nullptr             ? "submitted"
                 : field != nullptr && field->get_focused() ? "editing"
                                                            : "idle");
        line += dropdown != nullptr ? Format(", dropdown %d", int(dropdown->get_selectedIndex()))
                                    : std::string(", dropdown -");
    }
    // The web request's script: the "file:" download and the "res:" asset.
    const OrvexSample::WebFetchCounter* web = FindScript<OrvexSample::WebFetchCounter>(SampleDemo::kCube);
    if (web != nullptr)
    {
        // A negative byte count means still waiting and is tested first, so an error shows only
        // once the count is no longer negative. A finished download of 0 bytes counts as done.
        if (web->wwwBytes < 0)
            line += ", www pending";
        else if (web->wwwError != nullptr)
            line += ", www failed '" + web->wwwError->ToUtf8() + "'";
        else
            line += Format(", www done %d bytes", int(web->wwwBytes));
        // Here a negative count stands for an asset that was not there, not for one still loading.
        line += web->resBytes < 0 ? std::string(", res missing") : Format(", res %d bytes", int(web->resBytes));
    }
    // The test movie's frames made textures, and the virtual camera's.
    if (const auto* video = FindScript<OrvexSample::VideoTextureSampler>("Video textures"))
        line += Format(", video frames %d, camera frames %d", int(video->videoFrames), int(video->cameraFrames));
    // The masked and clipped canvas graphics: the stencil cache's material
    // copies, and the rect mask's targets clipped and culled.
    if (const auto* graphics = FindScript<OrvexSample::CanvasGraphicsSample>(SampleDemo::kOverlayCanvas);
        graphics != nullptr && graphics->made)
        line += Format(", stencil copies %d, clipped %d culled %d",
                       int(OrvexEngine::StencilMaterialCache::get_entryCount()), int(graphics->ClippedTargets()),
                       int(graphics->CulledTargets()));
    // The scroll view: its vertical normalized position and its bar.
    if (const auto* scroller = FindScript<OrvexSample::ScrollSample>(SampleDemo::kOverlayCanvas))
    {
        zelkor::EngineRef<OrvexEngine::ScrollRect> view(scroller->scroll);
        // The bar's state is asked for only when the view exists; otherwise one dash stands for
        // both.
        line += view != nullptr ? Format(", scroll %.2f, bar %s", double(view->get_verticalNormalizedPosition()),
                                         scroller->BarVisible() ? "visible" : "hidden")
                                : std::string(", scroll -");
    }
    // The replay's resignation and reactivation as the script heard them,
    // and the notification it scheduled, opened by the replay.
    if (const auto* life = FindScript<OrvexSample::LifeCycleSampler>(SampleDemo::kCube))
    {
        // The frame fields stay negative until the script has seen the event, so frame 0 would be
        // a valid answer.
        line +=
            life->pauseFrame < 0 ? std::string(", pause -") : Format(", pause true at frame %d", int(life->pauseFrame));
        line +=
            life->resumeFrame < 0 ? std::string(", resume -") : Format(", resume at frame %d", int(life->resumeFrame));
        // Held in a local because both the number and the plural ending depend on it.
        const int received = int(life->notificationsReceived);
        line += Format(", %d local notification%s received", received, received == 1 ? "" : "s");
    }
    // Last: the GI run's check reads it at the end of the line.
    line += GIState();
    return line;
}

std::string SampleReport::SampleFontState()
{
    dynamic_array<Object*, alignof(Object*)> fonts;
    Object::FindObjectsOfType(kClassIDFont, fonts, false);
    for (Object* object : fonts)
    {
        // Other fonts may be loaded as well; the first with the sample's name is reported and the
        // rest are ignored.
        if (std::strcmp(object->GetName(), SampleDemo::kSampleFont) != 0)
            continue;
        const auto* font = static_cast<const TextRenderingPrivate::Font*>(object);
        return Format(", font texture %ux%u, %d glyph records, %d rebuilds", font->GetTexWidth(), font->GetTexHeight(),
                      int(font->GetCharacterRects().size()), font->GetRebuildCount());
    }
    return ", font -";
}

std::string SampleReport::TexturesOnDevice()
{
    // The null device counts what it was given; a real device's textures
    // are the records of the texture ID map.
    GfxDevice* device = GetUncheckedGfxDevice();
    // The wording keeps the shape of the normal text, with a dash in place of the number.
    if (device == nullptr)
        return "textures - uploaded";
    if (device->GetRenderer() == kGfxRendererNull)
        return Format("textures %d uploaded", static_cast<GfxDeviceNull*>(device)->GetUploadedTextureCount());
    // A threaded client's render thread fills the map: counted once it has
    // run what was sent.
    device->FinishCommands();
    // Read after FinishCommands: an earlier count could miss textures whose upload was sent but
    // not yet run.
    return Format("textures %d uploaded", TextureIdMap::Count());
}

// Answers with an empty string when there is no draw list to describe, so callers can leave the
// part out.
std::string SampleReport::FrameDraws()
{
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr)
        return std::string();
    if (device->GetRenderer() == kGfxRendererNull)
    {
        const auto* null = static_cast<GfxDeviceNull*>(device);
        // The null device's list is described only when it draws as Metal, which puts its text
        // beside that of a real Metal device.
        return null->DrawsAsMetal() ? "draws " + DescribeDrawList(null->GetLastFrameDrawList()) : std::string();
    }
    const GfxDeviceMetal* metal = GetCurrentMetalDevice();
    return metal != nullptr ? "draws " + DescribeDrawList(metal->GetLastFrameDrawList()) : std::string();
}

bool SampleReport::DemoSceneLoaded()
{
    // The counter script stands for the whole scene: without a game object that carries it, the
    // scene counts as not loaded.
    return FindCounter() != nullptr;
}

// Has a side effect: it really sets the material's first pass on the shared shader context, to
// show that the pass can be set.
std::string SampleReport::SampleMaterial()
{
    dynamic_array<int> ids;
    Object::FindObjectIDsOfType(kClassIDMaterial, ids, false);
    for (int id : ids)
    {
        Material* material = static_cast<Material*>(FindLiveObject(id));
        if (material == nullptr || std::strcmp(material->GetName(), SampleDemo::kMaterial) != 0)
            continue;
        Shader* shader = material->GetShader();
        const int passes = material->GetPassCount();
        ShaderPassContext* context = GetShaderPassContext();
        // Pass 0 exists only when the count is above zero, and SetPass needs a context to write
        // to.
        const bool set = passes > 0 && context != nullptr;
        if (set)
            material->SetPass(0, *context);
        return Format("Material %s on %s: %d pass%s, %s", material->GetName(),
                      shader != nullptr ? shader->GetName() : "-", passes, passes == 1 ? "" : "es",
                      set ? "set once" : "not set");
    }
    // Reached when no live material has the name.
    return Format("Material %s: missing", SampleDemo::kMaterial);
}

std::string SampleReport::SampleClip()
{
    dynamic_array<int> ids;
    Object::FindObjectIDsOfType(kClassIDAnimationClip, ids, false);
    for (int id : ids)
    {
        AnimationClip* clip = static_cast<AnimationClip*>(FindLiveObject(id));
        if (clip == nullptr || std::strcmp(clip->GetName(), SampleDemo::kSlideClip) != 0)
            continue;
        // A clip that is present but has no muscle clip gets its own text, so it is not mistaken
        // for a missing one.
        if (clip->GetMuscleClip() == nullptr)
            return Format("Clip %s: no muscle clip", clip->GetName());
        return Format("Clip %s: muscle clip, average duration %g s", clip->GetName(),
                      double(clip->GetAverageDuration()));
    }
    return Format("Clip %s: missing", SampleDemo::kSlideClip);
}

std::string SampleReport::SampleAvatar()
{
    dynamic_array<int> ids;
    Object::FindObjectIDsOfType(kClassIDAvatar, ids, false);
    for (int id : ids)
    {
        const Avatar* avatar = static_cast<const Avatar*>(FindLiveObject(id));
        if (avatar == nullptr || std::strcmp(avatar->GetName(), SampleDemo::kAvatar) != 0)
            continue;
        const animrt::AvatarConstant* constant = avatar->GetAvatarConstant();
        // A missing constant gives a null skeleton, so the one test below covers both. The loop
        // further down uses the constant on the strength of it.
        const animrt::Skeleton* skeleton = constant != nullptr ? constant->m_AvatarSkeleton.Get() : nullptr;
        if (skeleton == nullptr)
            return Format("Avatar %s: no block", avatar->GetName());
        std::string line = Format("Avatar %s: %s, %u nodes named", avatar->GetName(),
                                  avatar->IsHumanAvatar() ? "humanoid" : "generic", skeleton->m_Count);
        // The names have a count of their own, separate from the node count printed before them.
        // An ID whose text is empty prints as "?", so each entry still takes up one place.
        for (uint32_t i = 0; i < constant->m_SkeletonNameIDCount; ++i)
        {
            const char* name = avatar->StringFromID(constant->m_SkeletonNameIDArray[i]);
            line += std::string(" ") + (*name != '\0' ? name : "?");
        }
        return line;
    }
    return Format("Avatar %s: missing", SampleDemo::kAvatar);
}

std::string SampleReport::SceneRenderSettings()
{
    const RenderSettings* settings = GetRenderSettings();
    if (settings == nullptr)
        return "Render settings: missing";
    // The probe holds nine coefficients for each of three colour channels, so 0, 9 and 18 are the
    // first, constant term of each channel.
    const SphericalHarmonicsL2& probe = settings->GetAmbientProbe();
    return Format("Render settings: fog mode %d, ambient probe %.3f %.3f %.3f", GetAppliedFogAndAmbient().fogMode,
                  double(probe.sh[0]), double(probe.sh[9]), double(probe.sh[18]));
}

// Culls the camera afresh for the visible count but takes the drawn counts from the last render,
// so the two can differ if the scene changed in between.
std::string SampleReport::SampleCamera()
{
    GameObject* gameObject = FindGameObject(SampleDemo::kMainCamera);
    Camera* camera =
        gameObject != nullptr ? static_cast<Camera*>(gameObject->FindComponent(Camera::kClassID)) : nullptr;
    if (camera == nullptr)
        return Format("Camera %s: missing", SampleDemo::kMainCamera);
    // A local result, separate from the lists the render loop keeps.
    CameraCullOutput results;
    camera->Cull(results);
    const size_t visible = results.nodes.size();
    std::string line =
        Format("Camera %s: %d renderer%s visible", SampleDemo::kMainCamera, int(visible), visible == 1 ? "" : "s");
    // The lists keep what the last render drew until the next one.
    if (const CameraRenderLoop* loop = camera->GetRenderLoop())
        line += Format(", drew %d opaque and %d transparent render objects", int(loop->m_OpaqueObjects.size()),
                       int(loop->m_TransparentObjects.size()));
    return line;
}

namespace
{
// The progress of the one network run, shared by NetworkFrame, the remote call handler and
// NetworkHoldsRun. The reported flags go from false to true once, which keeps each message to a
// single print.
struct SampleNetworkRun
{
    bool started = false;
    // Ends the messages and releases the hold on the run; the frame pacing carries on.
    bool failed = false;
    bool hadPlayer = false;
    bool reportedClient = false;
    bool reportedSync = false;
    // Set in the frame in which the client first finds itself connected; the check of the cube
    // counts from there.
    int connectedFrame = -1;
    // What the server's buffered call told the client: its number and the
    // server's cube x.
    int bufferedCall = 0;
    float serverCubeX = 0.0f;
    uint64_t startMilliseconds = 0;
    // 0 means that no frame has been timed yet, so the first one does not wait.
    uint64_t lastFrameMilliseconds = 0;
};

// The remote call handler receives only the call itself, so it reaches the record through this
// function.
SampleNetworkRun& NetworkRun()
{
    static SampleNetworkRun run;
    return run;
}

// Counted from the first network frame. After it neither role holds the run any longer, so a
// partner that never appears cannot keep the process alive.
constexpr uint64_t kNetworkRunLimitMilliseconds = 30000;
// The server's cube stands here; its network view carries it to clients.
constexpr float kServerCubeX = 1.25f;
// Frames are paced to at least 16 ms, so the server's position has about 60 * 16 = 960 ms to
// arrive.
constexpr int kSyncCheckFrames = 60;
// The server buffers its call under this name and the client registers its handler under it, so
// both sides must use the same text.
constexpr const char* kCubeCall = "SampleCubeX";

// Reads the number and then x, in the order the server wrote them. Nothing is stored unless both
// reads succeed, so a short message leaves the record as it was.
void ReceiveCubeCall(netkit::RemoteCallParameters* call)
{
    // Rounds the bits up to whole bytes: 64 bits give 8 bytes, 65 give 9.
    netkit::BitStream stream(call->input, (size_t(call->numberOfBitsOfData) + 7) / 8);
    int32_t number = 0;
    float x = 0.0f;
    if (stream.Read(number) && stream.Read(x))
    {
        NetworkRun().bufferedCall = number;
        NetworkRun().serverCubeX = x;
    }
}

// Looked up again on each use instead of being kept, so no pointer outlives the cube.
Transform* CubeTransform()
{
    GameObject* cube = FindGameObject(SampleDemo::kCube);
    return cube != nullptr ? cube->GetTransform() : nullptr;
}
} // namespace

// Meant to be called once per frame: the start happens in frame 1, later calls report what
// changed, and each call ends by pacing the frame. Without a network option it returns at once and
// does not slow the run.
void SampleReport::NetworkFrame(int frame)
{
    const ShellOptions& options = GetShellOptions();
    // Port 0 counts as a server; a negative port means that none was asked for. If a host to
    // connect to is given as well, the server branch is the one that starts.
    const bool server = options.netServerPort >= 0;
    const bool client = !options.netConnectHost.empty();
    if (!server && !client)
        return;
    SampleNetworkRun& run = NetworkRun();
    NetworkManager* manager = GetNetworkManagerPtr();
    if (frame == 1 && !run.started)
    {
        // Set before anything can fail, so NetworkHoldsRun sees a failed start as started and
        // failed.
        run.started = true;
        run.startMilliseconds = netkit::GetTimeMilliseconds();
        if (manager == nullptr)
        {
            LogError("The sample data has no network manager");
            run.failed = true;
        }
        else if (server)
        {
            // Zero is success here and in ConnectToServer; other results are kept as a failure.
            run.failed = manager->InitializeServer(4, options.netServerPort) != 0;
            if (run.failed)
                LogError("The sample's network server did not start");
            else
            {
                // Call 1, buffered for whoever joins: where the server's cube stands.
                if (Transform* cube = CubeTransform())
                {
                    // Only x is replaced, so the cube keeps its height and depth.
                    Vector3f position = cube->GetLocalPosition();
                    position.x = kServerCubeX;
                    cube->SetLocalPosition(position);
                }
                // Number first, then x: ReceiveCubeCall reads them in this order and with these
                // types.
                netkit::BitStream call;
                call.Write(int32_t(1));
                call.Write(kServerCubeX);
                manager->AddBufferedCall(kCubeCall, manager->m_LocalPlayerIndex, NetworkViewID(), 0, call);
                PrintConsole("server: listening on port %d\n", manager->ExternalPort());
            }
        }
        else
        {
            // The handler is registered on the manager's peer only after the connection attempt
            // was accepted.
            run.failed = manager->ConnectToServer(options.netConnectHost.c_str(), options.netConnectPort, "") != 0;
            if (run.failed)
                LogError("The sample's network client did not start");
            else
                manager->GetPeer()->RegisterRemoteCall(kCubeCall, &ReceiveCubeCall);
        }
        // Standard output is buffered when it goes to a pipe or a file; flushing lets a reader see
        // the message while the process still runs.
        std::fflush(stdout);
    }
    // After a failed start nothing more is reported, and only the pacing below still happens.
    if (manager != nullptr && !run.failed)
    {
        // Remembers that somebody joined, which lets NetworkHoldsRun tell a player who left from
        // one who never came.
        if (server && !run.hadPlayer && manager->PlayerCount() > 0)
        {
            run.hadPlayer = true;
            PrintConsole("server: %d player connected, index %d\n", manager->PlayerCount(),
                         manager->GetPlayers()[0].index);
            std::fflush(stdout);
        }
        // ConnectToServer only begins the attempt; the connection shows up here in a later frame.
        if (client && !run.reportedClient && manager->IsClient())
        {
            run.reportedClient = true;
            run.connectedFrame = frame;
            PrintConsole("client: connected, player ID %d\n", manager->m_LocalPlayerIndex);
            std::fflush(stdout);
        }
        // A client connected in frame 40 makes this check in frame 100, once.
        if (client && run.reportedClient && !run.reportedSync && frame >= run.connectedFrame + kSyncCheckFrames)
        {
            // Set whether or not the positions agree, so a mismatch also ends the client's wait.
            run.reportedSync = true;
            const Transform* cube = CubeTransform();
            // A missing cube is compared as x = 0, which shows as a mismatch against the server's
            // 1.25.
            const float x = cube != nullptr ? cube->GetLocalPosition().x : 0.0f;
            // Both halves must hold: call number 1 arrived, and x lies within 0.001 of the value
            // it carried. 1.2504 against 1.25 passes, 1.252 does not.
            if (run.bufferedCall == 1 && std::fabs(x - run.serverCubeX) <= 0.001f)
                PrintConsole("client: cube x equals the server's within 0.001 after %d frames, buffered call %d "
                             "received\n",
                             kSyncCheckFrames, run.bufferedCall);
            else
                PrintConsole("client: cube x %.3f, the server's %.3f after %d frames, buffered call %d received\n", x,
                             run.serverCubeX, kSyncCheckFrames, run.bufferedCall);
            std::fflush(stdout);
        }
    }
    // Real time per frame, so the other process's frames meet this one's.
    const uint64_t now = netkit::GetTimeMilliseconds();
    // Waits for the rest of 16 ms: with the last frame at 1000 and now at 1006, it sleeps 10 ms.
    // Comparing before subtracting keeps the unsigned difference from wrapping when the frame
    // already took longer.
    if (run.lastFrameMilliseconds != 0 && now < run.lastFrameMilliseconds + 16)
        netkit::SleepMilliseconds(int(run.lastFrameMilliseconds + 16 - now));
    // Read again after the sleep, so the next frame is measured from the moment this one ended.
    run.lastFrameMilliseconds = netkit::GetTimeMilliseconds();
}

// True while the process should keep running for the network's sake. Client and server wait for
// different things, but both give up at the same time limit.
bool SampleReport::NetworkHoldsRun()
{
    const SampleNetworkRun& run = NetworkRun();
    // A client stays until it has checked its cube against the server's.
    if (!GetShellOptions().netConnectHost.empty() && run.started && !run.failed)
        return !run.reportedSync &&
               netkit::GetTimeMilliseconds() < run.startMilliseconds + kNetworkRunLimitMilliseconds;
    // Without a server, before the start or after a failure there is nothing to wait for.
    if (GetShellOptions().netServerPort < 0 || !run.started || run.failed)
        return false;
    const NetworkManager* manager = GetNetworkManagerPtr();
    // An empty player list alone is not enough, because it is also empty before anyone joins;
    // hadPlayer tells the two apart.
    const bool playerCameAndWent = run.hadPlayer && manager != nullptr && manager->PlayerCount() == 0;
    return !playerCameAndWent && netkit::GetTimeMilliseconds() < run.startMilliseconds + kNetworkRunLimitMilliseconds;
}
