#pragma once
// The sample Data folder the player starts from: the engine sample's sources
// (Content/engine/) compiled by the content compiler, with the objects still
// made in code added before the files are written, so one write lays out
// both: "mainData" with the global managers and the first scene's game
// objects, "sharedassets0.assets" with the PreloadData at local ID 1, and
// the built-in resources ("orvex default resources") when the shader
// classes are registered.
// A content writer (the GI scene, Tools/SampleData/GI/) adds scene objects,
// assets and asset files of its own; the engine sample needs none (its
// sources are the whole scene). The engine's classes must be registered and
// the persistent manager must exist; the objects made for writing are
// destroyed again.
#include "Tools/SampleData/BuiltinResources.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class GameManager;
class GameObject;
class Object;

// An asset file of its own in the data folder; its objects take the local
// IDs 1, 2, ... in this order unless localIDs gives them. References name
// the file by name; it is written as writtenAs when that is given.
struct SampleAssetFile
{
    std::string name;
    std::vector<Object*> objects;
    std::string writtenAs = {};
    std::vector<int64_t> localIDs = {};
};

// What a content writer adds: objects it made in code, which WriteSampleData
// lays out, writes (references between the files become externals) and
// destroys with the rest.
struct SampleContent
{
    // The global managers about to be written (after adjustManager); the
    // content may change them.
    std::vector<GameManager*> managers;
    // Root game objects of the first scene, written to "mainData" with their
    // components and their children.
    std::vector<GameObject*> sceneRoots;
    // The scene's other objects (its level managers), written to "mainData"
    // before its game objects.
    std::vector<Object*> sceneObjects;
    // The first scene's assets, in "sharedassets0.assets" after its
    // PreloadData.
    std::vector<Object*> sharedAssets;
    std::vector<SampleAssetFile> assetFiles;
    // The PreloadData's list: what the scene load reads first, from any file.
    std::vector<Object*> preloadAssets;
    // The built-in shaders about to be written to the built-in resources,
    // each with its local ID there; empty without the shader classes.
    std::vector<Object*> builtinShaders;
    std::vector<int64_t> builtinShaderLocalIDs;
    // Further built-in resources the content adds (the built-in meshes), each
    // at its local ID in the same file.
    std::vector<Object*> builtinExtras;
    std::vector<int64_t> builtinExtraLocalIDs;
    // Each script behaviour of the scene with the script asset it runs.
    std::vector<std::pair<Object*, Object*>> behaviourScripts;
};

// Makes the content (plain files of its own it writes into the folder
// itself); false with the reason in error.
using SampleContentWriter = std::function<bool(const std::string& folder, SampleContent& content, std::string* error)>;

struct SampleDataOptions
{
    // Game objects in the first scene, each with a transform; every second
    // one is a child of the one before it.
    int sceneObjectCount = 4;
    // Manager class IDs left out of "mainData" (a test's missing manager).
    std::vector<int> omittedManagerClassIDs;
    // Class IDs of extra objects made in code and stored in the scene.
    std::vector<int> extraSceneClassIDs;
    // Changes a manager before it is written (a test's damaged setting).
    std::function<void(GameManager&)> adjustManager;
    // Adds content after the managers and the bare scene objects are made.
    SampleContentWriter addContent;
    // The source tree compiled first (EngineContentFolder() for the demo
    // scene); empty: none, so the folder holds the managers at their
    // defaults, the scene's render settings and the built-in resources.
    std::string contentFolder;
};

// Where the engine sample's sources are (Content/engine/ of the source tree).
const char* EngineContentFolder();

// Compiles the engine sample's sources into folder, with what the options
// make in code added before the files are written. False with the reason in
// error when a source is at fault or a file cannot be written.
bool WriteSampleData(const std::string& folder, const SampleDataOptions& options, std::string* error = nullptr);

// A woken, active game object with a transform, as the sample scene's
// objects are made.
GameObject* NewSampleGameObject(const std::string& name);
