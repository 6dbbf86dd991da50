#include "toolkit/speed_button.h"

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
    // Render the picture at the size it is shown; a missing file or image plugin gives a null
    // pixmap and the text stands in.
    const QIcon source(resource);
    const QPixmap pixmap = source.pixmap(iconSize());
    if (pixmap.isNull()) {
        setIcon(QIcon());
        setText(fallbackText);
        setToolButtonStyle(Qt::ToolButtonTextOnly);
        return;
    }
    setIcon(source);
    setText(QString());
    setToolButtonStyle(Qt::ToolButtonIconOnly);
}

} // namespace tolvane
