#include "toolkit/bit_btn.h"

#include <QDialog>

#include "toolkit/tapplication.h"

namespace tolvane {

TBitBtn::TBitBtn(QWidget* parent, TBitBtnKind kind, const QString& caption)
    : QPushButton(parent), kind_(kind) {
    QString text = caption;
    switch (kind) {
    case TBitBtnKind::bkOK:
        if (text.isEmpty())
            text = tr("OK");
        setDefault(true);
        setAutoDefault(true);
        break;
    case TBitBtnKind::bkCancel:
        if (text.isEmpty())
            text = tr("Cancel");
        setAutoDefault(false);
        break;
    case TBitBtnKind::bkHelp:
        if (text.isEmpty())
            text = tr("&Help");
        setAutoDefault(false);
        break;
    case TBitBtnKind::bkCustom:
        break;
    }
    setText(text);
    connect(this, &QPushButton::clicked, this, [this] {
        if (OnClick) {
            Guarded(OnClick); // failures go to the general error report
            return;
        }
        if (kind_ == TBitBtnKind::bkCancel)
            if (auto* dialog = qobject_cast<QDialog*>(window()))
                dialog->reject();
    });
}

} // namespace tolvane
