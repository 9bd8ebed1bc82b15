// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// A top-level window that owns its controls and timers.
#include "controls/form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>

#include "controls/held_keys.h"
#include "controls/layout_scale.h"
#include "controls/window_frames.h"
#include "services/accessible_role.h"
#include "services/event_dispatch.h"
#include "services/key_codes.h"
#include "stimulus/key_time.h"
#include "stimulus/timer.h"
#include "ground/trace.h"
#include "services/window_system.h"

namespace {

class FormWindow : public QWidget {
public:
    explicit FormWindow(TForm& form) : form_(form) { setFocusPolicy(Qt::NoFocus); }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (form_.Modal() && event->key() == Qt::Key_Escape) return form_.Close();
        if (!form_.FocusedItself()) return QWidget::keyPressEvent(event);
        TShiftState shift = 0;
        if (event->modifiers() & Qt::ShiftModifier) shift |= ssShift;
        if (event->modifiers() & Qt::AltModifier) shift |= ssAlt;
        if (event->modifiers() & Qt::ControlModifier) shift |= ssCtrl;
        form_.DoKeyDown(VirtualKeyOf(event->key()), shift, static_cast<uint32_t>(event->timestamp()));
    }

    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        form_.FitLayoutTo(event->size().width(), event->size().height());
    }

    void closeEvent(QCloseEvent* event) override
    {
        // Only the session's end closes the main window from inside a handler
        // (a box's loop): finish that handler first, then close. A modal form
        // runs inside the handler that showed it.
        if (InsideHandler() && !form_.Modal()) {
            event->ignore();
            return form_.CloseAskedWhileHandling();
        }
        if (form_.DoClose()) event->accept();
        else event->ignore();
    }

private:
    TForm& form_;
};

}  // namespace

// Qt calls a plain top-level widget a filler; a screen reader looks for a window.
TForm::TForm() : TWinControl(new FormWindow(*this))
{
    SetAccessibleRole(*Widget(), QAccessible::Window);
    IgnoreRepeatsOfResponseKeys();
    RedrawFramesOnActivation();
    LearnStampClockFromInput();
}

TForm::~TForm()
{
    // The watcher hears of it while the form is still whole. Components go before the widget tree
    // they point into, and the window has no Qt parent to delete it.
    if (watcher_) watcher_->Destroyed();
    components_.clear();
    delete Widget();
}

void TForm::SetCaption(const std::string& caption) { Widget()->setWindowTitle(QString::fromStdString(caption)); }
std::string TForm::Caption() const { return Widget()->windowTitle().toStdString(); }

void TForm::SetPosition(int left, int top)
{
    wanted_.left = left, wanted_.top = top;
    PlaceOnScreen();
}

void TForm::SetPositionScreenCenter()
{
    centred_ = true;
    PlaceOnScreen();
}

void TForm::SetClientSize(int width, int height)
{
    wanted_.width = width, wanted_.height = height;
    PlaceOnScreen();
}

void TForm::PlaceOnScreen()
{
    QWidget& window = *Widget();
    const QScreen* screen = QGuiApplication::screenAt({wanted_.left, wanted_.top});
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen || wanted_.width <= 0 || wanted_.height <= 0) {
        window.move(wanted_.left, wanted_.top);
        if (wanted_.width > 0 && wanted_.height > 0) window.resize(wanted_.width, wanted_.height);
        return;
    }
    const QRect free = screen->availableGeometry();
    if (centred_) {
        wanted_.left = free.x() + std::max(0, (free.width() - wanted_.width) / 2);
        wanted_.top = free.y() + std::max(0, (free.height() - wanted_.height) / 2);
    }
    const screen_fit::Placement placed = screen_fit::Fit(wanted_, {free.x(), free.y(), free.width(), free.height()});
    SetLayoutScale(window, placed.scale);
    window.resize(placed.width, placed.height);
    window.move(placed.left, placed.top);
}

void TForm::SetColor(TColor color)
{
    QPalette palette = Widget()->palette();
    // clBtnFace is a marker, not a colour: fromRgb would drop its top byte and give black.
    const QColor shade = color == clBtnFace ? palette.color(QPalette::Button) : QColor::fromRgb(color);
    palette.setColor(QPalette::Window, shade);
    Widget()->setPalette(palette);
    Widget()->setAutoFillBackground(true);
}

void TForm::SetFontPointSize(int points)
{
    fontPoints_ = points;
    ApplyFont();
}

void TForm::ApplyFont()
{
    if (fontPoints_ <= 0) return;
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(fontPoints_ * LayoutScale());
    Widget()->setFont(font);
}

void TForm::FitLayoutTo(int width, int height)
{
    if (wanted_.width <= 0 || wanted_.height <= 0 || width <= 0 || height <= 0) return;
    // A window larger than the layout keeps scale 1. For a layout 1000 wide, a width of 900 gives
    // 0.9, while 999 differs by only 0.001 × 1000 = 1 pixel and changes nothing.
    const double scale = std::max(screen_fit::kSmallestScale, std::min({1.0, double(width) / wanted_.width,
                                                                         double(height) / wanted_.height}));
    // Within a pixel of the scale it has: a size the form asked for itself.
    if (std::abs(scale - LayoutScale()) * std::max(wanted_.width, wanted_.height) < 1.5) return;
    // The scale comes first because the fonts and bounds below are computed from it.
    SetLayoutScale(*Widget(), scale);
    ApplyFont();
    for (TControl* control : controls_) control->FollowLayoutScale();
}

void TForm::SetIcon(const TIcon& icon) { Widget()->setWindowIcon(icon.Icon()); }

bool TForm::FocusedItself() const
{
    const QWidget* focus = Widget()->focusWidget();
    return focus == nullptr || focus == Widget();
}

void TForm::DoCreate() { Dispatch(OnCreate); }

bool TForm::DoClose()
{
    if (!Dispatch(OnClose)) return false;
    if (watcher_) watcher_->Closed();
    if (modalLoop_) modalLoop_->exit();
    return true;
}

namespace {
std::vector<TForm*>& ModalForms()
{
    static std::vector<TForm*> forms;
    return forms;
}
}  // namespace

void TForm::ShowModal()
{
    QEventLoop loop;
    modalLoop_ = &loop;
    ModalForms().push_back(this);
    QWidget& window = *Widget();
    // A dialog of the window it opens over: the desktop puts it over that one,
    // and gives that one the keyboard back once it has closed.
    QWidget* over = QApplication::activeWindow();
    if (over && over != &window) window.setParent(over, window.windowFlags() | Qt::Dialog);
    window.setWindowModality(Qt::ApplicationModal);
    window.show();
    if (QWindow* handle = window.windowHandle(); handle && over) MarkShownWindowModal(*handle);
    loop.exec(QEventLoop::DialogExec);
    std::erase(ModalForms(), this);
    modalLoop_ = nullptr;
    window.hide();
}

void TForm::Close() { Widget()->close(); }

void CloseEveryModalForm()
{
    for (TForm* form : std::vector<TForm*>(ModalForms())) form->Close();
}

void TForm::CloseAskedWhileHandling()
{
    if (watcher_) watcher_->CloseAskedWhileHandling();
}

void TForm::DoKeyDown(uint16_t key, TShiftState shift, std::optional<uint32_t> stampMs)
{
    Trace(TracePoint::KeyDown);
    // The timer events that fell due before the key was pressed come first:
    // a time is the time at the press, not when the program got to the key.
    DeliverTimerEventsBeforeKey(stampMs);
    // Tested only after the timers, so due timer events are delivered even when no key handler is
    // set.
    if (!OnKeyDown) return;
    Dispatch([&] { OnKeyDown(key, shift); });
}
