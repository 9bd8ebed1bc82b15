// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// A process that saves best times, for tests that kill it or starve it of disk.
//   save_helper report              prints the two times a start-up reads
//   save_helper once VISUAL SOUND   one save, as the window's close does
//   save_helper loop START          saves START, START+1, ... until killed
//   save_helper limited BYTES       one save with files limited to BYTES
//   save_helper retry BYTES         the same, then, with the limit gone, the save tried again
#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "reaction/reaction_state.h"
#include "services/exception.h"
#include "store/best_time_file.h"

namespace {
void Save(int32_t visual, int32_t sound) { SaveBestTimes(visual, sound); }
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
