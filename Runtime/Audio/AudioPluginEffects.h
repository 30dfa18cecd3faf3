#pragma once
// Audio effects described by plain definition records: the engine's own
// ("MasterDSP") and those native plug-in libraries hand over. A definition
// becomes a kit DSP description whose callbacks forward to the record's,
// with a per-instance state record; the manager keeps the list of the
// definitions currently reported.
#include "Platform/AudioKit/AudioKit.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct AudioEffectState;

// Callbacks of a definition: 0 is success, anything else a failure.
using AudioEffectCallback = int (*)(AudioEffectState* state);
using AudioEffectProcessCallback = int (*)(AudioEffectState* state, float* in, float* out, unsigned int length,
                                           int inChannels, int outChannels);
using AudioEffectSetPositionCallback = int (*)(AudioEffectState* state, unsigned int position);
using AudioEffectSetFloatParameterCallback = int (*)(AudioEffectState* state, int index, float value);
using AudioEffectGetFloatParameterCallback = int (*)(AudioEffectState* state, int index, float* value, char* valueText);
// The plug-in's own distance attenuation for a spatialized source.
using AudioEffectDistanceAttenuationCallback = int (*)(AudioEffectState* state, float distanceIn, float attenuationIn,
                                                       float* attenuationOut);

// One parameter as a plug-in describes it. The 32-bit form is 56 bytes;
// here the description pointer is native, so the record is larger.
struct AudioEffectParameterDefinition
{
    char name[16];
    char unit[16];
    const char* description;
    float min;
    float max;
    float defaultValue;
    float displayScale;
    float displayExponent;
};

enum AudioEffectDefinitionFlags : uint32_t
{
    kAudioEffectKeepsSideBuffer = 1u << 0,
    kAudioEffectIsSpatializer = 1u << 1,
};

// The record a plug-in fills. Field order and the first 64 bytes are those
// of the 32-bit form (record size 100 there); the callbacks are native
// pointers.
struct AudioEffectDefinition
{
    uint32_t structSize;
    uint32_t parameterStructSize;
    uint32_t apiVersion;
    uint32_t pluginVersion;
    uint32_t channels;
    uint32_t numParameters;
    uint32_t flags;
    uint32_t reserved;
    char name[32];
    AudioEffectCallback create;
    AudioEffectCallback release;
    AudioEffectCallback reset;
    AudioEffectProcessCallback process;
    AudioEffectSetPositionCallback setPosition;
    AudioEffectParameterDefinition* parameterDefinitions;
    AudioEffectSetFloatParameterCallback setFloatParameter;
    AudioEffectGetFloatParameterCallback getFloatParameter;
    void* reservedCallback;
};
static_assert(offsetof(AudioEffectDefinition, numParameters) == 20);
static_assert(offsetof(AudioEffectDefinition, flags) == 24);
static_assert(offsetof(AudioEffectDefinition, name) == 32);
static_assert(offsetof(AudioEffectDefinition, create) == 64);

// A plug-in library's definition callback writes an AudioEffectDefinition**
// (its array of definition pointers) to *outList and answers the count.
using AudioEffectDefinitionArray = AudioEffectDefinition**;

// Handed to a spatializer with each block (148 bytes in the 32-bit form).
struct AudioSpatializerData
{
    float listenerMatrix[16];
    float sourceMatrix[16];
    float spatialBlend;
    float reserved;
    float spread;
    float stereoPan;
    AudioEffectDistanceAttenuationCallback distanceAttenuationCallback;
};

constexpr uint32_t kAudioEffectStateStructSize = 80;
constexpr uint32_t kAudioEffectHostAPIVersion = 0x10300;
constexpr uint32_t kAudioEffectStateSideBufferFlag = 1u << 3;

struct AudioEffectDescription;

// One live instance, zeroed at creation. What a plug-in reads comes first.
struct AudioEffectState
{
    uint32_t structSize;
    uint32_t sampleRate;
    uint64_t currentDSPTick;
    uint64_t previousDSPTick;
    float* sideBuffer; // length x channels floats, owned by whoever set it
    void* userData;
    uint32_t flags;
    uint32_t dspBufferSize;
    uint32_t hostAPIVersion;
    std::atomic<uint64_t>* dspClock; // the engine's output-sample counter
    AudioSpatializerData* spatializerData;
    // The engine's links.
    AudioEffectDescription* description;
    AudioKit::DSP* dsp;
    AudioEffectState* previous;
    AudioEffectState* next;
};

// A definition turned into a kit description, shared by its handle and its
// live instances.
struct AudioEffectDescription
{
    AudioKit::DSPDescription kit;
    std::vector<AudioKit::DSPParameterDesc> kitParameters;
    std::vector<std::string> parameterTexts;
    AudioEffectDefinition definition{};
    std::vector<AudioEffectParameterDefinition> parameters;
    std::string name;
    bool trackInstances = false;
    AudioEffectState* instances = nullptr;
    std::atomic<int> references{1};

    void Retain() { references.fetch_add(1, std::memory_order_relaxed); }
    // The last release frees the description.
    void Release();
};

// Checks a supplied definition before anything else of it is read: false
// with the reason when it must be dropped.
bool ValidateEffectDefinition(const AudioEffectDefinition* definition, std::string& why);
// The description of a valid definition (copied); null when it cannot be built.
AudioEffectDescription* CreateEffectDescription(const AudioEffectDefinition& definition, bool trackInstances);

// A definition in the manager's list.
class AudioEffectHandle
{
public:
    explicit AudioEffectHandle(AudioEffectDescription* description) : m_Description(description) {}
    ~AudioEffectHandle();
    AudioEffectHandle(const AudioEffectHandle&) = delete;
    AudioEffectHandle& operator=(const AudioEffectHandle&) = delete;

    // A new DSP with its instance state; null on failure (the kit's result
    // in *result when given). The spatializer block of the instance is
    // returned when asked for.
    AudioKit::DSP* CreateEffectDSP(AudioKit::System* system, void* userData, uint32_t flags,
                                   AudioSpatializerData** spatializer = nullptr, AudioKit::Result* result = nullptr);

    const char* GetName() const { return m_Description->name.c_str(); }
    const AudioEffectDefinition& GetDefinition() const { return m_Description->definition; }
    AudioEffectDescription* GetDescription() const { return m_Description; }
    bool IsSpatializer() const { return (m_Description->definition.flags & kAudioEffectIsSpatializer) != 0; }

    bool m_Present = true;
    bool m_EngineOwn = false;
    int m_DSPType = 0; // a kit type once registered with the kit; 0 here
    int m_Error = 0;

private:
    AudioEffectDescription* m_Description;
};

// The live instance state of a DSP made by CreateEffectDSP, or null.
AudioEffectState* GetEffectState(AudioKit::DSP* dsp);
// Live instances of a description that tracks them.
int CountEffectInstances(const AudioEffectDescription& description);

// The definitions the engine knows: its own first, then every registered
// plug-in library's in library order.
class AudioEffectDefinitionList
{
public:
    AudioEffectDefinitionList();
    ~AudioEffectDefinitionList();

    // Asks every plug-in library again; handles no longer reported go (their
    // live instances keep their descriptions). With audio disabled the list
    // is empty.
    void Refresh(bool audioDisabled);
    size_t Count() const { return m_Handles.size(); }
    AudioEffectHandle* At(size_t index) const { return m_Handles[index].get(); }
    AudioEffectHandle* Find(const char* name) const;
    // The spatializer named so, or null.
    AudioEffectHandle* FindSpatializer(const std::string& name) const;

private:
    void AddEngineDefinitions();
    std::vector<std::unique_ptr<AudioEffectHandle>> m_Handles;
};

// The engine's master sample counter: adds each block's length to the
// output-sample counter and copies input to output.
const AudioEffectDefinition& GetMasterDSPDefinition();
