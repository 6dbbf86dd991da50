#pragma once
// Names for screen readers.

#include <QString>

class QWidget;

namespace tolvane {

// Gives `control` the accessible name `name`. A combo box is read on this desktop by the label
// that names it (its own name is its current text), so it also gets a label of that name, not
// shown, next to it.
void SetAccessibleName(QWidget* control, const QString& name);

} // namespace tolvane
