/*
 * Puts text drawing and measuring behind one interface object that keeps no state and forwards to
 * the global mesh cache, a mesh or a font. Creating the module publishes that object, adds cache
 * trimming to the player loop and hooks the caches to scene resets and graphics device creation.
 * Destroying it withdraws the interface, frees the object and empties the mesh cache.
 */
#include "Runtime/Text/TextRenderingModule.h"

#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/Objects/EngineCallbackLists.h"
#include "Runtime/ObjectModel/Objects/Modules/ModuleInterfaces.h"
#include "Runtime/ObjectModel/Objects/Modules/ModuleRegistry.h"
#include "Runtime/Player/PlayerLoopSteps.h"
#include "Runtime/Text/CachedTextMesh.h"
#include "Runtime/Text/Font.h"

#include <new>

namespace
{
class TextRenderingModule final : public TextRendering::ITextRendering
{
public:
    CachedTextMesh* GetCachedTextMesh(const uint16_t* text, int length, TextRenderingPrivate::Font* font, int anchor,
                                      int alignment, float wrapWidth, float tabSize, float lineSpacingScale,
                                      bool richText, bool roundToPixels, ColorRGBA32 color, float renderScale,
                                      int fontSize, int fontStyle) override
    {
        // The leading :: picks the global function; without it the name would find this method and
        // call itself without end.
        return ::GetCachedTextMesh(text, length, font, anchor, alignment, wrapWidth, tabSize, lineSpacingScale,
                                   richText, roundToPixels, color, renderScale, fontSize, fontStyle);
    }
    Vector2f GetCursorPosition(CachedTextMesh& mesh, const Rectf& rect, int index) override
    {
        return mesh.GetCursorPosition(rect, index);
    }
    int GetCursorIndex(CachedTextMesh& mesh, const Rectf& rect, const Vector2f& point) override
    {
        return mesh.GetCursorIndex(rect, point);
    }
    void ClearTextMeshCache() override { ::ClearTextMeshCache(); }
    int CountCharactersInWidth(TextRenderingPrivate::Font& font, const uint16_t* text, int length, float width,
                               int size, int style) override
    {
        return font.CountCharactersInWidth(text, length, width, size, style);
    }
};

TextRenderingModule* g_Module = nullptr;
bool g_CallbacksRegistered = false;

void NoRegistrationWork() {}
} // namespace

void CreateTextRenderingModule()
{
    if (g_Module != nullptr)
        return;
    void* memory = AllocateMemory(sizeof(TextRenderingModule), alignof(TextRenderingModule), kMemFont);
    // If the allocation fails, g_Module stays null and null is published as the interface, so a
    // later create call tries again.
    g_Module = memory ? new (memory) TextRenderingModule() : nullptr;
    SetTextRenderingInterface(g_Module);
    GetPlayerSteps().Fill(PlayerStep::kTextFrame, &TrimTextMeshCache, "orvex_text");
    // Registered once for the process. Scene resets follow a scene's
    // unloading and the engine's start; the device list runs before the
    // graphics device is (re)made, when glyph textures must be rebuilt.
    if (!g_CallbacksRegistered)
    {
        // This flag outlives DestroyTextRenderingModule, so creating the module again does not
        // register the callbacks twice.
        g_CallbacksRegistered = true;
        EngineCallbackLists& lists = EngineCallbackLists::Get();
        lists.sceneReset.Register(&ClearTextMeshCache);
        lists.gfxDeviceCreation.Register(&RefreshAllFontTextures);
        lists.gfxDeviceCreation.Register(&ClearTextMeshCache);
    }
}

void DestroyTextRenderingModule()
{
    // The interface is withdrawn first, so that nobody can fetch a pointer to the object while it
    // is being freed.
    SetTextRenderingInterface(nullptr);
    if (g_Module != nullptr)
    {
        g_Module->~TextRenderingModule();
        // The memory came from AllocateMemory with placement new, hence the explicit destructor
        // call and the release under the same label.
        FreeMemory(g_Module, kMemFont);
        g_Module = nullptr;
    }
    ClearTextMeshCache();
}

void RegisterTextRenderingModule()
{
    RegisterModule(&NoRegistrationWork, &CreateTextRenderingModule, &DestroyTextRenderingModule);
}
