// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// A process that saves best times, or logs trials, for tests that kill it or starve it of disk.
//   save_helper report              prints the two times a start-up reads
//   save_helper once VISUAL SOUND   one save, as the window's close does
//   save_helper loop START          saves START, START+1, ... until killed
//   save_helper limited BYTES       one save with files limited to BYTES
//   save_helper retry BYTES         the same, then, with the limit gone, the save tried again
//   save_helper series              prints the series of the trial log's last trial
//   save_helper read                prints how many trials the log holds, the last one's trial
//                                   number, and how many of its lines are neither a trial nor the header
//   save_helper append COUNT        logs COUNT trials, five to a series, after the log's last series
//   save_helper append-limited BYTES  logs one trial with files limited to BYTES, then one with no limit
#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "reaction/reaction_state.h"
#include "ground/exception.h"
#include "store/best_time_file.h"
#include "store/trial_log.h"

namespace {
void Save(int32_t visual, int32_t sound) { SaveBestTimes(visual, sound); }

// The n-th trial logged after series `after`.
TrialRecord Nth(int64_t after, int64_t n)
{
    return {"2027-01-02T10:20:30+01:00", true, after + 1 + n / 5, static_cast<int32_t>(n % 5 + 1),
            static_cast<int32_t>(200 + n % 97), false, std::nullopt, "x11", ""};
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) return 2;
    const std::string mode = argv[1];
    if (mode == "report") {
        int32_t visual = 0, sound = 0;
        LoadBestTimes(visual, sound, kNoTime);
        std::printf("%d %d\n", visual, sound);
        return 0;
    }
    if (mode == "read") {
        size_t trials = 0, junk = 0;
        int32_t last = 0;
        ReadTrials([&](const TrialRecord& record) { ++trials, last = record.trial; });
        std::ifstream log(TrialLogPath(), std::ios::binary);
        for (std::string line; std::getline(log, line);)
            if (line != std::string(kTrialLogHeader) + "\r" && !ParseTrialLogLine(line)) ++junk;
        std::printf("%zu %d %zu\n", trials, last, junk);
        return 0;
    }
    if (mode == "series") {
        std::printf("%lld\n", static_cast<long long>(LastLoggedSeries()));
        return 0;
    }
    if (argc < 3) return 2;
    const auto number = [&](int i) { return static_cast<int32_t>(std::strtol(argv[i], nullptr, 10)); };
    if (mode == "once" && argc == 4) {
        try {
            Save(number(2), number(3));
        } catch (const Exception& error) {
            std::puts(error.what());
            return 1;
        }
        return 0;
    }
    if (mode == "loop") {
        for (int32_t i = number(2);; ++i) Save(i, i);
    }
    if (mode == "append") {
        const int64_t after = LastLoggedSeries();
        for (int64_t n = 0; n < number(2); ++n)
            if (!AppendTrial(Nth(after, n))) return 1;
        return 0;
    }
    if (mode == "append-limited") {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{static_cast<rlim_t>(number(2)), RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::puts(AppendTrial(Nth(0, 0)) ? "appended" : "failed");
        limit.rlim_cur = RLIM_INFINITY;
        setrlimit(RLIMIT_FSIZE, &limit);
        std::puts(AppendTrial(Nth(0, 1)) ? "appended" : "failed");
        return 0;
    }
    if (mode == "limited" || mode == "retry") {
        std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
        rlimit limit{static_cast<rlim_t>(number(2)), mode == "retry" ? RLIM_INFINITY : static_cast<rlim_t>(number(2))};
        setrlimit(RLIMIT_FSIZE, &limit);
        try {
            Save(1, 2);
            return 1;
        } catch (const Exception& error) {
            std::puts(error.what());
        }
        if (mode == "limited") return 0;
        // As the window does at the next close: the same file, still open, saved again.
        limit.rlim_cur = RLIM_INFINITY;
        setrlimit(RLIMIT_FSIZE, &limit);
        try {
            Save(1, 2);
        } catch (const Exception& error) {
            std::puts(error.what());
            return 1;
        }
        std::puts("saved");
        return 0;
    }
    return 2;
}
