#pragma once
// Compiles a content tree (JSON sources) into a Data folder the player
// boots. Every object is made in memory through the class registry (or a
// script behaviour bound to its script), filled through its own transfer
// routine with the converting read (absent fields keep their reset values),
// and written through the serialized file writer, so every stored byte
// comes from a real transfer.
//
// A tree:
//   managers/<Class>.json   fields of a global manager ({"m_Gravity": ...})
//   scenes/main.json        {"roots": [game objects], "levelManagers":
//                           {"RenderSettings": ..., "LightmapSettings": ...},
//                           "preload": [...]}; the level managers may name
//                           the roots ("#Sun/Light"); a component another
//                           one brings along (a particle system's renderer)
//                           is the one a later entry of its class fills
//   resources/<path>.json   an asset ({"class": ...}, {"script": ...},
//                           {"generate": ...}) or a game object hierarchy
//                           ({"name": ..., "components": [...], "children": [...]}),
//                           found by Resources path <path>
//   assets/<file>.json      {"<name>": asset, ...}: the objects of the asset
//                           file <file> in that order, not Resources, found
//                           by "@<name>"; "sharedassets0.assets" puts them
//                           after its PreloadData (and the scripts no file
//                           places); {"scriptAsset": "Class"} places that
//                           script's object among them
//   assets/builtin.json     objects added to the built-in resources, each
//                           with its "localID" there
//   text/<path>.<ext>       a TextAsset of exactly the file's bytes at <path>
//   shaders/<file>.shader   a shader's text, read by the shader generator
//                           (ContentGenerators.h) and nothing else
//   raw/<file>              copied byte for byte to Raw/<file>
//   files/<name>            copied byte for byte to <name>
//   dataassets/<file>       copied byte for byte to DataAssets/<file>
//   generated/<name>.json   <name>, made by a plain-file generator
//                           (ContentGenerators.h)
//   bundles/<name>.json     {"members": {"<path>": asset or hierarchy},
//                           "mainAsset": "<path>", "shippedAs": "<path>"}: one
//                           archive (stored) at Raw/<shippedAs>, default
//                           Raw/<name>.bundle, holding one file "CAB-<hash of
//                           the name>": the AssetBundle at 1, the members,
//                           the bundle's own scripts; no type trees
//   datatext/<file>         Raw/<file> with "{{crc:<bundle>}}" and
//                           "{{size:<bundle>}}" replaced by the shipped
//                           bundle's CRC-32 and size (so bundles come first)
// Every stored type carries its hash (over its stored tree), and the build
// settings record the same hashes, which the bundle loader compares.
// The scene's "preload" list (["@name", ...]) follows those scripts in its
// PreloadData's list.
// References: "#Root/Child/Component" inside the same hierarchy,
// "@resource/path" to a resource (inside a bundle: to one of its members),
// else to an asset file's "@name", "@builtin:<name>" to a built-in resource
// by its object name (shaders without ".shader": "@builtin:Normal-Diffuse";
// "@builtin:Sprites-Default" is the shader or the material, as the field
// wants), null for none.
//
// The engine's classes must be registered and the persistent manager must
// exist; the objects made are destroyed again.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class Object;

// Relative path (forward slashes) -> bytes.
using ContentFiles = std::map<std::string, std::string>;

// One output file as planned just before it is written: its objects take
// the local IDs 1, 2, ... in order unless localIDs gives them; references
// name the file by name, and it is written as writtenAs when that is given.
struct ContentPlannedFile
{
    std::string name;
    std::vector<Object*> objects;
    // Empty: 1, 2, ... in order.
    std::vector<int64_t> localIDs = {};
    std::string writtenAs = {};
    // Bundle files go without type trees, so their stored hashes are checked.
    bool typeTrees = true;

    int64_t LocalID(size_t index) const { return index < localIDs.size() ? localIDs[index] : int64_t(index + 1); }
};

// What a caller may change once every source object is made and filled:
// files[0] is "mainData", files[1] "sharedassets0.assets" (its PreloadData
// first), files[2] "resources.assets", then the built-in resources when the
// shader classes are registered. Objects the caller adds stay its own to
// destroy; each script behaviour it adds comes with its script.
struct ContentPlan
{
    std::vector<ContentPlannedFile>& files;
    std::vector<std::pair<Object*, Object*>> behaviourScripts = {};
    // Plain files beside the serialized ones (name -> bytes).
    std::map<std::string, std::string> extraFiles = {};
};

struct ContentCompileOptions
{
    // Wraps a text resource's bytes before they are stored (the game's own
    // envelopes); gets the Resources path and the source bytes.
    std::function<std::string(const std::string& path, const std::string& bytes)> textHook;
    // (Resources path, class name) pairs the game loads; each must be
    // compiled, with that class (or one derived from it).
    std::vector<std::pair<std::string, std::string>> contract;
    // Called before the files are written (objects made in code join the
    // compiled ones); false with the reason in error fails the compile.
    std::function<bool(ContentPlan& plan, std::string* error)> beforeWrite;
    // Called once the compile is done or failed, before the compiled objects
    // are destroyed: the caller's objects may use them until then.
    std::function<void()> release;
};

// Reads every file under root, walking each directory in sorted order (or
// reversed, for the test that the order does not matter). False with the
// reason in error.
bool ReadContentTree(const std::string& root, ContentFiles& files, std::string* error, bool reverseWalk = false);

// Compiles into memory: output file name -> bytes ("Raw/<file>" for raw
// files). False with one error, "file:line: reason" where a source is at
// fault.
bool CompileContent(const ContentFiles& sources, const ContentCompileOptions& options,
                    std::map<std::string, std::string>& output, std::string* error);

// Writes the compiled files into a temporary folder beside folder, then
// puts it in folder's place: a failure leaves the previous folder as it was.
bool WriteContentFolder(const std::map<std::string, std::string>& output, const std::string& folder,
                        std::string* error);

// ReadContentTree, CompileContent and WriteContentFolder.
bool CompileContentFolder(const std::string& root, const std::string& folder, const ContentCompileOptions& options,
                          std::string* error);
