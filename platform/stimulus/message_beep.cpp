// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The system's default sound: the beep, or what a test put in its place.
#include "stimulus/message_beep.h"

#include "ground/trace.h"
#include "stimulus/beep.h"

namespace {
std::function<void(uint32_t)>& BeepReplacement()
{
    static std::function<void(uint32_t)> replacement;
    return replacement;
}
}  // namespace

void MessageBeep(uint32_t type)
{
    Trace(TracePoint::BeepStarted);
    if (BeepReplacement()) return BeepReplacement()(type);
    DefaultBeep().Play();
}

std::string SoundOutputName()
{
    switch (DefaultBeep().ConnectedTo()) {
    case Beep::Server::PipeWire: return "pipewire";
    case Beep::Server::PulseAudio: return "pulseaudio";
    case Beep::Server::None: break;
    }
    return "bell";
}

void ReplaceMessageBeep(std::function<void(uint32_t)> replacement) { BeepReplacement() = std::move(replacement); }
