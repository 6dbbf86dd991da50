#include "toolkit/accessible_name.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace tolvane {

void SetAccessibleName(QWidget* control, const QString& name) {
    control->setAccessibleName(name);
    auto* combo = qobject_cast<QComboBox*>(control);
    if (!combo)
        return;
    combo->view()->setAccessibleName(name);
    if (combo->lineEdit())
        combo->lineEdit()->setAccessibleName(name);
    if (QWidget* parent = control->parentWidget()) {
        auto* label = new QLabel(name, parent);
        label->hide();
        label->setBuddy(control);
    }
}

} // namespace tolvane
