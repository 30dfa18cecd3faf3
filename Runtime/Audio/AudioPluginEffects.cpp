#include "Runtime/Audio/AudioPluginEffects.h"

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/FilesThreadsJobs/Utilities/StringUtilities.h"
#include "Runtime/Player/NativePluginCallbacks.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr uint32_t kMaxEffectParameters = 256;

// The instance state a kit DSP carries; the kit's own error when it cannot
// be read, ERR_INVALID_HANDLE when there is none.
AudioKit::Result FetchState(AudioKit::DSPState* kitState, AudioEffectState** out)
{
    void* data = nullptr;
    const AudioKit::Result r = kitState->instance->getUserData(&data);
    if (r != AudioKit::OK)
        return r;
    *out = static_cast<AudioEffectState*>(data);
    return *out ? AudioKit::OK : AudioKit::ERR_INVALID_HANDLE;
}

void RefreshState(AudioEffectState& state, const AudioKit::DSPState& kitState)
{
    state.currentDSPTick = kitState.clock;
    state.sampleRate = static_cast<uint32_t>(kitState.samplerate);
    state.dspBufferSize = kitState.blocklength;
}

AudioKit::Result PluginResult(int result)
{
    return result == 0 ? AudioKit::OK : AudioKit::ERR_PLUGIN;
}

void Unlink(AudioEffectState& state)
{
    AudioEffectDescription* description = state.description;
    if (!description)
        return;
    if (state.previous)
        state.previous->next = state.next;
    else if (description->instances == &state)
        description->instances = state.next;
    if (state.next)
        state.next->previous = state.previous;
    state.previous = state.next = nullptr;
}

AudioKit::Result KitCreate(AudioKit::DSPState* kitState)
{
    AudioEffectState* state = nullptr;
    if (const AudioKit::Result r = FetchState(kitState, &state); r != AudioKit::OK)
        return r;
    RefreshState(*state, *kitState);
    state->previousDSPTick = state->currentDSPTick;
    state->dsp = kitState->instance;
    const AudioEffectDefinition& definition = state->description->definition;
    if ((definition.flags & kAudioEffectIsSpatializer) != 0 && !state->spatializerData)
    {
        auto* block = new AudioSpatializerData{};
        for (int i = 0; i < 16; i += 5)
            block->listenerMatrix[i] = block->sourceMatrix[i] = 1.0f;
        state->spatializerData = block;
    }
    return definition.create ? PluginResult(definition.create(state)) : AudioKit::OK;
}

AudioKit::Result KitRelease(AudioKit::DSPState* kitState)
{
    AudioEffectState* state = nullptr;
    if (const AudioKit::Result r = FetchState(kitState, &state); r != AudioKit::OK)
        return r;
    kitState->instance->setUserData(nullptr);
    AudioEffectDescription* description = state->description;
    const AudioKit::Result result =
        description->definition.release ? PluginResult(description->definition.release(state)) : AudioKit::OK;
    delete state->spatializerData;
    Unlink(*state);
    delete state;
    description->Release();
    return result;
}

AudioKit::Result KitReset(AudioKit::DSPState* kitState)
{
    AudioEffectState* state = nullptr;
    if (const AudioKit::Result r = FetchState(kitState, &state); r != AudioKit::OK)
        return r;
    const AudioEffectDefinition& definition = state->description->definition;
    return definition.reset ? PluginResult(definition.reset(state)) : AudioKit::OK;
}

AudioKit::Result KitRead(AudioKit::DSPState* kitState, const float* in, float* out, unsigned int frames, int channels)
{
    AudioEffectState* state = nullptr;
    if (const AudioKit::Result r = FetchState(kitState, &state); r != AudioKit::OK)
        return r;
    RefreshState(*state, *kitState);
    const size_t sideSamples = static_cast<size_t>(frames) * static_cast<size_t>(std::max(channels, 0));
    const bool clearSide = state->sideBuffer && (state->flags & kAudioEffectStateSideBufferFlag) != 0;
    // A continuous block keeps what the plug-in left until it is processed;
    // after a jump the buffer starts clean.
    const bool continuous = state->currentDSPTick - state->previousDSPTick == frames;
    if (clearSide && !continuous)
        std::fill(state->sideBuffer, state->sideBuffer + sideSamples, 0.0f);
    const AudioEffectDefinition& definition = state->description->definition;
    AudioKit::Result result = AudioKit::OK;
    if (definition.process)
        result = PluginResult(definition.process(state, const_cast<float*>(in), out, frames, channels, channels));
    if (clearSide && continuous)
        std::fill(state->sideBuffer, state->sideBuffer + sideSamples, 0.0f);
    state->previousDSPTick = state->currentDSPTick;
    return result;
}

AudioKit::Result KitSetPosition(AudioKit::DSPState* kitState, unsigned int position)
{
    AudioEffectState* state = nullptr;
    if (const AudioKit::Result r = FetchState(kitState, &state); r != AudioKit::OK)
        return r;
    const AudioEffectDefinition& definition = state->description->definition;
    return definition.setPosition ? PluginResult(definition.setPosition(state, position)) : AudioKit::OK;
}

AudioKit::Result KitSetParameter(AudioKit::DSPState* kitState, int index, float value)
{
    AudioEffectState* state = nullptr;
    if (const AudioKit::Result r = FetchState(kitState, &state); r != AudioKit::OK)
        return r;
    const AudioEffectDefinition& definition = state->description->definition;
    return definition.setFloatParameter ? PluginResult(definition.setFloatParameter(state, index, value))
                                        : AudioKit::OK;
}

AudioKit::Result KitGetParameter(AudioKit::DSPState* kitState, int index, float* value, char* valueText)
{
    AudioEffectState* state = nullptr;
    if (const AudioKit::Result r = FetchState(kitState, &state); r != AudioKit::OK)
        return r;
    const AudioEffectDefinition& definition = state->description->definition;
    return definition.getFloatParameter ? PluginResult(definition.getFloatParameter(state, index, value, valueText))
                                        : AudioKit::OK;
}

// A fixed-size text field as a string, up to its first NUL.
std::string BoundedText(const char* text, size_t size)
{
    return std::string(text, strnlen(text, size));
}

const AudioEffectParameterDefinition& ParameterAt(const AudioEffectDefinition& definition, uint32_t index)
{
    // A newer plug-in's records may be larger: step by the size it gives.
    const auto* base = reinterpret_cast<const uint8_t*>(definition.parameterDefinitions);
    return *reinterpret_cast<const AudioEffectParameterDefinition*>(base +
                                                                    size_t(index) * definition.parameterStructSize);
}

int MasterDSPProcess(AudioEffectState* state, float* in, float* out, unsigned int length, int inChannels, int)
{
    std::memcpy(out, in, sizeof(float) * length * static_cast<size_t>(std::max(inChannels, 0)));
    if (state->dspClock)
        state->dspClock->fetch_add(length, std::memory_order_relaxed);
    return 0;
}

AudioEffectDefinition MakeMasterDSPDefinition()
{
    AudioEffectDefinition d{};
    d.structSize = sizeof(AudioEffectDefinition);
    d.parameterStructSize = sizeof(AudioEffectParameterDefinition);
    d.apiVersion = kAudioEffectHostAPIVersion;
    std::strncpy(d.name, "MasterDSP", sizeof(d.name) - 1);
    d.process = &MasterDSPProcess;
    return d;
}
} // namespace

const AudioEffectDefinition& GetMasterDSPDefinition()
{
    static const AudioEffectDefinition definition = MakeMasterDSPDefinition();
    return definition;
}

void AudioEffectDescription::Release()
{
    if (references.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

bool ValidateEffectDefinition(const AudioEffectDefinition* definition, std::string& why)
{
    if (definition == nullptr)
        why = "the definition is missing";
    else if (definition->structSize < sizeof(AudioEffectDefinition))
        why = Format("its record size %u is below %zu", definition->structSize, sizeof(AudioEffectDefinition));
    else if (definition->parameterStructSize < sizeof(AudioEffectParameterDefinition))
        why = Format("its parameter record size %u is below %zu", definition->parameterStructSize,
                     sizeof(AudioEffectParameterDefinition));
    else if (definition->numParameters > kMaxEffectParameters)
        why = Format("it has %u parameters, more than %u", definition->numParameters, kMaxEffectParameters);
    else if (definition->numParameters > 0 && definition->parameterDefinitions == nullptr)
        why = "its parameter definitions are missing";
    else if (std::memchr(definition->name, 0, sizeof(definition->name)) == nullptr)
        why = "its name is not terminated";
    else if (definition->process == nullptr)
        why = "it has no process callback";
    else
        return true;
    return false;
}

AudioEffectDescription* CreateEffectDescription(const AudioEffectDefinition& definition, bool trackInstances)
{
    auto* d = new AudioEffectDescription;
    d->definition = definition;
    d->name = BoundedText(definition.name, sizeof(definition.name));
    d->trackInstances = trackInstances;
    const uint32_t count = definition.numParameters;
    d->parameters.reserve(count);
    d->kitParameters.resize(count);
    d->parameterTexts.resize(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        AudioEffectParameterDefinition p = ParameterAt(definition, i);
        d->parameters.push_back(p);
        AudioKit::DSPParameterDesc& k = d->kitParameters[i];
        k.min = p.min;
        k.max = p.max;
        k.defaultval = p.defaultValue;
        const std::string name = BoundedText(p.name, sizeof(p.name));
        const std::string unit = BoundedText(p.unit, sizeof(p.unit));
        std::strncpy(k.name, name.c_str(), sizeof(k.name) - 1);
        std::strncpy(k.label, unit.c_str(), sizeof(k.label) - 1);
        d->parameterTexts[i] = p.description ? p.description : "";
    }
    // The texts are in place now: their addresses no longer move.
    for (uint32_t i = 0; i < count; ++i)
        d->kitParameters[i].description = d->parameterTexts[i].c_str();
    d->definition.parameterDefinitions = d->parameters.empty() ? nullptr : d->parameters.data();
    d->definition.parameterStructSize = sizeof(AudioEffectParameterDefinition);
    std::strncpy(d->kit.name, d->name.c_str(), sizeof(d->kit.name) - 1);
    d->kit.numparameters = static_cast<int>(count);
    d->kit.paramdesc = d->kitParameters.empty() ? nullptr : d->kitParameters.data();
    d->kit.create = &KitCreate;
    d->kit.release = &KitRelease;
    d->kit.reset = &KitReset;
    d->kit.read = &KitRead;
    d->kit.setposition = &KitSetPosition;
    d->kit.setparameter = &KitSetParameter;
    d->kit.getparameter = &KitGetParameter;
    return d;
}

AudioEffectHandle::~AudioEffectHandle()
{
    m_Description->Release();
}

AudioKit::DSP* AudioEffectHandle::CreateEffectDSP(AudioKit::System* system, void* userData, uint32_t flags,
                                                  AudioSpatializerData** spatializer, AudioKit::Result* result)
{
    (void)flags;
    if (spatializer)
        *spatializer = nullptr;
    AudioKit::DSP* dsp = nullptr;
    if (!system)
    {
        if (result)
            *result = AudioKit::ERR_UNINITIALIZED;
        return nullptr;
    }
    if (m_DSPType != 0)
    {
        const AudioKit::Result r = system->createDSPByType(static_cast<AudioKit::DSPType>(m_DSPType), &dsp);
        if (result)
            *result = r;
        return r == AudioKit::OK ? dsp : nullptr;
    }
    auto* state = new AudioEffectState{};
    state->structSize = kAudioEffectStateStructSize;
    state->userData = userData;
    state->dspClock = &dspTickCounter;
    state->hostAPIVersion = kAudioEffectHostAPIVersion;
    if ((m_Description->definition.flags & kAudioEffectKeepsSideBuffer) != 0)
        state->flags |= kAudioEffectStateSideBufferFlag;
    state->description = m_Description;
    m_Description->Retain();
    if (m_Description->trackInstances)
    {
        state->next = m_Description->instances;
        if (state->next)
            state->next->previous = state;
        m_Description->instances = state;
    }
    m_Description->kit.userdata = state;
    const AudioKit::Result r = system->createDSP(&m_Description->kit, &dsp);
    m_Description->kit.userdata = nullptr;
    if (result)
        *result = r;
    if (r != AudioKit::OK || !dsp)
    {
        // A failed create never reached the release callback.
        delete state->spatializerData;
        Unlink(*state);
        delete state;
        m_Description->Release();
        return nullptr;
    }
    if (spatializer)
        *spatializer = state->spatializerData;
    return dsp;
}

AudioEffectState* GetEffectState(AudioKit::DSP* dsp)
{
    void* data = nullptr;
    if (!dsp || dsp->getUserData(&data) != AudioKit::OK)
        return nullptr;
    return static_cast<AudioEffectState*>(data);
}

int CountEffectInstances(const AudioEffectDescription& description)
{
    int n = 0;
    for (const AudioEffectState* s = description.instances; s; s = s->next)
        ++n;
    return n;
}

AudioEffectDefinitionList::AudioEffectDefinitionList()
{
    m_Handles.reserve(1024);
}

AudioEffectDefinitionList::~AudioEffectDefinitionList() = default;

void AudioEffectDefinitionList::AddEngineDefinitions()
{
    if (Find("MasterDSP"))
        return;
    auto handle = std::make_unique<AudioEffectHandle>(CreateEffectDescription(GetMasterDSPDefinition(), true));
    handle->m_EngineOwn = true;
    m_Handles.insert(m_Handles.begin(), std::move(handle));
}

void AudioEffectDefinitionList::Refresh(bool audioDisabled)
{
    if (audioDisabled)
    {
        m_Handles.clear();
        return;
    }
    AddEngineDefinitions();
    for (auto& handle : m_Handles)
        handle->m_Present = handle->m_EngineOwn;
    const int libraries = GetPluginCount();
    for (int library = 0; library < libraries; ++library)
    {
        AudioEffectDefinitionArray definitions = nullptr;
        const int count = GetPluginAudioEffectDefinitions(library, &definitions);
        if (count > 0 && definitions == nullptr)
        {
            LogError(Format("Audio plug-in library %d reported %d effect definitions without a list; ignored.", library,
                            count));
            continue;
        }
        for (int i = 0; i < count; ++i)
        {
            const AudioEffectDefinition* definition = definitions[i];
            std::string why;
            if (!ValidateEffectDefinition(definition, why))
            {
                LogError(Format("Audio plug-in library %d: effect definition %d was dropped because %s.", library, i,
                                why.c_str()));
                continue;
            }
            const std::string name = BoundedText(definition->name, sizeof(definition->name));
            if (AudioEffectHandle* existing = Find(name.c_str()))
            {
                existing->m_Present = true;
                continue;
            }
            if (AudioEffectDescription* description = CreateEffectDescription(*definition, true))
                m_Handles.push_back(std::make_unique<AudioEffectHandle>(description));
        }
    }
    for (size_t i = 0; i < m_Handles.size();)
    {
        if (m_Handles[i]->m_Present)
        {
            ++i;
            continue;
        }
        std::swap(m_Handles[i], m_Handles.back());
        m_Handles.pop_back();
    }
}

AudioEffectHandle* AudioEffectDefinitionList::Find(const char* name) const
{
    if (!name)
        return nullptr;
    for (const auto& handle : m_Handles)
        if (std::strcmp(handle->GetName(), name) == 0)
            return handle.get();
    return nullptr;
}

AudioEffectHandle* AudioEffectDefinitionList::FindSpatializer(const std::string& name) const
{
    for (const auto& handle : m_Handles)
        if (handle->IsSpatializer() && name == handle->GetName())
            return handle.get();
    return nullptr;
}
