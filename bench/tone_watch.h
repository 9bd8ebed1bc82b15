// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The tone's first samples at the null sink's monitor, dated on the monitor's
// own sample clock rather than by when the bench happened to read them.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

class ToneWatch {
public:
    struct Onset {
        double at = 0;        // CLOCK_MONOTONIC ms, by the monitor's sample clock
        double delivery = 0;  // how much later than that the bench had the samples
    };
    virtual ~ToneWatch() = default;
    // The onset after `after`, waiting up to `timeout` ms; at = 0 if none.
    Onset OnsetAfter(double after, double timeout);

protected:
    static constexpr double kSamplesPerMs = 48.0;
    // Looks for a tone's start in samples whose first is at `firstAt` (ms), one
    // every 1/48 ms; `dateOf` turns the index of the first loud one into the
    // onset's date (a recorder may know it only to its fragment's end).
    template <class DateOf>
    void Look(const int16_t* samples, long count, double firstAt, double arrived, DateOf dateOf);

private:
    // Silence on the null sink is exact zeros and the tone fades in over 5 ms:
    // a low threshold finds its first samples rather than its full loudness.
    static constexpr int kAudible = 50;

    std::mutex mutex_;
    std::condition_variable changed_;
    Onset onset_;
    double quietSince_ = -1e9;
    bool loud_ = false;
};

// The monitor of the sound server the session's environment names: the
// recorder's pipe given as BENCH_MONITOR_FD (PulseAudio), or a capture of the
// sink's own on PipeWire (BENCH_PIPEWIRE_MONITOR). Null where neither is given.
std::unique_ptr<ToneWatch> ToneWatchOfThisSession();

template <class DateOf>
void ToneWatch::Look(const int16_t* samples, long count, double firstAt, double arrived, DateOf dateOf)
{
    for (long i = 0; i < count; ++i) {
        const double at = firstAt + static_cast<double>(i) / kSamplesPerMs;
        if (samples[i] > kAudible || samples[i] < -kAudible) {
            if (!loud_ && at - quietSince_ > 50) {
                const double date = dateOf(i);
                std::lock_guard lock(mutex_);
                onset_ = {date, arrived - date};
                changed_.notify_all();
            }
            loud_ = true;
            quietSince_ = at;
        } else if (at - quietSince_ > 20) {
            loud_ = false;
        }
    }
}
