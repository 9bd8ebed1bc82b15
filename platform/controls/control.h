// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The base of every visible control: visibility, enabled state, bounds, caption.
#pragma once

#include <string>

class QWidget;

class TControl {
public:
    virtual ~TControl();
    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;

    void Show();
    // Hiding a control that holds the keyboard focus hands the focus to its form.
    void Hide();
    bool Visible() const;

    bool Enabled() const;
    void SetEnabled(bool enabled);
    // Gives the control the keyboard focus; while its window is not active,
    // the focus it has when the window next is.
    void SetFocus();
    bool Focused() const;

    // In the layout's pixels; on screen they are multiplied by the form's LayoutScale().
    void SetBounds(int left, int top, int width, int height);
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;

    // Paints the control now, not at the next idle pass, and waits until the
    // window system has the pixels. Where Show() put them there at once, they
    // are there already: Qt paints the same pixels at its next idle pass, after
    // the window system has taken the prepared ones.
    void Repaint();

    // What a screen reader says of the control; nobody sees it.
    void SetAccessibleName(const std::string& name);
    void SetAccessibleDescription(const std::string& description);
    std::string AccessibleName() const;
    std::string AccessibleDescription() const;

    QWidget* Widget() const { return widget_; }
    // 1, or less where the form had to shrink to fit the screen or the size it was given.
    double LayoutScale() const;
    // The form's layout scale changed: bounds, and fonts where a control has
    // its own, follow it.
    virtual void FollowLayoutScale();

protected:
    explicit TControl(QWidget* widget);
    // For controls that size themselves: takes the widget's new size into the layout.
    void KeepWidgetSize();
    // Called by Show() on a hidden control just before Qt shows it, for controls
    // that can put their pixels on screen faster than a paint. True when it did.
    virtual bool PresentPrepared() { return false; }

private:
    QWidget* widget_;  // owned by the Qt parent chain, not by this object
    bool presentedPrepared_ = false;  // since the last Show(), until the next Repaint()
    int left_, top_, width_, height_;  // in the layout's pixels
};

// A control that holds other controls.
class TWinControl : public TControl {
protected:
    using TControl::TControl;
};
