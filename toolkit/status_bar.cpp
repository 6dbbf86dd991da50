#include "toolkit/status_bar.h"

#include <QLabel>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace tolvane {

namespace {

// A panel that asks for its width, or more where its text needs it, and gives way when the
// window is narrower than all panels.
class PanelLabel : public QLabel {
public:
    PanelLabel(const QString& text, int width, QWidget* parent) : QLabel(text, parent), w_(width) {
        setMinimumWidth(0);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        resize(width, sizeHint().height());
    }
    QSize sizeHint() const override {
        const QSize text = QLabel::sizeHint();
        return {std::max(w_, text.width()), text.height()};
    }
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

private:
    int w_;
};

} // namespace

TStatusBar::TStatusBar(QWidget* parent, const std::vector<TStatusPanel>& panels)
    : QStatusBar(parent) {
    setSizeGripEnabled(false);
    setMinimumHeight(Height);
    for (const TStatusPanel& p : panels) {
        auto* label = new PanelLabel(p.Text, p.Width, this);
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
    return Panel(index)->sizeHint().width();
}

} // namespace tolvane
