// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// A top-level window that owns its controls and timers.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "controls/colors.h"
#include "controls/control.h"
#include "controls/screen_fit.h"
#include "services/icon.h"

enum TShiftFlag : uint8_t { ssShift = 1, ssAlt = 2, ssCtrl = 4 };
using TShiftState = uint8_t;

// Key-down with a 16-bit virtual-key code (Space 32, Enter 13).
using TKeyEvent = std::function<void(uint16_t& key, TShiftState shift)>;

// What the application hears of its main form, so that it can end the run for
// it when the session ends.
class TFormWatcher {
public:
    // Asked to close while a handler runs: only the session's end does that, from a box's loop.
    virtual void CloseAskedWhileHandling() = 0;
    // The close handler ran through, and the window closes.
    virtual void Closed() = 0;
    virtual void Destroyed() = 0;

protected:
    ~TFormWatcher() = default;
};

class TForm : public TWinControl {
public:
    TForm();
    ~TForm() override;

    std::function<void()> OnCreate;
    // Runs when the window is asked to close; if it raises, the window stays open.
    std::function<void()> OnClose;
    // Sees a key only while the form itself holds the focus and none of its
    // controls does (no key preview).
    TKeyEvent OnKeyDown;

    void SetCaption(const std::string& caption);
    std::string Caption() const;
    // Position of the outer frame on the screen, size of the client area. Where
    // the screen's free area is smaller, the window moves and shrinks into it, and
    // its controls and fonts shrink with it: set the size before placing controls.
    void SetPosition(int left, int top);
    // The middle of the screen's free area, wherever the size puts the corner.
    void SetPositionScreenCenter();
    void SetClientSize(int width, int height);
    void SetColor(TColor color);
    void SetFontPointSize(int points);
    void SetIcon(const TIcon& icon);
    // Whether the form itself, not one of its controls, holds the focus.
    bool FocusedItself() const;

    // Shows the form as a window over the others of the program, which take no
    // input until it closes, and returns once it has: by its close box, by
    // Escape, by Close(), or at the session's end.
    void ShowModal();
    bool Modal() const { return modalLoop_ != nullptr; }
    // Asks the window to close, as its close box does.
    void Close();

    // Creates a component owned by this form, e.g. Own<TLabel>(*this).
    template <class Component, class... Args>
    Component* Own(Args&&... args)
    {
        auto component = std::make_shared<Component>(std::forward<Args>(args)...);
        components_.push_back(component);
        if constexpr (std::is_base_of_v<TControl, Component>) controls_.push_back(component.get());
        return component.get();
    }

    // Used by the layer: the application runs OnCreate and watches the form, the window runs its events.
    void SetWatcher(TFormWatcher* watcher) { watcher_ = watcher; }
    void DoCreate();
    bool DoClose();
    void CloseAskedWhileHandling();
    // `stampMs`: the window system's own time of the press, where it gave one.
    void DoKeyDown(uint16_t key, TShiftState shift, std::optional<uint32_t> stampMs = std::nullopt);
    // The window system gave the client area this size, which may not be the
    // one asked for (a compositor maximizes a window that nearly fills the
    // screen): where it is smaller than the layout, the layout shrinks into it.
    void FitLayoutTo(int width, int height);

private:
    void PlaceOnScreen();
    void ApplyFont();

    std::vector<std::shared_ptr<void>> components_;
    std::vector<TControl*> controls_;  // of the components, in the order made
    int fontPoints_ = 0;
    screen_fit::Area wanted_{0, 0, 0, 0};
    bool centred_ = false;
    TFormWatcher* watcher_ = nullptr;
    class QEventLoop* modalLoop_ = nullptr;
};

// The session ends: every modal form closes, so that the handler that showed it goes on.
void CloseEveryModalForm();
