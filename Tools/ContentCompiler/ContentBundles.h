#pragma once
// The bundle object of a compiled bundle, apart from the compiler's other
// code: the bundle's header and the script classes' header both name the
// script class ID.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class Object;

// A reset AssetBundle named name (its bundle name lower-cased), or null.
Object* MakeContentBundleObject(const std::string& name);

// The bundle's container (lower-case member paths) and each member's preload
// slice: the member and everything it reaches inside the bundle's file, in
// path ID order. where: instance ID to (planned file, path ID).
void FillContentBundleTable(Object& bundle, const std::vector<std::pair<std::string, Object*>>& members,
                            const std::string& mainAsset, const std::map<int, std::pair<size_t, int64_t>>& where,
                            size_t file);
