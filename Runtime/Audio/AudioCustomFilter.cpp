/*
 * Runs script audio filters as kit DSPs and keeps every live filter in one intrusive list. A
 * filter joins the list when constructed and leaves it when destroyed, while its DSP may come and
 * go in between, as when the kit system is closed and started again. The kit's read callback finds
 * its filter through the DSP's user data and passes the block to the installed script hooks. The
 * walks over the list serve the save and recreate pair, the clean-up of channel groups and the
 * lookup from a DSP back to its filter.
 */
#include "Runtime/Audio/AudioCustomFilter.h"

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/sound/SoundTypes.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"

#include <cstring>

namespace
{
AudioScriptFilterHooks g_Hooks;
std::atomic<uint64_t> g_ProcessedBlocks{0};
// Every live filter, main thread only.
AudioCustomFilter* g_Filters = nullptr;

// Logs a failed kit call and carries on, so callers test the resulting state themselves where it
// matters. The do/while form makes it one statement, which lets it stand under an if without
// braces.
#define FILTER_KIT_CHECK(call, text)                                                                                   \
    do                                                                                                                 \
    {                                                                                                                  \
        const AudioKit::Result filterResult_ = (call);                                                                 \
        if (filterResult_ != AudioKit::OK)                                                                             \
            LogKitError(filterResult_, "Runtime/Audio/AudioCustomFilter", __LINE__, text, nullptr);                    \
    } while (0)
} // namespace

AudioCustomFilter::AudioCustomFilter(ZelkorBehaviour* owner) : behaviour(owner)
{
    // Linked in before the DSP is made and whether or not that succeeds, so a filter built while
    // audio is off can still get its DSP from RecreateAll.
    m_Next = g_Filters;
    if (m_Next)
        m_Next->m_Previous = this;
    g_Filters = this;
    CreateDSP();
}

AudioCustomFilter::~AudioCustomFilter()
{
    // The DSP holds a raw pointer to this filter as its user data, so it has to go before the
    // filter does.
    Release();
    if (m_Previous)
        m_Previous->m_Next = m_Next;
    else if (g_Filters == this)
        g_Filters = m_Next;
    if (m_Next)
        m_Next->m_Previous = m_Previous;
}

void AudioCustomFilter::CreateDSP()
{
    AudioManager* manager = GetAudioManagerPtr();
    // An existing DSP is kept, which makes repeated calls harmless: GetOrCreateDSP and RecreateAll
    // both rely on that.
    if (m_DSP || !manager || manager->m_DisableAudio || !manager->GetFMODSystem())
        return;
    AudioKit::DSPDescription description;
    description.read = &ReadCallback;
    description.userdata = this;
    FILTER_KIT_CHECK(manager->GetFMODSystem()->createDSP(&description, &m_DSP),
                     "GetAudioManager().GetFMODSystem()->createDSP(&dspdesc, &m_DSP)");
    if (m_DSP)
        FILTER_KIT_CHECK(m_DSP->setBypass(true), "m_DSP->setBypass(true)");
}

void AudioCustomFilter::Release()
{
    if (AudioSource* source = playingSource)
    {
        // Cleared before the stop, so a Release reached again from inside Stop would find no
        // source and not stop it twice.
        playingSource = nullptr;
        source->Stop(true);
    }
    if (m_DSP)
        FILTER_KIT_CHECK(m_DSP->release(), "m_DSP->release()");
    // Null marks the filter as having no DSP; CreateDSP makes a new one only in that state.
    m_DSP = nullptr;
}

AudioKit::DSP* AudioCustomFilter::GetOrCreateDSP()
{
    CreateDSP();
    return m_DSP;
}

AudioKit::Result AudioCustomFilter::ReadCallback(AudioKit::DSPState* state, const float* in, float* out,
                                                 unsigned int frames, int channels)
{
    auto* filter = static_cast<AudioCustomFilter*>(state->plugindata);
    if (!filter || !filter->behaviour || !g_Hooks.isEnabled || !g_Hooks.process)
        return AudioKit::OK;
    if (!g_Hooks.isEnabled(*filter->behaviour))
        return AudioKit::OK;
    // Relaxed order is enough for a plain flag and a counter, but neither publishes other data: a
    // thread that reads them can't conclude that the script's writes are visible to it.
    filter->inCallback.store(true, std::memory_order_relaxed);
    g_Hooks.process(*filter->behaviour, in, out, frames, channels);
    g_ProcessedBlocks.fetch_add(1, std::memory_order_relaxed);
    filter->inCallback.store(false, std::memory_order_relaxed);
    return AudioKit::OK;
}

void AudioCustomFilter::SetScriptHooks(const AudioScriptFilterHooks& hooks)
{
    g_Hooks = hooks;
}

const AudioScriptFilterHooks& AudioCustomFilter::GetScriptHooks()
{
    return g_Hooks;
}

uint64_t AudioCustomFilter::GetProcessedBlockCount()
{
    return g_ProcessedBlocks.load(std::memory_order_relaxed);
}

void AudioCustomFilter::SaveAndReleaseAll()
{
    for (AudioCustomFilter* f = g_Filters; f; f = f->m_Next)
    {
        // A filter without a DSP keeps the bypass state saved earlier, or the initial true, so a
        // second save in a row doesn't overwrite it.
        if (!f->m_DSP)
            continue;
        // Must be read before Release, after which there is no DSP to ask.
        FILTER_KIT_CHECK(f->m_DSP->getBypass(&f->m_SavedBypassState),
                         "dsp->getBypass(&customFilter->m_SavedBypassState)");
        // A source playing it stops first, so it keeps no pointer to the DSP.
        f->listener = nullptr;
        f->Release();
    }
}

void AudioCustomFilter::RecreateAll()
{
    for (AudioCustomFilter* f = g_Filters; f; f = f->m_Next)
    {
        // CreateDSP leaves a new DSP bypassed, so the saved state is put back afterwards: a filter
        // that was active, saved as false, is switched on again here.
        f->CreateDSP();
        if (f->m_DSP)
            FILTER_KIT_CHECK(f->m_DSP->setBypass(f->m_SavedBypassState),
                             "dsp->setBypass(customFilter->m_SavedBypassState)");
    }
    if (g_Hooks.rebuildBuffers)
        g_Hooks.rebuildBuffers();
}

namespace
{
bool InGroup(const AudioCustomFilter& f, AudioKit::ChannelGroup* group)
{
    AudioKit::ChannelGroup* current = nullptr;
    // The null test on the group comes first, since a DSP in no group could otherwise match a null
    // group.
    return group && f.m_DSP && f.m_DSP->getChannelGroup(&current) == AudioKit::OK && current == group;
}
} // namespace

void AudioCustomFilter::DetachAllFrom(AudioKit::ChannelGroup* group)
{
    for (AudioCustomFilter* f = g_Filters; f; f = f->m_Next)
        if (InGroup(*f, group))
            FILTER_KIT_CHECK(f->m_DSP->remove(), "dsp->remove()");
}

void AudioCustomFilter::ReleaseAllIn(AudioKit::ChannelGroup* group, const AudioSource* player)
{
    // The player test also catches a filter that plays as the source's own sound, whether or not
    // its DSP is in the group. Release leaves the filter in the list, so m_Next stays valid for
    // the walk.
    for (AudioCustomFilter* f = g_Filters; f; f = f->m_Next)
        if (InGroup(*f, group) || (player && f->playingSource == player))
            f->Release();
}

int AudioCustomFilter::LiveCount()
{
    // Counts filters, with or without a DSP.
    int n = 0;
    for (AudioCustomFilter* f = g_Filters; f; f = f->m_Next)
        ++n;
    return n;
}

AudioCustomFilter* AudioCustomFilter::OfDSP(AudioKit::DSP* dsp)
{
    // Filters without a DSP hold null, so a null argument would otherwise match the first of them.
    if (!dsp)
        return nullptr;
    for (AudioCustomFilter* f = g_Filters; f; f = f->m_Next)
        if (f->m_DSP == dsp)
            return f;
    return nullptr;
}

AudioCustomFilter* GetCustomFilterOfDSP(AudioKit::DSP* dsp)
{
    return AudioCustomFilter::OfDSP(dsp);
}

AudioKit::DSP* ScriptFilterDSPOf(Component& component, bool create)
{
    if (component.GetClassIDVirtual() != kClassIDZelkorBehaviour || !g_Hooks.filterDSP)
        return nullptr;
    return g_Hooks.filterDSP(component, create);
}

void CollectScriptFilterDSPs(Component& anyComponent, bool create, std::vector<AudioKit::DSP*>& out)
{
    GameObject* gameObject = anyComponent.GetGameObjectPtr();
    if (!gameObject)
        return;
    // Appends to the vector without clearing it; components that yield no DSP leave no gap.
    for (uint32_t i = 0; i < gameObject->GetComponentCount(); ++i)
        if (Component* component = gameObject->GetComponentPtrAtIndex(i))
            if (AudioKit::DSP* dsp = ScriptFilterDSPOf(*component, create))
                out.push_back(dsp);
}
