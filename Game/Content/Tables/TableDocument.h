#pragma once
// The shipped tables' documents: a digest envelope in a text resource.
#include "Game/Services/Core/Json.h"

namespace Quenmoor::TableDocument
{

// The envelope of the text when it parses and its digest verifies, else
// null with one error line under the tag.
Dravik::JsonObject* ReadVerified(System::String* text, System::String* logTag);

// The text of the text resource at the path; null when there is none or it
// is no text asset.
System::String* ResourceText(System::String* path);

} // namespace Quenmoor::TableDocument
