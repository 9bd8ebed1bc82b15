// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// Child processes for tests, killed when the test process dies.
#include "support/child_process.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <thread>

// Starts a program by fork and exec with an edited environment and redirected descriptors, then
// polls for its end. The constructor prepares all strings before the fork; the child just rewires
// itself and execs. WaitForExit reaps the child and clears pid_, after which Signal and the
// destructor leave it alone.
extern char** environ;

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const ChildOptions& options)
{
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) environment.emplace_back(*e);
    for (const auto& add : options.environment) {
        const size_t equals = add.find('=');
        // The key keeps its '=', so replacing PATH= does not also remove PATH_X=.
        const auto key = equals == std::string::npos ? add + "=" : add.substr(0, equals + 1);
        std::erase_if(environment, [&](const std::string& e) { return e.rfind(key, 0) == 0; });
        if (equals != std::string::npos) environment.push_back(add);
    }
    std::vector<char*> args;
    // These point into argv and environment, which must stay unchanged until the exec.
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char*> envp;
    for (const auto& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("cannot start " + argv.at(0));
    if (pid_ > 0) return;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The parent may have died before prctl took effect, and then no signal would come.
    if (getppid() != parent) _exit(127);
    if (options.fd3 >= 0) dup2(options.fd3, 3);
    if (options.stdoutFd >= 0) dup2(options.stdoutFd, 1);
    if (!options.stdoutPath.empty()) {
        const int out = open(options.stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, 1);
    }
    if (options.quiet) dup2(open("/dev/null", O_WRONLY), 2);
    if (!options.stderrPath.empty()) dup2(open(options.stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
    // Groups go first: after setuid the process may no longer change them.
    if (options.user && (setgroups(0, nullptr) != 0 || setgid(*options.user) != 0 || setuid(*options.user) != 0)) {
        _exit(126);
    }
    execvpe(args[0], args.data(), envp.data());
    // Reached only if the exec failed. _exit skips the exit handlers and buffers copied from the
    // parent.
    _exit(127);
}

ChildProcess::~ChildProcess()
{
    if (pid_ > 0 && !WaitForExit(std::chrono::milliseconds(0))) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

void ChildProcess::Signal(int signal)
{
    if (pid_ > 0) kill(pid_, signal);
}

std::optional<ExitStatus> ChildProcess::WaitForExit(std::chrono::milliseconds timeout)
{
    // Already reaped: a default status comes back, not the real one again.
    if (pid_ <= 0) return ExitStatus{};
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int status = 0;
        rusage usage{};
        // Polled before the deadline is checked, so a timeout of 0 still reaps a child that has
        // ended.
        if (wait4(pid_, &status, WNOHANG, &usage) == pid_) {
            pid_ = -1;
            return ExitStatus{WIFEXITED(status), WIFEXITED(status) ? WEXITSTATUS(status) : -1,
                              WIFSIGNALED(status) ? WTERMSIG(status) : 0, usage.ru_maxrss};
        }
        if (std::chrono::steady_clock::now() >= end) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}
