// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The application object: the event loop, the main form and the title.
#include "app/application.h"

#include <QApplication>
#include <QWidget>

#include "app/session_end.h"
#include "controls/form.h"
#include "services/application_title.h"
#include "services/message_box.h"
#include "services/system.h"
#include "stimulus/beep.h"
#include "wayland/wayland_display.h"
#include "x11/xcb_connection.h"

TApplication* Application = nullptr;

namespace {

// Qt's plain Unix event loop costs less CPU per timer tick than its GLib
// one, and the program needs nothing that runs on GLib's loop. Any argument
// at all counts, so they are counted before Qt takes its own options out of argv.
int& BeforeQt(int& argc)
{
    if (qEnvironmentVariableIsEmpty("QT_NO_GLIB")) qputenv("QT_NO_GLIB", "1");
    KeepArgumentCount(argc > 0 ? argc - 1 : 0);
    return argc;
}

}  // namespace

TApplication::TApplication(int& argc, char** argv) : qt_(std::make_unique<QApplication>(BeforeQt(argc), argv))
{
    Application = this;
    // Docks find the launcher by it: it is the Wayland app_id.
    QGuiApplication::setDesktopFileName(QStringLiteral(TROVAK_DESKTOP_ID));
    KeepKeymapOnKeyboardSwitch();
    LetQtExitWithoutHanging();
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
    ShowBoxesOver(mainForm_->Widget());
    mainForm_->Widget()->show();
    return QApplication::exec();
}

const std::string& TApplication::Title() const { return ApplicationTitle(); }

void TApplication::SetIcon(const TIcon& icon) { QApplication::setWindowIcon(icon.Icon()); }
