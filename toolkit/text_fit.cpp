#include "toolkit/text_fit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTreeView>

#include <algorithm>
#include <cmath>

namespace tolvane {

namespace {

// The steps in which the factor grows, and how far: a factor beyond it shows what fits.
constexpr double Step = 0.02;
constexpr double MostGrowth = 4.0;

// Beside a text inside a framed control (frame and padding of an edit or a button), and inside a
// combo box's field (the margins of its edit).
constexpr int FramePadding = 4;
constexpr int ButtonPadding = 12;
constexpr int FieldMargins = 4;

// The widgets whose places are designed: the window's children, and the children of its group
// boxes. A window or a part of a compound control (a combo box's edit) is not one.
std::vector<QWidget*> Placed(const QWidget& window) {
    std::vector<QWidget*> placed;
    const auto add = [&](const QWidget& parent, const auto& self) -> void {
        for (QWidget* w : parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (w->isWindow())
                continue;
            placed.push_back(w);
            if (qobject_cast<QGroupBox*>(w))
                self(*w, self);
        }
    };
    add(window, add);
    return placed;
}

int Scaled(int length, double factor) {
    return static_cast<int>(std::lround(length * factor));
}

QRect Scaled(const QRect& r, double factor) {
    return {Scaled(r.x(), factor), Scaled(r.y(), factor), Scaled(r.width(), factor),
            Scaled(r.height(), factor)};
}

// A button's caption as it shows: without the mnemonic's "&".
QString Shown(QString caption) {
    return caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"))
        .remove(QLatin1Char('&'))
        .replace(QLatin1Char('\x01'), QLatin1Char('&'));
}

// The width of the text a combo box `width` x `height` shows whole in its field.
int ComboTextRoom(const QComboBox& combo, int width, int height) {
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    option.editable = combo.isEditable();
    option.frame = combo.hasFrame();
    option.rect = QRect(0, 0, width, height);
    const QRect field = combo.style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                      QStyle::SC_ComboBoxEditField, &combo);
    return field.width() - FieldMargins;
}

int WidestItem(const QComboBox& combo) {
    int widest = 0;
    for (int i = 0; i < combo.count(); ++i)
        widest = std::max(widest, combo.fontMetrics().horizontalAdvance(combo.itemText(i)));
    return widest;
}

// Whether the text of `w` shows whole when every place grows by `factor`.
bool Fits(const QWidget& w, double factor) {
    const QRect r = Scaled(w.geometry(), factor);
    const QFontMetrics m = w.fontMetrics();
    if (const auto* label = qobject_cast<const QLabel*>(&w)) {
        if (label->text().isEmpty() || label->pixmap().cacheKey() != 0)
            return true;
        const QRect room = r.marginsRemoved(label->contentsMargins());
        if (label->wordWrap())
            return label->heightForWidth(r.width()) <= r.height();
        return m.horizontalAdvance(label->text()) <= room.width() && m.height() <= room.height();
    }
    if (const auto* box = qobject_cast<const QGroupBox*>(&w))
        return box->minimumSizeHint().width() <= r.width();
    if (qobject_cast<const QRadioButton*>(&w) || qobject_cast<const QCheckBox*>(&w)) {
        // It takes its text's width: it must stay inside its parent.
        const int parentWidth = Scaled(w.parentWidget()->width(), factor);
        return r.x() + w.sizeHint().width() <= parentWidth;
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(&w)) {
        const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
        return m.horizontalAdvance(Shown(button->text())) + icon + ButtonPadding <= r.width() &&
               m.height() + FramePadding <= r.height();
    }
    if (qobject_cast<const QLineEdit*>(&w))
        return m.height() + FramePadding <= r.height();
    if (const auto* combo = qobject_cast<const QComboBox*>(&w))
        return WidestItem(*combo) <= ComboTextRoom(*combo, r.width(), r.height()) &&
               m.height() + FramePadding <= r.height();
    return true;
}

} // namespace

double TextGrowth(const QWidget& window) {
    const std::vector<QWidget*> placed = Placed(window);
    const auto allFit = [&](double factor) {
        return std::all_of(placed.begin(), placed.end(),
                           [&](const QWidget* w) { return Fits(*w, factor); });
    };
    double factor = 1.0;
    while (!allFit(factor) && factor < MostGrowth)
        factor += Step;
    return factor;
}

void GrowPlaces(QWidget& window, double factor) {
    if (factor == 1.0)
        return;
    for (QWidget* w : Placed(window)) {
        w->setGeometry(Scaled(w->geometry(), factor));
        if (qobject_cast<QRadioButton*>(w) || qobject_cast<QCheckBox*>(w))
            w->resize(w->sizeHint());
    }
}

int ComboWidthForItems(const QComboBox& combo) {
    const int height = combo.height();
    return WidestItem(combo) + combo.width() - ComboTextRoom(combo, combo.width(), height);
}

int ColumnsOverflow(const QTreeView& view, int width) {
    int columns = 0;
    for (int c = 0; c < view.header()->count(); ++c)
        columns += std::max(view.columnWidth(c), view.header()->sectionSizeHint(c));
    // Its frame, and the scroll bar beside the rows once they are more than it shows.
    const int beside =
        2 * view.frameWidth() + view.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    return std::max(0, columns + beside - width);
}

} // namespace tolvane
