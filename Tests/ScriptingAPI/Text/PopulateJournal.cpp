/*
 * Puts a recording step between the script text generator and its native populate, so that tests
 * can see which arguments arrive and whether a call was made at all. Calls are recorded once
 * InstallPopulateJournal has registered Forward; from then on Forward counts the call, keeps its
 * arguments and returns the real native's result. The count and the last record are shared by the
 * whole program and aren't reset here, so a test should compare counts taken before and after its
 * own calls.
 */
#include "Tests/ScriptingAPI/Text/PopulateJournal.h"

#include "Platform/ScriptRuntime/Zelkor.h"
#include "Runtime/Zelkor/ScriptingBindings.h"

namespace texttest
{
namespace
{
int g_Count = 0;
PopulateCall g_Last;

using Populate = bool (*)(ScriptingObjectPtr, ScriptingStringPtr, ScriptingObjectPtr, float*, int32_t, float, float,
                          int32_t, bool, bool, int32_t, int32_t, int32_t, int32_t, bool, int32_t, float, float, float,
                          float, bool);

// Many neighbouring parameters share a type, so a swapped pair would still compile. The order has
// to match the Populate type and the registered signature; vertical overflow comes before
// horizontal.
bool Forward(ScriptingObjectPtr self, ScriptingStringPtr text, ScriptingObjectPtr font, float* color, int32_t fontSize,
             float scaleFactor, float lineSpacing, int32_t style, bool richText, bool bestFit, int32_t minSize,
             int32_t maxSize, int32_t vertical, int32_t horizontal, bool updateBounds, int32_t anchor, float ex,
             float ey, float px, float py, bool extra)
{
    ++g_Count;
    // Text and colour are copied, because the record outlives the call. It is stored before the
    // native runs, so populates that fail are recorded too.
    g_Last = PopulateCall{ScriptingStringToCpp(text),
                          font != nullptr,
                          {color[0], color[1], color[2], color[3]},
                          fontSize,
                          scaleFactor,
                          lineSpacing,
                          style,
                          richText,
                          bestFit,
                          minSize,
                          maxSize,
                          vertical,
                          horizontal,
                          updateBounds,
                          anchor,
                          ex,
                          ey,
                          px,
                          py,
                          extra};
    // The short name leads to the real native. Looking up the full name registered below would
    // find Forward again and recurse without end.
    auto real = reinterpret_cast<Populate>(
        const_cast<void*>(zelkor_resolve_icall("OrvexEngine.TextGenerator::INTERNAL_CALL_Populate_Internal_cpp")));
    return real(self, text, font, color, fontSize, scaleFactor, lineSpacing, style, richText, bestFit, minSize,
                maxSize, vertical, horizontal, updateBounds, anchor, ex, ey, px, py, extra);
}
} // namespace

int PopulateCallCount()
{
    return g_Count;
}

const PopulateCall& LastPopulateCall()
{
    return g_Last;
}

void InstallPopulateJournal()
{
    // The signature's first type is the generator itself. The colour reference arrives as a float
    // pointer and the enums as 32-bit integers.
    RegisterInternalCall(
        "OrvexEngine.TextGenerator::INTERNAL_CALL_Populate_Internal_cpp(OrvexEngine.TextGenerator,System.String,"
        "OrvexEngine.Font,OrvexEngine.Color&,System.Int32,System.Single,System.Single,OrvexEngine.FontStyle,"
        "System.Boolean,System.Boolean,System.Int32,System.Int32,System.Int32,System.Int32,System.Boolean,"
        "OrvexEngine.TextAnchor,System.Single,System.Single,System.Single,System.Single,System.Boolean)",
        &Forward);
}
} // namespace texttest
