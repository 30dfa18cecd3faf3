#pragma once
// The persistent manager's instance-ID collector, as a free function until
// the file-backed persistent manager brings its own: the instance IDs of an
// object and of everything it reaches through strong references.
#include <set>

class Object;

using InstanceIDSet = std::set<int>;

// Adds the object's instance ID, then the ID of every reference flagged
// MetaStrongReference, following each newly added object that exists. A
// referenced ID already in the set is not followed again, so cycles end.
void CollectInstanceIDs(InstanceIDSet& set, Object& object);
