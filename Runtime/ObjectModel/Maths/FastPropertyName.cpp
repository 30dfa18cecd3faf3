/*
 * Turns property names into integer IDs and back. Built-in names get fixed IDs made of a range
 * base plus their table index, while other names are numbered from 0 in order of first use and
 * stored in a list indexed by that number. A map keyed by copies of the names answers repeated
 * requests. Names asked for before the tables exist wait in a queue that
 * InitializeFastPropertyNames replays. The map, the list and the counter change under one
 * recursive lock, and CleanupFastPropertyNames resets them together.
 */
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"

#include "Runtime/FilesThreadsJobs/Utilities/HashFunctions.h"
#include "Runtime/FilesThreadsJobs/Utilities/StartupCallbacks.h"
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <new>

namespace
{
// The position in this table is part of the ID, and kVectorAliases refers to positions by number.
// Inserting or reordering a name therefore shifts IDs and needs the alias indices changed too.
const char* const kVectorNames[] = {
    "orvex_LightColor0",
    "orvex_LightColor1",
    "orvex_LightColor2",
    "orvex_LightColor3",
    "orvex_LightColor4",
    "orvex_LightColor5",
    "orvex_LightColor6",
    "orvex_LightColor7",
    "orvex_LightPosition0",
    "orvex_LightPosition1",
    "orvex_LightPosition2",
    "orvex_LightPosition3",
    "orvex_LightPosition4",
    "orvex_LightPosition5",
    "orvex_LightPosition6",
    "orvex_LightPosition7",
    "orvex_SpotDirection0",
    "orvex_SpotDirection1",
    "orvex_SpotDirection2",
    "orvex_SpotDirection3",
    "orvex_SpotDirection4",
    "orvex_SpotDirection5",
    "orvex_SpotDirection6",
    "orvex_SpotDirection7",
    "orvex_LightAtten0",
    "orvex_LightAtten1",
    "orvex_LightAtten2",
    "orvex_LightAtten3",
    "orvex_LightAtten4",
    "orvex_LightAtten5",
    "orvex_LightAtten6",
    "orvex_LightAtten7",
    "orvex_VertexLightParams",
    "glstate_lightmodel_ambient",
    "_WorldSpaceLightPos0",
    "_LightColor0",
    "_WorldSpaceCameraPos",
    "orvex_WorldTransformParams",
    "_ProjectionParams",
    "_ScreenParams",
    "_ZBufferParams",
    "orvex_OrthoParams",
    "_LightPositionRange",
    "orvex_Ambient",
    "orvex_LightmapFade",
    "_ShadowOffsets0",
    "_ShadowOffsets1",
    "_ShadowOffsets2",
    "_ShadowOffsets3",
    "_LightShadowData",
    "orvex_LightShadowBias",
    "_LightSplitsNear",
    "_LightSplitsFar",
    "orvex_ShadowSplitSpheres0",
    "orvex_ShadowSplitSpheres1",
    "orvex_ShadowSplitSpheres2",
    "orvex_ShadowSplitSpheres3",
    "orvex_ShadowSplitSqRadii",
    "orvex_ShadowCascadeScales",
    "orvex_ShadowFadeCenterAndType",
    "orvex_LODFade",
    "orvex_LightmapST",
    "orvex_DynamicLightmapST",
    "orvex_SHAr",
    "orvex_SHAg",
    "orvex_SHAb",
    "orvex_SHBr",
    "orvex_SHBg",
    "orvex_SHBb",
    "orvex_SHC",
    "_Time",
    "_SinTime",
    "_CosTime",
    "_PiTime",
    "orvex_DeltaTime",
    "orvex_4LightPosX0",
    "orvex_4LightPosY0",
    "orvex_4LightPosZ0",
    "orvex_4LightAtten0",
    "orvex_FogStart",
    "orvex_FogEnd",
    "orvex_FogDensity",
    "orvex_FogColor",
    "orvex_FogParams",
    "orvex_ColorSpaceGrey",
    "orvex_ColorSpaceDouble",
    "orvex_ColorSpaceLuminance",
    "orvex_LightGammaCorrectionConsts",
    "orvex_NPOTScale",
    "orvex_CameraWorldClipPlanes0",
    "orvex_CameraWorldClipPlanes1",
    "orvex_CameraWorldClipPlanes2",
    "orvex_CameraWorldClipPlanes3",
    "orvex_CameraWorldClipPlanes4",
    "orvex_CameraWorldClipPlanes5",
    "orvex_AmbientSky",
    "orvex_AmbientEquator",
    "orvex_AmbientGround",
    "orvex_ColorSpaceDielectricSpec",
    "_PlanarReflection0",
    "_PlanarReflection1",
    "_PlanarReflection2",
    "_PlanarReflectionTangent0",
    "_PlanarReflectionTangent1",
    "_PlanarReflectionTangent2",
    "_PlanarReflectionBiTangent0",
    "_PlanarReflectionBiTangent1",
    "_PlanarReflectionBiTangent2",
    "orvex_SpecCube0_HDR",
    "orvex_SpecCube0_BoxMax",
    "orvex_SpecCube0_BoxMin",
    "orvex_SpecCube0_ProbePosition",
    "orvex_SpecCube1_HDR",
    "orvex_SpecCube1_BoxMax",
    "orvex_SpecCube1_BoxMin",
    "orvex_SpecCube1_ProbePosition",
};
// GetName bounds its lookup with the same number, so both must change when a name is added.
static_assert(sizeof(kVectorNames) / sizeof(kVectorNames[0]) == 116);

// A second spelling that resolves to an entry of the main table. It has no ID of its own.
struct Alias
{
    const char* name;
    int index;
};

// Indices into kVectorNames: positions start at 8, spot directions at 16 and attenuations at 24.
const Alias kVectorAliases[] = {
    {"glstate_light0_diffuse", 0},        {"glstate_light1_diffuse", 1},        {"glstate_light2_diffuse", 2},
    {"glstate_light3_diffuse", 3},        {"glstate_light0_position", 8},       {"glstate_light1_position", 9},
    {"glstate_light2_position", 10},      {"glstate_light3_position", 11},      {"glstate_light0_attenuation", 24},
    {"glstate_light1_attenuation", 25},   {"glstate_light2_attenuation", 26},   {"glstate_light3_attenuation", 27},
    {"glstate_light0_spotDirection", 16}, {"glstate_light1_spotDirection", 17}, {"glstate_light2_spotDirection", 18},
    {"glstate_light3_spotDirection", 19},
};

const char* const kMatrixNames[] = {
    "orvex_MatrixV",
    "glstate_matrix_projection",
    "orvex_MatrixVP",
    "_WorldToCamera",
    "_CameraToWorld",
    "_World2Shadow",
    "_World2Shadow1",
    "_World2Shadow2",
    "_World2Shadow3",
    "orvex_LightmapMatrix",
    "_Projector",
    "_ProjectorDistance",
    "_ProjectorClip",
    "_GUIClipTextureMatrix",
    "_LightMatrix0",
    "orvex_CameraProjection",
    "orvex_CameraInvProjection",
};
// Also the bound GetName uses for matrix IDs.
static_assert(sizeof(kMatrixNames) / sizeof(kMatrixNames[0]) == 17);

const Alias kMatrixAliases[] = {
    {"orvex_World2Shadow", 5},  {"orvex_World2Shadow0", 5}, {"orvex_World2Shadow1", 6},
    {"orvex_World2Shadow2", 7}, {"orvex_World2Shadow3", 8},
};

// The two spellings of grey are separate entries with separate IDs, since textures have no alias
// table.
const char* const kTextureNames[] = {
    "white",
    "black",
    "red",
    "gray",
    "grey",
    "grayscaleRamp",
    "greyscaleRamp",
    "bump",
    "blackCube",
    "lightmap",
    "orvex_Lightmap",
    "orvex_LightmapInd",
    "orvex_DynamicLightmap",
    "orvex_DynamicDirectionality",
    "orvex_DynamicNormal",
    "_DitherMaskLOD",
    "_DitherMaskLOD2D",
    "orvex_RandomRotation16",
    "orvex_NHxRoughness",
    "orvex_SpecCube0",
    "orvex_SpecCube1",
    "_PlanarReflectionTex0",
    "_PlanarReflectionTex1",
    "_PlanarReflectionTex2",
};
static_assert(sizeof(kTextureNames) / sizeof(kTextureNames[0]) == 24);

// Searches the main names first, then the aliases, and returns -1 when neither has the name. The
// name must not be null, as strcmp reads it. The search is linear, but Init reaches it only for
// names the map does not hold yet.
template <std::size_t N, std::size_t M>
int FindIn(const char* const (&names)[N], const Alias (&aliases)[M], const char* name)
{
    for (std::size_t i = 0; i < N; ++i)
        if (std::strcmp(names[i], name) == 0)
            return int(i);
    for (const Alias& alias : aliases)
        if (std::strcmp(alias.name, name) == 0)
            return alias.index;
    return -1;
}

// Compares the text instead of the pointers, so a caller's string finds the stored copy.
struct NameLess
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};
using NameMap = std::map<const char*, int, NameLess>;
using NameList = dynamic_array<const char*>;

// Null means the tables do not exist yet. The pointer is constant-initialised, so a static
// constructor in another source file already sees null and takes the queue path.
NameMap* g_NameMap = nullptr;
NameList* g_NameList = nullptr;
// The next ordinary ID, which is also the index of the next entry in g_NameList. The two must
// advance together.
int g_NextOrdinaryID = 0;

// Names are made by loading threads (material reads) and jobs as well as the
// main thread; a growing table must not move under a reader. Recursive
// because making the tables replays the queued names through Init.
std::recursive_mutex& TableLock()
{
    // Built on the first call, so names made by early static constructors can already lock it.
    static std::recursive_mutex lock;
    return lock;
}

// Both pointers are kept as given and used at replay, so the object and the text must live until
// then.
struct Pending
{
    FastPropertyName* target;
    const char* name;
};

// The first 500 need no allocation (statics may register before the memory
// manager is up); beyond them the queue grows on the C heap instead of
// writing past its end.
constexpr std::size_t kFixedPending = 500;
Pending g_FixedPending[kFixedPending];
Pending* g_ExtraPending = nullptr;
std::size_t g_ExtraCapacity = 0;
std::size_t g_PendingCount = 0;

// Joins the fixed array and the heap part into one index range: entry 499 is the last fixed one,
// and entry 500 is g_ExtraPending[0].
Pending& PendingAt(std::size_t i)
{
    return i < kFixedPending ? g_FixedPending[i] : g_ExtraPending[i - kFixedPending];
}

void QueuePending(FastPropertyName* target, const char* name)
{
    if (g_PendingCount >= kFixedPending)
    {
        const std::size_t extra = g_PendingCount - kFixedPending;
        // The heap part is full, or not there yet. Entry 500 allocates 64 slots, and entry 564
        // doubles them to 128.
        if (extra == g_ExtraCapacity)
        {
            const std::size_t capacity = g_ExtraCapacity == 0 ? 64 : g_ExtraCapacity * 2;
            void* grown = std::realloc(g_ExtraPending, capacity * sizeof(Pending));
            // Going on would lose a name and leave its object at -1.
            if (grown == nullptr)
                std::abort();
            g_ExtraPending = static_cast<Pending*>(grown);
            g_ExtraCapacity = capacity;
        }
    }
    PendingAt(g_PendingCount++) = Pending{target, name};
}

void DestroyTables()
{
    if (g_NameMap != nullptr)
    {
        // The map owns the copied names, and the list holds the same pointers for ordinary ones,
        // so they are freed here once and not again with the list.
        for (auto& entry : *g_NameMap)
            FreeMemory(const_cast<char*>(entry.first), kMemShader);
        // The table was built with placement new in memory from AllocateMemory, so its destructor
        // and the release are separate steps.
        g_NameMap->~NameMap();
        FreeMemory(g_NameMap, kMemShader);
        g_NameMap = nullptr;
    }
    if (g_NameList != nullptr)
    {
        g_NameList->~NameList();
        FreeMemory(g_NameList, kMemShader);
        g_NameList = nullptr;
    }
}

// Hooks the two functions into start-up and shutdown. Until the first one runs, or
// GetFastPropertyNameID makes the tables sooner, names are queued.
StartupCallbackRegistration s_PropertyNames(&InitializeFastPropertyNames, &CleanupFastPropertyNames, 0);
} // namespace

// Returns an index into the table, not an ID; Init adds the range base. An alias gives its
// target's index, so "glstate_light0_position" returns 8.
int FindBuiltinVectorParam(const char* name)
{
    return FindIn(kVectorNames, kVectorAliases, name);
}

int FindBuiltinMatrixParam(const char* name)
{
    return FindIn(kMatrixNames, kMatrixAliases, name);
}

int FindBuiltinTexture(const char* name)
{
    for (std::size_t i = 0; i < sizeof(kTextureNames) / sizeof(kTextureNames[0]); ++i)
        if (std::strcmp(kTextureNames[i], name) == 0)
            return int(i);
    return -1;
}

// Fills index from the map, or assigns an ID and records the name. Without tables it only queues
// the object, whose index stays as it was until the replay calls this method again.
void FastPropertyName::Init(const char* name)
{
    std::lock_guard<std::recursive_mutex> guard(TableLock());
    if (g_NameMap == nullptr)
    {
        QueuePending(this, name);
        return;
    }
    // A null name shares the ID of the empty name.
    if (name == nullptr)
        name = "";
    const auto known = g_NameMap->find(name);
    if (known != g_NameMap->end())
    {
        index = known->second;
        return;
    }
    const std::size_t bytes = std::strlen(name) + 1;
    // The caller's text may be temporary, so the map key must be a copy.
    char* copy = static_cast<char*>(AllocateMemory(bytes, 16, kMemShader));
    std::memcpy(copy, name, bytes);

    int id;
    int builtin;
    if ((builtin = FindBuiltinVectorParam(copy)) >= 0)
        id = kBuiltinVectorBase + builtin;
    else if ((builtin = FindBuiltinMatrixParam(copy)) >= 0)
        id = int(unsigned(kBuiltinMatrixBase) + unsigned(builtin));
    else if ((builtin = FindBuiltinTexture(copy)) >= 0)
        id = int(unsigned(kBuiltinTextureBase) + unsigned(builtin));
    else
    {
        // Taking the number and appending the name belong together: GetName uses the ID as the
        // list index.
        id = g_NextOrdinaryID++;
        g_NameList->push_back(copy);
    }
    // Aliases are stored under their own spelling with the shared ID, so the next request for one
    // stops at the map.
    g_NameMap->emplace(copy, id);
    index = id;
}

// Finds the range from the highest base down, comparing unsigned because two bases are negative as
// int. An ID made from an alias returns the main name: "glstate_light0_diffuse" comes back as
// "orvex_LightColor0".
const char* FastPropertyName::GetName() const
{
    const unsigned id = unsigned(index);
    if (index == -1)
        return "<noninit>";
    if (id >= unsigned(kBuiltinTextureBase))
        return id - unsigned(kBuiltinTextureBase) < 24 ? kTextureNames[id - unsigned(kBuiltinTextureBase)]
                                                       : "<noninit>";
    if (id >= unsigned(kBuiltinMatrixBase))
        return id - unsigned(kBuiltinMatrixBase) < 17 ? kMatrixNames[id - unsigned(kBuiltinMatrixBase)] : "<noninit>";
    if (id >= unsigned(kBuiltinVectorBase))
        return id - unsigned(kBuiltinVectorBase) < 116 ? kVectorNames[id - unsigned(kBuiltinVectorBase)] : "<noninit>";
    // Built-in names are constants and need no lock. The list can be reallocated by a concurrent
    // Init. The returned text belongs to the map and lasts until CleanupFastPropertyNames.
    std::lock_guard<std::recursive_mutex> guard(TableLock());
    if (g_NameList == nullptr || id >= g_NameList->size())
        return "<noninit>";
    return (*g_NameList)[id];
}

int GetFastPropertyNameID(const char* name)
{
    // Held over both steps, so the tables cannot be removed between making them and Init;
    // otherwise Init would queue the address of a local object.
    std::lock_guard<std::recursive_mutex> guard(TableLock());
    if (g_NameMap == nullptr)
        InitializeFastPropertyNames(nullptr);
    FastPropertyName property;
    property.Init(name);
    return property.index;
}

uint32_t PropertyNameHash(const char* name)
{
    const std::size_t length = name != nullptr ? std::strlen(name) : 0;
    // The mask clears the top four bits. A null name hashes zero bytes.
    return CRC32Finish(CRC32Update(CRC32Begin(), name, int(length))) & 0x0FFFFFFFu;
}

// Hashes the stored names again on each call, so the cost grows with the table. Names never passed
// through Init, built-in ones included, are not found.
int FindFastPropertyNameByHash(uint32_t hash)
{
    int found = -1;
    std::lock_guard<std::recursive_mutex> guard(TableLock());
    if (g_NameMap != nullptr)
        for (const auto& entry : *g_NameMap)
            if (PropertyNameHash(entry.first) == hash)
                found = entry.second;
    return found;
}

void InitializeFastPropertyNames(void*)
{
    std::lock_guard<std::recursive_mutex> guard(TableLock());
    // GetFastPropertyNameID may have made the tables before the start-up callback runs, so a
    // second call must do nothing.
    if (g_NameMap != nullptr)
        return;
    g_NameMap = new (AllocateMemory(sizeof(NameMap), 16, kMemShader)) NameMap();
    g_NameList = new (AllocateMemory(sizeof(NameList), 16, kMemShader)) NameList(kMemDynamicArray);
    const std::size_t count = g_PendingCount;
    // The map is already set, so Init now fills each object instead of queueing it again. Replay
    // follows queue order, which gives earlier names the lower ordinary IDs.
    for (std::size_t i = 0; i < count; ++i)
        PendingAt(i).target->Init(PendingAt(i).name);
    // Emptied after the replay, as the loop still reads the heap part. The queue can then be used
    // again after a cleanup.
    g_PendingCount = 0;
    std::free(g_ExtraPending);
    g_ExtraPending = nullptr;
    g_ExtraCapacity = 0;
}

void CleanupFastPropertyNames(void*)
{
    std::lock_guard<std::recursive_mutex> guard(TableLock());
    DestroyTables();
    // A table made again numbers its list from 0 too.
    g_NextOrdinaryID = 0;
}

bool FastPropertyNamesExist()
{
    return g_NameMap != nullptr;
}

// Counts the list, so built-in names and aliases are not included.
std::size_t FastPropertyNameCount()
{
    std::lock_guard<std::recursive_mutex> guard(TableLock());
    return g_NameList != nullptr ? g_NameList->size() : 0;
}

// Drops to 0 once InitializeFastPropertyNames has replayed the queue.
std::size_t PendingFastPropertyNameCount()
{
    return g_PendingCount;
}
