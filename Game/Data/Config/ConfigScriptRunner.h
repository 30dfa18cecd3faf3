#pragma once
// The configuration script runner: it fetches the script from the content
// server when a script path is set, keeps what it fetched and runs it, and
// runs a script text handed to it.
// Lines are split on newlines and each line on ';'; empty lines and lines
// starting with "//" are skipped. Field 1's "#" suffix (a compound
// requirement as JSON, skipping the line when it reads and is not met) and
// ":" suffix (a data version, skipping the line when above the data's) are
// checked before the command is chosen.
// A true result marks the run changed and raises the save's
// lastOfferSequence; the first false result (or a failure raised by a
// command) records that command's code, the run goes on. After the last
// line FinishRun runs, the recorded code is shown and the save is marked
// dirty when something changed.
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "Platform/ScriptRuntime/System/String.h"

namespace System::Collections
{
class IEnumerator;
}

namespace OrvexEngine
{
class WWW;
}

namespace Quenmoor
{

class ConfigScriptCommand;

class ConfigScriptRunner final : public System::Object
{
    ZELKOR_CLASS(ConfigScriptRunner, System::Object)

    using Fields = System::Array<System::String*>;
    using CompletedHandler = System::Delegate<void()>;

    void Ctor();
    static ConfigScriptRunner* GetInstance();
    static void ResetForTests() { instance = nullptr; }

    // Clears and registers the fifteen commands.
    void RegisterCommands();
    // Appends one command and its keywords (a keyword present already is
    // logged; the first registration stays).
    void Register(ConfigScriptCommand* command);
    void OnCommandRegistered(ConfigScriptCommand*) {}
    ConfigScriptCommand* FindCommand(System::String* keyword);

    // Runs every line; the code recorded (0: none).
    int32_t RunScript(System::String* text);
    // The script's shipped copy (the text resource ShippedScriptName), run
    // once at start-up in place of a fetched one; -1 when the game ships
    // none, else RunScript's code.
    static int32_t RunShippedScript();
    static System::String* ShippedScriptName() { return ZSTR("ConfigScript"); }
    // The script's path under the content server, a player setting. Empty
    // (the default) fetches nothing: a content server that serves no
    // script is not asked for one.
    static System::String* ScriptPathKey() { return ZSTR("ConfigScriptPath"); }
    // The content server's URL joined with the script path; empty when
    // either is.
    static System::String* ScriptUrl();
    // Starts fetching the script from ScriptUrl; null when that is empty.
    static OrvexEngine::WWW* BeginFetch();
    // Waits for the fetch, hands its answer to RunFetched and calls onDone
    // (which may be null); a fetch that is done already runs at once.
    static System::Collections::IEnumerator* RunWhenFetched(OrvexEngine::WWW* request, CompletedHandler* onDone);
    // A fetch's answer: a text fetched (error empty) is kept in
    // ScriptFilePath and run; after a failed fetch the kept copy runs, and
    // without one the shipped copy. RunScript's code, or -1 when nothing
    // ran.
    static int32_t RunFetched(System::String* text, System::String* error);
    // One line: 1 succeeded, 0 failed, -1 skipped (no command or condition
    // not met).
    int32_t RunLine(System::String* line, bool& changed, int32_t& failedCode);

    static bool IsDataManagerAlive();
    static void RefreshBeforeRun();
    void FinishRun();
    static void MarkDirtyIfChanged(bool changed);

    static System::String* NextCheckKey() { return ZSTR("ConfigScript.NextCheck"); }
    static System::String* RefreshIntervalKey() { return ZSTR("ConfigScript.RefreshHours"); }
    // The script and its last response as the runner keeps them.
    static System::String* ScriptFilePath();
    static System::String* ResponseFilePath();

    System::Collections::Generic::List<ConfigScriptCommand*>* commands;
    System::Collections::Generic::Dictionary<System::String*, ConfigScriptCommand*>* keywordMap;
    bool immediateFlag;
    bool scheduledFlag;
    int32_t lastShownCode;
    // The keywords met without a command, each once: a script from a newer
    // server is run as far as this build understands it.
    System::Collections::Generic::List<System::String*>* unknownKeywords;

    static ConfigScriptRunner* instance;
};

} // namespace Quenmoor
