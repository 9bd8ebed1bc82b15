// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// Desktop tests side by side keep to the cores ctest handed each.
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/case_name.h"
#include "support/ctest_cores.h"

namespace {

// Feeds CtestCoreIds made-up variables and compares the ids it returns, or expects it to throw. A
// map stands in for the environment, so the results do not depend on resource groups that ctest
// may have set for this very run. Setting the affinity itself is not exercised here.
struct CoresCase {
    const char* name;
    std::map<std::string, std::string> variables;
    std::vector<int> ids;
};

// A name missing from the map gives nullopt, as an unset variable does. The lambda holds the map
// by reference, which is enough because it is used only during this call.
std::vector<int> IdsOf(const std::map<std::string, std::string>& variables)
{
    return CtestCoreIds([&](const std::string& name) -> std::optional<std::string> {
        const auto it = variables.find(name);
        if (it == variables.end()) return std::nullopt;
        return it->second;
    });
}

class CtestCores : public ::testing::TestWithParam<CoresCase> {};

TEST_P(CtestCores, AreTheIdsOfEveryGroup) { EXPECT_EQ(IdsOf(GetParam().variables), GetParam().ids); }

// The ids must come in group order, not sorted: 4, 11, 0. Two ids in one group are separated by a
// semicolon and both count. With no group count the result is empty and not an error.
INSTANTIATE_TEST_SUITE_P(
    Handed, CtestCores,
    ::testing::Values(CoresCase{"NoneWithoutResourceGroups", {}, {}},
                      CoresCase{"ThreeGroupsOfOne",
                                {{"CTEST_RESOURCE_GROUP_COUNT", "3"},
                                 {"CTEST_RESOURCE_GROUP_0", "cores"}, {"CTEST_RESOURCE_GROUP_0_CORES", "id:4,slots:1"},
                                 {"CTEST_RESOURCE_GROUP_1", "cores"}, {"CTEST_RESOURCE_GROUP_1_CORES", "id:11,slots:1"},
                                 {"CTEST_RESOURCE_GROUP_2", "cores"}, {"CTEST_RESOURCE_GROUP_2_CORES", "id:0,slots:1"}},
                                {4, 11, 0}},
                      CoresCase{"OneGroupOfTwoIds",
                                {{"CTEST_RESOURCE_GROUP_COUNT", "1"},
                                 {"CTEST_RESOURCE_GROUP_0", "cores"},
                                 {"CTEST_RESOURCE_GROUP_0_CORES", "id:2,slots:1;id:3,slots:1"}},
                                {2, 3}}),
    CaseName());

TEST(CtestCores, AGroupOfAnotherResourceOrWithoutCoresIsAnError)
{
    // The resource name is checked before the ids, so a group of "gpus" fails although it has no
    // _CORES variable either.
    EXPECT_THROW(IdsOf({{"CTEST_RESOURCE_GROUP_COUNT", "1"}, {"CTEST_RESOURCE_GROUP_0", "gpus"}}), std::runtime_error);
    // The right resource, but its _CORES variable is absent. That differs from the case below,
    // where the variable is set and its text has no id in it.
    EXPECT_THROW(IdsOf({{"CTEST_RESOURCE_GROUP_COUNT", "1"}, {"CTEST_RESOURCE_GROUP_0", "cores"}}), std::runtime_error);
    // A later group that holds no id, after one that did.
    EXPECT_THROW(IdsOf({{"CTEST_RESOURCE_GROUP_COUNT", "2"},
                        {"CTEST_RESOURCE_GROUP_0", "cores"}, {"CTEST_RESOURCE_GROUP_0_CORES", "id:1,slots:1"},
                        {"CTEST_RESOURCE_GROUP_1", "cores"}, {"CTEST_RESOURCE_GROUP_1_CORES", "slots:1"}}),
                 std::runtime_error);
}

}  // namespace
