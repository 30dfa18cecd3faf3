#pragma once
// SupportTools: support codes typed into a screen's code field, the save
// backup and the two note files beside the save. Codes are kept and compared
// only in their encoded form (a repeating-key XOR written as a JSON list of
// integers). A matching code sends the support mail (actions 0 and 1),
// clears the content cache (2), moves the configuration's next check 25
// hours ahead (3) or opens the developer screen (4). The backup is written to a temporary file first and
// moved over the old one, so a failed copy keeps the previous backup.
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/String.h"

namespace Dravik
{
class JsonObject;
}

namespace Quenmoor
{

enum class SupportAction : int32_t
{
    Mail = 0,
    MailB = 1,
    ClearCache = 2,
    MoveNextCheck = 3,
    OpenDeveloper = 4,
};

class SupportTools final : public System::Object
{
    ZELKOR_CLASS(SupportTools, System::Object)

    void Ctor();
    static SupportTools* GetInstance();
    static bool TryCode(System::String* text);
    bool HandleCode(System::String* text);
    static System::String* GetCodeKey(int32_t index);
    bool FromDictionary(Dravik::JsonObject* dictionary);
    Dravik::JsonObject* ToDictionary();
    // The support line of the configuration script: id; keyword; a device
    // requirement; a schedule window; the code table as a JSON object.
    bool HandleScriptLine(System::String* line);

    static System::String* Encode(System::String* text);
    // Null for a text that is no list of integers.
    static System::String* Decode(System::String* encoded);

    static void BackupSave();
    static void WriteNoteA(System::String* message);
    static void WriteNoteB(System::String* message);
    static System::String* BackupPath(System::String* savePath);
    static System::String* NoteAPath(System::String* savePath);
    static System::String* NoteBPath(System::String* savePath);
    static void SendSupportMail();
    // A code's confirmation, through the UI manager's message popup.
    static void ShowConfirmation(System::String* title, System::String* text);
    static System::String* DeviceInfoText();

    static System::String* Key() { return ZSTR("qm-support-7"); }
    static System::String* SupportAddress() { return ZSTR("support@quenmoor.example"); }
    // The screen name the developer code opens.
    static System::String* DeveloperScreenName() { return ZSTR("Developer"); }
    static void ResetForTests() { instance = nullptr; }

    System::Array<System::String*>* codeKeys;
    System::Collections::Generic::Dictionary<System::String*, int32_t>* codes;

    static SupportTools* instance;

private:
    static System::String* DerivedPath(System::String* savePath, const char* suffix);
    static void WriteNote(System::String* message, const char* suffix);
};

} // namespace Quenmoor

ZELKOR_ENUM(Quenmoor::SupportAction);
