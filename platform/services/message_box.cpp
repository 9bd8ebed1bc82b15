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
#include <list>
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

// A lone CR breaks the line on the original platform; Qt only knows LF.
QString DisplayText(const std::string& text)
{
    QString shown = QString::fromStdString(text);
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

// On Wayland a box is built once and kept, hidden, for the next message over
// the same window: Qt's Wayland event thread may still be handling a closed
// box's last frame callback, and it would touch the box's window if that were
// destroyed. Elsewhere a box goes as it closes.
struct Box {
    QDialog* dialog = nullptr;
    QLabel* icon = nullptr;
    QLabel* text = nullptr;
    QPushButton* ok = nullptr;
    bool open = false;
};
std::list<Box>& Boxes()
{
    // Never freed: a box over no window lasts as long as the process.
    static auto* boxes = new std::list<Box>;
    return *boxes;
}

Box& FreeBoxOver(QWidget* parent)
{
    for (Box& box : Boxes())
        if (!box.open && box.dialog && box.dialog->parentWidget() == parent) return box;
    Box box;
    box.dialog = new QDialog(parent);
    box.dialog->setModal(true);
    // A screen reader reads an alert's text, its label, as soon as it opens.
    SetAccessibleRole(*box.dialog, QAccessible::AlertMessage);
    box.icon = new QLabel;
    const int size = box.dialog->style()->pixelMetric(QStyle::PM_MessageBoxIconSize);
    box.icon->setPixmap(box.dialog->style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(size, size));
    box.text = new QLabel;
    box.text->setTextFormat(Qt::PlainText);
    auto* row = new QHBoxLayout;
    row->addWidget(box.icon, 0, Qt::AlignTop);
    row->addWidget(box.text, 1);
    box.ok = new QPushButton(QStringLiteral("OK"));
    box.ok->setDefault(true);  // Enter dismisses; Space presses the focused button
    QObject::connect(box.ok, &QPushButton::clicked, box.dialog, &QDialog::accept);
    auto* column = new QVBoxLayout(box.dialog);
    column->addLayout(row);
    column->addWidget(box.ok, 0, Qt::AlignHCenter);
    // Gone with the window it stands over.
    QObject::connect(box.dialog, &QObject::destroyed, [dialog = box.dialog] {
        std::erase_if(Boxes(), [dialog](const Box& b) { return b.dialog == dialog; });
    });
    Boxes().push_back(box);
    return Boxes().back();
}

void ShowModalBox(MessageKind kind, const std::string& text)
{
    if (dismissAll) return;
    QWidget* parent = owner && owner->isVisible() ? owner.data() : nullptr;
    Box& found = FreeBoxOver(parent);
    found.open = true;
    QDialog* box = found.dialog;
    box->setWindowTitle(QString::fromStdString(ApplicationTitle()));
    found.text->setText(DisplayText(text));
    found.icon->setVisible(kind == MessageKind::Error);
    // Wide enough for its title where Qt draws the frame itself, as on GNOME:
    // in bold, between the frame's icon and its three buttons.
    QFont bold = box->font();
    bold.setBold(true);
    const int titled = QFontMetrics(bold).horizontalAdvance(box->windowTitle()) + 200;
    box->setMinimumSize(0, 0);
    box->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    box->layout()->activate();
    box->setFixedSize(std::max(box->sizeHint().width(), titled), box->sizeHint().height());
    found.ok->setFocus();

    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        box->move(screen->availableGeometry().center() - box->rect().center());
    }
    openBoxes.push_back(box);
    // Shown ahead of its loop, so that it is marked modal before its first frame.
    box->show();
    if (QWindow* window = box->windowHandle(); window && parent) MarkModalDialog(*window);
    const QPointer<QDialog> stays(box);  // its window may go while it is open
    box->exec();
    std::erase(openBoxes, box);
    if (!stays) return;
    if (QGuiApplication::platformName() != QLatin1String("wayland")) {
        delete box;
        return;
    }
    for (Box& kept : Boxes())
        if (kept.dialog == box) kept.open = false;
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
