// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The beep's tone on a native PipeWire stream with a short graph cycle.
#include "stimulus/pipewire_output.h"

#include <pipewire/pipewire.h>
#include <spa/param/audio/format-utils.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <optional>

#include "ground/clock.h"
#include "stimulus/tone_samples.h"
#include "stimulus/tone_schedule.h"

// libpipewire's calls (pw_loop_*, pw_core_add_listener) are macros built on GNU
// statement expressions, which clang's checks would flag at every call.
#ifdef __clang__
#pragma clang diagnostic ignored "-Wgnu-statement-expression"
#endif

namespace {

// 64 samples a cycle (1.3 ms). A cycle this short needs the real-time thread
// PipeWire gives a client: without it the graph drops samples from the middle
// of tones on a loaded machine.
constexpr char kNodeLatency[] = "64/48000";

// A cycle that begins this long after Play() still sees the tone asked for:
// the graph's thread may run its part of a cycle a little after the cycle began.
constexpr Duration kCycleGuard = std::chrono::microseconds(250);

// While no trial runs the stream rests, so that the server and the sound card
// may sleep. Every stimulus comes after a wait of at least 3 s, and the wait
// wakes the stream; it rests again this long after the last tone or wake.
constexpr int kRestAfterToneSeconds = 5;
constexpr int kRestAfterWakeSeconds = 10;

// Whether the PipeWire library this runs with is that version or later
// (pw_check_library_version() is newer than Debian 12's).
bool LibraryFrom(int major, int minor, int micro)
{
    int has[3] = {0, 0, 0};
    if (std::sscanf(pw_get_library_version(), "%d.%d.%d", &has[0], &has[1], &has[2]) < 2) return false;
    const int wants[3] = {major, minor, micro};
    return !std::ranges::lexicographical_compare(has, wants);
}

}  // namespace

// The thread loop's lock guards everything but the atomics, which the window's
// thread and the graph share, and `position` and `pending`, which belong to the
// graph's thread alone.
struct PipeWireOutput::Node {
    pw_thread_loop* loop = nullptr;
    pw_context* context = nullptr;
    pw_core* core = nullptr;
    pw_stream* stream = nullptr;
    spa_source* restTimer = nullptr;
    spa_hook coreListener{};
    spa_hook streamListener{};
    std::vector<int16_t> tone;
    size_t position = 0;
    std::optional<Instant> pending;  // a tone asked for and not begun: when it leaves (Instant{}: at once)
    std::atomic<bool> startTone{false};
    std::atomic<Instant> toneAt{Instant{}};
    // The graph's clock as its latest cycle told it (GraphClock).
    std::atomic<Instant> cycleBegan{Instant{}};
    std::atomic<Duration> cyclePeriod{Duration{}}, cycleDelay{Duration{}};
    std::atomic<bool> negotiated{false};
    std::atomic<bool> streaming{false};
    std::atomic<bool> resting{false};
    bool opened = false;  // it has run once, linked and negotiated
    std::atomic<bool> connected{true};

    ~Node()
    {
        if (loop) pw_thread_loop_stop(loop);
        if (stream) pw_stream_destroy(stream);
        if (restTimer) pw_loop_destroy_source(pw_thread_loop_get_loop(loop), restTimer);
        if (core) pw_core_disconnect(core);
        if (context) pw_context_destroy(context);
        if (loop) pw_thread_loop_destroy(loop);
    }

    static void OnProcess(void* self)
    {
        auto* me = static_cast<Node*>(self);
        pw_buffer* buffer = pw_stream_dequeue_buffer(me->stream);
        if (!buffer) return;
        spa_data& data = buffer->buffer->datas[0];
        if (auto* samples = static_cast<int16_t*>(data.data)) {
            uint32_t frames = data.maxsize / static_cast<uint32_t>(sizeof(int16_t));
            if (buffer->requested) frames = std::min(frames, static_cast<uint32_t>(buffer->requested));
            // When this buffer's first sample leaves for the device: what one
            // cycle writes the sink takes at the next, and the device's delay on.
            pw_time time{};
            const bool timed = pw_stream_get_time_n(me->stream, &time, sizeof time) == 0 && time.rate.denom > 0 &&
                               time.now > 0;
            Instant leaves{};
            if (timed) {
                constexpr Duration kSecond = std::chrono::seconds(1);
                const Duration period = kSecond * frames / kBeepSampleRate;
                const Duration delay = period + kSecond * (time.delay + static_cast<int64_t>(time.buffered)) *
                                                    int64_t{time.rate.num} / int64_t{time.rate.denom};
                leaves = Instant(Duration(time.now)) + delay;
                me->cycleBegan = Instant(Duration(time.now));
                me->cycleDelay = delay;
                me->cyclePeriod = period;
            }
            if (me->startTone.exchange(false)) me->pending = me->toneAt.load();
            uint32_t first = frames;  // where a tone begins in this buffer; none: frames
            if (me->pending) {
                const std::optional<uint32_t> at = *me->pending > Instant{} && timed
                                                       ? SampleLeavingAt(*me->pending, leaves, frames, kBeepSampleRate)
                                                       : std::optional<uint32_t>(0);
                if (at) {
                    first = *at;
                    me->pending.reset();
                }
            }
            for (uint32_t i = 0; i < frames; ++i) {
                if (i == first) me->position = 0;
                samples[i] = me->position < me->tone.size() ? me->tone[me->position++] : int16_t{0};
            }
            data.chunk->offset = 0;
            data.chunk->stride = sizeof(int16_t);
            data.chunk->size = frames * sizeof(int16_t);
        }
        pw_stream_queue_buffer(me->stream, buffer);
    }

    static void OnStateChanged(void* self, pw_stream_state, pw_stream_state state, const char*)
    {
        auto* me = static_cast<Node*>(self);
        me->streaming = state == PW_STREAM_STATE_STREAMING;
        // Once linked and running it rests at once: nothing runs until a trial's wait wakes it.
        if (me->streaming && !me->opened) {
            me->opened = true;
            pw_stream_set_active(me->stream, false);
            me->resting = true;
        }
        if (state == PW_STREAM_STATE_UNCONNECTED || state == PW_STREAM_STATE_ERROR) {
            me->negotiated = false;
            me->connected = false;
        }
    }

    static void OnParamChanged(void* self, uint32_t id, const spa_pod* param)
    {
        if (id == SPA_PARAM_Format) static_cast<Node*>(self)->negotiated = param != nullptr;
    }

    static void OnCoreError(void* self, uint32_t id, int, int res, const char*)
    {
        // The server went away (EPIPE on the core): the program connects again.
        if (id == PW_ID_CORE && res == -EPIPE) static_cast<Node*>(self)->connected = false;
    }

    static void OnRestTimer(void* self, uint64_t)
    {
        auto* me = static_cast<Node*>(self);
        if (me->resting) return;
        pw_stream_set_active(me->stream, false);
        me->resting = true;
    }

    // Under the loop's lock.
    void RestIn(int seconds)
    {
        timespec after{seconds, 0};
        pw_loop_update_timer(pw_thread_loop_get_loop(loop), restTimer, &after, nullptr, false);
    }

    void WakeLocked(int restSeconds)
    {
        if (resting) {
            pw_stream_set_active(stream, true);
            resting = false;
        }
        RestIn(restSeconds);
    }
};

std::unique_ptr<PipeWireOutput> PipeWireOutput::Connect(std::vector<int16_t> tone)
{
    static const bool initialised = (pw_init(nullptr, nullptr), true);
    (void)initialised;
    auto node = std::make_unique<Node>();
    node->tone = std::move(tone);
    node->position = node->tone.size();
    node->loop = pw_thread_loop_new("trovak-beep", nullptr);
    if (!node->loop) return nullptr;
    // The graph's thread of this process at real-time priority (directly as
    // root, else through RTKit or the audio group's limits): client.conf gives
    // it from PipeWire 1.3.81 on, which warns of client-rt.conf; client-rt.conf before.
    pw_properties* configuration =
        LibraryFrom(1, 3, 81) ? nullptr : pw_properties_new(PW_KEY_CONFIG_NAME, "client-rt.conf", nullptr);
    node->context = pw_context_new(pw_thread_loop_get_loop(node->loop), configuration, 0);
    if (!node->context) return nullptr;
    node->core = pw_context_connect(node->context, nullptr, 0);
    if (!node->core) return nullptr;  // no PipeWire server here

    static const pw_core_events coreEvents = [] {
        pw_core_events events{};
        events.version = PW_VERSION_CORE_EVENTS;
        events.error = Node::OnCoreError;
        return events;
    }();
    pw_core_add_listener(node->core, &node->coreListener, &coreEvents, node.get());

    pw_properties* properties =
        pw_properties_new(PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CATEGORY, "Playback", PW_KEY_MEDIA_ROLE, "Game",
                          PW_KEY_APP_NAME, "trovak", PW_KEY_NODE_NAME, "trovak", PW_KEY_NODE_LATENCY, kNodeLatency,
                          nullptr);
    node->stream = pw_stream_new(node->core, "beep", properties);
    if (!node->stream) return nullptr;
    static const pw_stream_events streamEvents = [] {
        pw_stream_events events{};
        events.version = PW_VERSION_STREAM_EVENTS;
        events.state_changed = Node::OnStateChanged;
        events.param_changed = Node::OnParamChanged;
        events.process = Node::OnProcess;
        return events;
    }();
    pw_stream_add_listener(node->stream, &node->streamListener, &streamEvents, node.get());

    spa_audio_info_raw format{};
    format.format = SPA_AUDIO_FORMAT_S16;
    format.rate = kBeepSampleRate;
    format.channels = 1;
    format.position[0] = SPA_AUDIO_CHANNEL_MONO;
    uint8_t podSpace[1024];
    spa_pod_builder builder{};
    spa_pod_builder_init(&builder, podSpace, sizeof podSpace);
    const spa_pod* params[1] = {spa_format_audio_raw_build(&builder, SPA_PARAM_EnumFormat, &format)};
    // The graph calls back on its own real-time thread: the tone starts in the
    // very cycle after Play(), with no hop through the loop's thread.
    const auto flags = static_cast<pw_stream_flags>(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS |
                                                    PW_STREAM_FLAG_RT_PROCESS);
    if (pw_stream_connect(node->stream, PW_DIRECTION_OUTPUT, PW_ID_ANY, flags, params, 1) < 0) return nullptr;

    node->restTimer = pw_loop_add_timer(pw_thread_loop_get_loop(node->loop), Node::OnRestTimer, node.get());
    if (pw_thread_loop_start(node->loop) < 0) return nullptr;
    return std::unique_ptr<PipeWireOutput>(new PipeWireOutput(std::move(node)));
}

PipeWireOutput::PipeWireOutput(std::unique_ptr<Node> node) : node_(std::move(node)) {}
PipeWireOutput::~PipeWireOutput() = default;

bool PipeWireOutput::Ready() const
{
    return node_->connected && node_->negotiated && (node_->streaming || node_->resting);
}

bool PipeWireOutput::Connected() const { return node_->connected; }

PipeWireOutput::Tone PipeWireOutput::Play(Duration tickPhase)
{
    if (!Ready()) return {};
    const GraphClock clock{node_->cycleBegan, node_->cyclePeriod, node_->cycleDelay};
    const std::optional<Instant> leaves = ToneLeavesAt(clock, ReadMonotonicClock(), tickPhase, kCycleGuard);
    // The moment first: the graph takes it with the tone.
    node_->toneAt = leaves.value_or(Instant{});
    node_->startTone = true;
    pw_thread_loop_lock(node_->loop);
    node_->WakeLocked(kRestAfterToneSeconds);
    pw_thread_loop_unlock(node_->loop);
    return {true, leaves};
}

void PipeWireOutput::Wake()
{
    pw_thread_loop_lock(node_->loop);
    node_->WakeLocked(kRestAfterWakeSeconds);
    pw_thread_loop_unlock(node_->loop);
}
