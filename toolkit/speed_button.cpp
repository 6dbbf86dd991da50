#include "toolkit/speed_button.h"

#include <QEvent>
#include <QIcon>
#include <QPixmap>

#include "toolkit/tapplication.h"

namespace tolvane {

TSpeedButton::TSpeedButton(QWidget* parent) : QToolButton(parent) {
    setFixedSize(Size, Size);
    setIconSize(QSize(Size - 6, Size - 6));
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    // A failure in the handler goes to the general error report here, so that it never unwinds
    // through the toolkit's event code.
    connect(this, &QToolButton::clicked, this, [this] {
        if (OnClick)
            Guarded(OnClick);
    });
}

void TSpeedButton::SetPosition(int left, int top) {
    move(left, top);
}

void TSpeedButton::SetHint(const QString& hint) {
    setToolTip(hint);
    setAccessibleName(hint);
}

void TSpeedButton::SetPicture(const QString& resource, const QString& fallbackText) {
    picture_ = resource;
    fallbackText_ = fallbackText;
    ShowPicture();
}

void TSpeedButton::ShowPicture() {
    // A missing file or image plugin gives an icon without a picture, and the text stands in.
    const QIcon source(picture_);
    if (source.availableSizes().isEmpty()) {
        setIcon(QIcon());
        setText(fallbackText_);
        setToolButtonStyle(Qt::ToolButtonTextOnly);
        return;
    }
    // On a light palette the picture is scaled to its place only when it is first painted.
    const QColor background = palette().color(QPalette::Window);
    if (background.lightness() < 128)
        setIcon(QIcon(QPixmap::fromImage(
            PictureForBackground(source.pixmap(iconSize()).toImage(), background))));
    else
        setIcon(source);
    setText(QString());
    setToolButtonStyle(Qt::ToolButtonIconOnly);
}

void TSpeedButton::changeEvent(QEvent* event) {
    QToolButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && !picture_.isEmpty())
        ShowPicture();
}

QImage PictureForBackground(const QImage& image, const QColor& background) {
    if (background.lightness() >= 128)
        return image;
    QImage shown = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QColor c = shown.pixelColor(x, y);
            if (c.alpha() == 0 || c.lightness() >= 128)
                continue;
            shown.setPixelColor(
                x, y,
                QColor::fromHsl(c.hslHue(), c.hslSaturation(), 255 - c.lightness(), c.alpha()));
        }
    }
    return shown;
}

} // namespace tolvane
