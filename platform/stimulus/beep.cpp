// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The default sound: a short tone on a playback stream kept open from start-up.
#include "stimulus/beep.h"

#include <QApplication>

#include <pulse/pulseaudio.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "stimulus/pipewire_output.h"
#include "stimulus/tone_samples.h"

namespace {
// As on PipeWire: the stream rests this long after the last tone, or after a
// wake that brought none, and the sink may then suspend.
constexpr pa_usec_t kRestAfterTone = 5 * PA_USEC_PER_SEC;
constexpr pa_usec_t kRestAfterWake = 10 * PA_USEC_PER_SEC;

std::function<void(Instant)>& ToneListener()
{
    static std::function<void(Instant)> listener;
    return listener;
}
}  // namespace

// Everything below runs under the threaded main loop's lock: libpulse calls
// the callbacks from its own thread with the lock held.
struct Beep::Stream {
    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    pa_stream* stream = nullptr;
    pa_time_event* restTimer = nullptr;
    bool corked = false;
    std::atomic<bool> ready{false};
    std::vector<int16_t> tone = BeepTone();

    // A corked stream asks nothing of the server, which may then suspend the sink.
    static void OnRest(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self)
    {
        auto* me = static_cast<Stream*>(self);
        if (!me->ready || me->corked) return;
        pa_operation_unref(pa_stream_cork(me->stream, 1, nullptr, nullptr));
        me->corked = true;
    }

    void RestIn(pa_usec_t after)
    {
        if (!context) return;
        if (restTimer) return pa_context_rttime_restart(context, restTimer, pa_rtclock_now() + after);
        restTimer = pa_context_rttime_new(context, pa_rtclock_now() + after, OnRest, this);
    }

    void WakeLocked(pa_usec_t restAfter)
    {
        if (ready && corked) {
            pa_operation_unref(pa_stream_cork(stream, 0, nullptr, nullptr));
            corked = false;
        }
        RestIn(restAfter);
    }

    static void OnStreamState(pa_stream* s, void* self)
    {
        auto* me = static_cast<Stream*>(self);
        me->ready = pa_stream_get_state(s) == PA_STREAM_READY;
        // A stream's first write reaches the sink later than the ones after it;
        // made now with silence, it leaves the first tone as prompt as the rest.
        if (me->ready) {
            const std::vector<int16_t> silence(kBeepSampleRate * 20 / 1000);
            pa_stream_write(s, silence.data(), silence.size() * sizeof silence[0], nullptr, 0, PA_SEEK_RELATIVE_ON_READ);
            me->corked = true;  // it opens at rest, and the silence plays at the first wake
        }
    }

    static void OnContextState(pa_context* c, void* self)
    {
        auto* me = static_cast<Stream*>(self);
        if (pa_context_get_state(c) == PA_CONTEXT_READY) me->OpenStream();
        else if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(c))) me->ready = false;
    }

    void OpenStream()
    {
        const pa_sample_spec format{PA_SAMPLE_S16LE, kBeepSampleRate, 1};
        stream = pa_stream_new(context, "beep", &format, nullptr);
        if (!stream) return;
        pa_stream_set_state_callback(stream, OnStreamState, this);
        // A 10 ms target keeps the server's buffer, and so the tone's delay, short.
        const auto tenMilliseconds = static_cast<uint32_t>(pa_usec_to_bytes(10000, &format));
        const pa_buffer_attr attr{static_cast<uint32_t>(-1), tenMilliseconds, static_cast<uint32_t>(-1),
                                  static_cast<uint32_t>(-1), static_cast<uint32_t>(-1)};
        pa_stream_connect_playback(stream, nullptr, &attr,
                                   static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_START_CORKED),
                                   nullptr, nullptr);
    }

    void DropConnection()
    {
        ready = false;
        if (restTimer) {
            pa_threaded_mainloop_get_api(loop)->time_free(restTimer);
            restTimer = nullptr;
        }
        if (stream) {
            pa_stream_set_state_callback(stream, nullptr, nullptr);
            pa_stream_disconnect(stream);
            pa_stream_unref(stream);
            stream = nullptr;
        }
        if (context) {
            pa_context_set_state_callback(context, nullptr, nullptr);
            pa_context_disconnect(context);
            pa_context_unref(context);
            context = nullptr;
        }
    }

    void ConnectLocked()
    {
        if (context && PA_CONTEXT_IS_GOOD(pa_context_get_state(context))) return;
        DropConnection();
        context = pa_context_new(pa_threaded_mainloop_get_api(loop), "trovak");
        if (!context) return;
        pa_context_set_state_callback(context, OnContextState, this);
        pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr);
    }
};

Beep::Beep() = default;

Beep::~Beep()
{
    pipewire_.reset();
    if (!stream_) return;
    pa_threaded_mainloop_lock(stream_->loop);
    stream_->DropConnection();
    pa_threaded_mainloop_unlock(stream_->loop);
    pa_threaded_mainloop_stop(stream_->loop);
    pa_threaded_mainloop_free(stream_->loop);
}

void Beep::Connect()
{
    const char* pulseServer = std::getenv("PULSE_SERVER");
    if (pipewire_ && !pipewire_->Connected()) pipewire_.reset();  // the server went away
    if (!pipewire_ && !(pulseServer && *pulseServer)) pipewire_ = PipeWireOutput::Connect(BeepTone());
    if (pipewire_) return;
    if (!stream_) {
        auto created = std::make_unique<Stream>();
        created->loop = pa_threaded_mainloop_new();
        if (!created->loop || pa_threaded_mainloop_start(created->loop) < 0) {
            if (created->loop) pa_threaded_mainloop_free(created->loop);
            return;
        }
        stream_ = std::move(created);
    }
    pa_threaded_mainloop_lock(stream_->loop);
    stream_->ConnectLocked();
    pa_threaded_mainloop_unlock(stream_->loop);
}

bool Beep::Ready() const { return pipewire_ ? pipewire_->Ready() : stream_ && stream_->ready; }

bool Beep::Connecting() const
{
    if (pipewire_ || !stream_) return false;
    pa_threaded_mainloop_lock(stream_->loop);
    bool connecting = false;
    if (stream_->context) {
        const pa_context_state_t state = pa_context_get_state(stream_->context);
        connecting = PA_CONTEXT_IS_GOOD(state) && state != PA_CONTEXT_READY;
        if (state == PA_CONTEXT_READY && stream_->stream) connecting = pa_stream_get_state(stream_->stream) == PA_STREAM_CREATING;
    }
    pa_threaded_mainloop_unlock(stream_->loop);
    return connecting;
}

Beep::Server Beep::ConnectedTo() const
{
    if (pipewire_ && pipewire_->Connected()) return Server::PipeWire;
    if (stream_ && stream_->ready) return Server::PulseAudio;
    return Server::None;
}

void Beep::Wake(Duration tickPhase)
{
    tickPhase_ = tickPhase;
    if (pipewire_) return pipewire_->Wake();
    if (!stream_) return;
    pa_threaded_mainloop_lock(stream_->loop);
    stream_->WakeLocked(kRestAfterWake);
    pa_threaded_mainloop_unlock(stream_->loop);
}

void Beep::Play()
{
    if (pipewire_) {
        const PipeWireOutput::Tone tone = pipewire_->Play(tickPhase_);
        if (tone.leavesAt && ToneListener()) ToneListener()(*tone.leavesAt);
        if (tone.played) return;
    }
    if (!pipewire_ && stream_) {
        pa_threaded_mainloop_lock(stream_->loop);
        bool played = false;
        if (stream_->ready) {
            stream_->WakeLocked(kRestAfterTone);
            auto& tone = stream_->tone;
            // Written at the read index, the tone starts with the server's next
            // period instead of after whatever the stream last underran.
            played = pa_stream_write(stream_->stream, tone.data(), tone.size() * sizeof tone[0], nullptr, 0,
                                     PA_SEEK_RELATIVE_ON_READ) == 0;
        }
        pa_threaded_mainloop_unlock(stream_->loop);
        if (played) return;
    }
    QApplication::beep();
    if (!warned_) {
        // Said as it is: a PipeWire without a session manager is there and links nothing.
        std::fputs(pipewire_ && pipewire_->Connected()
                       ? "trovak: zvukový server PipeWire neprehráva (beží správca relácie?), namiesto tónu zaznie zvonček okna\n"
                       : "trovak: zvukový server nie je dostupný, namiesto tónu zaznie zvonček okna\n",
                   stderr);
        warned_ = true;
    }
    Connect();
}

void WhenToneLeaves(std::function<void(Instant)> listener) { ToneListener() = std::move(listener); }

Beep& DefaultBeep()
{
    static Beep beep;
    return beep;
}
