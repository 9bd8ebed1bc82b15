// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The CPU time of chosen processes, sampled every 10 ms while armed.
#include "cpu_watch.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace {

// A background thread records the accumulated CPU time of each watched process while armed, and a
// later query subtracts two of those records. Targets, samples and flags share one mutex, which
// the thread releases while it sleeps so that callers can get in. Query times must be on the same
// monotonic millisecond clock as the sample stamps.
double Now()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The first field of a thread's schedstat: nanoseconds on a CPU, exact rather
// than the clock ticks of /proc/PID/stat. -1 for no process.
double ProcessCpuMs(const CpuWatch::Target& target)
{
    if (target.pid <= 0) return -1;
    double total = 0;
    std::error_code gone;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(target.pid) + "/task", gone)) {
        const pid_t tid = std::stoi(task.path().filename().string());
        if (std::find(target.leaveOut.begin(), target.leaveOut.end(), tid) != target.leaveOut.end()) continue;
        std::ifstream stat(task.path() / "schedstat");
        double ns = 0;
        // A thread that ended after the listing fails this read and adds nothing.
        if (stat >> ns) total += ns / 1e6;
    }
    return total;
}

}  // namespace

// The thread member is declared last, so the mutex, condition and flags exist before Run touches
// them.
CpuWatch::CpuWatch() : thread_([this] { Run(); }) {}

CpuWatch::~CpuWatch()
{
    {
        // Setting the flag under the lock keeps the wake-up from falling between the thread's test
        // and its wait.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    armedOrStopped_.notify_all();
    thread_.join();
}

void CpuWatch::Watch(std::vector<Target> targets)
{
    std::lock_guard lock(mutex_);
    targets_ = std::move(targets);
    // Old samples are indexed by the old target order.
    samples_.clear();
}

void CpuWatch::Arm(bool sampling)
{
    {
        std::lock_guard lock(mutex_);
        armed_ = sampling;
    }
    armedOrStopped_.notify_all();
}

void CpuWatch::Run()
{
    tid_ = gettid();
    auto next = std::chrono::steady_clock::now();
    std::unique_lock lock(mutex_);
    while (!stop_) {
        if (!armed_) {
            armedOrStopped_.wait(lock, [&] { return armed_ || stop_; });
            // Without this restart, the schedule would lag by the whole disarmed spell and the
            // sleeps would return at once in a burst.
            next = std::chrono::steady_clock::now();
            continue;
        }
        // Stepping from the last deadline keeps the sampling cost from adding drift.
        next += std::chrono::milliseconds(10);
        lock.unlock();
        std::this_thread::sleep_until(next);
        lock.lock();
        if (!armed_ || stop_) continue;
        Sample sample{Now(), {}};
        for (const Target& target : targets_) sample.cpuMs.push_back(ProcessCpuMs(target));
        samples_.push_back(std::move(sample));
        while (samples_.size() > 1000) samples_.pop_front();  // the last 10 s armed
    }
}

std::vector<double> CpuWatch::Used(double from, double to) const
{
    std::lock_guard lock(mutex_);
    std::vector<double> used(targets_.size(), -1);
    const auto nearest = [&](double at) {
        return std::min_element(samples_.begin(), samples_.end(), [&](const Sample& a, const Sample& b) {
            return std::abs(a.at - at) < std::abs(b.at - at);
        });
    };
    if (samples_.empty()) return used;
    const auto start = nearest(from), end = nearest(to);
    // With samples at 1000, 1010 and 1020, a query from 1004 to 1017 uses 1000 and 1020; one
    // ending at 1040 is 20 ms off and gives -1.
    if (std::abs(start->at - from) > 15 || std::abs(end->at - to) > 15) return used;
    for (size_t i = 0; i < used.size() && i < start->cpuMs.size(); ++i)
        if (start->cpuMs[i] >= 0 && end->cpuMs[i] >= 0) used[i] = end->cpuMs[i] - start->cpuMs[i];
    return used;
}
