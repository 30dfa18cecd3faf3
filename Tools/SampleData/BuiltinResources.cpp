/*
 * Builds the engine's built-in resources in memory and writes them to one serialized file. A table
 * pairs shader files with fixed local IDs; each entry becomes a shader object carrying its source
 * text, and a font, its glyph texture and a spot cookie follow. Objects and IDs travel in parallel
 * vectors, so an entry pushed to one needs its partner pushed to the other at the same index.
 * Writing adds the shaders first, then the materials, then the rest, and destroys the objects
 * afterwards. A missing shader makes the write fail, while a missing font, cookie or material does
 * not.
 */
#include "Tools/SampleData/BuiltinResources.h"

#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Shaders/Assets/BuiltinShaders.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Shading/ParsedShader.h"
#include "Runtime/Shaders/Shading/RuntimeShader.h"
#include "Runtime/Shaders/Shading/ShaderErrors.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Textures/Image/Image.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

namespace
{
// The GI debug views' shaders ("Unlit/Color", "Hidden/GIDebug/TextureUV",
// "Hidden/GIDebug/UV1sAsPositions"), found by name through the name map.
constexpr const char* kUnlitColorShaderFileName = "Unlit-Color.shader";
constexpr const char* kGIDebugTextureUVShaderFileName = "GIDebug-TextureUV.shader";
constexpr const char* kGIDebugUVPositionsShaderFileName = "GIDebug-UV1sAsPositions.shader";
// Local IDs are how other files' references find an object in this file, so changing one breaks
// data already written against it. Each must differ from the table's other IDs and from those of
// the font, its texture and the cookie.
constexpr long long kUnlitColorShaderLocalID = 10760;
constexpr long long kGIDebugTextureUVShaderLocalID = 10761;
constexpr long long kGIDebugUVPositionsShaderLocalID = 10762;

struct Placement
{
    // Must end in ".shader": the object's name is made by cutting that many characters off the
    // end.
    const char* fileName;
    long long localID;
};
// The table's order is the order in which the shaders are made and added to the writer.
constexpr Placement kPlacements[] = {
    {Shader::kErrorShaderName, kErrorShaderLocalID},
    {Shader::kClearShaderName, kClearShaderLocalID},
    {kDiffuseShaderFileName, kDiffuseShaderLocalID},
    {kSkybox6SidedShaderFileName, kSkybox6SidedShaderLocalID},
    {kCubeBlurShaderFileName, kCubeBlurShaderLocalID},
    {kCubeCopyShaderFileName, kCubeCopyShaderLocalID},
    {kCubeBlendShaderFileName, kCubeBlendShaderLocalID},
    {kFlareShaderFileName, kFlareShaderLocalID},
    {kHaloShaderFileName, kHaloShaderLocalID},
    {kGUITextureShaderFileName, kGUITextureShaderLocalID},
    {kGUIClipShaderFileName, kGUIClipShaderLocalID},
    {kGUIClipTextShaderFileName, kGUIClipTextShaderLocalID},
    {kProjectorMultiplyShaderFileName, kProjectorMultiplyShaderLocalID},
    {kBlitCopyShaderFileName, kBlitCopyShaderLocalID},
    {kSpritesDefaultShaderFileName, kSpritesDefaultShaderLocalID},
    {kUIDefaultShaderFileName, kUIDefaultShaderLocalID},
    {kVertexLitShaderFileName, kVertexLitShaderLocalID},
    {kDepthNormalTextureShaderFileName, kDepthNormalTextureShaderLocalID},
    {kDeferredShadingShaderFileName, kDeferredShadingShaderLocalID},
    {kDeferredReflectionsShaderFileName, kDeferredReflectionsShaderLocalID},
    {kPrePassLightingShaderFileName, kPrePassLightingShaderLocalID},
    {kCombineDepthNormalsShaderFileName, kCombineDepthNormalsShaderLocalID},
    {kCollectShadowsShaderFileName, kCollectShadowsShaderLocalID},
    {kStencilWriteShaderFileName, kStencilWriteShaderLocalID},
    {kUnlitColorShaderFileName, kUnlitColorShaderLocalID},
    {kGIDebugTextureUVShaderFileName, kGIDebugTextureUVShaderLocalID},
    {kGIDebugUVPositionsShaderFileName, kGIDebugUVPositionsShaderLocalID},
};
constexpr long long kBuiltinFontLocalID = 10102;
constexpr long long kBuiltinFontTextureLocalID = 10103;
// Read on the machine that runs the writer. Where it is not installed, the resources are written
// without the font and its texture, and the write can still succeed.
constexpr const char* kBuiltinFontFile = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";
constexpr int kBuiltinFontSize = 16;

// The font the engine falls back to when no other face has a character.
void AddBuiltinFont(BuiltinResourceObjects& made)
{
    std::ifstream in(kBuiltinFontFile, std::ios::binary);
    const std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that could not be opened reads as empty and ends here too. Both checks come before
    // anything is produced, so leaving at this point creates no object.
    if (data.empty() || Object::FindClassRecord(kClassIDFont) == nullptr)
        return;
    using TextRenderingPrivate::Font;
    Font* font = static_cast<Font*>(Produce(kClassIDFont, 0, kMemFont, kCreateObjectInsertLocked));
    Texture2D* texture = Texture2D::CreateTexture2DFromCode(kAwakeMadeInCode, kMemFont);
    if (font == nullptr || texture == nullptr)
        return;
    // Goes before the setters, so that resetting cannot undo the values they store.
    font->Reset();
    font->SetName("Arial");
    font->SetConvertCase(Font::kDynamicFont);
    font->SetFontSize(kBuiltinFontSize);
    font->SetFontNames({"Arial"});
    font->SetFontData(data);
    texture->SetName("Arial");
    // The font sizes its texture when it wakes.
    texture->InitTexture(1, 1, kTexFormatAlpha8, 0, 1, 1);
    // The font refers to the texture as a separate object, which is why the texture is also listed
    // below with a local ID of its own.
    font->SetTexturePPtr(PPtr<Texture>(texture));
    made.others.push_back(font);
    made.otherLocalIDs.push_back(kBuiltinFontLocalID);
    made.others.push_back(texture);
    made.otherLocalIDs.push_back(kBuiltinFontTextureLocalID);
}

constexpr long long kDefaultSpotCookieLocalID = 10001;
constexpr int kDefaultSpotCookieSize = 16;

// "Soft.psd", the spot lights' cookie when the render settings name none:
// plain white, since no sample has a spot light for it to shape.
void AddDefaultSpotCookie(BuiltinResourceObjects& made)
{
    if (Object::FindClassRecord(Texture2D::kClassID) == nullptr)
        return;
    Texture2D* texture = Texture2D::CreateTexture2DFromCode(kAwakeMadeInCode, kMemTexture);
    ImageReference image;
    // The order matters: the texture needs its pixel storage before an image reference to it can
    // be taken.
    if (texture == nullptr ||
        !texture->InitTexture(kDefaultSpotCookieSize, kDefaultSpotCookieSize, kTexFormatAlpha8, 0, 1, 1) ||
        !texture->GetImageReference(image))
        return;
    texture->SetName("Soft");
    // Alpha8 holds one byte per pixel, so a row of 16 pixels takes 16 bytes of 0xFF. Going through
    // the row pointer avoids assuming that rows lie back to back.
    for (int y = 0; y < image.GetHeight(); ++y)
        std::memset(image.GetRowPtr(y), 0xFF, size_t(image.GetWidth()));
    made.others.push_back(texture);
    made.otherLocalIDs.push_back(kDefaultSpotCookieLocalID);
}
} // namespace

// The caller owns the returned objects and has to destroy them, as WriteBuiltinResources does.
BuiltinResourceObjects MakeBuiltinResourceObjects()
{
    BuiltinResourceObjects made;
    for (const Placement& placement : kPlacements)
    {
        const std::string_view text = FindBuiltinShaderText(placement.fileName);
        Shader* shader = static_cast<Shader*>(Produce(kClassIDShader, 0, kMemBaseObject, kCreateObjectInsertLocked));
        // A skipped entry leaves fewer objects than table rows, which WriteBuiltinResources
        // detects by comparing the counts.
        if (shader == nullptr || text.empty())
            continue;
        shader->Reset();
        // The object's name is the resource's, without the extension.
        std::string name = placement.fileName;
        // "Unlit-Color.shader" has 18 characters; dropping the 7 of ".shader" leaves
        // "Unlit-Color".
        name.resize(name.size() - std::strlen(".shader"));
        shader->SetName(name.c_str());
        shader->TextAsset::SetScriptText(text.data(), text.size());
        Shading::ShaderErrors errors;
        // Parsed only to learn the name declared inside the text; the result is discarded at the
        // end of the pass and the object keeps the plain text.
        std::unique_ptr<Shading::ParserShader> parsed =
            Shading::ParseShaderText(text.data(), text.size(), kGfxRendererNull, errors);
        // A text that does not parse still gets an entry, an empty name, so the names stay aligned
        // with the objects.
        made.shaderNames.push_back(parsed != nullptr ? parsed->name : std::string());
        made.objects.push_back(shader);
        made.localIDs.push_back(placement.localID);
        // The sprite renderer's default material; left out where materials
        // are not registered (writers of shaders only).
        if (placement.localID == kSpritesDefaultShaderLocalID)
            if (Material* material = Material::CreateMaterial(shader, 0))
            {
                material->SetName("Sprites-Default");
                made.materials.push_back(material);
                made.materialLocalIDs.push_back(kSpritesDefaultMaterialLocalID);
            }
    }
    AddBuiltinFont(made);
    AddDefaultSpotCookie(made);
    return made;
}

bool WriteBuiltinResources(const std::string& path, std::string* error)
{
    BuiltinResourceObjects made = MakeBuiltinResourceObjects();
    SerializedFileWriter writer;
    bool ok = made.objects.size() == std::size(kPlacements);
    // The call stands left of "&& ok", so the remaining objects are still added after one has
    // failed.
    for (size_t i = 0; i < made.objects.size(); ++i)
        ok = writer.AddObject(*made.objects[i], int64_t(made.localIDs[i])) && ok;
    for (size_t i = 0; i < made.materials.size(); ++i)
        ok = writer.AddObject(*made.materials[i], int64_t(made.materialLocalIDs[i])) && ok;
    for (size_t i = 0; i < made.others.size(); ++i)
        ok = writer.AddObject(*made.others[i], int64_t(made.otherLocalIDs[i])) && ok;
    // Here ok stands first, so no file is written once a shader is missing or an object was
    // refused.
    ok = ok && writer.WriteToFile(path.c_str());
    if (PersistentManager* persistent = GetPersistentManager())
        persistent->ForgetFileReferences();
    // Reached on success and failure alike, and only after the writer has finished with the
    // objects.
    for (Object* object : made.objects)
        DestroyObjectHighLevel(object);
    for (Object* object : made.materials)
        DestroyObjectHighLevel(object);
    for (Object* object : made.others)
        DestroyObjectHighLevel(object);
    // One message covers a missing shader, a refused object and a failed file write. On success
    // the caller's string is left untouched.
    if (!ok && error != nullptr)
        *error = "could not write the built-in resources to " + path;
    return ok;
}
