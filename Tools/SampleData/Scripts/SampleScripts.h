#pragma once
// The sample scene's script: logs once that it started (through Debug, with
// the platform it runs on), logs the text of a resource it loads by path,
// whether the speaker's source plays its clip (and the clip's length) and
// what one ray down onto each floor hits, one sample of a curve and where
// the main camera sees the cube and with which material,
// counts its frame and fixed-step updates and its OnGUI calls (a label and
// a button; the player's tap clicks it), requests the sample font's text
// every frame and lays it out through a text generator (as a canvas label
// does: the repeats come from the generator's cache), and runs a coroutine that waits one second of game time in a loop, counting
// its resumptions. A second script counts the particle collisions of the
// sample's particle system, a third halves the speaker's sound. The player's
// per-second report reads the counts.
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Collections/Interfaces.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Core/TouchScreenKeyboard.h"
#include "ScriptingAPI/GUI/GUIStyle.h"
#include "ScriptingAPI/Text/Font.h"
#include "ScriptingAPI/Text/TextGenerator.h"
#include "ScriptingAPI/UI/EventSystem/EventRecords.h"

#include <cstdint>

namespace OrvexEngine
{
class Graphic;
}

namespace OrvexSample
{

// Image and assembly of the sample scripts (the script manager opens the
// assembly by name).
inline constexpr const char* kSampleScriptsImage = "OrvexSampleScripts";
inline constexpr const char* kSampleScriptsAssembly = "OrvexSampleScripts.dll";

class SampleCounter : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(SampleCounter, OrvexEngine::ZelkorBehaviour)
    void Start();
    void Update();
    void FixedUpdate() { ++fixedUpdates; }
    System::Collections::IEnumerator* EverySecond();
    void CastRays();
    void DescribeCube();
    void DrawSampleText();
    // A label and a button through the automatic layout; the player's
    // tap clicks the button once.
    void OnGUI();

    int32_t updates;
    int32_t fixedUpdates;
    int32_t resumes;
    OrvexEngine::Font* sampleFont;
    OrvexEngine::TextGenerator* generator;
    // What the generator laid out: visible characters, their vertices (the
    // end-of-text quad not counted) and lines.
    int32_t textCharacters;
    int32_t textVertices;
    int32_t textLines;
    // Button clicks, and the OnGUI calls of the frame guiFrame (layout and
    // repaint make two without input).
    int32_t guiClicks;
    int32_t guiFrame;
    int32_t guiCallsThisFrame;
    OrvexEngine::GUIStyle* labelStyle;
    // The input the replay file gives: the most touches that began in one
    // frame, the mouse buttons held in that frame (bits 0 and 1), and the
    // keyboard opened at the start.
    void ReadTouches();
    int32_t touchesBegan;
    int32_t mouseButtonsHeld;
    OrvexEngine::TouchScreenKeyboard* keyboard;
    System::String* keyboardDoneText;
};

// On the sample's particle system: counts the "OnParticleCollision"
// messages it gets (one a frame for each collider its particles hit).
class ParticleHitCounter : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ParticleHitCounter, OrvexEngine::ZelkorBehaviour)
    void OnParticleCollision(OrvexEngine::GameObject*) { ++hits; }

    int32_t hits;
};

// On the speaker: a script audio filter that halves every sample of the
// source's sound, block by block on the mixer thread.
class ToneHalver : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ToneHalver, OrvexEngine::ZelkorBehaviour)
    void OnAudioFilterRead(System::Array<float>* data, int32_t channels);
};

// On a canvas: gives every canvas renderer under it a quad of
// kCanvasQuadSize canvas units centred on its own origin, in the built-in
// material "Sprites-Default" (textured, vertex-coloured, blended) with the
// texture "Checker", as a UI graphic hands its mesh over; a renderer on an object named "...Half" draws at half alpha.
inline constexpr float kCanvasQuadSize = 40.0f;
class CanvasQuads : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(CanvasQuads, OrvexEngine::ZelkorBehaviour)
    void Start();

    int32_t quads;
};
// The frame from which the panel over the cube takes raycasts: after the
// replay's tap on the cube, before its tap on the panel.
inline constexpr int32_t kPanelRaycastFrame = 35;
// The frame the replay turns the device at: the sample counter then locks
// the interface to the orientation it turned to (SampleOrientation.cpp).
inline constexpr int32_t kOrientationLockFrame = 150;
void LockSampleOrientation();
// The panel over the cube (its object is written with the scene) and its
// side, in canvas units.
inline constexpr const char* kPanelName = "Panel";
inline constexpr float kPanelSize = 16.0f;

// On the cube beside its event trigger: gives the trigger one entry per
// pointer event it counts (enter, down, up, click, exit), each calling back
// here; the player's tap on the cube counts one of each. It also gives the
// overlay canvas its graphic raycaster, names what a press on the panel over
// the cube hit, and reads how many graphics each canvas update rebuilt.
class UIEventCounter : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(UIEventCounter, OrvexEngine::ZelkorBehaviour)
    void Start();
    void Update();
    void NamePanelHit(OrvexEngine::EventRecord* record);
    void CountEnter(OrvexEngine::EventRecord*) { ++enters; }
    void CountDown(OrvexEngine::EventRecord*) { ++downs; }
    void CountUp(OrvexEngine::EventRecord*) { ++ups; }
    void CountClick(OrvexEngine::EventRecord*) { ++clicks; }
    void CountExit(OrvexEngine::EventRecord*) { ++exits; }

    int32_t enters;
    int32_t downs;
    int32_t ups;
    int32_t clicks;
    int32_t exits;
    // The first canvas update's graphic rebuilds, and the last one's.
    int32_t firstGraphicRebuilds;
    int32_t graphicRebuilds;
    OrvexEngine::Graphic* panel;
    System::String* panelHit;
};
} // namespace OrvexSample
