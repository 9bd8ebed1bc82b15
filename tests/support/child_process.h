// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// Child processes for tests: started with extra environment, and killed when
// the test process dies, so a crash leaves no server behind.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

struct ExitStatus {
    bool exited = false;
    int code = -1;
    int signal = 0;          // the signal that ended it, if one did
    long peakMemoryKb = 0;  // the child's largest resident set
};

struct ChildOptions {
    std::vector<std::string> environment;  // "NAME=value", replacing inherited ones; "NAME" unsets
    int fd3 = -1;                          // passed to the child as its descriptor 3
    std::string stdoutPath;                // empty: inherited
    int stdoutFd = -1;                     // or this descriptor
    bool quiet = false;                    // stderr to /dev/null
    std::string stderrPath;                // or to this file
    std::optional<uid_t> user;             // run as this user and its group (needs root)
};

class ChildProcess {
public:
    ChildProcess(const std::vector<std::string>& argv, const ChildOptions& options = {});
    ~ChildProcess();  // SIGKILL if still running
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    std::optional<ExitStatus> WaitForExit(std::chrono::milliseconds timeout);
    void Signal(int signal);
    pid_t Pid() const { return pid_; }

private:
    pid_t pid_ = -1;
};
