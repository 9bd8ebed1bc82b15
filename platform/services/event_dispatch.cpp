// The one place every event handler is called through.
#include "services/event_dispatch.h"

#include <exception>

#include "services/message_box.h"

std::string ErrorBoxText(std::string_view message)
{
    std::string text(message);
    if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.')) text += '.';
    return text;
}

bool Dispatch(const std::function<void()>& handler)
{
    if (!handler) return true;
    try {
        handler();
        return true;
    } catch (const std::exception& error) {
        ShowErrorMessage(ErrorBoxText(error.what()));
    }
    return false;
}
