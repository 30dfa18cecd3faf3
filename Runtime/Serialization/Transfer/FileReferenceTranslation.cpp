#include "Runtime/Serialization/Transfer/FileReferenceTranslation.h"

namespace
{
int NoInstanceID(const FileRelativeRef&)
{
    return 0;
}
FileRelativeRef NoFileReference(int)
{
    return FileRelativeRef{};
}

FileReferenceTranslation s_Translation = {&NoInstanceID, &NoFileReference};
} // namespace

const FileReferenceTranslation& GetFileReferenceTranslation()
{
    return s_Translation;
}

void SetFileReferenceTranslation(const FileReferenceTranslation& translation)
{
    s_Translation = translation;
}
