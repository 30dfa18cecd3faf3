#include "Tools/SampleData/Scripts/SampleScripts.h"

#include "Kits/ScriptRuntime/Core/Registration.h"
#include "Kits/ScriptRuntime/System/Coroutine.h"
#include "ScriptingAPI/Audio/Audio.h"
#include "ScriptingAPI/Core/Application.h"
#include "ScriptingAPI/Core/Coroutine.h"
#include "ScriptingAPI/Core/Debug.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Resources.h"

#include <string>

ZELKOR_REGISTER_CLASS(OrvexSample::SampleCounter, "OrvexSample", "SampleCounter", "OrvexSampleScripts")
{
    ZELKOR_FIELD(updates, Public);
    ZELKOR_FIELD(fixedUpdates, Public);
    ZELKOR_FIELD(resumes, Public);
    ZELKOR_METHOD(EverySecond);
}

namespace OrvexSample
{

void SampleCounter::Start()
{
    // Through the script log, so the run shows the script side reaching it.
    const std::string text = "SampleCounter started: platform " +
                             std::to_string(OrvexEngine::Application::get_platform()) +
                             (OrvexEngine::Application::get_isPlaying() ? ", playing" : ", not playing");
    OrvexEngine::Debug::Log(System::String::New(text));
    // A data table as game code reads one: by path, in any letter case.
    if (auto* greeting = OrvexEngine::Resources::Load<OrvexEngine::TextAsset>(ZSTR("Sample/Greeting")))
        OrvexEngine::Debug::Log(System::String::Concat(ZSTR("SampleCounter resource: "), greeting->get_text()));
    // The speaker's source as scripts see it: its tone started on wake-up.
    if (OrvexEngine::GameObject* speaker = OrvexEngine::GameObject::Find(ZSTR("Speaker")))
        if (auto* source = speaker->GetComponent<OrvexEngine::AudioSource>())
            if (OrvexEngine::AudioClip* clip = source->get_clip())
                OrvexEngine::Debug::Log(System::String::New(
                    std::string("SampleCounter audio: ") + (source->get_isPlaying() ? "playing" : "silent") +
                    ", clip " + std::to_string(static_cast<int>(clip->get_length() * 1000.0f + 0.5f)) + " ms"));
    StartCoroutine(EverySecond());
}

System::Collections::IEnumerator* SampleCounter::EverySecond()
{
    for (;;)
    {
        co_yield zelkor::New<OrvexEngine::WaitForSeconds>(1.0f);
        ++resumes;
    }
}

} // namespace OrvexSample
