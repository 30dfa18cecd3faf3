/*
 * Registers the test scripts with the script runtime, so that the tests can reach classes, methods
 * and fields by name, and defines the bodies that the header only declares. Most of these bodies
 * are coroutines that put a Report() next to a co_yield, so the position of an entry in the
 * journal shows when the engine resumed them. The objects some of them wait on come from public
 * fields, which a test must fill before it starts the coroutine.
 */
#include "Tests/Runtime/Zelkor/BehaviourScripts.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Coroutine.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "ScriptingAPI/Graphics/ImageEffectAttributes.h"

// Ping and Take are listed because the tests call them by name, through Invoke and through
// messages to the game object. Engine messages such as Awake are not listed.
ZELKOR_REGISTER_CLASS(BridgeTests::Lifecycle, "BridgeTests", "Lifecycle", "ZelkorBridgeTests")
{
    ZELKOR_METHOD(Ping);
    ZELKOR_METHOD(Take);
}
ZELKOR_REGISTER_CLASS(BridgeTests::DerivedLifecycle, "BridgeTests", "DerivedLifecycle", "ZelkorBridgeTests") {}
ZELKOR_REGISTER_CLASS(BridgeTests::RenderImageFilter, "BridgeTests", "RenderImageFilter", "ZelkorBridgeTests") {}
// The attribute is what sets this class apart from its base: it puts the script into the camera's
// opaque chain instead of the final one.
ZELKOR_REGISTER_CLASS(BridgeTests::OpaqueImageFilter, "BridgeTests", "OpaqueImageFilter", "ZelkorBridgeTests")
{
    b.Attribute<OrvexEngine::ImageEffectOpaque>();
}
ZELKOR_REGISTER_CLASS(BridgeTests::LDRImageFilter, "BridgeTests", "LDRImageFilter", "ZelkorBridgeTests")
{
    b.Attribute<OrvexEngine::ImageEffectTransformsToLDR>();
}
ZELKOR_REGISTER_CLASS(BridgeTests::FailingUpdate, "BridgeTests", "FailingUpdate", "ZelkorBridgeTests") {}
ZELKOR_REGISTER_CLASS(BridgeTests::Deactivator, "BridgeTests", "Deactivator", "ZelkorBridgeTests")
{
    ZELKOR_FIELD(target, Public);
}
ZELKOR_REGISTER_CLASS(BridgeTests::BadMessages, "BridgeTests", "BadMessages", "ZelkorBridgeTests") {}
ZELKOR_REGISTER_CLASS(BridgeTests::CoroutineStart, "BridgeTests", "CoroutineStart", "ZelkorBridgeTests") {}
ZELKOR_REGISTER_CLASS(BridgeTests::AwakeDisabler, "BridgeTests", "AwakeDisabler", "ZelkorBridgeTests") {}
// Registered under the engine's namespace although the C++ class lives in BridgeTests; the image
// name still marks it as a test class.
ZELKOR_REGISTER_CLASS(BridgeTests::SecondImageClass, "OrvexEngine", "SecondImageClass", "ZelkorBridgeTests") {}
ZELKOR_REGISTER_CLASS(BridgeTests::RequestHandle, "BridgeTests", "RequestHandle", "ZelkorBridgeTests")
{
    ZELKOR_FIELD(asset, Public);
    ZELKOR_FIELD(extra, Public);
}
// The coroutines are started by these names, so one that is missing here could not be found by
// StartCoroutineByName.
ZELKOR_REGISTER_CLASS(BridgeTests::Routines, "BridgeTests", "Routines", "ZelkorBridgeTests")
{
    ZELKOR_FIELD(shared, Public);
    ZELKOR_FIELD(operation, Public);
    ZELKOR_FIELD(download, Public);
    ZELKOR_METHOD(EndOfFrame);
    ZELKOR_METHOD(NextFrame);
    ZELKOR_METHOD(Seconds);
    ZELKOR_METHOD(FixedStep);
    ZELKOR_METHOD(Instant);
    ZELKOR_METHOD(Ticker);
    ZELKOR_METHOD(AwaitFinished);
    ZELKOR_METHOD(AwaitShared);
    ZELKOR_METHOD(Chain);
    ZELKOR_METHOD(Throws);
    ZELKOR_METHOD(AwaitOperation);
    ZELKOR_METHOD(AwaitDownload);
}
ZELKOR_REGISTER_CLASS(BridgeTests::DataAsset, "BridgeTests", "DataAsset", "ZelkorBridgeTests") {}

namespace BridgeTests
{

using System::Collections::IEnumerator;
using zelkor::New;

// The one journal that all scripts and tests share. Being a local static, it is built on first use
// and keeps its entries until someone clears it.
std::vector<std::string>& ScriptJournal()
{
    static std::vector<std::string> journal;
    return journal;
}

void FailingUpdate::Update()
{
    // Reported before the raise, so the journal counts the calls even though none of them
    // completes.
    Report("Update");
    zelkor::Raise<System::InvalidOperationException>("update failed");
}

IEnumerator* BadMessages::Awake()
{
    co_yield nullptr;
}

IEnumerator* CoroutineStart::Start()
{
    Report("Start begins");
    co_yield nullptr;
    Report("Start resumed");
}

IEnumerator* Routines::EndOfFrame()
{
    co_yield New<OrvexEngine::WaitForEndOfFrame>();
    Report("after end of frame");
}

IEnumerator* Routines::NextFrame()
{
    co_yield nullptr;
    Report("next frame");
}

// Waits 0.05 s, which falls between one and two test frames of 0.03 s.
IEnumerator* Routines::Seconds()
{
    co_yield New<OrvexEngine::WaitForSeconds>(0.05f);
    Report("seconds passed");
}

IEnumerator* Routines::FixedStep()
{
    co_yield New<OrvexEngine::WaitForFixedUpdate>();
    Report("fixed step");
}

IEnumerator* Routines::Instant()
{
    Report("instant");
    // Makes this a coroutine although it never suspends; it is finished within its first step.
    co_return;
}

// Never ends by itself, so it must be stopped. The first entry comes after one resumption, not at
// the start; a null name is reported as "tick".
IEnumerator* Routines::Ticker(System::String* name)
{
    for (;;)
    {
        co_yield nullptr;
        Report(name ? name->ToUtf8() : std::string("tick"));
    }
}

IEnumerator* Routines::AwaitFinished()
{
    OrvexEngine::Coroutine* quick = StartCoroutine(NextFrame());
    // The two waits let NextFrame, which needs one resumption, finish before it is yielded below.
    co_yield nullptr;
    co_yield nullptr;
    Report("before await");
    // Finished by now: the step after it follows at once.
    co_yield quick;
    Report("awaited");
}

IEnumerator* Routines::AwaitShared()
{
    co_yield shared;
    Report("shared done");
}

// Each level starts the next and waits for it; level 0 waits one frame. Chain(2) therefore reports
// "chain 0", "chain 1", "chain 2" once level 0 resumes.
IEnumerator* Routines::Chain(int32_t depth)
{
    if (depth > 0)
        co_yield StartCoroutine(Chain(depth - 1));
    else
        co_yield nullptr;
    Report("chain " + std::to_string(depth));
}

IEnumerator* Routines::Throws()
{
    // The wait moves the failure out of the starting call and into a later resumption.
    co_yield nullptr;
    zelkor::Raise<System::InvalidOperationException>("coroutine failed");
}

IEnumerator* Routines::AwaitDownload()
{
    Report("before download");
    co_yield download;
    Report("after download");
}

IEnumerator* Routines::AwaitOperation()
{
    Report("before operation");
    co_yield operation;
    Report("after operation");
}

} // namespace BridgeTests
