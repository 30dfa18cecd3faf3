#pragma once
// The records a procedural material hands to the worker: its inputs, its
// outputs and the shared package and linked data they refer to. Copies of
// ProceduralMaterialData travel in the system's messages; only the package
// data and the linked data are shared, by reference count.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace ProceduralKit
{
struct RenderHandle;
}

// Material flags (m_Flags).
enum ProceduralMaterialFlags : uint32_t
{
    kProceduralAnimated = 0x4,
    kProceduralRecreateTextures = 0x8,
    kProceduralConstSizeAndSeed = 0x20,
    kProceduralGenerateAfterLink = 0x40,
    kProceduralClone = 0x80,
    kProceduralReloaded = 0x200,
    kProceduralFailed = 0x800,
    kProceduralReadable = 0x1000,
    kProceduralNewlyLinked = 0x8000,
    kProceduralSavedToCache = 0x10000,
    kProceduralBypassCache = 0x20000,
};

// Input flags.
enum ProceduralInputFlags : uint32_t
{
    kInputNoHint = 0x1,
    kInputChanged = 0x2,
    kInputHint = 0x4,
    kInputDirty = 0x8,
    kInputClamp = 0x10,
};

struct ProceduralValue
{
    float scalar[4] = {0, 0, 0, 0};
    int texture = 0; // instance ID of the Texture2D
};

struct ProceduralEnumItem
{
    int32_t value = 0;
    std::string text;
};

// Stored as "SubstanceInput".
struct ProceduralInput
{
    std::string name;
    std::string label;
    std::string group;
    std::string visibleIf;
    int32_t type = 0;
    ProceduralValue value;
    int32_t internalType = 0;
    uint32_t internalIndex = 0;
    uint32_t internalIdentifier = 0;
    uint32_t linkedIdentifier = 0; // not stored
    std::vector<std::string> componentLabels;
    float minimum = 0;
    float maximum = 1;
    float step = 0;
    uint32_t flags = 0;
    std::set<uint32_t> alteredTexturesUID;
    std::vector<ProceduralEnumItem> enumValues;
};

// Components of a kit input type.
int ProceduralInputComponents(int internalType);

// One image input's texture and, while a computation reads it, its pixels
// (RGBA32, bottom row first).
struct ProceduralTextureInput
{
    int textureID = 0;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    // What the worker hands the kit for this input.
    int materialID = 0;
};

// What a material keeps of each output texture.
struct ProceduralOutputRecord
{
    int textureID = 0;
    int32_t type = 0;
    uint32_t stateFlags = 0;
    int32_t alphaSource = 0;
    uint32_t selectUID = 0;
    int32_t internalFormat = 4;
    int32_t format = 0;
    bool alphaSourceIsGrayscale = true;
    bool alphaSourceIsInverted = false;
    int32_t mipmaps = 0;
    uint64_t textureUID = 0; // low: after linking, high: in the package
    uint64_t alphaSourceUID = 0;
    int32_t uploadState = 0;
    bool everFilled = false;
    int32_t lightmapFormat = 0;

    uint32_t PackageUID() const { return uint32_t(textureUID >> 32); }
    uint32_t LinkedUID() const { return uint32_t(textureUID); }
    void SetLinkedUID(uint32_t uid) { textureUID = (textureUID & 0xFFFFFFFF00000000ull) | uid; }
    uint32_t AlphaPackageUID() const { return uint32_t(alphaSourceUID >> 32); }
    uint32_t AlphaLinkedUID() const { return uint32_t(alphaSourceUID); }
    void SetAlphaLinkedUID(uint32_t uid) { alphaSourceUID = (alphaSourceUID & 0xFFFFFFFF00000000ull) | uid; }
};

// The shared data of a package: its assembly and the linked data kept for
// clones, by prototype name.
class ProceduralPackageData
{
public:
    explicit ProceduralPackageData(std::vector<uint8_t> assembly) : assembly(std::move(assembly)) {}

    void AddRef() { m_RefCount.fetch_add(1); }
    void Release();
    int RefCount() const { return m_RefCount.load(); }

    bool HasLinkedData(const std::string& name) const;
    const std::vector<uint8_t>* GetLinkedData(const std::string& name) const;
    bool SaveLinkedData(const std::string& name, const uint8_t* data, size_t size);

    std::vector<uint8_t> assembly;
    // Worker-side state of one linking pass.
    bool pushed = false;
    std::set<std::string> pushedPrototypes;

private:
    std::atomic<int> m_RefCount{1};
    std::map<std::string, std::vector<uint8_t>> m_LinkedByPrototype;
};

// A linked graph shared by the materials linked together.
struct LinkedProceduralData
{
    std::vector<uint8_t> ownedData;
    const uint8_t* data = nullptr;
    size_t size = 0;
    ProceduralKit::RenderHandle* kitHandle = nullptr;
    std::atomic<int> refCount{0};
    std::atomic<int> users{0};
    bool dataNotOwned = false;
    // The package whose linked data `data` points into, held while it does.
    ProceduralPackageData* package = nullptr;
    int activeBudget = 0;
    int inactiveBudget = 4;

    void AddRef() { refCount.fetch_add(1); }
    // The last release hands the record to the system to free.
    void Release();
    void AddUser() { users.fetch_add(1); }
    void RemoveUser() { users.fetch_sub(1); }
};

struct ProceduralMaterialData
{
    ProceduralMaterialData() = default;
    ProceduralMaterialData(const ProceduralMaterialData& other) { *this = other; }
    ProceduralMaterialData& operator=(const ProceduralMaterialData& other);
    ~ProceduralMaterialData();

    void SetLinked(LinkedProceduralData* value);
    void SetPackageData(ProceduralPackageData* value);

    int materialID = 0;
    LinkedProceduralData* linked = nullptr;
    ProceduralPackageData* packageData = nullptr;
    std::string prototypeName;
    uint32_t flags = 0;
    std::vector<ProceduralInput> inputs;
    std::vector<ProceduralTextureInput> textureInputs;
    std::vector<ProceduralOutputRecord> outputs;
    uint8_t hash[16] = {};
    int32_t loadingBehavior = 1;
};

// One generated output: pixels owned until freed with FreeOutputResult.
struct OutputResult
{
    uint8_t* pixels = nullptr;
    size_t size = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t format[2] = {0, 0};
    uint8_t mipCount = 1; // 0: a full chain
    uint8_t reserved = 0;
};

void FreeOutputResult(OutputResult& result);
