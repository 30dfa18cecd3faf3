#include "Tools/SampleData/Scripts/SampleScripts.h"

#include "Kits/ScriptRuntime/Core/Registration.h"
#include "Kits/ScriptRuntime/System/Coroutine.h"
#include "ScriptingAPI/Animation/Animation.h"
#include "ScriptingAPI/Core/Application.h"
#include "ScriptingAPI/Core/Coroutine.h"
#include "ScriptingAPI/Core/Debug.h"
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
    // A curve sampled as game code samples its own motion: keys given out of
    // order, read a quarter of the way along.
    auto* keys = System::Array<OrvexEngine::Keyframe>::New(
        {OrvexEngine::Keyframe(1.0f, 2.0f, 2.0f, 2.0f), OrvexEngine::Keyframe(0.0f, 0.0f, 2.0f, 2.0f)});
    auto* curve = zelkor::New<OrvexEngine::AnimationCurve>(keys);
    OrvexEngine::Debug::Log(System::String::Format(ZSTR("SampleCounter curve: {0:F2}"), curve->Evaluate(0.25f)));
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
