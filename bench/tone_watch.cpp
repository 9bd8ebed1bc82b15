// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The tone's first samples at the null sink's monitor.
#include "tone_watch.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <pipewire/pipewire.h>
#include <spa/param/audio/format-utils.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <thread>
#include <utility>

// libpipewire's calls are macros built on GNU statement expressions.
#ifdef __clang__
#pragma clang diagnostic ignored "-Wgnu-statement-expression"
#endif

namespace {

double Now()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// parec's pipe. A read's arrival is a poor date for its samples: parec and
// this thread are now and then scheduled milliseconds late. The monitor's
// samples are continuous and come in 1 ms fragments (--latency-msec=1), so a
// fragment is dated by the index of its end on a clock anchored at the
// promptest read of the last two seconds: when it would have arrived, had it
// been delivered as promptly. A tone's date errs late by up to its fragment.
class PipeToneWatch : public ToneWatch {
public:
    explicit PipeToneWatch(int fd) : fd_(fd), thread_([this] { Watch(); }) {}
    ~PipeToneWatch() override
    {
        stop_ = true;
        thread_.join();
    }

private:
    static constexpr long kFragment = 48;

    void Watch()
    {
        fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
        int16_t samples[4096];
        long index = 0;  // of the next sample read
        std::deque<std::pair<double, double>> anchors;  // arrival, clock offset; offsets increasing
        while (!stop_) {
            // Blocks until parec writes: polling in a loop would take CPU from the program it measures.
            pollfd ready{fd_, POLLIN, 0};
            if (poll(&ready, 1, 50) <= 0) continue;
            const ssize_t got = read(fd_, samples, sizeof samples);
            const double arrived = Now();
            if (got <= 0) continue;
            const long count = got / 2;
            const long first = index;
            index += count;
            const double offset = arrived - static_cast<double>(index) / kSamplesPerMs;
            while (!anchors.empty() && arrived - anchors.front().first > 2000) anchors.pop_front();
            while (!anchors.empty() && anchors.back().second >= offset) anchors.pop_back();
            anchors.emplace_back(arrived, offset);
            const double clock = anchors.front().second;
            Look(samples, count, clock + static_cast<double>(first) / kSamplesPerMs, arrived, [&](long i) {
                const long fragmentEnd = std::min(first + (i / kFragment + 1) * kFragment, index);
                return clock + static_cast<double>(fragmentEnd) / kSamplesPerMs;
            });
        }
    }

    int fd_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// A capture stream of PipeWire's own on the sink's monitor, in the graph with
// the program's stream. Each cycle's samples are dated by the cycle's start on
// the graph's clock (CLOCK_MONOTONIC): the sink took sample i of a cycle i/48
// ms after it began. Its latency is set long so that the program's stream, not
// the bench, decides the graph's cycle, as on a desktop.
class PipeWireToneWatch : public ToneWatch {
public:
    PipeWireToneWatch()
    {
        pw_init(nullptr, nullptr);
        loop_ = pw_thread_loop_new("bench-monitor", nullptr);
        pw_properties* properties = pw_properties_new(
            PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CATEGORY, "Capture", PW_KEY_MEDIA_ROLE, "Production",
            PW_KEY_TARGET_OBJECT, "trovak_test", PW_KEY_STREAM_CAPTURE_SINK, "true", PW_KEY_NODE_LATENCY, "1024/48000",
            PW_KEY_NODE_NAME, "trovak-bench-monitor", nullptr);
        stream_ = pw_stream_new_simple(pw_thread_loop_get_loop(loop_), "bench-monitor", properties, &kEvents, this);
        spa_audio_info_raw format{};
        format.format = SPA_AUDIO_FORMAT_S16;
        format.rate = 48000;
        format.channels = 1;
        format.position[0] = SPA_AUDIO_CHANNEL_MONO;
        uint8_t space[1024];
        spa_pod_builder builder{};
        spa_pod_builder_init(&builder, space, sizeof space);
        const spa_pod* params[1] = {spa_format_audio_raw_build(&builder, SPA_PARAM_EnumFormat, &format)};
        pw_stream_connect(stream_, PW_DIRECTION_INPUT, PW_ID_ANY,
                          static_cast<pw_stream_flags>(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS |
                                                       PW_STREAM_FLAG_RT_PROCESS),
                          params, 1);
        pw_thread_loop_start(loop_);
    }
    ~PipeWireToneWatch() override
    {
        pw_thread_loop_stop(loop_);
        pw_stream_destroy(stream_);
        pw_thread_loop_destroy(loop_);
    }

private:
    static void OnProcess(void* self)
    {
        auto* me = static_cast<PipeWireToneWatch*>(self);
        pw_buffer* buffer = pw_stream_dequeue_buffer(me->stream_);
        if (!buffer) return;
        pw_time time{};
        pw_stream_get_time_n(me->stream_, &time, sizeof time);
        const double arrived = Now();
        const spa_data& data = buffer->buffer->datas[0];
        if (data.data && data.chunk) {
            const auto* samples = reinterpret_cast<const int16_t*>(static_cast<const uint8_t*>(data.data) + data.chunk->offset);
            const long count = static_cast<long>(data.chunk->size / sizeof(int16_t));
            const double cycle = static_cast<double>(time.now) / 1e6;
            me->Look(samples, count, cycle, arrived,
                     [&](long i) { return cycle + static_cast<double>(i) / kSamplesPerMs; });
        }
        pw_stream_queue_buffer(me->stream_, buffer);
    }

    static constexpr pw_stream_events kEvents = [] {
        pw_stream_events events{};
        events.version = PW_VERSION_STREAM_EVENTS;
        events.process = OnProcess;
        return events;
    }();

    pw_thread_loop* loop_ = nullptr;
    pw_stream* stream_ = nullptr;
};

}  // namespace

ToneWatch::Onset ToneWatch::OnsetAfter(double after, double timeout)
{
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::milliseconds(static_cast<long>(timeout)), [&] { return onset_.at > after; });
    return onset_.at > after ? onset_ : Onset{};
}

std::unique_ptr<ToneWatch> ToneWatchOfThisSession()
{
    if (const char* fd = std::getenv("BENCH_MONITOR_FD")) return std::make_unique<PipeToneWatch>(std::atoi(fd));
    if (std::getenv("BENCH_PIPEWIRE_MONITOR")) return std::make_unique<PipeWireToneWatch>();
    return nullptr;
}
