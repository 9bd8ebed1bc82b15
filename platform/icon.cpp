// An icon from the program's resources.
#include "icon.h"

#include <QIcon>

TIcon::TIcon() : icon_(std::make_shared<QIcon>()) {}
TIcon::TIcon(const QIcon& icon) : icon_(std::make_shared<QIcon>(icon)) {}
bool TIcon::Empty() const { return icon_->isNull(); }
const QIcon& TIcon::Icon() const { return *icon_; }
