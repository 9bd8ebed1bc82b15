// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The application object: the event loop, the main form and the title.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "services/icon.h"

class QApplication;
class TForm;

class TApplication {
public:
    TApplication(int& argc, char** argv);
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // The first form created becomes the main form; closing it ends Run().
    // Its OnCreate runs before CreateForm returns, through the exception handler.
    template <class Form>
    Form* CreateForm(Form*& reference)
    {
        auto form = std::make_unique<Form>();
        reference = form.get();
        Adopt(std::move(form));
        return reference;
    }

    int Run();
    const std::string& Title() const;
    void SetIcon(const TIcon& icon);

private:
    void Adopt(std::unique_ptr<TForm> form);

    std::unique_ptr<QApplication> qt_;
    std::vector<std::unique_ptr<TForm>> forms_;
    TForm* mainForm_ = nullptr;
};

extern TApplication* Application;
