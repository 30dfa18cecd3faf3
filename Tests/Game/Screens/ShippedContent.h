#pragma once
// Reading the shipped interface in tests: the content's JSON (less its
// whole-line comments), and the script classes the shipped game can reach
// from its scene through every prefab a reference or a path names.
#include "Game/Services/Core/Json.h"
#include "Game/Services/Core/JsonDict.h"
#include "Platform/ScriptRuntime/Zelkor.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace shippedcontent
{

inline std::filesystem::path Root()
{
    return ORVEX_GAME_CONTENT;
}

inline Dravik::JsonObject* ReadContent(const std::filesystem::path& path)
{
    std::ifstream in(path);
    if (!in)
        return nullptr;
    std::stringstream kept;
    for (std::string line; std::getline(in, line);)
        if (line.find_first_not_of(" \t") == std::string::npos || line.compare(line.find_first_not_of(" \t"), 2, "//"))
            kept << line << '\n';
    return Dravik::Json::DeserializeDictionary(System::String::New(kept.str()));
}

inline std::string Text(System::Object* value)
{
    auto* text = zelkor::As<System::String>(value);
    return text ? text->ToUtf8() : std::string();
}

// The prefab a text names, when it names one: "@UI/X" or a bare "UI/X".
inline std::filesystem::path PrefabNamed(const std::string& text)
{
    std::string path = text.size() > 1 && text[0] == '@' ? text.substr(1) : text;
    if (path.empty() || path.find('/') == std::string::npos || path.find("..") != std::string::npos)
        return {};
    std::filesystem::path file = Root() / "resources" / (path + ".json");
    return std::filesystem::is_regular_file(file) ? file : std::filesystem::path();
}

// Every "script" of every object reachable from the main scene: the scene's
// objects, the persistent objects it names, and every prefab any value of
// those names, followed to the end.
inline std::set<std::string> ReachableScripts()
{
    std::set<std::string> scripts, visitedFiles;
    // The files read stay in a collected list: the vector is no root.
    Dravik::JsonList* files = zelkor::New<Dravik::JsonList>();
    std::vector<System::Object*> values;
    auto addFile = [&](const std::filesystem::path& file)
    {
        if (!file.empty() && visitedFiles.insert(file.string()).second)
            if (Dravik::JsonObject* root = ReadContent(file))
            {
                files->Add(root);
                values.push_back(root);
            }
    };
    addFile(Root() / "scenes" / "main.json");
    while (!values.empty())
    {
        System::Object* value = values.back();
        values.pop_back();
        if (auto* object = zelkor::As<Dravik::JsonObject>(value))
        {
            for (Dravik::JsonObject::Member member : *object)
            {
                if (Text(member.Key) == "script")
                    scripts.insert(Text(member.Value));
                values.push_back(member.Value);
            }
        }
        else if (auto* list = zelkor::As<Dravik::JsonList>(value))
        {
            for (System::Object* each : *list)
                values.push_back(each);
        }
        else if (auto* text = zelkor::As<System::String>(value))
            addFile(PrefabNamed(text->ToUtf8()));
    }
    return scripts;
}

} // namespace shippedcontent
