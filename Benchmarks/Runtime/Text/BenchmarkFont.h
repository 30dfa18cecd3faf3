/*
 * Puts a null graphics device, a font catalog limited to one folder and the object model in place,
 * then builds a dynamic font of size 16 on top of them. The destructor takes down the object
 * model, the catalog and the device binding. Device, caps, catalog and classes are reached through
 * global calls, so keep one instance alive at a time, for as long as its font is used.
 */
#pragma once
// A dynamic Liberation Sans font on the null device, with the object model
// the text benchmarks need; the installed fonts are that family's folder only.
#include "Platform/OS/FontCatalog.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevices/GfxDeviceNull.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Common/ObjectModelHarness.h"

struct BenchmarkFont
{
    using Font = TextRenderingPrivate::Font;

    BenchmarkFont()
    {
        SetGfxDevice(&device);
        GetGraphicsCaps().npotTextureSupport = 2;
        GetGraphicsCaps().maxTextureSize = 4096;
        OSFontCatalogUseConfiguration("<fontconfig><dir>/usr/share/fonts/truetype/liberation</dir></fontconfig>");
        BringUpObjectModel({ClassOf<Texture>(&Texture::InitializeClass, &Texture::CleanupClass), ClassOf<Texture2D>(),
                            ClassOf<Font>(&Font::InitializeClass, &Font::CleanupClass), ClassOf<Mesh>()});
        Texture::SetMasterTextureLimit(0, false);
        font = static_cast<Font*>(Produce(kClassIDFont, 0, kMemFont, kCreateObjectInsertLocked));
        font->Reset();
        font->SetConvertCase(Font::kDynamicFont);
        font->SetFontSize(16);
        font->SetFontNames({"Liberation Sans"});
        font->SetTexturePPtr(PPtr<Texture>(Texture2D::CreateTexture2DFromCode(kAwakeMadeInCode, kMemFont)));
        font->WakeAfterLoad(kAwakeFromLoader);
    }
    ~BenchmarkFont()
    {
        // The object model goes first, while the catalog and the device are still in place.
        // `device` is a member, so it outlives this body and is unbound before it is destroyed.
        TearDownObjectModel();
        OSFontCatalogShutdown();
        SetGfxDevice(nullptr);
    }
    BenchmarkFont(const BenchmarkFont&) = delete;
    BenchmarkFont& operator=(const BenchmarkFont&) = delete;

    GfxDeviceNull device;
    Font* font = nullptr;
};
