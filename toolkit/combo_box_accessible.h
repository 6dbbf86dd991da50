#pragma once
// A drop-down list that is not editable, as a screen reader reads it. Qt's own interface of it
// offers a reader neither a text nor a selection to find the row shown in, so a reader speaks no
// value as the list takes the focus, nor when the row changes. Here the row shown is also the
// list's text, and a row chosen by a key while the list is closed (Up, Down, a letter) is
// announced.

class QComboBox;

namespace tolvane {

void ReadComboBoxRow(QComboBox* combo);

} // namespace tolvane
