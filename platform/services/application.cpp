// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The application object: the event loop, the main form and the title.
#include "services/application.h"

#include <QApplication>
#include <QWidget>

#include "controls/form.h"
#include "services/application_title.h"
#include "services/beep.h"
#include "services/session_end.h"
#include "x11/window_system.h"

TApplication* Application = nullptr;

namespace {

// Qt's plain Unix event loop costs less CPU per timer tick than its
// GLib one (measured: 2.8 % against 3.3 % of a core while timing), and the
// program needs nothing that runs on GLib's loop.
int& WithoutGLib(int& argc)
{
    if (qEnvironmentVariableIsEmpty("QT_NO_GLIB")) qputenv("QT_NO_GLIB", "1");
    return argc;
}

}  // namespace

TApplication::TApplication(int& argc, char** argv)
    // Counted before Qt takes its own options out of argv: any argument at all counts.
    : argumentCount_(argc > 0 ? argc - 1 : 0),
      qt_(std::make_unique<QApplication>(WithoutGLib(argc), argv)),
      title_(ApplicationTitleOf(QCoreApplication::applicationFilePath().toStdString()))
{
    Application = this;
    // Docks find the launcher by it: it is the Wayland app_id.
    QGuiApplication::setDesktopFileName(QStringLiteral(TROVAK_DESKTOP_ID));
    KeepKeymapOnKeyboardSwitch();
    // Opened now so that the first beep needs no connection set-up.
    DefaultBeep().Connect();
}

TApplication::~TApplication()
{
    forms_.clear();
    if (Application == this) Application = nullptr;
}

void TApplication::Adopt(std::unique_ptr<TForm> form)
{
    TForm* created = form.get();
    forms_.push_back(std::move(form));
    if (!mainForm_) mainForm_ = created;
    created->DoCreate();
}

int TApplication::Run()
{
    if (!mainForm_) return QApplication::exec();
    CloseFormWhenSessionEnds(*mainForm_);
    mainForm_->Widget()->show();
    return QApplication::exec();
}

void TApplication::SetIcon(const TIcon& icon) { QApplication::setWindowIcon(icon.Icon()); }
