// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// Prepared pixels on Wayland: a buffer of their own, waiting on a sub-surface
// of the window. Showing them is one commit of the sub-surface alone, which
// the compositor takes into its next repaint; the window's own buffers, which
// the compositor may still hold, are not touched.
#pragma once

#include <cstdint>

#include "ground/clock.h"
#include "stimulus/prepared_pixels.h"

struct wl_buffer;
struct wl_callback;
struct wl_subsurface;
struct wl_surface;

class PreparedSubsurface final : public PreparedPixels {
public:
    ~PreparedSubsurface() override;
    bool Prepare(QWidget& window, const QImage& image, QPoint at) override;
    bool StillFor(const QWidget& window) override;
    void Present() override;
    void Withdraw() override;
    void Release() override;

    // Whether one of the program's sub-surfaces is placed, clear, and can be committed.
    static bool AnyReady();
    // Commits such a sub-surface as it is, asking for the compositor's report
    // on it (stimulus_frames.h), meant for the frame presented at `aimedAt`
    // (0: none). False where there is none.
    static bool CommitAnyUnchanged(Instant aimedAt);

private:
    bool ReadyToCommit() const;
    // Asks for the report on the commit about to be made at `committed`.
    void AskForReport(Instant committed, Instant aimedAt, bool stimulus);
    static void OnParentCommitted(void* self, wl_callback* callback, uint32_t time);
    // Puts `buffer` on the sub-surface, whole; desynchronised, this commit alone shows it.
    void Commit(wl_buffer* buffer);

    wl_surface* parent_ = nullptr;  // Qt's
    wl_surface* surface_ = nullptr;
    wl_subsurface* subsurface_ = nullptr;
    wl_buffer* buffer_ = nullptr;
    wl_buffer* clear_ = nullptr;  // the same size, fully transparent
    wl_callback* placed_ = nullptr;  // pending until the window's next commit places the sub-surface
    int width_ = 0, height_ = 0;
    bool shown_ = false;
};
