// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// Cores of a test's own, as ctest's resource groups hand them out.
#include "support/ctest_cores.h"

#include <sched.h>

#include <cstdlib>
#include <regex>
#include <stdexcept>

// Turns the core ids handed out by ctest into a CPU affinity mask. CtestCoreIds walks the groups
// by number and gathers their ids through a lookup passed in, so it also works without the real
// environment. KeepToTheCoresCtestGave gives it getenv, maps the ids to CPUs and sets the mask.
// Threads and processes inherit the mask when they are created, so the call has to come before
// those that should share it.
std::vector<int> CtestCoreIds(const std::function<std::optional<std::string>(const std::string&)>& variable)
{
    std::vector<int> ids;
    const auto count = variable("CTEST_RESOURCE_GROUP_COUNT");
    if (!count) return ids;
    const std::regex slot(R"(id:([0-9]+),slots:[0-9]+)");
    for (int group = 0; group < std::stoi(*count); ++group) {
        const std::string name = "CTEST_RESOURCE_GROUP_" + std::to_string(group);
        // An unset variable compares unequal to "cores", so it is refused here as well.
        if (variable(name) != "cores") throw std::runtime_error(name + " names no cores");
        const auto given = variable(name + "_CORES");
        if (!given) throw std::runtime_error(name + "_CORES is not set");
        // Compared per group: ids from earlier groups must not hide one that adds none.
        const size_t before = ids.size();
        for (std::sregex_iterator it(given->begin(), given->end(), slot), end; it != end; ++it) {
            ids.push_back(std::stoi((*it)[1].str()));
        }
        if (ids.size() == before) throw std::runtime_error(name + "_CORES holds no id: " + *given);
    }
    return ids;
}

void KeepToTheCoresCtestGave()
{
    // A static is initialised once, even with several threads calling. If the lambda throws, it
    // stays uninitialised and the next call tries again.
    static const bool kept = [] {
        const std::vector<int> ids = CtestCoreIds([](const std::string& name) -> std::optional<std::string> {
            const char* value = std::getenv(name.c_str());
            if (!value) return std::nullopt;
            return std::string(value);
        });
        if (ids.empty()) return false;
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) throw std::runtime_error("sched_getaffinity");
        // Ids are positions in this list, not CPU numbers: with CPUs 2, 3, 8 and 9 allowed, id 2
        // is CPU 8.
        std::vector<int> cores;
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (CPU_ISSET(cpu, &allowed)) cores.push_back(cpu);
        }
        cpu_set_t own;
        CPU_ZERO(&own);
        for (const int id : ids) {
            if (id < 0 || static_cast<size_t>(id) >= cores.size()) {
                throw std::runtime_error("core id " + std::to_string(id) + " beyond the " +
                                         std::to_string(cores.size()) + " cores this test may use");
            }
            CPU_SET(cores[static_cast<size_t>(id)], &own);
        }
        if (sched_setaffinity(0, sizeof own, &own) != 0) throw std::runtime_error("sched_setaffinity");
        return true;
    }();
    (void)kept;
}
