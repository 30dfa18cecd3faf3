/*
 * Builds the engine's stack-trace text in two separate steps: formatting and cleaning. Formatting
 * turns frame records into lines of the form Namespace.Class:Method(Types), for the current call
 * or, joined with the traces of an exception chain, for a failure. Cleaning takes raw trace text,
 * drops noise lines and rewrites the rest into the same " (at file:line)" style. Both steps
 * shorten paths with the shared s_ProjectFolder, so the folder has to be set before the first
 * trace for paths to come out relative.
 */
#include "ScriptingAPI/RuntimeUtilities/StackTraceUtility.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/Reflection.h"
#include "Platform/ScriptRuntime/System/Text/StringBuilder.h"
#include "Platform/ScriptRuntime/System/Type.h"
#include "Platform/ScriptRuntime/Zelkor.h"

#include <string_view>

using System::String;
using System::Text::StringBuilder;

ZELKOR_REGISTER_CLASS(OrvexEngine::StackTraceUtility, "OrvexEngine", "StackTraceUtility", "OrvexEngine")
{
    ZELKOR_STATIC_FIELD(s_ProjectFolder, Private);
    ZELKOR_METHOD(ExtractStackTrace);
    ZELKOR_METHOD(ExtractStringFromExceptionInternal);
    ZELKOR_METHOD(PostprocessStacktrace);
    ZELKOR_METHOD(SetProjectFolder);
    ZELKOR_METHOD(ExceptionToText);
    ZELKOR_METHOD(IsEngineFrame);
}

namespace OrvexEngine
{

// Null stands for the empty folder until the engine sets one.
String* StackTraceUtility::s_ProjectFolder;

namespace
{
// The formatting texts.
String* NamespaceSeparator()
{
    return ZSTR(".");
}
String* NameSeparator()
{
    return ZSTR(":");
}
String* ParameterOpening()
{
    return ZSTR("(");
}
String* ParameterSeparator()
{
    return ZSTR(", ");
}
String* Closing()
{
    return ZSTR(")");
}
String* PositionPrefix()
{
    return ZSTR(" (at ");
}
String* LineEnd()
{
    return ZSTR("\n");
}
String* TypeMessageSeparator()
{
    return ZSTR(": ");
}
String* RethrowPrefix()
{
    return ZSTR("Rethrown as ");
}
constexpr const char* kFixedClassName = "StackTraceUtility";
constexpr const char* kFixedNamespace = "OrvexEngine";

// The post-processing markers.
String* DroppedLinePrefix()
{
    return ZSTR("--- ");
}
String* StopPrefix()
{
    return ZSTR("OrvexEngine.PlayerLoop:");
}
String* PositionMarker()
{
    return ZSTR(" (at ");
}
String* BracketOpening()
{
    return ZSTR("[");
}
String* BracketClosing()
{
    return ZSTR("]");
}
String* FramePrefix()
{
    return ZSTR("at ");
} // three characters: cut as a count
String* OffsetOpening()
{
    return ZSTR(" [+");
}
String* MissingFileMarker()
{
    return ZSTR(" in <no file>:0");
}
String* FileMarker()
{
    return ZSTR(" in: ");
} // five characters: cut as a count

// The markers count anywhere in a line, not just at its start, and PostprocessStacktrace applies
// this test whether or not strip is set.
bool HasDroppedMarker(String* line)
{
    return line->Contains(ZSTR("(native transition)")) || line->Contains(ZSTR("(runtime wrapper)")) ||
           line->Contains(ZSTR("OrvexEngine.StackTraceUtility:"));
}

// A type's short name, as Type.Name gives it.
String* TypeName(ZelkorType* type)
{
    // A type without a class yields an empty name, so the parameter list still shows its position,
    // as in "(Int32, )".
    ZelkorClass* klass = zelkor_class_from_type(type);
    return String::New(klass ? zelkor_class_get_name(klass) : "");
}

// Keeps an exception with a null, empty or whitespace message from being shown as its type name
// followed by a bare ": ".
bool IsBlank(String* text)
{
    return !text || text->Trim()->Length() == 0;
}
} // namespace

void StackTraceUtility::SetProjectFolder(String* folder)
{
    s_ProjectFolder = folder;
}

String* StackTraceUtility::FormatStackTrace(const StackTraceFrame* frames, int32_t count)
{
    StringBuilder* text = zelkor::New<StringBuilder>(255);
    for (int32_t i = 0; i < count; ++i)
    {
        ZelkorMethod* method = frames[i].method;
        if (!method)
            continue;
        ZelkorClass* type = zelkor_method_get_class(method);
        if (!type)
            continue;
        const char* nameSpace = zelkor_class_get_namespace(type);
        // A class in the global namespace may report null or an empty text; either way no leading
        // dot is written.
        if (nameSpace && *nameSpace)
            text->Append(String::New(nameSpace))->Append(NamespaceSeparator());
        text->Append(String::New(zelkor_class_get_name(type)))
            ->Append(NameSeparator())
            ->Append(String::New(zelkor_method_get_name(method)))
            ->Append(ParameterOpening());
        const int32_t parameters = zelkor_method_get_param_count(method);
        for (int32_t p = 0; p < parameters; ++p)
        {
            if (p > 0)
                text->Append(ParameterSeparator());
            text->Append(TypeName(zelkor_method_get_param(method, p)));
        }
        text->Append(Closing());
        String* file = frames[i].file;
        // Frames of this utility itself get no position, even when a file is known. The namespace
        // is compared too, so a script class that merely shares the name keeps its position.
        const bool fixedClass = std::string_view(zelkor_class_get_name(type)) == kFixedClassName && nameSpace &&
                                std::string_view(nameSpace) == kFixedNamespace;
        if (file && !fixedClass)
        {
            // The folder is cut only as a prefix and exactly as stored. Without its trailing
            // separator the shortened path would begin with one.
            String* folder = s_ProjectFolder;
            if (!String::IsNullOrEmpty(folder) && file->StartsWith(folder))
                file = file->Substring(folder->Length());
            text->Append(PositionPrefix())->Append(file)->Append(NameSeparator())->Append(frames[i].line);
            text->Append(Closing());
        }
        text->Append(LineEnd());
    }
    return text->ToString();
}

String* StackTraceUtility::FormatCurrentStackTrace(int32_t skip)
{
    // Both buffers have this fixed size, so at most 64 frames are asked for, the skipped ones
    // included.
    constexpr int32_t kCapacity = 64;
    ZelkorMethod* methods[kCapacity];
    const int32_t count = zelkor::CurrentScriptFrames(methods, kCapacity);
    StackTraceFrame frames[kCapacity];
    int32_t used = 0;
    // These frames carry no file, so the formatted lines have no position part. When skip reaches
    // count, nothing is copied and the text is empty.
    for (int32_t i = skip; i < count; ++i)
        frames[used++] = {methods[i], nullptr, 0};
    return FormatStackTrace(frames, used);
}

String* StackTraceUtility::ExtractStackTrace()
{
    // This operation's own frame is the innermost one.
    return FormatCurrentStackTrace(1);
}

// Walks the exception chain from the outermost to the innermost, putting each trace in front of
// the text so far. For A("x") wrapping B("y") the trace reads: B's trace, "Rethrown as A: x", A's
// trace, then the frames of the current call. The message ends up as "B: y", the root cause.
void StackTraceUtility::ExtractStringFromExceptionInternal(System::Object* exceptionObject, String*& message,
                                                           String*& stackTrace)
{
    if (!exceptionObject)
        zelkor::Raise<System::ArgumentException>("ExtractStringFromExceptionInternal called with null exception");
    auto* exception = zelkor::As<System::Exception>(exceptionObject);
    if (!exception)
        zelkor::Raise<System::ArgumentException>(
            "ExtractStringFromExceptionInternal called with an exception that was not of type System.Exception");
    String* ownTrace = exception->get_StackTrace();
    // The size is just a starting capacity; a missing trace falls back to 512.
    StringBuilder* builder = zelkor::New<StringBuilder>(ownTrace ? ownTrace->Length() * 2 : 512);
    message = ZSTR("");
    String* trace = ZSTR("");
    for (System::Exception* current = exception; current; current = current->get_InnerException())
    {
        String* currentTrace = current->get_StackTrace() ? current->get_StackTrace() : ZSTR("");
        trace = trace->Length() == 0 ? currentTrace : String::Concat(currentTrace, LineEnd(), trace);
        String* text = current->GetType()->get_Name();
        String* currentMessage = current->get_Message();
        if (!IsBlank(currentMessage))
            text = String::Concat(text, TypeMessageSeparator(), currentMessage);
        // Overwritten on each pass, so the innermost exception's text remains at the end.
        message = text;
        // The innermost exception gets no such heading, since nothing was rethrown from it.
        if (current->get_InnerException())
            trace = String::Concat(RethrowPrefix(), text, LineEnd(), trace);
    }
    builder->Append(trace)->Append(LineEnd());
    builder->Append(FormatCurrentStackTrace(1));
    stackTrace = builder->ToString();
}

String* StackTraceUtility::ExceptionToText(System::Exception* exception)
{
    String* message = ZSTR("");
    String* stackTrace = ZSTR("");
    ExtractStringFromExceptionInternal(exception, message, stackTrace);
    return String::Concat(message, LineEnd(), stackTrace);
}

// Compares line starts, so the caller has to trim first. The class entries end in a colon so that
// a longer class name, such as OrvexEngine.DebugExtra, does not match.
bool StackTraceUtility::IsEngineFrame(System::Object* lineObject)
{
    String* line = zelkor::Cast<String>(zelkor::NotNull(lineObject));
    return line->StartsWith(ZSTR("OrvexEngine.Debug:")) || line->StartsWith(ZSTR("OrvexEngine.DebugLogHandler:")) ||
           line->StartsWith(ZSTR("OrvexEngine.Logger:")) || line->StartsWith(ZSTR("OrvexEngine.Assertions.Assert:")) ||
           line->StartsWith(ZSTR("OrvexEngine.StackTraceUtility:")) ||
           line->StartsWith(ZSTR("OrvexEngine.ZelkorBehaviour:print"));
}

// Example with folder "/proj/": "at A.B () [+0x1a] in: /proj/Foo.cs:12" loses "at ", then "
// [+0x1a]", then the folder, and comes out as "A.B () (at Foo.cs:12)". Null input gives an empty
// text.
String* StackTraceUtility::PostprocessStacktrace(String* raw, bool strip)
{
    if (!raw)
        return ZSTR("");
    // All pieces are trimmed before the main loop because that loop looks ahead to the next line,
    // and because the prefix tests need lines without indentation or a trailing carriage return.
    System::Array<String*>* pieces = raw->Split(u'\n');
    for (int32_t i = 0; i < pieces->Length(); ++i)
        pieces->Data()[i] = pieces->Data()[i]->Trim();
    StringBuilder* builder = zelkor::New<StringBuilder>(raw->Length());
    const int32_t count = pieces->Length();
    for (int32_t i = 0; i < count; ++i)
    {
        String* line = pieces->Data()[i];
        if (line->Length() == 0 || (*line)[0] == u'\n' || line->StartsWith(DroppedLinePrefix()))
            continue;
        if (strip)
        {
            // Ends the whole text: this line and everything after it are left out.
            if (line->StartsWith(StopPrefix()))
                break;
            // Of a run of engine frames just the last stays, without its position, to show which
            // engine call the script made. The check on i keeps the look-ahead inside the array.
            if (i != count - 1 && IsEngineFrame(line))
            {
                if (IsEngineFrame(pieces->Data()[i + 1]))
                    continue;
                const int32_t at = line->IndexOf(PositionMarker());
                if (at != -1)
                    line = line->Substring(0, at);
            }
        }
        if (HasDroppedMarker(line))
            continue;
        if (strip && line->StartsWith(BracketOpening()) && line->EndsWith(BracketClosing()))
            continue;
        if (line->StartsWith(FramePrefix()))
            line = line->Remove(0, 3);
        const int32_t p = line->IndexOf(OffsetOpening());
        if (p != -1)
        {
            // The search starts at p so that an earlier bracket, as in an array type "Int32[]", is
            // not taken for the end of the offset.
            const int32_t q = line->IndexOf(BracketClosing(), p);
            if (q > p)
                line = line->Remove(p, q - p + 1);
        }
        line = line->Replace(MissingFileMarker(), ZSTR(""));
        // An empty search text would match everywhere: nothing to remove then.
        if (!String::IsNullOrEmpty(s_ProjectFolder))
            line = line->Replace(s_ProjectFolder, ZSTR(""));
        // Done after the folder was removed, so the folder has to match the path as spelled in the
        // raw text, backslashes included.
        line = line->Replace(u'\\', u'/');
        // The last occurrence is the one before the file; an earlier " in: " stays as it is.
        const int32_t file = line->LastIndexOf(FileMarker());
        if (file != -1)
        {
            line = line->Remove(file, 5)->Insert(file, PositionPrefix());
            line = String::Concat(line, Closing());
        }
        builder->Append(line)->Append(LineEnd());
    }
    return builder->ToString();
}

} // namespace OrvexEngine
