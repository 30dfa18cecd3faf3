#pragma once
// The built-in resources file ("orvex default resources"), written with the
// engine's writer: the built-in shaders at their local IDs (those the
// built-in resource table names, for the shaders it lists). The engine's classes must be registered and the
// persistent manager must exist; the objects made for writing are
// destroyed again unless the caller takes them.
#include <string>
#include <vector>

class Object;

// The built-in resources file every sample data folder holds (the built-in
// shaders): how references name it and the file it is written as.
constexpr const char* kBuiltinResourcesReference = "library/orvex default resources";
constexpr const char* kBuiltinResourcesFile = "orvex default resources";

// The built-in shaders as objects made in code, each with its text (not
// built: the writer needs no device), the shader name inside it and its
// local ID in the built-in resources file, in that file's order.
struct BuiltinResourceObjects
{
    std::vector<Object*> objects;
    std::vector<std::string> shaderNames;
    std::vector<long long> localIDs;
    // The built-in materials over those shaders ("Sprites-Default.mat"),
    // with their local IDs; empty without the material class.
    std::vector<Object*> materials;
    std::vector<long long> materialLocalIDs;
    // The built-in font ("Arial.ttf": a dynamic font carrying the installed
    // Liberation Sans file) and its glyph texture, with their local IDs
    // (none without the font class or the file), then the spot lights'
    // default cookie ("Soft.psd", none without the texture class).
    std::vector<Object*> others;
    std::vector<long long> otherLocalIDs;
};
BuiltinResourceObjects MakeBuiltinResourceObjects();

// False with the reason in error when the file cannot be written.
bool WriteBuiltinResources(const std::string& path, std::string* error = nullptr);
