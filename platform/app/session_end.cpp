// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The end of a run that the person did not ask for.
#include "app/session_end.h"

#include <QGuiApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

#include <QThread>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "controls/form.h"
#include "services/event_dispatch.h"
#include "services/message_box.h"

namespace {

// Everything but the wait for the save is the event loop's thread's alone.
TForm* mainForm = nullptr;
bool ending = false;
std::atomic<bool> closed{false};
QtMessageHandler qtMessages = nullptr;
// Signals, and the display gone as another thread saw it, reach the event loop through it.
int endPipe[2] = {-1, -1};
constexpr unsigned char kDisplayGone = 0;

// For a thread that must not end the process before the save is done.
std::mutex saveMutex;
std::condition_variable saveChanged;
bool saveDone = false;

// Only an async-signal-safe write here; the event loop does the rest.
void OnSignal(int number)
{
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t wrote = write(endPipe[1], &byte, 1);
    errno = saved;
}

// On the event loop's thread, at most once.
void CloseUnattended()
{
    if (mainForm && !closed.exchange(true)) DispatchUnattended(mainForm->OnClose);
    const std::lock_guard lock(saveMutex);
    saveDone = true;
    saveChanged.notify_all();
}

bool OnTheEventLoopsThread() { return QThread::currentThread() == qApp->thread(); }

// Waits for the handler under way, whose boxes are being dismissed, to return.
void FinishWhenNoHandlerRuns(int exitCode)
{
    if (InsideHandler()) {
        QTimer::singleShot(1, qApp, [exitCode] { FinishWhenNoHandlerRuns(exitCode); });
        return;
    }
    CloseUnattended();
    QCoreApplication::exit(exitCode);
}

// Qt ends the process with _exit() as soon as it has said that the Wayland
// connection broke, and it may say so on one of its own event threads (the one
// that reads frame callbacks) while a handler runs on the event loop's. The
// save is the event loop's: there it runs now, the handler under way, if any,
// going no further; from another thread it is asked for, and that thread waits.
// Once saved, the process ends as a lost X connection ends it, with 1: Qt 6.4
// would end it so, Qt 6.8 with 255; where Qt is asked to connect again, it does.
void OnQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const bool broken = type == QtWarningMsg && message.startsWith(QLatin1String("The Wayland connection"));
    if (broken) {
        if (OnTheEventLoopsThread()) {
            CloseUnattended();
        } else {
            [[maybe_unused]] const ssize_t wrote = write(endPipe[1], &kDisplayGone, 1);
            // Longer than the longest wait, after which the loop's thread sees the broken connection itself.
            std::unique_lock lock(saveMutex);
            saveChanged.wait_for(lock, std::chrono::seconds(10), [] { return saveDone; });
        }
    }
    if (qtMessages) qtMessages(type, context, message);
    if (broken && qEnvironmentVariableIsEmpty("QT_WAYLAND_RECONNECT")) _exit(1);
}

void WatchSignals()
{
    if (pipe2(endPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto* notifier = new QSocketNotifier(endPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        unsigned char number = 0;
        if (read(endPipe[0], &number, 1) == 1) EndSession(number == kDisplayGone ? 1 : 128 + number);
    });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : {SIGTERM, SIGHUP, SIGINT}) sigaction(number, &action, nullptr);
}

// Once the form has closed normally nothing is left to do at the end, and
// once it is destroyed the end of the process must not reach it.
class MainFormWatcher final : public TFormWatcher {
public:
    void CloseAskedWhileHandling() override { EndSession(0); }
    void Closed() override { closed = true; }
    void Destroyed() override { mainForm = nullptr; }
};

MainFormWatcher watcher;

}  // namespace

void CloseFormWhenSessionEnds(TForm& form)
{
    const bool first = mainForm == nullptr;
    mainForm = &form;
    form.SetWatcher(&watcher);
    if (!first) return;
    WatchSignals();
    // The session manager asks before it ends the session.
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, [] { EndSession(0); });
    // A lost X connection ends the process through exit(): save on the way out.
    std::atexit(CloseUnattended);
    qtMessages = qInstallMessageHandler(OnQtMessage);
}

void EndSession(int exitCode)
{
    if (ending || closed || !mainForm) return;
    ending = true;
    DismissAllMessageBoxes();
    CloseEveryModalForm();
    FinishWhenNoHandlerRuns(exitCode);
}

