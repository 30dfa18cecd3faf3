#pragma once
// Registers the serialization layer's classes (build settings, resource
// manager, asset bundle) with the class registry, before RegisterAllClasses.
void RegisterSerializationClasses();
