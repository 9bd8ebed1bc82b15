// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The CPU time of chosen processes, sampled every 10 ms while armed, so that
// the bench can look back at what each used around a moment it learns later.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CpuWatch {
public:
    struct Target {
        std::string name;
        pid_t pid;
        std::vector<pid_t> leaveOut;  // threads not counted, such as the bench's own
    };

    CpuWatch();
    ~CpuWatch();
    CpuWatch(const CpuWatch&) = delete;
    CpuWatch& operator=(const CpuWatch&) = delete;

    // Replaces what is watched; the samples so far are dropped.
    void Watch(std::vector<Target> targets);
    void Arm(bool sampling);
    // Milliseconds of CPU each target used between the samples nearest to `from`
    // and `to` (CLOCK_MONOTONIC ms), in the order given; -1 where not covered.
    std::vector<double> Used(double from, double to) const;
    pid_t ThreadId() const { return tid_; }

private:
    struct Sample {
        double at;
        std::vector<double> cpuMs;
    };
    void Run();

    std::vector<Target> targets_;
    std::deque<Sample> samples_;
    mutable std::mutex mutex_;
    std::condition_variable armedOrStopped_;  // the thread sleeps on it while disarmed: no wake-ups in Ready
    bool armed_ = false, stop_ = false;
    std::atomic<pid_t> tid_{0};
    std::thread thread_;
};
