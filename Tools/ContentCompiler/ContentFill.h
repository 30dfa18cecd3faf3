#pragma once
// Filling a live object from a source object: the keys select a partial
// layout out of the object's full type tree, the values are encoded in that
// layout (references as instance IDs) and read in with the converting
// read, so absent fields keep the values the object already has.
#include "Tools/ContentCompiler/ContentSource.h"

#include <functional>
#include <set>
#include <string>

class Object;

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
};

// False with "file:line: reason" in error.
bool FillObject(Object& object, const ContentValue& source, const ContentFillContext& context, std::string* error);
