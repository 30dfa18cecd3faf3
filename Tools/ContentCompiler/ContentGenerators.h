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
//     [time, x, y, z, in x, in y, in z, out x, out y, out z] keys give their
//     slopes; "wrapMode"; "muscleFrames": [[x(, y, z)], ...] adds the
//     Animator's form of it, sampled evenly over its length
//   animation.turn {"seconds", "keys"} one turn about y, looping
//   animation.muscle {"seconds", "frames"} the Animator's form alone
//   avatar.sample {"nodes": [names]} the sample rig
//   animator.sample {"clips": ["@clip", ...], "states": [...], "parameter"}
//     one state per clip, switched by the bool parameter; the clips come
//     before it
//   audio.silent, audio.tone {"seconds", "rate", "hertz", "amplitude",
//     "bank"} a mono clip streamed from a bank of its own, the plain file
//     "bank" beside the data (default: named from its Resources path)
//   font.dynamic {"family", "size", "texture": "@..."} sized by its texture
//   texture.alpha {"size"} an alpha texture (a font's glyphs)
//   sprite.bordered {"texture": "@...", "border": [l, b, r, t], "pixelsPerUnit"}
//     the whole texture
//   material {"shader": "@builtin:...", "color": [r, g, b, a]}
//   mesh.ramp, mesh.skinnedCylinder {"segments", "bindScale"} (two bones
//     by height), mesh.lightSphere {"rings", "segments"} (its faces outside
//     the unit sphere), mesh.lightPyramid (a spot light's volume)
//   text {"text": "..."} a text asset
//   shader {"source": "shaders/<file>.shader"} a shader of that file's text
//     (the engine's shader language), listed in the shader name map under
//     the name inside the text
// A reference among the parameters may name an object declared later,
// except a controller's clips.
// "m_Name" names any of them; "localID" is read by assets/builtin.json.
#include "Tools/ContentCompiler/ContentSource.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class Object;

struct ContentGeneratorContext
{
    // Where the source sits (errors) and the Resources path it makes.
    std::string file;
    std::string resourcePath;
    // Files the generator adds beside the serialized files (a clip's bank).
    std::map<std::string, std::string>* extraFiles = nullptr;
    // An "@..." reference to an object already made (of classID where
    // names are shared, -1 for any), else null.
    std::function<Object*(const std::string& reference, int classID)> find = {};
    // Steps run once every source object is made (links to objects made
    // later); each gives false with "file:line: reason" in its error.
    std::vector<std::function<bool(std::string* error)>>* deferred = nullptr;
    // The tree's files by relative path (a shader's text), or null.
    const std::map<std::string, std::string>* sources = nullptr;
    // Lists a made shader in the shader name map under shaderName; false
    // with "file:line: reason" in error (a name already listed).
    std::function<bool(Object* shader, const std::string& shaderName, int line, std::string* error)> listShader = {};
};

// Plain files beside the serialized ones (generated/<name>.json):
//   movie.test {"side", "frames", "framesPerSecond"} a test movie of solid
//     frames (media::WriteTestMovie)
//   picture.png {"size": [w, h], "color": [r, g, b, a], "mark": [r, g, b, a]}
//     a PNG picture of one colour, the mark (when given) over its middle
//     third each way (the splash's launch pictures)
// False with "file:line: reason" in error.
bool RunContentFileGenerator(const ContentValue& source, const std::string& file, std::string& bytes,
                             std::string* error);

// Null with "file:line: reason" in error for an unknown generator, bad
// parameters or a class that is not registered.
Object* RunContentGenerator(const std::string& name, const ContentValue& source, const ContentGeneratorContext& context,
                            std::string* error);
