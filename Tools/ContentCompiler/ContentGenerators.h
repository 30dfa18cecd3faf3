#pragma once
// Generators for the forms a hand-written source cannot spell: each makes
// its object through the class's own API ({"generate": "mesh.box"}), and
// the compiler writes it through its transfer routine like any other.
//   mesh.box, mesh.sphere {"rings", "segments"}, mesh.plane {"cells", "size"},
//   mesh.cylinder {"segments"}
//   texture.solid {"size": [w, h], "color": [r, g, b, a]} (bytes 0..255)
//   texture.checker {"size": [w, h], "cell", "colors": [[r, g, b, a], [r, g, b, a]]}
//   animation.transform {"keys": [[time, x, y, z], ...], "path": "Child"}
//     a legacy clip moving the position; its length is the last key's time
//   audio.silent {"seconds", "rate"} a silent clip in a bank of its own
//   text {"text": "..."} a text asset
// "m_Name" names any of them.
#include "Tools/ContentCompiler/ContentSource.h"

#include <map>
#include <string>

class Object;

struct ContentGeneratorContext
{
    // Where the source sits (errors) and the Resources path it makes.
    std::string file;
    std::string resourcePath;
    // Files the generator adds beside the serialized files (a clip's bank).
    std::map<std::string, std::string>* extraFiles = nullptr;
};

// Null with "file:line: reason" in error for an unknown generator, bad
// parameters or a class that is not registered.
Object* RunContentGenerator(const std::string& name, const ContentValue& source, const ContentGeneratorContext& context,
                            std::string* error);
