#include "Platform/ScriptRuntime/Core/Metadata.h"

#include <gtest/gtest.h>

// A field left out of a class's registration is storage the collector and the
// serializer never see; the runtime logs it once, where nobody reads it.
TEST(GameRegistration, EveryGameClassListsEveryField)
{
    for (const std::string& problem : zelkor::detail::RegistrationProblems())
        ADD_FAILURE() << problem;
}
