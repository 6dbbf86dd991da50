#include "toolkit/status_bar.h"

#include <QLabel>

#include <stdexcept>
#include <string>

namespace tolvane {

TStatusBar::TStatusBar(QWidget* parent, const std::vector<TStatusPanel>& panels)
    : QStatusBar(parent) {
    setSizeGripEnabled(false);
    setMinimumHeight(Height);
    for (const TStatusPanel& p : panels) {
        auto* label = new QLabel(p.Text, this);
        label->setFixedWidth(p.Width);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setContentsMargins(3, 0, 3, 0);
        label->setTextFormat(Qt::PlainText);
        addWidget(label);
        labels_.push_back(label);
    }
}

QLabel* TStatusBar::Panel(int index) const {
    if (index < 0 || index >= PanelCount())
        throw std::out_of_range("Status panel index out of bounds (" + std::to_string(index) + ")");
    return labels_[static_cast<std::size_t>(index)];
}

void TStatusBar::SetPanelText(int index, const QString& text) {
    Panel(index)->setText(text);
}

QString TStatusBar::PanelText(int index) const {
    return Panel(index)->text();
}

int TStatusBar::PanelWidth(int index) const {
    return Panel(index)->width();
}

} // namespace tolvane
