#pragma once
// A bar that shows how much of a disc a figure fills: the part used and the
// part left, all of it red once the figure passes the disc's capacity. Its
// tooltip gives the percentage. A screen reader sees it as a progress bar named by its caption,
// and is told every new figure.

#include <QString>
#include <QWidget>

#include "model/figures.h"

namespace tolvane {

class TFillGauge final : public QWidget {
    Q_OBJECT
public:
    // `caption` names the figure in the tooltip ("List total").
    TFillGauge(QWidget* parent, const QString& caption);

    // Shows `used` sectors of a disc of `capacity` sectors.
    void SetFigures(Figure used, Figure capacity);
    // Shows no figure: an empty bar, and `why` as the tooltip.
    void Clear(const QString& why);

    bool Known() const { return known_; }
    Figure Used() const { return used_; }
    Figure Capacity() const { return capacity_; }
    bool Over() const { return known_ && used_ > capacity_; }

    static const QColor UsedColour;
    static const QColor OverColour;
    static const QColor LeftColour;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString caption_;
    bool known_ = false;
    Figure used_ = 0;
    Figure capacity_ = 0;
};

// "12.5 %": `used` as a percentage of `capacity`, one decimal, rounded down; ""
// for a capacity that is not positive.
QString FillPercentText(Figure used, Figure capacity);

} // namespace tolvane
