// Version texts come from servers, data tables and the device: the strict
// parsers never raise and end valid, all 0 or all -1; the lenient parser
// raises only the runtime's format, overflow and index failures; a valid
// version's text reads back to the same version.
#include "Game/Services/Core/VersionNumber.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"

#include <cstdlib>
#include <string>

using Dravik::VersionNumber;
using Dravik::VersionRange;

// Reads each input as a version, as a version range and through the lenient parser, and aborts
// when a strict result breaks its rules. CheckStrict judges the single version and both ends of
// the range alike. The seeds are mostly texts that the version types print themselves, so mutation
// starts from forms the parsers accept. The script runtime must be up before any of these objects
// is made.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    RegisterAllInternalCalls();
    if (zelkor_domain_get() == nullptr)
        zelkor_init("VersionFuzz");
    DravikPlugins::SetSystemLogEcho(false);
    DravikPlugins::SetSystemLogCapture(true);
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    auto add = [corpus](System::String* text)
    {
        const std::string utf8 = text->ToUtf8();
        OrvexFuzzAddSeed(corpus, utf8.data(), utf8.size());
    };
    for (const char* text : {"1.2.3.4", "10.0", "0.0.0.1", "7.3.2", "2147483647.1"})
        add(zelkor::New<VersionNumber>(System::String::New(text))->ToString());
    VersionNumber* engine = zelkor::New<VersionNumber>(System::String::New("5.6.7.1"));
    add(System::String::Concat(engine->ToString()->Substring(0, 5), ZSTR("f"), engine->get_Revision()));
    add(zelkor::New<VersionRange>(System::String::New("1.0:2.5.1"))->ToString());
    // Nothing follows the colon, which seeds a range without a written upper end.
    add(zelkor::New<VersionRange>(System::String::New("3.1:"))->ToString());
}

namespace
{

void CheckStrict(VersionNumber* v)
{
    if (!v->IsValid() && !v->AllEqual(0) && !v->AllEqual(-1))
    {
        // A negative piece ("1.-1") is kept as read: the one other way to be invalid.
        bool negative = false;
        for (int32_t i = 0; i < 4; ++i)
            negative = negative || v->GetComponent(i) < 0;
        if (!negative)
            std::abort();
    }
    if (v->IsValid())
    {
        // The four numbers are compared, not the texts, so the input's own spelling need not
        // survive. An invalid version is not read back.
        VersionNumber* again = zelkor::New<VersionNumber>(v->ToString());
        for (int32_t i = 0; i < 4; ++i)
            if (again->GetComponent(i) != v->GetComponent(i))
                std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The size is passed along, so a zero byte inside the input does not end the text early.
    System::String* text = System::String::New(std::string_view(reinterpret_cast<const char*>(data), size));
    try
    {
        VersionNumber* strict = zelkor::New<VersionNumber>(text);
        CheckStrict(strict);
        VersionRange* range = zelkor::New<VersionRange>(text);
        CheckStrict(range->minimum);
        CheckStrict(range->maximum);
        (void)range->Contains(strict);
        (void)range->ToString();
    }
    catch (...)
    {
        // No exception of any type is allowed from the strict types, including from Contains and
        // ToString, whose results are ignored.
        std::abort();
    }
    // The lenient parser has its own try because it may fail in the three ways caught below; any
    // other exception escapes and ends the run.
    try
    {
        (void)VersionNumber::CreateLenient(text);
    }
    catch (const zelkor::Thrown<System::FormatException>&)
    {
    }
    catch (const zelkor::Thrown<System::OverflowException>&)
    {
    }
    catch (const zelkor::Thrown<System::IndexOutOfRangeException>&)
    {
    }
    (void)DravikPlugins::TakeSystemLogEntries();
    return 0;
}
