// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The end of a run that the person did not ask for.
#include "app/session_end.h"

#include <QGuiApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <memory>

#include "controls/form.h"
#include "services/event_dispatch.h"
#include "services/message_box.h"

namespace {

TForm* mainForm = nullptr;
bool ending = false;
std::atomic<bool> closed{false};
QtMessageHandler qtMessages = nullptr;
int signalPipe[2] = {-1, -1};

// Only an async-signal-safe write here; the event loop does the rest.
void OnSignal(int number)
{
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t wrote = write(signalPipe[1], &byte, 1);
    errno = saved;
}

void CloseUnattended()
{
    if (!mainForm || closed.exchange(true)) return;
    DispatchUnattended(mainForm->OnClose);
}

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

// Qt ends the process with _exit() right after it says that the Wayland
// connection broke, so nothing after it would run: save as it says so.
void OnQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("The Wayland connection"))) CloseUnattended();
    if (qtMessages) qtMessages(type, context, message);
}

void WatchSignals()
{
    if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        unsigned char number = 0;
        if (read(signalPipe[0], &number, 1) == 1) EndSession(128 + number);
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
    FinishWhenNoHandlerRuns(exitCode);
}

