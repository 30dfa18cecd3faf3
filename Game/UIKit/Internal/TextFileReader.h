#pragma once
// TextFileReader: text data files read from raw bytes (UTF-8): lines, key =
// value files, and spreadsheet rows of comma-separated fields with quoting.
// A reader only moves forward. ReadCsvRow hands out one shared row list,
// emptied by the next call on any reader: callers copy what they keep.
#include "Game/UIKit/Internal/UiKitList.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/String.h"

namespace OrvexEngine
{
class TextAsset;
}

namespace Quenmoor
{

class TextFileReader final : public System::Object
{
    ZELKOR_CLASS(TextFileReader, System::Object)

    using Row = UiKitList<System::String*>;
    using KeyValues = System::Collections::Generic::Dictionary<System::String*, System::String*>;

    void Ctor(System::Array<uint8_t>* data);
    void Ctor(OrvexEngine::TextAsset* asset);
    // All of the file read at once; a file that cannot be read raises.
    static TextFileReader* Open(System::String* path);

    bool get_canRead() { return bytes && position < bytes->Length(); }
    System::String* ReadLine() { return ReadLine(true); }
    // Skipping passes every byte below 32 first (blank lines, the second
    // byte of a CR LF pair, leading tabs).
    System::String* ReadLine(bool skipLeadingControl);
    // Lines starting with "//" are comments; a later key replaces an
    // earlier one.
    KeyValues* ReadKeyValues();
    // None at the end of the data, and for a quoted field still open there.
    Row* ReadCsvRow();

    static System::String* CommentPrefix();
    // "\n" written as two characters in the file: a line break.
    static System::String* LineBreakEscape();
    static void ResetForTests();

    System::Array<uint8_t>* bytes;
    int32_t position;

private:
    static Row*& SharedRow();
};

} // namespace Quenmoor
