#pragma once
// Filling a live object from a source object: the keys select a partial
// layout out of the object's full type tree, the values are encoded in that
// layout (references as instance IDs) and read in with the converting
// read, so absent fields keep the values the object already has.
#include "Tools/ContentCompiler/ContentSource.h"

#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/Serialization/Transfer/TypeTree.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class Object;

// Type trees made once per compile. A class's full tree does not depend on
// the object's values, and the partial tree of a source object depends only
// on its keys (which of them hold objects, and the reserved ones): objects
// given the same keys share one partial layout, and only their values are
// encoded again. Also the fills' scratch bytes, so each fill reuses them.
class ContentTypeTreeCache
{
public:
    // A partial layout and how a source of its shape is encoded: each step
    // encodes one full-tree node from the member at a path of member
    // indices, or only aligns after a node.
    struct Layout
    {
        struct Step
        {
            uint32_t node;
            uint32_t pathStart;
            uint32_t pathLength;
            bool alignOnly;
        };
        std::unique_ptr<TypeTree> tree;
        std::vector<Step> steps;
        std::vector<uint32_t> paths;
    };
    struct Class
    {
        std::unique_ptr<TypeTree> full;
        // By key shape (see FillObject).
        std::map<std::string, Layout, std::less<>> partials;
    };

    // The entry of (class ID, script key), made empty when new.
    Class& Find(int classID, const std::string& treeKey);

    std::string shape;
    dynamic_array<uint8_t> bytes = dynamic_array<uint8_t>(kMemDefault);

private:
    std::map<int, std::map<std::string, Class, std::less<>>> m_Classes;
};

struct ContentFillContext
{
    // The source file, for errors.
    std::string file;
    // The class errors name (a behaviour's script class); empty: the
    // object's own.
    std::string className;
    // Keys of the source object that are not fields (handled elsewhere).
    const std::set<std::string>* reservedKeys = nullptr;
    // A reference text ("#..." or "@...") to an instance ID; 0 with the
    // reason in error when it names nothing. expectedClass is the class
    // name inside PPtr<...>.
    std::function<int(const ContentValue& value, const std::string& expectedClass, std::string* error)> resolve;
    // Null: each fill makes the object's tree again. treeKey tells apart
    // objects of one class whose trees differ (a behaviour's script).
    ContentTypeTreeCache* treeCache = nullptr;
    std::string treeKey;
};

// False with "file:line: reason" in error.
bool FillObject(Object& object, const ContentValue& source, const ContentFillContext& context, std::string* error);
