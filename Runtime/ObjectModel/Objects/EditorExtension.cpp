/*
 * Renames a named object, taking null as the empty name and skipping equal names.
 */
#include "Runtime/ObjectModel/Objects/EditorExtension.h"

#include <cstring>

void NamedObject::SetName(const char* name)
{
    if (name == nullptr)
        name = "";
    if (std::strcmp(name, m_Name.c_str()) == 0)
        return;
    m_Name.assign(name, GetMemoryLabel());
}
