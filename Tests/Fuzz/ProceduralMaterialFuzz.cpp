// Procedural packages, materials and textures come from data files: any
// bytes read into one of them, in every read kind, wake (generation through
// the kit layer, upload on the null device) and answer pixel reads without
// a crash.
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDeviceNull.h"
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/Serialization/Transfer/BasicTypeConverters.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Textures/Procedural/ProceduralArchive.h"
#include "Runtime/Textures/Procedural/ProceduralMaterial.h"
#include "Runtime/Textures/Procedural/ProceduralSystem.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"
#include "Tests/Fuzz/Common/ObjectReadFuzzing.h"
#include "Tools/ProceduralFixtureWriter/ProceduralFixtureWriter.h"

#include <cmath>
#include <cstdarg>
#include <set>
#include <thread>
#include <vector>

namespace
{
// Drops the message unprinted, since malformed input can make the engine log on run after run.
int QuietConsole(int, const char*, va_list)
{
    return 0;
}

// These values are the low two header bits of an input and the bounds of the seed loop, so
// renumbering them changes what stored inputs mean.
enum Target : uint8_t
{
    kArchive = 0,
    kMaterial = 1,
    kTexture = 2,
};

// Plain pointers with no destructor: whoever calls MakeFixture must pass the result to Destroy.
struct Fixture
{
    ProceduralArchive* archive = nullptr;
    ProceduralMaterial* material = nullptr;
    std::vector<ProceduralTexture*> textures;

    // Gives the object that receives the fuzzed bytes; for textures that is the first one. Callers
    // dereference the result at once, so the sample graph has to yield at least one texture.
    Object* Of(int target) const
    {
        if (target == kArchive)
            return archive;
        if (target == kMaterial)
            return material;
        return textures.empty() ? nullptr : textures[0];
    }
};

// Header bit 0x80 picks a readable, cached, animated material with baked
// data; otherwise a plain one.
Fixture MakeFixture(uint8_t header)
{
    ProceduralFixtureOptions options;
    if (header & 0x80)
    {
        options.flags = kProceduralReadable | kProceduralAnimated;
        options.loadingBehavior = 4;
        options.bakedSize = 4;
        options.withEnumeration = true;
    }
    Fixture fixture;
    fixture.archive = CreateProceduralArchive(SampleProceduralPackage(), "package");
    fixture.material =
        CreateProceduralMaterial(*fixture.archive, SampleProceduralPackage().graphs[0], options, "material");
    // Taken before any fuzzed bytes are read, so these textures stay reachable even if the
    // material's own list is later overwritten.
    fixture.textures = ProceduralMaterialTextures(*fixture.material);
    return fixture;
}

// Collects instance IDs from both the material's present list and the fixture's snapshot before
// destroying anything, because the material can't be asked once it is gone.
void Destroy(Fixture& fixture)
{
    // Read data may name one texture twice, or clones were made: by ID, once.
    std::set<int> ids{fixture.material->GetInstanceID(), fixture.archive->GetInstanceID()};
    for (ProceduralTexture* texture : ProceduralMaterialTextures(*fixture.material))
        if (texture != nullptr)
            ids.insert(texture->GetInstanceID());
    for (ProceduralTexture* texture : fixture.textures)
        ids.insert(texture->GetInstanceID());
    // Destroying one object may take another with it, so each ID is looked up again just before
    // use.
    for (int id : ids)
        if (FindLiveObject(id) != nullptr)
            DestroyObjectByID(id);
}

// Keeps generated sizes small: the kit makes 2^n pixels a side.
void BoundInputs(ProceduralMaterial& material)
{
    for (ProceduralInput& input : material.GetData().inputs)
        for (float& value : input.value.scalar)
            if (!std::isfinite(value) || std::fabs(value) > 6.0f)
                value = 3.0f;
}

// Pumps the system on this thread until it is idle, yielding so that other threads can progress.
// The cap on rounds ends the loop even if processing never finishes, so a return doesn't prove
// that the system is idle.
void RunSystem()
{
    ProceduralSystem* system = GetProceduralSystem();
    for (int i = 0; i < 200000 && system->IsProcessing(); ++i)
    {
        system->Update(false);
        std::this_thread::yield();
    }
}
} // namespace

extern "C" size_t OrvexFuzzMutationCount()
{
    return 400;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleHandler(&QuietConsole);
    // Static because the device is registered by address and is still used after this function
    // returns.
    static GfxDeviceNull device;
    SetGfxDevice(&device);
    BringUpObjectModel({ClassOf<Texture>(&Texture::InitializeClass, &Texture::CleanupClass), ClassOf<Texture2D>(),
                        ClassOf<Shader>(), ClassOf<Material>(&Material::InitializeClass, &Material::CleanupClass),
                        ClassOf<ProceduralArchive>(), ClassOf<ProceduralMaterial>(), ClassOf<ProceduralTexture>()});
    // The names may already exist after the object model is up, so they are made only when absent.
    if (!FastPropertyNamesExist())
        InitializeFastPropertyNames(nullptr);
    RegisterBasicTypeConverters();
    InstallProceduralHooks();
    InstallProceduralSystem();
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    for (uint8_t variant : {uint8_t(0), uint8_t(0x80)})
        for (int target = kArchive; target <= kTexture; ++target)
            for (int kind = fuzzobjects::kStream; kind <= fuzzobjects::kConvertingSwapped; ++kind)
            {
                Fixture fixture = MakeFixture(variant);
                // Packs the header the way LLVMFuzzerTestOneInput unpacks it: variant 0x80, kind 1
                // and target 2 give 0x86, from which (0x86 >> 2) & 3 is 1 and 0x86 & 3 is 2.
                const uint8_t header = uint8_t(variant | (kind << 2) | target);
                OrvexFuzzAddSeed(corpus, fuzzobjects::ObjectSeed(*fixture.Of(target), header, kind));
                Destroy(fixture);
            }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t header = data[0];
    // Two bits hold four values for three targets, so 3 wraps round to the archive.
    const int target = (header & 3) % 3;
    const int kind = (header >> 2) & 3;
    Fixture fixture = MakeFixture(header);
    Object* object = fixture.Of(target);
    TypeTree tree;
    dynamic_array<uint8_t> bytes;
    // When the input can't be split, the object keeps its fixture state and the wake and rebuild
    // steps below still run.
    if (fuzzobjects::SplitObjectInput(data, size, kind, tree, bytes))
    {
        if (fuzzobjects::IsConverting(kind))
        {
            fuzzobjects::ReadObjectWithKind(*object, kind, tree, bytes);
        }
        else
        {
            // Kinds that don't convert get an empty tree instead of the one filled by the split.
            TypeTree none;
            fuzzobjects::ReadObjectWithKind(*object, kind, none, bytes);
        }
    }
    BoundInputs(*fixture.material);
    // The material wakes last, once the archive and textures it was built from are awake.
    fixture.archive->WakeAfterLoad(kAwakeFromLoader);
    for (ProceduralTexture* texture : fixture.textures)
        texture->WakeAfterLoad(kAwakeFromLoader);
    fixture.material->WakeAfterLoad(kAwakeFromLoader);
    RunSystem();
    // A second generation, started on a material that has already been through its first.
    fixture.material->RebuildTextures();
    RunSystem();
    // Asked for afresh, since the read may have changed the list or left null entries in it.
    for (ProceduralTexture* texture : ProceduralMaterialTextures(*fixture.material))
        if (texture != nullptr)
        {
            Image image(4, 4, kTexFormatRGBA32);
            texture->ExtractImage(image);
        }
    Destroy(fixture);
    // Keeps work still in flight from running on into the next input.
    GetProceduralSystem()->WaitForCompletion();
    return 0;
}
