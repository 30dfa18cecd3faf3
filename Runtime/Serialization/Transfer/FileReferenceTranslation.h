#pragma once
// How a reference stored as (file ID, path ID) becomes an instance ID and
// back. The transfer kinds only read and write the pair; the persistent
// manager knows the files' name spaces and fills this table when it is
// created. Until then a stored reference reads as 0 and every instance ID
// is written as (0, 0).
#include <cstdint>

// A reference relative to one file: file 0 is that file, n its external
// reference n (from 1). Path ID 0 is the null reference.
struct FileRelativeRef
{
    int fileID = 0;
    int64_t pathID = 0;
};
using FileAndPathID = FileRelativeRef;

struct FileReferenceTranslation
{
    int (*toInstanceID)(const FileRelativeRef& reference);
    FileRelativeRef (*toFileReference)(int instanceID);
};

const FileReferenceTranslation& GetFileReferenceTranslation();
void SetFileReferenceTranslation(const FileReferenceTranslation& translation);
