#pragma once
// The derivation matrix read in place, for the searches that test every
// component of a game object against one class: the matrix is looked up
// once per search, not once per component.
#include <cstddef>
#include <cstdint>

struct ClassDerivationView
{
    const uint32_t* words = nullptr;
    uint32_t slots = 0; // 0 before the matrix is built: nothing derives

    // Object::IsDerivedFrom's answer: IDs outside the matrix are no relation.
    bool Test(int derivedClassID, int baseClassID) const
    {
        if (uint32_t(derivedClassID) >= slots || uint32_t(baseClassID) >= slots)
            return false;
        const size_t bit = size_t(uint32_t(derivedClassID)) * slots + size_t(uint32_t(baseClassID));
        return (words[bit / 32] >> (bit % 32) & 1u) != 0;
    }
};

ClassDerivationView GetClassDerivationView();
