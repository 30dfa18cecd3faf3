/*
 * Holds the steps the script's commands share. Run is the entry: it asks the command whether the
 * line is conditional, checks the device requirement and the time window if so, and only then
 * calls Execute. The remaining helpers cut the keyword out of field 1, turn it into a case number,
 * parse integers and log a line. A command's Ctor must call this one first, because it creates the
 * keyword list that derived classes fill.
 */
#include "Game/Data/Commands/ConfigScriptCommand.h"

#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Services/Conditions/TargetingRequirement.h"
#include "Game/Services/Core/DravikLog.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/Number.h"

ZELKOR_REGISTER_CLASS(Quenmoor::ConfigScriptCommand, "", "ConfigScriptCommand", "Game")
{
    using Quenmoor::ConfigScriptCommand;
    ZELKOR_FIELD(errorCode, Public);
    ZELKOR_FIELD(keywords, Public);
    ZELKOR_FIELD(requirement, Public);
    ZELKOR_FIELD(window, Public);
    ZELKOR_METHOD(Execute);
}

namespace Quenmoor
{

using System::String;

void ConfigScriptCommand::Ctor()
{
    Object::Ctor();
    errorCode = 0;
    keywords = System::Collections::Generic::List<String*>::New();
    requirement = zelkor::New<DeviceRequirement>();
    window = zelkor::New<ScheduleCondition>();
}

ConfigScriptCommand::Fields* ConfigScriptCommand::GetKeywords()
{
    // The array is a copy of the list. The runner reads it once, at registration, so a keyword
    // added later is not routed to the command.
    return keywords->ToArray();
}

bool ConfigScriptCommand::Execute(int32_t, Fields*)
{
    return false;
}

bool ConfigScriptCommand::UsesConditions(String*)
{
    return false;
}

bool ConfigScriptCommand::Run(ConfigScriptCommand* command, int32_t id, Fields* fields)
{
    if (fields && fields->get_Length() > 1 && command->UsesConditions((*fields)[1]))
    {
        // A ';' inside either JSON text splits it and raises the count, so such a line is refused
        // here.
        if (fields->get_Length() != 5)
            return false;
        // Both checks run before either result is tested, so the window is read and stored even
        // when the device requirement is not met.
        bool met = command->CheckDeviceRequirement((*fields)[2]);
        bool open = command->CheckTimeWindow((*fields)[3]);
        if (!met || !open)
            return false;
    }
    return command->Execute(id, fields);
}

bool ConfigScriptCommand::CheckDeviceRequirement(String* json)
{
    // A text that is no JSON object sets no requirement.
    DeviceRequirement* read = zelkor::New<DeviceRequirement>();
    if (String::IsNullOrEmpty(json))
        return true;
    try
    {
        // The text is read into a fresh object, and the member is replaced only after a successful
        // read. A failed read leaves the previous requirement in place and lets the line pass.
        if (!Dravik::Json::DeserializeInto(read, json))
            return true;
    }
    catch (const zelkor::Thrown<System::Exception>&)
    {
        return true;
    }
    requirement = read;
    return requirement->IsMet(GameDataManager::GetDataContext());
}

bool ConfigScriptCommand::CheckTimeWindow(String* json)
{
    if (String::IsNullOrEmpty(json))
        return true;
    auto* read = zelkor::New<ScheduleCondition>();
    if (!Dravik::ReadJsonInto(read, json))
        return true;
    window = read;
    return window->Evaluate(System::DateTime::get_Now());
}

String* ConfigScriptCommand::CutKeyword(String* field)
{
    if (!field)
        return String::Empty();
    // '#' is looked for first, so a colon inside the JSON after it does not move the cut:
    // "Word#{a:1}" gives "Word", and "Word:1.2" gives "Word" through the second search.
    int32_t cut = field->IndexOf(u'#');
    if (cut < 0)
        cut = field->IndexOf(u':');
    return cut < 0 ? field : field->Substring(0, cut);
}

String* ConfigScriptCommand::JoinFields(Fields* fields)
{
    return fields ? String::Join(Separator(), fields) : String::Empty();
}

void ConfigScriptCommand::LogLineError(const char* message, Fields* fields)
{
    // The line goes in as an argument, not as part of the format, because its JSON fields may hold
    // braces.
    Dravik::DravikLog::LogError(LogTag(), String::Concat(String::New(message), ZSTR(": {0}")), JoinFields(fields));
}

int32_t ConfigScriptCommand::FindCase(KeywordMap*& map, Fields* fields)
{
    if (!map)
    {
        map = KeywordMap::New();
        // The case is the keyword's position in the list, so inserting one in the middle shifts
        // the cases after it. A repeated keyword keeps its first position: A, B, A gives A 0 and B
        // 1.
        for (int32_t i = 0; i < keywords->get_Count(); ++i)
            if (!map->ContainsKey(keywords->get_Item(i)))
                map->Add(keywords->get_Item(i), i);
    }
    int32_t index = -1;
    // Field 1 is read without a length check; the caller must have made sure of two fields.
    if (!map->TryGetValue(CutKeyword((*fields)[1]), index))
        return -1;
    return index;
}

bool ConfigScriptCommand::TryInt(String* text, int32_t& value)
{
    return text && System::Int32::TryParse(text, value);
}

} // namespace Quenmoor
