// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// A private session bus with the AT-SPI accessibility bus on it.
#include "support/accessibility_bus.h"

#include <signal.h>

#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "support/files.h"
#include "support/x_session.h"

using namespace std::chrono_literals;

namespace {

std::vector<std::string> Split(const std::string& line, char separator)
{
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, separator);) fields.push_back(field);
    return fields;
}

}  // namespace

AccessibilityBus::AccessibilityBus()
{
    const auto socket = directory_.Path() / "bus";
    address_ = "unix:path=" + socket.string();
    // Silent, and holding none of our descriptors: the buses start children of their
    // own, which must not keep the test's output open.
    ChildOptions quiet;
    quiet.quiet = true;
    quiet.stdoutPath = "/dev/null";
    sessionBus_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"dbus-daemon", "--config-file=/usr/share/dbus-1/session.conf", "--nofork",
                                 "--address=" + address_},
        quiet);
    if (!WaitUntil([&] { return std::filesystem::exists(socket); }, 5s)) throw std::runtime_error("no session bus");

    ChildOptions onTheBus = quiet;
    onTheBus.environment = {"DBUS_SESSION_BUS_ADDRESS=" + address_, "XDG_RUNTIME_DIR=" + directory_.Path().string(),
                            "DISPLAY"};
    launcher_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"/usr/libexec/at-spi-bus-launcher", "--launch-immediately"}, onTheBus);
    // Ready once it answers for the accessibility bus's address.
    const bool ready = WaitUntil([&] {
        ChildProcess ask({"dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                          "org.a11y.Bus.GetAddress"}, onTheBus);
        const auto status = ask.WaitForExit(2s);
        return status && status->exited && status->code == 0;
    }, 10s, 50ms);
    if (!ready) throw std::runtime_error("no accessibility bus");
}

AccessibilityBus::~AccessibilityBus()
{
    // Asked, not killed: the launcher then takes down the bus and registry it started.
    launcher_->Signal(SIGTERM);
    launcher_->WaitForExit(3s);
    sessionBus_->Signal(SIGTERM);
    sessionBus_->WaitForExit(3s);
}

std::vector<std::string> AccessibilityBus::ClientEnvironment() const
{
    // Qt talks to a screen reader only when one asks for it, or when told to always.
    return {"DBUS_SESSION_BUS_ADDRESS=" + address_, "QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1"};
}

std::vector<AccessibilityBus::Object> AccessibilityBus::Tree(const std::string& application) const
{
    const auto output = directory_.Path() / "tree.txt";
    ChildOptions options;
    options.environment = {"DBUS_SESSION_BUS_ADDRESS=" + address_, "XDG_RUNTIME_DIR=" + directory_.Path().string(),
                           "DISPLAY"};
    options.stdoutPath = output.string();
    options.quiet = true;
    ChildProcess reader({"/usr/bin/python3", TROVAK_ACCESSIBLE_TREE, application}, options);
    const auto status = reader.WaitForExit(20s);
    if (!status || !status->exited || status->code != 0) return {};
    std::vector<Object> objects;
    std::istringstream lines(ReadBytes(output));
    for (std::string line; std::getline(lines, line);) {
        auto fields = Split(line, '\t');
        fields.resize(4);
        objects.push_back({std::stoi(fields[0]), fields[1], fields[2], fields[3]});
    }
    return objects;
}
