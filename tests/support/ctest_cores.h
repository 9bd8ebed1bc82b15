// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// Cores of a test's own. Where ctest ran it with resource groups of "cores"
// (script/test: a file naming each core as an id of one slot), the calling thread
// and every process it starts from then on keep to the cores it was handed:
// the k-th id is the k-th core this process may run on. Elsewhere nothing changes.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

// The core ids ctest handed out, from its CTEST_RESOURCE_GROUP_* variables as
// `variable` reads them; empty where it handed out none. Throws on a group that
// does not name "cores" or a malformed one.
std::vector<int> CtestCoreIds(const std::function<std::optional<std::string>(const std::string&)>& variable);

// Keeps to those cores, once; a no-op where ctest handed out none.
void KeepToTheCoresCtestGave();
