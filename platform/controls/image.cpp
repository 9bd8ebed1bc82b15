// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// A picture surface with a canvas to draw on.
#include "controls/image.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include "services/accessible_role.h"

namespace {

class ImageSurface : public QWidget {
public:
    ImageSurface(QWidget* parent, const TImage& image) : QWidget(parent), image_(image) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        const TCanvas* canvas = image_.ExistingCanvas();
        if (!canvas) return;
        QPainter painter(this);
        const QImage& bitmap = canvas->Bitmap();
        if (bitmap.size() == size()) return painter.drawImage(0, 0, bitmap);
        // The window was shrunk to fit the screen: the whole picture, smaller.
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect(), bitmap);
    }

private:
    const TImage& image_;
};

}  // namespace

TImage::TImage(TWinControl& parent) : TControl(new ImageSurface(parent.Widget(), *this))
{
    SetAccessibleRole(*Widget(), QAccessible::Graphic);
}
TImage::~TImage() = default;

TCanvas& TImage::Canvas()
{
    if (!canvas_) canvas_ = std::make_unique<TCanvas>(Width(), Height(), [this] { Widget()->update(); });
    return *canvas_;
}
