#pragma once
// A bar that shows how much of a disc a figure fills: the part used and the
// part left, all of it red once the figure passes the disc's capacity, with the
// percentage (or why there is no figure) written across it. Its tooltip gives the
// percentage, the sectors used of the disc's and the sectors left or too many. A
// screen reader sees it as a progress bar named by its caption, whose value never
// passes its maximum and whose text is the true percentage; a changed figure
// changes its description. It sends no change of value: the window that shows it
// announces what it wants heard, once.

#include <QString>
#include <QStringList>
#include <QWidget>

#include "model/figures.h"

namespace tolvane {

class TFillGauge final : public QWidget {
    Q_OBJECT
public:
    // `caption` names the figure in the tooltip ("Disc image").
    TFillGauge(QWidget* parent, const QString& caption);

    // Shows `used` sectors of a disc of `capacity` sectors.
    void SetFigures(Figure used, Figure capacity);
    // Shows no figure: an empty bar, and `why` as the tooltip and across it (or `brief`, a
    // shorter form of it, where it is given).
    void Clear(const QString& why, const QString& brief = {});

    bool Known() const { return known_; }
    Figure Used() const { return used_; }
    Figure Capacity() const { return capacity_; }
    bool Over() const { return known_ && used_ > capacity_; }
    // What the bar says across it: the percentage, or why there is no figure.
    QString Text() const;
    // The tooltip as one sentence, also the screen reader's description.
    QString Description() const { return toolTip(); }
    // Whether the bar writes Text() across itself (it does not unless this is set); its size
    // hint then holds the text whole.
    void SetShowsText(bool shows) {
        showsText_ = shows;
        update();
        updateGeometry();
    }
    // The words it writes where there is no figure (`Clear`'s `why` or `brief`): its width holds
    // the widest of them and of the percentages, so that it keeps one width as its words change.
    // A longer text widens it while it is shown.
    void SetReasons(const QStringList& reasons) {
        reasons_ = reasons;
        updateGeometry();
    }
    static constexpr int TextMargin = 4; // beside the words, on either side
    // The pixels of the line drawn round the bar; the words lie inside it.
    QRect Outline() const;

    static const QColor UsedColour;
    static const QColor OverColour;
    // The part left: the palette's base colour, light or dark as the desktop's palette is.
    QColor LeftColour() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // The figure, or the reason there is none, changed.
    void FigureChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Show(bool known, Figure used, Figure capacity, const QString& why, const QString& tip);

    QString caption_;
    bool known_ = false;
    Figure used_ = 0;
    Figure capacity_ = 0;
    QString why_;
    QString brief_;      // across the bar in place of why_
    bool shown_ = false; // anything shown yet
    bool showsText_ = false;
    QStringList reasons_;
};

// "12.5 %": `used` as a percentage of `capacity`, one decimal, rounded down; ""
// for a capacity that is not positive.
QString FillPercentText(Figure used, Figure capacity);

} // namespace tolvane
