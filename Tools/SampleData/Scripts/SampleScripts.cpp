#include "Tools/SampleData/Scripts/SampleScripts.h"

#include "Kits/ScriptRuntime/Core/Registration.h"
#include "Kits/ScriptRuntime/System/Coroutine.h"
#include "ScriptingAPI/Core/Coroutine.h"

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
