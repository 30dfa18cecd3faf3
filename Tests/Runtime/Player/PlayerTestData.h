#pragma once
// Data folders for the player's own start-up: the sample data written with
// the engine brought up and down around it, so the player then starts in a
// clean engine.
#include "Runtime/Player/LoadSceneOperation.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tools/SampleData/SampleData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace playertest
{
inline void WriteDataFolder(const std::string& folder, const SampleDataOptions& options = {},
                            const std::vector<ExtraClass>& extra = {})
{
    BringUpObjectModel(extra);
    std::string error;
    EXPECT_TRUE(WriteSampleData(folder, options, &error)) << error;
    GetPersistentManager()->ForgetFileReferences();
    TearDownObjectModel();
}
} // namespace playertest
