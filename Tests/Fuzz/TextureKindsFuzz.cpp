// Volume textures and cube maps come from data files: any bytes read in
// every read kind, wake (uploading on the null device) and answer pixel and
// size questions without a crash, with memory bounded by the input. One
// entry of the kinds table per texture kind.
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevices/GfxDeviceNull.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/Serialization/Transfer/BasicTypeConverters.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/Texture3D.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"
#include "Tests/Fuzz/Common/ObjectReadFuzzing.h"

#include <cstdarg>
#include <cstdlib>
#include <vector>

namespace
{
// Drops each message without reading its arguments.
int QuietConsole(int, const char*, va_list)
{
    return 0;
}

// Makes an object of any registered class by its ID and resets it to its defaults before use. The
// caller owns it and must pass it to DestroyOneObject.
Object* NewObject(int classID)
{
    Object* object = Produce(classID, 0, kMemTexture, kCreateObjectInsertLocked);
    if (object == nullptr)
        std::abort();
    object->Reset();
    return object;
}

// Texture3D: small volumes with and without chains, in 8-, 16- and 32-bit
// texels.
void VolumeSeeds(std::vector<Object*>& objects)
{
    // The first levels take 64, 64 and 16 bytes. The sides differ, so a mix-up of width, height
    // and depth shows.
    const struct
    {
        int width, height, depth;
        TextureFormat format;
        bool mipmaps;
    } volumes[] = {
        {4, 4, 4, kTexFormatAlpha8, true}, {2, 8, 1, kTexFormatRGBA32, false}, {1, 2, 4, kTexFormatRGB565, true}};
    for (const auto& v : volumes)
    {
        auto* texture = static_cast<Texture3D*>(NewObject(Texture3D::kClassID));
        texture->InitTexture(v.width, v.height, v.depth, v.format, v.mipmaps);
        // Bounded by the size the texture reports, which covers its whole store. The pattern wraps
        // at 256: byte 20 holds 260 - 256 = 4.
        for (uint32_t i = 0; i < texture->GetImageDataSize(); ++i)
            texture->GetImageDataPointer()[i] = uint8_t(i * 13);
        objects.push_back(texture);
    }
}

// The cast is unchecked and holds only because the kinds table pairs this function with the
// Texture3D class ID.
void VolumeExercise(Object& object)
{
    auto& texture = static_cast<Texture3D&>(object);
    texture.WakeAfterLoad(AwakeFromLoadMode(0));
    Image image(5, 3, kTexFormatRGBA32);
    texture.ExtractImage(image);
    (void)texture.GetDataWidth();
    (void)texture.GetDepth();
    // Asks for the update and the upload directly as well, after the wake, so they also run on a
    // texture that is already awake.
    texture.UpdateImageData(true);
    texture.UploadToGfxDevice();
}

// Cubemap: faces with and without chains, one compressed.
void CubeSeeds(std::vector<Object*>& objects)
{
    const struct
    {
        int size;
        TextureFormat format;
        int flags;
    } cubes[] = {{4, kTexFormatRGBA32, kTextureCreateMipMaps}, {2, kTexFormatAlpha8, 0}, {4, kTexFormatDXT1, 0}};
    for (const auto& c : cubes)
    {
        auto* cube = static_cast<Cubemap*>(NewObject(Cubemap::kClassID));
        cube->InitTexture(c.size, c.size, c.format, c.flags, 6, -1, 0);
        // The store may be null, so the loop tests it before asking for its size.
        SharedTextureData* store = cube->GetSharedTextureData();
        for (size_t i = 0; store != nullptr && i < store->GetDataSize(); ++i)
            store->GetData()[i] = uint8_t(i * 7);
        objects.push_back(cube);
    }
}

void CubeExercise(Object& object)
{
    auto& cube = static_cast<Cubemap&>(object);
    cube.WakeAfterLoad(AwakeFromLoadMode(0));
    // A read can leave the cube without pixels, and faces are extracted only when there are some.
    // The update and upload below run either way.
    if (cube.GetSharedTextureData() != nullptr)
    {
        Image image(5, 3, kTexFormatRGBA32);
        for (int face = 0; face < 6; ++face)
            cube.ExtractImage(image, face);
    }
    (void)cube.GetGLWidth();
    cube.UpdateImageData();
    cube.UploadToGfxDevice();
}

// Ties a class ID to its two functions. seeds hands over objects of that class, which the caller
// destroys; exercise gets an object that was read and checked but not yet woken.
struct TextureKind
{
    int classID;
    void (*seeds)(std::vector<Object*>& objects);
    void (*exercise)(Object& object);
};

// The position in this table is part of the input format. Reordering entries gives saved inputs
// another kind, and adding one changes the modulo: an index of 2 means entry 0 with two kinds but
// entry 2 with three.
const TextureKind kKinds[] = {
    {Texture3D::kClassID, &VolumeSeeds, &VolumeExercise},
    {Cubemap::kClassID, &CubeSeeds, &CubeExercise},
};
constexpr int kKindCount = int(sizeof(kKinds) / sizeof(kKinds[0]));

// Header byte: the read kind in the low two bits, the texture kind above.
uint8_t Header(int textureKind, int readKind)
{
    // Kind 1 with read kind 2 gives 6, which the test splits back into 6 & 3 = 2 and 6 >> 2 = 1.
    // readKind must stay within 0 to 3, and only 64 kinds fit in the byte.
    return uint8_t((textureKind << 2) | readKind);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleHandler(&QuietConsole);
    // Static because the device stays in use after this function returns.
    static GfxDeviceNull device;
    SetGfxDevice(&device);
    GetGraphicsCaps().npotTextureSupport = 2;
    GetGraphicsCaps().maxTextureSize = 4096;
    GetGraphicsCaps().has3DTextures = 1;
    BringUpObjectModel({ClassOf<Texture>(&Texture::InitializeClass, &Texture::CleanupClass), ClassOf<Texture2D>(),
                        ClassOf<Texture3D>(), ClassOf<Cubemap>()});
    // Needed by the converting read kinds, which turn stored basic types into those the class now
    // has.
    RegisterBasicTypeConverters();
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    for (int kind = 0; kind < kKindCount; ++kind)
    {
        std::vector<Object*> objects;
        kKinds[kind].seeds(objects);
        for (Object* object : objects)
        {
            // Relies on the read kinds having consecutive values. The same value goes into the
            // header and the seed's body, so the test decodes the bytes in the form they were
            // written.
            for (int read = fuzzobjects::kStream; read <= fuzzobjects::kConvertingSwapped; ++read)
                OrvexFuzzAddSeed(corpus, fuzzobjects::ObjectSeed(*object, Header(kind, read), read));
            // The object serves all read kinds, so it is destroyed only after the last of its
            // seeds is made.
            DestroyOneObject(object);
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int read = data[0] & 3;
    const TextureKind& kind = kKinds[(data[0] >> 2) % kKindCount];
    TypeTree tree;
    dynamic_array<uint8_t> bytes;
    // Input that cannot be split ends here, before an object exists, so there is nothing to
    // destroy.
    if (!fuzzobjects::SplitObjectInput(data, size, read, tree, bytes))
        return 0;
    Object* object = NewObject(kind.classID);
    fuzzobjects::ReadObjectWithKind(*object, read, tree, bytes);
    // The consistency check comes between the read and the exercise, whose first step wakes the
    // object. Waking before it would put unchecked sizes to use.
    object->CheckConsistency();
    kind.exercise(*object);
    DestroyOneObject(object);
    return 0;
}
