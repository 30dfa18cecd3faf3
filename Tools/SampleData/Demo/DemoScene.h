#pragma once
// The demo scene of the sample data: one piece per built subsystem, each
// named so the player's per-second report finds it, and what the player's
// frames show. The scene and its assets are sources (Content/engine/); the
// names and figures below are what they spell, for the sample scripts and
// the tests.
//   "Floor"     a static box collider, its top at y = 0.5;
//   "Body"      a rigid body with a unit box collider dropped from y = 2
//               onto the floor (at rest its centre is at y = 1), not drawn;
//   "Ramp"      a mesh collider on the generated mesh "RampMesh" at
//               (3, 0.5, 0): a slope rising 1.5 over z 0 to 2 and a wall
//               at z = -1.5 facing it, not drawn;
//   "RampBody"  a rigid body with a sphere collider (radius 0.5) dropped
//               onto the slope; it rolls down onto the floor, against the
//               wall, and rests on the floor (centre at y = 1);
//   "Ground2D"  a static 2D box, its top at y = 0.5;
//   "Body2D"    a 2D body with a unit 2D box falling onto it from y = 2
//               (at rest at y = 1.015: the 2D boxes keep their two skins,
//               0.01 each, apart less the solver's allowed overlap, 0.005);
//   "Speaker"   an audio source playing on awake, once (not looping), the
//               one-second tone of "sharedassets0.resource", a sound bank
//               the writer makes, at volume 0.5, 2D (pan level 0);
//   "Mover"     a legacy Animation moving its own transform along the clip
//               "Slide" (clamped: it stays on its last key, x = 2), which
//               also carries the Animator's form of its curves (a muscle
//               clip of one second);
//   "Counter"   the script behaviour OrvexSample.SampleCounter
//               (Tools/SampleData/Scripts/), stored through its ZelkorScript.
// What the camera sees (the only two renderers of the scene):
//   "Main Camera" at (0, 1, -5) looking at the origin (pitched down by
//               atan(1/5)), field of view 60, clearing to the solid colour
//               (51, 102, 153) / 255;
//   "Sun"       a directional light turned 25 degrees down about x, then 80
//               about y, the render settings' sun, casting hard shadows
//               (the cube's falls on the plane beside it);
//   "Cube"      the unit sample cube at the origin with "CubeMaterial",
//               turned about y by its legacy Animation playing "Turn" (one
//               full turn every 8 s, looping: 45 degrees a second), and a
//               network view (scene ID 1) synchronising its transform;
//   "Plane"     the sample plane (10 x 10) scaled by 0.6 to 6 x 6, at
//               y = -0.5 under the cube, with "PlaneMaterial";
// both materials on "Legacy Shaders/Diffuse" of the built-in resources,
// lit by the scene's flat ambient of 0.4 (render settings ambient mode 3).
// The scene's LightmapSettings name the texture "Checker" (4 x 4 RGBA32) as
// their lightmap and the scene's preload list reads it first; it is the one
// object of "textures.assets", so damaging that file breaks nothing else.
// The clips, the script, the two Diffuse materials, the material
// "SampleMaterial" (on the built-in error shader, drawn by nothing) and the
// avatar "SampleAvatar" (the three-node generic sample rig, its node names
// in its name table) are assets of "sharedassets0.assets"; the meshes are
// in "meshes.assets".
#include <string>

namespace animrt
{
class Allocator;
struct ClipMuscleConstant;
} // namespace animrt

namespace SampleDemo
{
inline constexpr const char* kFloor = "Floor";
inline constexpr const char* kBody = "Body";
inline constexpr const char* kRamp = "Ramp";
inline constexpr const char* kRampMesh = "RampMesh";
inline constexpr const char* kRampBody = "RampBody";
inline constexpr float kRampPosition[3] = {3.0f, 0.5f, 0.0f};
inline constexpr float kRampBodyStart[3] = {3.0f, 2.6f, 1.6f};
inline constexpr const char* kGround2D = "Ground2D";
inline constexpr const char* kBody2D = "Body2D";
inline constexpr const char* kSpeaker = "Speaker";
inline constexpr const char* kMover = "Mover";
inline constexpr const char* kCounter = "Counter";
inline constexpr const char* kMainCamera = "Main Camera";
inline constexpr int kMainCameraTag = 5;
inline constexpr const char* kSun = "Sun";
inline constexpr const char* kLamp = "Lamp";
// A looping particle system: rate 10, lifetime 1, from a ball of radius 0.5,
// falling onto the floor's collider (world collisions, with messages) and
// the script behaviour OrvexSample.ParticleHitCounter counting them.
inline constexpr const char* kSparks = "Sparks";
// Left of and behind the cube, clear of the sun's shadow of the cube on the
// plane, which the frame check reads; high enough that every particle
// meets the floor's top (y = 0.5) within its life.
inline constexpr float kSparksX = -2.0f, kSparksY = 1.5f, kSparksZ = 1.5f;
inline constexpr float kSparksFall = -2.0f;
inline constexpr const char* kCube = "Cube";
// The layer of the cube, which the canvas UI events ray on.
inline constexpr int kEventLayer = 5;
// The cube's network view (scene ID, level prefix 0).
inline constexpr int kCubeViewId = 1;
inline constexpr const char* kPlane = "Plane";
// A cylinder skinned to two bones, its top bone pushed sideways.
inline constexpr const char* kBender = "Bender";
inline constexpr float kBenderPosition[3] = {-1.5f, 0.0f, -1.0f};
inline constexpr float kBenderLean = 0.4f;
inline constexpr const char* kCubeMaterial = "CubeMaterial";
inline constexpr const char* kPlaneMaterial = "PlaneMaterial";
inline constexpr const char* kTurnClip = "Turn";
// A material on the built-in error shader, in the scene's preload list.
inline constexpr const char* kMaterial = "SampleMaterial";

inline constexpr float kDropHeight = 2.0f;
inline constexpr float kRestHeight = 1.0f;
inline constexpr float kRestHeight2D = 1.015f;

inline constexpr const char* kSoundBankFile = "sharedassets0.resource";
inline constexpr const char* kTextureFile = "textures.assets";
// A text asset the script loads by path through the resource manager.
inline constexpr const char* kResourcesFile = "resources.assets";
inline constexpr const char* kGreetingPath = "sample/greeting";
inline constexpr const char* kGreetingText = "Hello from the resources";
inline constexpr int kToneRate = 48000;
inline constexpr float kToneHertz = 440.0f;
inline constexpr float kToneAmplitude = 0.8f;
inline constexpr float kSourceVolume = 0.5f;

// The clip's keys of x (y and z stay 0): 0 at 0 s, 1.5 at 0.5 s, 2 at 1 s.
inline constexpr const char* kSlideClip = "Slide";
inline constexpr float kSlideLength = 1.0f;
inline constexpr float kSlideEndX = 2.0f;

// The three-node generic rig and the names its table gives its nodes.
inline constexpr const char* kAvatar = "SampleAvatar";
inline constexpr const char* kAvatarNodeNames[3] = {"Root", "Body", "Tail"};
// The Animator's sample controller (an asset of "sharedassets0.assets"):
// layer 0 with the states "Idle" and "Walk" playing the muscle clips of
// those names (the root's x from 0 to 0 and from 0 to 1 over a second), a
// bool parameter "moving", Idle -> Walk when it is true and back when false.
inline constexpr const char* kSampleController = "SampleController";
// A dynamic font over the installed Liberation Sans (the built-in font's
// file when it is not installed), an asset of "sharedassets0.assets" with
// its glyph texture; the sample script requests kSampleFontText at
// kSampleFontSize every frame and lays it out through a text generator, so
// its nine distinct characters stay cached and the texture is never
// rebuilt.
inline constexpr const char* kSampleFont = "SampleFont";
inline constexpr const char* kSampleFontFamily = "Liberation Sans";
inline constexpr const char* kSampleFontText = "Quenmoor 2";
inline constexpr int kSampleFontSize = 24;
inline constexpr const char* kIdleState = "Idle";
inline constexpr const char* kWalkState = "Walk";
inline constexpr const char* kMovingParameter = "moving";
// Animated by an Animator playing the sample controller over the generic
// avatar; the sample script sets "moving" after one second.
inline constexpr const char* kCharacter = "Character";
inline constexpr float kCharacterPosition[3] = {2.5f, 0.0f, 2.0f};

// An overlay canvas with two overlapping quads of one material and texture,
// the second at half alpha, in the screen's top left, clear of the plane;
// a world canvas with one quad, scaled to half a unit, in the sky above
// and right of the cube. The script OrvexSample.CanvasQuads on each gives
// the renderers their quads.
inline constexpr const char* kOverlayCanvas = "OverlayCanvas";
inline constexpr const char* kOverlayQuad = "OverlayQuad";
inline constexpr const char* kOverlayQuadHalf = "OverlayQuadHalf";
inline constexpr float kOverlayQuadX = -110.0f, kOverlayQuadY = 55.0f, kOverlayQuadStep = 15.0f;
inline constexpr const char* kWorldCanvas = "WorldCanvas";
inline constexpr const char* kWorldQuad = "WorldQuad";
inline constexpr float kWorldCanvasPosition[3] = {1.5f, 2.2f, 0.0f};
inline constexpr float kWorldCanvasScale = 0.0125f;
// A root overlay canvas of its own, scaled with the screen against an
// 800 x 600 reference half by width and half by height (0.346 at 320 x 180),
// with one quad of the CanvasQuads script in the screen's top right.
inline constexpr const char* kScalerCanvas = "ScalerCanvas";
inline constexpr const char* kScalerQuad = "ScalerQuad";
inline constexpr float kScalerReferenceWidth = 800.0f, kScalerReferenceHeight = 600.0f, kScalerMatch = 0.5f;
// From the canvas's centre, in canvas units: about (272, 160) on the 320 x 180
// screen, in the sky above the plane the frame check reads.
inline constexpr float kScalerQuadX = 323.0f, kScalerQuadY = 202.0f;

// The camera's view: (0, 1, -5) towards the origin.
inline constexpr float kCameraY = 1.0f;
inline constexpr float kCameraZ = -5.0f;
inline constexpr float kCameraFieldOfView = 60.0f;
// The clear colour: (51, 102, 153) in bytes.
inline constexpr float kBackgroundR = 51.0f / 255.0f;
inline constexpr float kBackgroundG = 102.0f / 255.0f;
inline constexpr float kBackgroundB = 153.0f / 255.0f;
// The flat ambient light, one grey level.
inline constexpr float kAmbientLevel = 0.4f;
inline constexpr float kSunPitchDegrees = 25.0f;
// Then turned about y, so that the cube's shadow falls beside it in view.
inline constexpr float kSunYawDegrees = 80.0f;
inline constexpr float kSunColor[3] = {1.0f, 0.95f, 0.8f};
inline constexpr float kSunIntensity = 0.5f;
// Hard shadows: the cube's shadow on the plane is lit by the ambient alone.
inline constexpr int kSunShadows = 1;
// Always a pixel light, so the add pass draws it.
inline constexpr float kLampPosition[3] = {1.5f, 0.5f, -1.0f};
inline constexpr float kLampColor[3] = {1.0f, 0.6f, 0.2f};
inline constexpr float kLampIntensity = 1.0f;
inline constexpr float kLampRange = 4.0f;
// The Diffuse materials' _Color: an orange cube on a green plane.
inline constexpr float kCubeColor[3] = {1.0f, 0.5f, 0.2f};
inline constexpr float kPlaneColor[3] = {0.4f, 0.8f, 0.3f};
inline constexpr float kPlaneY = -0.5f;
inline constexpr float kPlaneScale = 0.6f;
// One full turn about y over this many seconds, looping.
inline constexpr float kTurnPeriod = 8.0f;

// The Animator's form of "Slide" (the root's position, x from 0 through 1.5
// to 2), placed in allocator.
animrt::ClipMuscleConstant* MakeSlideMuscleClip(animrt::Allocator& allocator);

} // namespace SampleDemo
