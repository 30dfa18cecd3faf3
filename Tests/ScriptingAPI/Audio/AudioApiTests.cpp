/*
 * Checks the audio script classes without an audio engine. Recording functions stand in for the
 * `AudioSource` natives or act as callbacks, and they append what they receive to file-level
 * vectors that the tests compare with expected sequences. The tests also cover the callback
 * dispatchers and the argument checks of `AudioClip::Create`.
 */
#include "ScriptingAPI/Audio/Audio.h"

#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/Zelkor.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace OrvexEngine;

// Natives are registered as plain function addresses, which carry no state of their own, so the
// recorders write to these globals.
std::vector<uint64_t> g_PlayDelays;
std::vector<float> g_OneShotScales;
std::vector<AudioSource*> g_Paused;
std::vector<int32_t> g_Events;

void RecordPlay(AudioSource*, uint64_t delay)
{
    g_PlayDelays.push_back(delay);
}
void RecordOneShot(AudioSource*, AudioClip*, float scale)
{
    g_OneShotScales.push_back(scale);
}
void RecordPause(AudioSource* self)
{
    g_Paused.push_back(self);
}
// The three event recorders share one list, so a single comparison checks both values and order.
// Each encodes its argument differently: an array of 4 gives 4, position 9 gives -9, and a flag
// gives 0 or 1.
void RecordSamples(System::Array<float>* data)
{
    g_Events.push_back(data->get_Length());
}
void RecordPosition(int32_t position)
{
    g_Events.push_back(-position);
}
void RecordChange(bool changed)
{
    g_Events.push_back(changed ? 1 : 0);
}
} // namespace

TEST(AudioApi, ClassesAndForwardingDefaults)
{
    // A wrong parent would break code that treats a source as a `Behaviour` or a clip as a plain
    // `Object`.
    EXPECT_EQ(zelkor_class_get_parent(zelkor::ClassOf<AudioSource>()), zelkor::ClassOf<Behaviour>());
    EXPECT_EQ(zelkor_class_get_parent(zelkor::ClassOf<AudioClip>()), zelkor::ClassOf<Object>());
    // The engine finds its three dispatchers by name.
    EXPECT_NE(zelkor_class_get_method_from_name(zelkor::ClassOf<AudioClip>(), "InvokeReaderCallback", 1, 0), nullptr);
    EXPECT_NE(zelkor_class_get_method_from_name(zelkor::ClassOf<AudioClip>(), "InvokeSetPositionCallback", 1, 0),
              nullptr);
    EXPECT_NE(
        zelkor_class_get_method_from_name(zelkor::ClassOf<AudioSettings>(), "InvokeOnAudioConfigurationChanged", 1, 0),
        nullptr);

    // The recorders are in place before the source makes its first call. The casts drop the
    // function types, so each recorder's parameters must be kept in step with the native it
    // replaces.
    zelkor_add_internal_call("OrvexEngine.AudioSource::Play", reinterpret_cast<const void*>(&RecordPlay));
    zelkor_add_internal_call("OrvexEngine.AudioSource::PlayOneShot", reinterpret_cast<const void*>(&RecordOneShot));
    zelkor_add_internal_call("OrvexEngine.AudioSource::INTERNAL_CALL_Pause",
                             reinterpret_cast<const void*>(&RecordPause));
    // Both pause natives share one recorder, so `Pause` followed by `UnPause` leaves the same
    // source in the list twice.
    zelkor_add_internal_call("OrvexEngine.AudioSource::INTERNAL_CALL_UnPause",
                             reinterpret_cast<const void*>(&RecordPause));
    auto* source = reinterpret_cast<AudioSource*>(zelkor_object_new(zelkor::ClassOf<AudioSource>()));
    // The overloads without a value must forward the defaults: delay 0 for `Play` and scale 1 for
    // `PlayOneShot`.
    source->Play();
    source->Play(44100);
    source->PlayOneShot(nullptr);
    source->PlayOneShot(nullptr, 0.25f);
    source->Pause();
    source->UnPause();
    EXPECT_EQ(g_PlayDelays, (std::vector<uint64_t>{0, 44100}));
    EXPECT_EQ(g_OneShotScales, (std::vector<float>{1.0f, 0.25f}));
    EXPECT_EQ(g_Paused, (std::vector<AudioSource*>{source, source}));
}

TEST(AudioApi, DispatchersCallWhatIsSetAndIgnoreTheRest)
{
    // The first part runs with no callback set: each dispatcher must return without calling
    // anything, so the list stays empty.
    g_Events.clear();
    auto* clip = reinterpret_cast<AudioClip*>(zelkor_object_new(zelkor::ClassOf<AudioClip>()));
    clip->InvokeReaderCallback(System::Array<float>::New(4));
    clip->InvokeSetPositionCallback(9);
    // This handler is static and not tied to the clip, so it is cleared here and again at the end
    // to keep tests independent.
    AudioSettings::OnAudioConfigurationChanged = nullptr;
    AudioSettings::InvokeOnAudioConfigurationChanged(true);
    EXPECT_TRUE(g_Events.empty());

    clip->m_PCMReaderCallback = AudioClipReaderCallback::Bind(&RecordSamples);
    clip->m_PCMSetPositionCallback = AudioClipSetPositionCallback::Bind(&RecordPosition);
    // Combined handlers run in the order they were added.
    AudioSettings::OnAudioConfigurationChanged = AudioConfigurationChangedCallback::Combine(
        AudioConfigurationChangedCallback::Bind(&RecordChange),
        AudioConfigurationChangedCallback::Create([](bool) { g_Events.push_back(7); }));
    clip->InvokeReaderCallback(System::Array<float>::New(4));
    clip->InvokeSetPositionCallback(9);
    // One call reaches both combined handlers: `RecordChange` adds 0 for false, then the lambda
    // adds 7, which gives the tail of 4, -9, 0, 7.
    AudioSettings::InvokeOnAudioConfigurationChanged(false);
    EXPECT_EQ(g_Events, (std::vector<int32_t>{4, -9, 0, 7}));
    AudioSettings::OnAudioConfigurationChanged = nullptr;
}

TEST(AudioApi, CreateChecksItsArgumentsBeforeTheEngine)
{
    using System::ArgumentException;
    auto* name = System::String::New("clip");
    // Each call has one bad argument among good ones, so the exception can be put down to it: 0 as
    // the second, -1 as the third, 0 as the fourth. A null name raises a different exception type.
    EXPECT_THROW(AudioClip::Create(name, 0, 1, 44100, false), zelkor::Thrown<ArgumentException>);
    EXPECT_THROW(AudioClip::Create(name, 1, -1, 44100, false), zelkor::Thrown<ArgumentException>);
    EXPECT_THROW(AudioClip::Create(name, 1, 1, 0, false), zelkor::Thrown<ArgumentException>);
    EXPECT_THROW(AudioClip::Create(nullptr, 1, 1, 44100, false), zelkor::Thrown<System::NullReferenceException>);
}
