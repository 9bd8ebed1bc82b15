// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// Modal message boxes: the program's own messages and the error box.
#include "services/message_box.h"

#include <QApplication>
#include <QDialog>
#include <QFont>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <vector>

#include "services/accessible_role.h"
#include "wayland/modal_dialog.h"
#include "services/application_title.h"

namespace {

MessageBoxReplacement& Replacement()
{
    static MessageBoxReplacement replacement;
    return replacement;
}

bool dismissAll = false;
std::vector<QDialog*> openBoxes;  // nested: a box's handler may open another
QPointer<QWidget> owner;
// Qt 6.4's Wayland client handles a window's frame callbacks on a thread of its
// own, and one that is under way as the window closes would touch the window
// after it is destroyed. So a closed box is destroyed only as the next one
// closes, long after its callbacks were cancelled by the close.
QPointer<QDialog> closedBox;

// A lone CR breaks the line on the original platform; Qt only knows LF.
QString DisplayText(const std::string& text)
{
    QString shown = QString::fromStdString(text);
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

void ShowModalBox(MessageKind kind, const std::string& text)
{
    if (dismissAll) return;
    QWidget* parent = owner && owner->isVisible() ? owner.data() : nullptr;
    // Owned by its parent, if any, and by the next box's close.
    QPointer<QDialog> shown = new QDialog(parent);
    QDialog& box = *shown;
    // A screen reader reads an alert's text, its label, as soon as it opens.
    // Before the title and the modality: Qt 6.8 makes the box's accessible
    // object as they are set, and keeps the role it had then.
    SetAccessibleRole(box, QAccessible::AlertMessage);
    box.setWindowTitle(QString::fromStdString(ApplicationTitle()));
    box.setModal(true);

    auto* textLabel = new QLabel(DisplayText(text));
    textLabel->setTextFormat(Qt::PlainText);
    auto* row = new QHBoxLayout;
    if (kind == MessageKind::Error) {
        auto* icon = new QLabel;
        const int size = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize);
        icon->setPixmap(box.style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(size, size));
        row->addWidget(icon, 0, Qt::AlignTop);
    }
    row->addWidget(textLabel, 1);

    auto* ok = new QPushButton(QStringLiteral("OK"));
    ok->setDefault(true);  // Enter dismisses; Space presses the focused button
    QObject::connect(ok, &QPushButton::clicked, &box, &QDialog::accept);

    auto* column = new QVBoxLayout(&box);
    column->addLayout(row);
    column->addWidget(ok, 0, Qt::AlignHCenter);
    // Wide enough for its title where Qt draws the frame itself, as on GNOME:
    // in bold, between the frame's icon and its three buttons.
    QFont bold = box.font();
    bold.setBold(true);
    const int titled = QFontMetrics(bold).horizontalAdvance(box.windowTitle()) + 200;
    const QSize size(std::max(box.sizeHint().width(), titled), box.sizeHint().height());
    // Qt 6.4 tells a Wayland compositor this size as the box's largest, though the
    // frame it draws itself makes the box larger. mutter then shrinks the box and
    // moves it over its window only as Qt agrees to the size, and the first frame
    // shows it at the output's corner. So on Wayland the box has no largest size.
    if (QGuiApplication::platformName() == QLatin1String("wayland")) {
        box.setMinimumSize(size);
        box.resize(size);
    } else {
        box.setFixedSize(size);
    }
    ok->setFocus();

    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        box.move(screen->availableGeometry().center() - box.rect().center());
    }
    openBoxes.push_back(&box);
    // Shown ahead of its loop, so that it is marked modal before its first frame.
    box.show();
    if (QWindow* window = box.windowHandle(); window && parent) MarkModalDialog(*window);
    box.exec();
    std::erase(openBoxes, &box);
    if (!shown) return;  // its window went, and the box with it
    delete closedBox.data();
    closedBox = shown;
}

}  // namespace

void ShowMessage(const std::string& text)
{
    if (Replacement()) return Replacement()(MessageKind::Information, text);
    ShowModalBox(MessageKind::Information, text);
}

void ShowErrorMessage(const std::string& text)
{
    if (Replacement()) return Replacement()(MessageKind::Error, text);
    ShowModalBox(MessageKind::Error, text);
}

void ShowBoxesOver(QWidget* window) { owner = window; }

void DismissAllMessageBoxes()
{
    dismissAll = true;
    for (QDialog* box : openBoxes) box->accept();
}

void ReplaceMessageBoxes(MessageBoxReplacement replacement)
{
    Replacement() = std::move(replacement);
}
