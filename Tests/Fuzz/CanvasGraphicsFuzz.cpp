// Canvas graphics as scene data holds them: input = a kind byte (stretched,
// nine-sliced, tiled or filled image, raw image, text), a byte-order byte,
// then the graphic's stored fields. The fields are read over a live graphic
// on a canvas that has a bordered sprite, a texture and a dynamic font to
// point at, repaired as after a load, and the graphic's mesh is rebuilt by
// the rebuild queue and once more straight into a vertex helper. Whatever
// was read, nothing may crash, the repaired values stay in their ranges and
// the mesh stays within the helper's vertex limit.
#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Canvas/CanvasGroup.h"
#include "Runtime/Canvas/CanvasRenderer.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDeviceNull.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Transforms/RectTransform.h"
#include "Runtime/ScriptingSerialization/TransferScriptFields.h"
#include "Runtime/Serialization/Transfer/MemoryCaches.h"
#include "Runtime/Serialization/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialization/Transfer/StreamWriteTransfer.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/Shading/RuntimeShader.h"
#include "Runtime/Shaders/Shading/ShaderTags.h"
#include "Runtime/Text/Bindings/TextBindings.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Textures/DisplayScreenManager.h"
#include "Runtime/Textures/Sprite.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/ScriptingObjects.h"
#include "Runtime/Zelkor/ZelkorBehaviour.h"
#include "Runtime/Zelkor/ZelkorClasses.h"
#include "Runtime/Zelkor/ZelkorManager.h"
#include "Runtime/Zelkor/ZelkorScript.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Common/UIObjects.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"

#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "ScriptingAPI/Canvas/Canvas.h"
#include "ScriptingAPI/Core/RectTransform.h"
#include "ScriptingAPI/Graphics/Sprite.h"
#include "ScriptingAPI/Graphics/Texture.h"
#include "ScriptingAPI/Text/Font.h"
#include "ScriptingAPI/UI/Controls/CanvasImage.h"
#include "ScriptingAPI/UI/Controls/CanvasRebuildQueue.h"
#include "ScriptingAPI/UI/Controls/CanvasText.h"
#include "ScriptingAPI/UI/Controls/FontSettings.h"
#include "ScriptingAPI/UI/Controls/Graphic.h"
#include "ScriptingAPI/UI/Controls/RawImage.h"
#include "ScriptingAPI/UI/Layout/VertexHelper.h"

#include <gc/gc.h>

#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

using uiobjects::ScriptOf;

namespace
{
namespace api = OrvexEngine;
using Bytes = dynamic_array<uint8_t>;
using TextFont = TextRenderingPrivate::Font;

// Each input makes a graphic with valid fields, overwrites them from the remaining bytes, repairs
// it, rebuilds its mesh and destroys its root. EnsureEngine builds the engine, canvas, sprite,
// texture and font once and keeps the last four in g_World, so it has to run before MakeGraphic.
// Seeds go the other way: WriteOf stores an untouched graphic, and a two-byte header goes in front
// of the result. Broken rules abort, while script exceptions end the input quietly.
constexpr uint8_t kKinds = 6;
constexpr const char* kFontFile = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";

// Drops what it is given. It is installed before the script runtime starts, so messages sent to it
// during start-up go nowhere either.
int Silent(int, const char*, va_list)
{
    return 0;
}

// Ends the process through abort, which the catch in LLVMFuzzerTestOneInput can't swallow as it
// does a script exception, and which, unlike assert, stays in builds that define NDEBUG.
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// What the graphics point at. The pointers are set once and outlive every input, so code that runs
// per input may refer to these objects but must not destroy them.
struct World
{
    GameObject* canvas = nullptr;
    api::Sprite* sprite = nullptr;
    api::Texture* texture = nullptr;
    api::Font* font = nullptr;
};

World g_World;

TextFont* MakeFont()
{
    std::ifstream in(kFontFile, std::ios::binary);
    const std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that can't be opened reads as no bytes, so a machine without this font gets null
    // here.
    if (data.empty())
        return nullptr;
    auto* font = static_cast<TextFont*>(Produce(kClassIDFont, 0, kMemFont, kCreateObjectInsertLocked));
    font->Reset();
    font->SetConvertCase(TextFont::kDynamicFont);
    font->SetFontSize(16);
    font->SetFontNames({"Liberation Sans"});
    font->SetFontData(data);
    // Unlike the sprite's texture, this one is given no size or format here. It is attached before
    // the font wakes, together with the names and the data.
    Texture2D* texture = Texture2D::CreateTexture2DFromCode(kAwakeMadeInCode, kMemFont);
    font->SetTexturePPtr(PPtr<Texture>(texture));
    font->WakeAfterLoad(kAwakeFromLoader);
    return font;
}

void EnsureEngine()
{
    // The static's initialiser runs once, so the entry points can all call this and whichever
    // comes first does the work. The stored bool is only that guard.
    static bool s_Ready = []
    {
        GC_INIT();
        // The collector accepts explicit thread registration only after this call, and the call
        // itself has to follow GC_INIT.
        GC_allow_register_threads();
        SetConsoleHandler(&Silent);
        static const char* const argv[] = {"fuzz_CanvasGraphics"};
        InitializeScriptRuntime("", "", 1, argv);
        SetScreenViewSize(800, 600);
        SetGfxDevice(ORVEX_NEW(kMemGfxDevice, GfxDeviceNull));
        // The manager, sprite, font, canvas and canvas renderer are later created by class id, so
        // their classes have to be registered by this call first.
        BringUpObjectModel({ClassOf<TextAsset>(), ClassOf<ZelkorScript>(),
                            ClassOf<ZelkorBehaviour>(&ZelkorBehaviour::InitializeClass, &ZelkorBehaviour::CleanupClass),
                            ClassOf<ZelkorManager>(), ClassOf<Mesh>(),
                            ClassOf<Texture>(&Texture::InitializeClass, &Texture::CleanupClass),
                            ClassOf<Texture2D>(), ClassOf<Shader>(),
                            ClassOf<Material>(&Material::InitializeClass, &Material::CleanupClass),
                            ClassOf<Sprite>(&Sprite::InitializeClass, &Sprite::CleanupClass),
                            ClassOf<TextFont>(&TextFont::InitializeClass, &TextFont::CleanupClass),
                            ClassOf<CanvasGroup>(&CanvasGroup::InitializeClass),
                            ClassOf<CanvasRenderer>(&CanvasRenderer::InitializeClass),
                            ClassOf<Canvas>(&Canvas::InitializeClass, &Canvas::CleanupClass)});
        if (!FastPropertyNamesExist())
            InitializeFastPropertyNames(nullptr);
        InitShaderKeywords();
        // Cleaning up first lets the init below start from cleared tags, whatever ran earlier in
        // the process.
        Shading::CleanupShaderTags();
        Shading::InitShaderTags();
        CreateShaderPassContext();
        Shading::InitShaderRuntime();
        RegisterFontBindings();
        RegisterTextGeneratorBindings();
        // The manager learns its assembly name before it wakes and is registered before the first
        // ScriptOf or AddScript call, which need the script classes.
        auto* manager =
            static_cast<ZelkorManager*>(Produce(ZelkorManager::kClassID, 0, kMemBaseObject, kCreateObjectInsertLocked));
        manager->Reset();
        manager->SetAssemblyNames({"OrvexEngine.dll"});
        manager->WakeAfterLoad(kAwakeMadeInCode);
        SetGameManager(kZelkorManager, manager);

        g_World.canvas = uiobjects::NewRect(nullptr, 800, 600);
        AddComponentToGameObject(*g_World.canvas, Canvas::kClassID);
        auto* sprite = static_cast<::Sprite*>(Produce(::Sprite::kClassID, 0, kMemBaseObject, kCreateObjectInsertLocked));
        sprite->Reset();
        ::Texture2D* texture = ::Texture2D::CreateTexture2DFromCode(kAwakeMadeInCode, kMemTexture);
        texture->InitTexture(32, 32, kTexFormatRGBA32);
        sprite->SetRect(Rectf(0, 0, 32, 32));
        // A border of 8 on each side of a 32 by 32 rect leaves a 16 by 16 centre, so the sliced
        // and tiled kinds have both edges and a middle to draw.
        sprite->SetBorder(Vector4f(8, 8, 8, 8));
        sprite->SetPixelsToUnits(100);
        // The render data is filled in by hand, with a texture rect that covers the whole 32 by 32
        // texture and matches the sprite's own rect.
        sprite->GetRenderData().texture = texture;
        sprite->GetRenderData().textureRect = Rectf(0, 0, 32, 32);
        g_World.sprite = ScriptOf<api::Sprite>(sprite);
        g_World.texture = ScriptOf<api::Texture>(texture);
        g_World.font = ScriptOf<api::Font>(MakeFont());
        return true;
    }();
    (void)s_Ready;
}

// A graphic of the kind under a root of its own; the root is destroyed
// after each input.
api::Graphic* MakeGraphic(uint8_t kind, GameObject*& root)
{
    // The root goes back through the reference, so the caller can destroy everything made here
    // even when a later step throws.
    root = uiobjects::NewRect(g_World.canvas, 160, 48);
    AddComponentToGameObject(*root, CanvasRenderer::kClassID);
    if (kind < 4)
    {
        auto* image = uiobjects::AddScript<api::CanvasImage>(*root);
        image->set_sprite(g_World.sprite);
        // The kind doubles as the draw mode, so kinds 0 to 3 have to match the first four
        // ImageDrawMode values. A new kind of graphic belongs after the existing ones, with kKinds
        // raised to suit.
        image->set_drawMode(static_cast<api::ImageDrawMode>(kind));
        image->set_fillShape(api::ImageFillShape::FullRadial);
        // All four image kinds store this value. It lies strictly between 0 and 1, so the seeds
        // start from a partial fill and not from an empty or complete one.
        image->set_fillPortion(0.6f);
        return image;
    }
    if (kind == 4)
    {
        auto* raw = uiobjects::AddScript<api::RawImage>(*root);
        raw->set_texture(g_World.texture);
        // Starts at 0.25 with a width of 0.5, so it covers 0.25 to 0.75 across and the full
        // height.
        raw->set_uvRect(api::Rect(0.25f, 0, 0.5f, 1));
        return raw;
    }
    auto* text = uiobjects::AddScript<api::CanvasText>(*root);
    text->set_font(g_World.font);
    text->set_text(System::String::New("Quenmoor <b>2</b> wraps here"));
    text->set_supportRichText(true);
    return text;
}

Bytes WriteOf(api::Graphic* graphic)
{
    Bytes bytes;
    MemoryCacheWriter sink(bytes);
    StreamWriteTransfer transfer(0);
    transfer.GetCachedWriter().InitWrite(sink);
    // The class is taken from the object and not from the parameter type, so the fields of the
    // image, raw image or text are written and not just those of Graphic.
    TransferScriptFields(transfer, ToScripting(graphic), zelkor_object_get_class(ToZelkor(ToScripting(graphic))),
                         nullptr);
    // The writer is cached, so it has to be completed before the bytes are returned.
    transfer.GetCachedWriter().CompleteWriting();
    return bytes;
}

// The Transfer type decides the byte order. The same TransferScriptFields call as in WriteOf walks
// the fields, so a stored graphic and a fuzzed one share one layout.
template <class Transfer> void ReadInto(api::Graphic* graphic, Bytes& bytes)
{
    MemoryCacheReader source(bytes);
    Transfer transfer(0, kMemDefault);
    // The range is the input without its header, and it is empty when the input is exactly two
    // bytes long.
    transfer.GetCachedReader().InitRead(source, 0, bytes.size());
    TransferScriptFields(transfer, ToScripting(graphic), zelkor_object_get_class(ToZelkor(ToScripting(graphic))),
                         nullptr);
    transfer.GetCachedReader().EndRead();
}

// The repairs a load runs, then the checks on what they left.
void RepairAndCheck(api::Graphic* graphic)
{
    // A raw image matches neither branch and goes on to the rebuild without repairs or range
    // checks.
    if (auto* image = zelkor::As<api::CanvasImage>(graphic))
    {
        image->OnAfterDeserialize();
        const float portion = image->get_fillPortion();
        // NaN fails both comparisons, so a stored NaN that the repair let through aborts here just
        // as 1.5 would.
        Check(portion >= 0.0f && portion <= 1.0f);
        const int32_t edge = image->get_fillStartEdge();
        Check(edge >= 0 && edge <= 3);
    }
    if (auto* text = zelkor::As<api::CanvasText>(graphic))
    {
        api::FontSettings* settings = text->get_fontData();
        settings->OnAfterDeserialize();
        for (int32_t size : {settings->get_fontSize(), settings->get_autoSizeMin(), settings->get_autoSizeMax()})
            Check(size >= 0 && size <= api::FontSettings::kMaxFontSize);
    }
}

void Rebuild(api::Graphic* graphic)
{
    // ReadInto wrote the fields without calling the setters, so the graphic is marked by hand to
    // make the queue rebuild it from the new values.
    graphic->MarkAllDirty();
    api::Canvas::SendWillRenderCanvases();
    api::VertexHelper* helper = api::Graphic::get_sharedVertexHelper();
    graphic->OnPopulateMesh(helper);
    // The count may pass kMaxMeshVertices by up to 4. The helper is shared between graphics, so it
    // is cleared afterwards to keep these vertices out of the next mesh.
    Check(helper->get_currentVertCount() <= api::VertexHelper::kMaxMeshVertices + 4);
    helper->Clear();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    EnsureEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Both header bytes are read below, and data + 2 has to stay within the input.
    if (size < 2)
        return 0;
    EnsureEngine();
    GameObject* root = nullptr;
    // Any byte names a kind: 200 % 6 is 2, the tiled image.
    api::Graphic* graphic = MakeGraphic(data[0] % kKinds, root);
    Bytes bytes;
    bytes.assign(data + 2, data + size);
    try
    {
        if (data[1] % 2 == 0)
            ReadInto<StreamReadTransfer>(graphic, bytes);
        else
            ReadInto<SwappedStreamReadTransfer>(graphic, bytes);
        RepairAndCheck(graphic);
        Rebuild(graphic);
    }
    catch (const zelkor::Thrown<System::Exception>&)
    {
        // A script error is reported, not a crash.
    }
    // Placed after the catch, so the root goes away whether or not the read or the rebuild threw.
    // The queue then runs once more with the graphic gone, before the next input begins.
    DestroyObjectHighLevel(root);
    api::Canvas::SendWillRenderCanvases();
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    EnsureEngine();
    for (uint8_t kind = 0; kind < kKinds; ++kind)
    {
        GameObject* root = nullptr;
        const Bytes own = WriteOf(MakeGraphic(kind, root));
        DestroyObjectHighLevel(root);
        // The kind is below kKinds, so the modulo leaves it as it is, and 0 selects the unswapped
        // reader that matches WriteOf. Only mutated inputs reach the swapped one.
        std::vector<uint8_t> seed{kind, 0};
        seed.insert(seed.end(), own.begin(), own.end());
        OrvexFuzzAddSeed(corpus, seed);
    }
    api::Canvas::SendWillRenderCanvases();
}

extern "C" size_t OrvexFuzzMutationCount()
{
    return 3000;
}
