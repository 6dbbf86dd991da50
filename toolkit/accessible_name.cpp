#include "toolkit/accessible_name.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QVariant>

#include "toolkit/combo_box_accessible.h"

namespace tolvane {

namespace {

constexpr char StandInProperty[] = "tolvaneAccessibleStandIn";

} // namespace

void SetAccessibleName(QWidget* control, const QString& name) {
    control->setAccessibleName(name);
    auto* combo = qobject_cast<QComboBox*>(control);
    if (!combo)
        return;
    combo->view()->setAccessibleName(name);
    if (!combo->isEditable())
        ReadComboBoxRow(combo);
    if (combo->lineEdit())
        combo->lineEdit()->setAccessibleName(name);
    if (QWidget* parent = control->parentWidget()) {
        auto* label = new QLabel(name, parent);
        label->hide();
        label->setBuddy(control);
    }
}

void SetAccessibleStandIn(QWidget* widget, QObject* standIn) {
    widget->setProperty(StandInProperty, QVariant::fromValue(standIn));
}

QObject* AccessibleObjectOf(QWidget* widget) {
    auto* standIn = widget->property(StandInProperty).value<QObject*>();
    return standIn ? standIn : widget;
}

} // namespace tolvane
