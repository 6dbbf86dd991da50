#pragma once
// Names and places for screen readers.

#include <QString>

class QObject;
class QWidget;

namespace tolvane {

// Gives `control` the accessible name `name`. A combo box is read on this desktop by the label
// that names it (its own name is its current text), so it also gets a label of that name, not
// shown, next to it; one that is not editable reads its row (toolkit/combo_box_accessible.h).
void SetAccessibleName(QWidget* control, const QString& name);

// A widget that its container does not list to a screen reader (the menu bar lists only its
// entries) is read through a stand-in the container does list. What changes in the widget is
// told for the object a reader finds it as: the stand-in where it has one, else the widget.
void SetAccessibleStandIn(QWidget* widget, QObject* standIn);
QObject* AccessibleObjectOf(QWidget* widget);

} // namespace tolvane
