#include "toolkit/status_bar.h"

#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QResizeEvent>

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string>

namespace tolvane {

namespace {

// Beside a panel's text on either side: the sunken frame and a pixel of margin, as the design's
// panels have (a QLabel's own indent beside a frame would widen each panel by an "x").
constexpr int PanelFrame = 1;
constexpr int PanelMargin = 2;

// The fonts the panels try, from the bar's own to a condensed one (percent of the normal width).
constexpr int Stretches[] = {100, 95, 90, 85, 80, 75};

// A panel that is as wide as it was made, or wider where its text needs it.
class PanelLabel : public QLabel {
public:
    PanelLabel(const QString& text, int width, QWidget* parent) : QLabel(text, parent), w_(width) {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setLineWidth(PanelFrame);
        setIndent(0);
        setContentsMargins(PanelMargin, 0, PanelMargin, 0);
        setTextFormat(Qt::PlainText);
    }
    int Designed() const { return w_; }
    // Narrows the panel's font to `stretch` percent of the bar's; only the stretch is its own,
    // the rest follows the bar's font.
    void SetStretch(int stretch) {
        if (stretch == stretch_)
            return;
        stretch_ = stretch;
        QFont own;
        if (stretch != 100)
            own.setStretch(stretch);
        setFont(own);
    }
    // The width that shows the text whole in `font`: its advance, or its glyphs' extent where
    // they reach past it.
    int Needed(const QFont& font) const {
        const QFontMetrics metrics(font);
        const int glyphs =
            std::max(metrics.horizontalAdvance(text()), metrics.boundingRect(text()).right() + 1);
        return glyphs + 2 * (PanelFrame + PanelMargin);
    }
    // At the bar's font, however narrow the panel's is.
    QSize sizeHint() const override {
        return {std::max(w_, Needed(parentWidget()->font())), QLabel::sizeHint().height()};
    }

private:
    int w_;
    int stretch_ = 100;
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

PanelFit FitPanels(const std::vector<int>& designed, const std::vector<int>& needed, int room) {
    const std::size_t n = std::min(designed.size(), needed.size());
    PanelFit fit;
    int full = 0;
    for (std::size_t i = 0; i < n; ++i) {
        fit.Widths.push_back(std::max(designed[i], needed[i]));
        full += fit.Widths.back();
    }
    if (full <= room) {
        fit.Shown = static_cast<int>(n);
        return fit;
    }
    int used = 0;
    while (static_cast<std::size_t>(fit.Shown) < n && used + needed[fit.Shown] <= room)
        used += needed[fit.Shown++];
    fit.Widths.assign(needed.begin(), needed.begin() + fit.Shown);
    int spare = room - used;
    for (int i = 0; i < fit.Shown; ++i) {
        const int back = std::min(spare, std::max(designed[i] - needed[i], 0));
        fit.Widths[i] += back;
        spare -= back;
    }
    if (fit.Shown > 0)
        fit.Widths.back() += spare;
    return fit;
}

// The panels side by side, then whatever follows them in the width that is left. The strip asks
// for no minimum width, so the window keeps its own size, and it fits the panels into the width
// it has (FitPanels).
class TStatusBar::PanelStrip : public QWidget {
public:
    explicit PanelStrip(QWidget* parent) : QWidget(parent) {}

    std::vector<PanelLabel*> Labels;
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
        const PanelFit fit = Fit();
        int x = 0;
        for (std::size_t i = 0; i < Labels.size(); ++i) {
            const bool shown = static_cast<int>(i) < fit.Shown;
            Labels[i]->setVisible(shown);
            if (!shown)
                continue;
            Labels[i]->setGeometry(x, 0, fit.Widths[i], height());
            x += fit.Widths[i];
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

    // After a change of what the panels need: places them anew and has the bar ask again. A
    // strip not on show is placed when it is shown: a window being made sets its texts several
    // times before its first frame, and each fit measures every panel at each font.
    void Refit() {
        if (isVisible())
            Relayout();
        else
            updateGeometry();
        InvalidateLayouts(parentWidget()->layout());
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        Relayout();
    }
    void showEvent(QShowEvent* event) override {
        QWidget::showEvent(event);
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

    // The panels the designed widths put at least partly inside the strip: so many show whole.
    int DesignShown(int room) const {
        int shown = 0;
        for (int x = 0; static_cast<std::size_t>(shown) < Labels.size() && x < room; ++shown)
            x += Labels[static_cast<std::size_t>(shown)]->Designed();
        return shown;
    }

    // The panels' fit at the widest of the strip's fonts that shows as many panels as the
    // design does, and that font set on the panels. Whatever follows the panels keeps its width.
    PanelFit Fit() {
        int room = width();
        for (const QWidget* w : After)
            room -= std::max(w->minimumSizeHint().width(), 0);
        std::vector<int> designed;
        for (const PanelLabel* l : Labels)
            designed.push_back(l->Designed());
        const int wanted = DesignShown(room);
        PanelFit fit;
        int stretch = Stretches[0];
        for (int s : Stretches) {
            QFont font = this->font();
            font.setStretch(s);
            std::vector<int> needed;
            for (const PanelLabel* l : Labels)
                needed.push_back(l->Needed(font));
            fit = FitPanels(designed, needed, room);
            stretch = s;
            if (fit.Shown >= wanted)
                break;
        }
        for (PanelLabel* l : Labels)
            l->SetStretch(stretch);
        return fit;
    }
};

TStatusBar::TStatusBar(QWidget* parent, const std::vector<TStatusPanel>& panels)
    : QStatusBar(parent), strip_(new PanelStrip(this)) {
    setSizeGripEnabled(false);
    setMinimumHeight(Height);
    setAccessibleName(tr("Status bar"));
    for (const TStatusPanel& p : panels) {
        auto* label = new PanelLabel(p.Text, p.Width, strip_);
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

int TStatusBar::NarrowestWidth(const std::vector<QString>& texts) const {
    QFont narrowest = strip_->font();
    narrowest.setStretch(std::end(Stretches)[-1]);
    const QFontMetrics metrics(narrowest);
    int width = 0;
    for (const QString& text : texts)
        width += std::max(metrics.horizontalAdvance(text), metrics.boundingRect(text).right() + 1) +
                 2 * (PanelFrame + PanelMargin);
    return width;
}

bool TStatusBar::PanelShown(int index) const {
    return Panel(index)->isVisibleTo(strip_);
}

QRect TStatusBar::PanelGeometry(int index) const {
    return Panel(index)->geometry();
}

} // namespace tolvane
