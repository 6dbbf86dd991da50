#include "toolkit/fill_gauge.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "model/status_texts.h"
#include "toolkit/names.h"

namespace tolvane {

const QColor TFillGauge::UsedColour(0x3b, 0x7d, 0xd8);
const QColor TFillGauge::OverColour(0xd0, 0x21, 0x21);
const QColor TFillGauge::LeftColour(0xf4, 0xf4, 0xf4);

namespace {

// What a screen reader sees of a gauge: a progress bar named by its caption, with the sectors
// used as its value, the disc's sectors as its maximum and the tooltip as its description.
class GaugeAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit GaugeAccessible(TFillGauge* gauge)
        : QAccessibleWidget(gauge, QAccessible::ProgressBar) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QVariant currentValue() const override {
        return Gauge()->Known() ? QVariant(static_cast<qlonglong>(Gauge()->Used())) : QVariant();
    }
    void setCurrentValue(const QVariant&) override {} // shown, not set
    QVariant maximumValue() const override {
        return QVariant(static_cast<qlonglong>(Gauge()->Known() ? Gauge()->Capacity() : 0));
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

// A changed figure is told to a screen reader: the new value and the new description.
void AnnounceFigures(TFillGauge* gauge) {
    QAccessibleValueChangeEvent value(gauge, static_cast<qlonglong>(gauge->Used()));
    QAccessible::updateAccessibility(&value);
    QAccessibleEvent description(gauge, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&description);
}

} // namespace

QString FillPercentText(Figure used, Figure capacity) {
    if (capacity <= 0)
        return {};
    const double percent =
        std::floor(1000.0 * static_cast<double>(used) / static_cast<double>(capacity)) / 10.0;
    return QString::number(percent, 'f', 1) + QStringLiteral(" %");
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
    known_ = true;
    used_ = used;
    capacity_ = capacity;
    const QString percent = FillPercentText(used, capacity);
    QString tip = caption_ + QStringLiteral(": ") +
                  (percent.isEmpty() ? tr("no disc capacity") : tr("%1 of the disc").arg(percent)) +
                  QLatin1Char(' ') +
                  tr("(%1 of %2 sectors").arg(ToQ(NumberText(used)), ToQ(NumberText(capacity)));
    if (Over()) {
        try {
            tip += tr(", %1 too many").arg(ToQ(NumberText(CheckedSub(used, capacity))));
        } catch (const IntegerOverflow&) {
            // Only a capacity far below zero gets here; the percentage says enough.
        }
    }
    tip += QLatin1Char(')');
    setToolTip(tip);
    update();
    AnnounceFigures(this);
}

void TFillGauge::Clear(const QString& why) {
    known_ = false;
    used_ = capacity_ = 0;
    setToolTip(why.isEmpty() ? caption_ : caption_ + QStringLiteral(": ") + why);
    update();
    AnnounceFigures(this);
}

QSize TFillGauge::sizeHint() const {
    return {120, std::max(fontMetrics().height(), 12)};
}

QSize TFillGauge::minimumSizeHint() const {
    return {40, 8};
}

void TFillGauge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect frame = rect().adjusted(1, 2, -2, -3);
    painter.fillRect(frame, LeftColour);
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
}

} // namespace tolvane
