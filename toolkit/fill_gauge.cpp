#include "toolkit/fill_gauge.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "jobs/names.h"
#include "model/status_texts.h"
#include "toolkit/accessible_name.h"

namespace tolvane {

const QColor TFillGauge::UsedColour(0x3b, 0x7d, 0xd8);
const QColor TFillGauge::OverColour(0xd0, 0x21, 0x21);

namespace {

// What a screen reader sees of a gauge: a progress bar named by its caption, with the sectors
// used as its value (never past the disc's sectors, its maximum), the true percentage as its
// text and the tooltip as its description.
class GaugeAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit GaugeAccessible(TFillGauge* gauge)
        : QAccessibleWidget(gauge, QAccessible::ProgressBar) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value)
            return Gauge()->Text();
        if (t == QAccessible::Description)
            return Gauge()->Description();
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override {
        if (!Gauge()->Known())
            return {};
        return QVariant(static_cast<qlonglong>(
            std::clamp<Figure>(Gauge()->Used(), 0, std::max<Figure>(Gauge()->Capacity(), 0))));
    }
    void setCurrentValue(const QVariant&) override {} // shown, not set
    QVariant maximumValue() const override {
        return QVariant(static_cast<qlonglong>(
            Gauge()->Known() ? std::max<Figure>(Gauge()->Capacity(), 0) : 0));
    }
    QVariant minimumValue() const override { return QVariant(qlonglong{0}); }
    QVariant minimumStepSize() const override { return QVariant(qlonglong{1}); }

private:
    const TFillGauge* Gauge() const { return static_cast<const TFillGauge*>(widget()); }
};

QAccessibleInterface* GaugeInterface(const QString&, QObject* object) {
    if (auto* gauge = qobject_cast<TFillGauge*>(object))
        return new GaugeAccessible(gauge);
    return nullptr;
}

// A changed figure changes the description a screen reader reads, where it finds the gauge. No
// change of value is sent: a reader would speak it as a progress bar's step, beside what the
// window announces of the figure, so each change would be heard twice.
void TellDescription(TFillGauge* gauge) {
    QAccessibleEvent description(AccessibleObjectOf(gauge), QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&description);
}

} // namespace

QString FillPercentText(Figure used, Figure capacity) {
    if (capacity <= 0)
        return {};
    const double percent =
        std::floor(1000.0 * static_cast<double>(used) / static_cast<double>(capacity)) / 10.0;
    // The decimal mark is the language's: "0.0 %", in Swedish "0,0 %".
    return QString::number(percent, 'f', 1)
               .replace(QLatin1Char('.'), TFillGauge::tr(".", "the decimal mark of a percentage")) +
           QStringLiteral(" %");
}

TFillGauge::TFillGauge(QWidget* parent, const QString& caption)
    : QWidget(parent), caption_(caption) {
    static const bool factory = [] {
        QAccessible::installFactory(GaugeInterface);
        return true;
    }();
    static_cast<void>(factory);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setAccessibleName(caption);
    Clear({});
}

void TFillGauge::SetFigures(Figure used, Figure capacity) {
    const QString percent = FillPercentText(used, capacity);
    const QString usedText = ToQ(NumberText(used));
    const QString capacityText = ToQ(NumberText(capacity));
    QString tip;
    if (percent.isEmpty()) {
        tip = tr("%1: no disc capacity (%2 of %3 sectors)").arg(caption_, usedText, capacityText);
    } else if (used > capacity) {
        QString over;
        try {
            over = ToQ(NumberText(CheckedSub(used, capacity)));
        } catch (const IntegerOverflow&) {
            over = QStringLiteral("?"); // only a capacity far below zero gets here
        }
        tip = tr("%1: %2 of the disc (%3 of %4 sectors, %5 too many)")
                  .arg(caption_, percent, usedText, capacityText, over);
    } else {
        tip = tr("%1: %2 of the disc (%3 of %4 sectors, %5 left)")
                  .arg(caption_, percent, usedText, capacityText,
                       ToQ(NumberText(CheckedSub(capacity, used))));
    }
    Show(true, used, capacity, {}, tip);
}

void TFillGauge::Clear(const QString& why, const QString& brief) {
    brief_ = brief;
    Show(false, 0, 0, why,
         why.isEmpty() ? caption_
                       : tr("%1: %2", "caption: why there is no figure").arg(caption_, why));
}

void TFillGauge::Show(bool known, Figure used, Figure capacity, const QString& why,
                      const QString& tip) {
    if (shown_ && known == known_ && used == used_ && capacity == capacity_ && why == why_ &&
        tip == toolTip()) {
        update(); // the words across it may be another form of the same
        updateGeometry();
        return; // nothing changed: nothing to tell
    }
    shown_ = true;
    known_ = known;
    used_ = used;
    capacity_ = capacity;
    why_ = why;
    setToolTip(tip);
    update();
    updateGeometry(); // the words across it may need another width
    TellDescription(this);
    Q_EMIT FigureChanged();
}

QString TFillGauge::Text() const {
    return known_ ? FillPercentText(used_, capacity_) : !brief_.isEmpty() ? brief_ : why_;
}

QColor TFillGauge::LeftColour() const {
    return palette().color(QPalette::Base);
}

QSize TFillGauge::sizeHint() const {
    // As wide as its widest words with their margins, and as tall as a line inside the outline.
    const QFontMetrics m = fontMetrics();
    const auto width = [&m](const QString& text) {
        return std::max(m.horizontalAdvance(text), m.boundingRect(text).right() + 1);
    };
    int words = 120;
    if (showsText_) {
        words = std::max(width(Text()), width(FillPercentText(8888, 1000))); // "888.8 %"
        for (const QString& reason : reasons_)
            words = std::max(words, width(reason));
        words += 2 * TextMargin;
    }
    return {words, m.height() + 2};
}

QSize TFillGauge::minimumSizeHint() const {
    return {40, 8};
}

QRect TFillGauge::Outline() const {
    // Round a line's height, a little inside the widget where there is room.
    const int inset = std::clamp((height() - fontMetrics().height() - 2) / 2, 0, 2);
    return rect().adjusted(1, inset, -1, -inset);
}

void TFillGauge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect frame = Outline().adjusted(0, 0, -1, -1); // as drawRect() draws its outline
    painter.fillRect(frame, LeftColour());
    if (known_) {
        double share = 1.0;
        if (!Over())
            share = capacity_ > 0
                        ? std::clamp(static_cast<double>(used_) / static_cast<double>(capacity_),
                                     0.0, 1.0)
                        : 0.0;
        const int width = static_cast<int>(std::lround(share * frame.width()));
        if (width > 0)
            painter.fillRect(QRect(frame.left(), frame.top(), width, frame.height()),
                             Over() ? OverColour : UsedColour);
    }
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(frame);
    const QString text = showsText_ ? Text() : QString();
    if (text.isEmpty())
        return;
    // On the blue or red part the words are white; on the part left, the palette's text colour.
    const bool onColour = known_ && (Over() || 2 * used_ > capacity_);
    painter.setPen(onColour ? QColor(Qt::white) : palette().color(QPalette::Text));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextDontClip, text);
}

} // namespace tolvane
