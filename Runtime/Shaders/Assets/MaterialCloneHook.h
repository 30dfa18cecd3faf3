#pragma once
// How an instantiated copy of a procedural material is made: it has to be
// one of its own class, which lives in the procedural layer above.
class Material;
constexpr int kClassIDProceduralMaterialInstance = 185;
void SetProceduralMaterialClone(Material* (*clone)(Material& source));
