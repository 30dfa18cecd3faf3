// The resources the game loads by path are the shipped content's contract:
// the table written as contract lines is the contract file, line for line.
#include "Game/Flow/GameResourcePaths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{

TEST(GameResourcePathsTest, TheContentsContractListsEveryResourceTheGameLoadsWithItsClass)
{
    std::vector<std::string> written;
    for (const Quenmoor::GameResourcePath& resource : Quenmoor::kGameResourcePaths)
        written.push_back(std::string(resource.path) + " " + std::string(resource.className));

    std::ifstream in(std::string(ORVEX_GAME_CONTENT) + "/contract.txt");
    ASSERT_TRUE(in) << "no contract file in " << ORVEX_GAME_CONTENT;
    std::vector<std::string> contract;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#')
            contract.push_back(line);
    EXPECT_EQ(written, contract);
}

} // namespace
