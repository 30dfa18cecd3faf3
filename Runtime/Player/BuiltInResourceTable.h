#pragma once
// The objects engine code needs by name from the default resources file:
// (name, class ID) to the object, loaded on demand and checked for class.
// Filled when the graphics side starts, emptied at its clean-up.
#include "Runtime/ObjectModel/Containers/EngineString.h"
#include "Runtime/ObjectModel/Containers/dynamic_array.h"

#include <cstdint>

class Object;

class BuiltInResourceTable
{
public:
    struct Entry
    {
        const char* name;
        int classID;
        int64_t localID;
        int instanceID;
    };

    BuiltInResourceTable() : m_Entries(kMemResource) {}

    int Register(int64_t localID, const char* name, int classID);
    Object* Find(int classID, const char* name);
    void Cleanup();

    // Fills the table from the fixed list and sorts it.
    void Fill();
    bool IsFilled() const { return m_AllNames; }
    const char* GetPath() const { return m_Path.c_str(); }
    const dynamic_array<Entry>& GetEntries() const { return m_Entries; }

    static constexpr const char* kDefaultResourcesPath = "Library/orvex default resources";

private:
    dynamic_array<Entry> m_Entries;
    EngineString m_Path;
    bool m_AllNames = false;
};

BuiltInResourceTable& GetBuiltInResourceTable();
void InitializeBuiltInResourceTable();
