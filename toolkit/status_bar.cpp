#include "toolkit/status_bar.h"

#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QResizeEvent>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace tolvane {

namespace {

// A panel that is as wide as it was made, or wider where its text needs it.
class PanelLabel : public QLabel {
public:
    PanelLabel(const QString& text, int width, QWidget* parent) : QLabel(text, parent), w_(width) {}
    QSize sizeHint() const override {
        const QSize text = QLabel::sizeHint();
        return {std::max(w_, text.width()), text.height()};
    }

private:
    int w_;
};

// Marks `layout` and every layout inside it for a fresh size: a nested layout keeps the size
// its widgets had until the whole bar is next laid out.
void InvalidateLayouts(QLayout* layout) {
    if (layout == nullptr)
        return;
    for (int i = 0; i < layout->count(); ++i)
        InvalidateLayouts(layout->itemAt(i)->layout());
    layout->invalidate();
}

} // namespace

// The panels side by side at their full widths, then whatever follows them in the width that
// is left. A window narrower than the panels cuts them at its edge rather than squeezing them
// (the strip asks for no minimum width, so the window keeps its own size).
class TStatusBar::PanelStrip : public QWidget {
public:
    explicit PanelStrip(QWidget* parent) : QWidget(parent) {}

    std::vector<QLabel*> Labels;
    std::vector<QWidget*> After;

    QSize sizeHint() const override {
        int w = 0, h = 0;
        for (const QWidget* c : Children()) {
            w += c->sizeHint().width();
            h = std::max(h, c->sizeHint().height());
        }
        return {w, h};
    }
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

    void Relayout() {
        int x = 0;
        for (QLabel* l : Labels) {
            l->setGeometry(x, 0, l->sizeHint().width(), height());
            x += l->width();
        }
        const int share =
            After.empty() ? 0 : std::max(0, width() - x) / static_cast<int>(After.size());
        for (QWidget* w : After) {
            w->setGeometry(
                x, 0, std::min(std::max(share, w->minimumSizeHint().width()), w->maximumWidth()),
                height());
            x += w->width();
        }
        updateGeometry();
    }

    // After a change of what the panels need: places them anew and has the bar ask again.
    void Refit() {
        Relayout();
        InvalidateLayouts(parentWidget()->layout());
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        Relayout();
    }
    // A new font (the desktop's, or one set on the window) changes what the texts need.
    void changeEvent(QEvent* event) override {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::FontChange)
            Refit();
    }

private:
    std::vector<QWidget*> Children() const {
        std::vector<QWidget*> all(Labels.begin(), Labels.end());
        all.insert(all.end(), After.begin(), After.end());
        return all;
    }
};

TStatusBar::TStatusBar(QWidget* parent, const std::vector<TStatusPanel>& panels)
    : QStatusBar(parent), strip_(new PanelStrip(this)) {
    setSizeGripEnabled(false);
    setMinimumHeight(Height);
    setAccessibleName(tr("Status bar"));
    for (const TStatusPanel& p : panels) {
        auto* label = new PanelLabel(p.Text, p.Width, strip_);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setContentsMargins(3, 0, 3, 0);
        label->setTextFormat(Qt::PlainText);
        // A screen reader reads each panel by its text, and hears it change.
        label->setAccessibleName(p.Text);
        strip_->Labels.push_back(label);
    }
    addWidget(strip_, 1);
    strip_->Refit();
}

void TStatusBar::AddAfterPanels(QWidget* widget) {
    widget->setParent(strip_);
    strip_->After.push_back(widget);
    widget->show();
    strip_->Refit();
}

QLabel* TStatusBar::Panel(int index) const {
    if (index < 0 || index >= PanelCount())
        throw std::out_of_range("Status panel index out of bounds (" + std::to_string(index) + ")");
    return strip_->Labels[static_cast<std::size_t>(index)];
}

int TStatusBar::PanelCount() const {
    return static_cast<int>(strip_->Labels.size());
}

void TStatusBar::SetPanelText(int index, const QString& text) {
    QLabel* panel = Panel(index);
    // The name follows the text; a new name is announced (a name-changed event). The same text
    // again changes nothing and tells nothing.
    if (panel->text() != text) {
        panel->setText(text);
        panel->setAccessibleName(text);
        strip_->Refit(); // a longer text may widen its panel
    }
    if (OnPanelText)
        OnPanelText(index);
}

QString TStatusBar::PanelText(int index) const {
    return Panel(index)->text();
}

int TStatusBar::PanelWidth(int index) const {
    return Panel(index)->sizeHint().width();
}

QRect TStatusBar::PanelGeometry(int index) const {
    return Panel(index)->geometry();
}

} // namespace tolvane
