#pragma once
// A progress bar whose figure a screen reader is not told at each step. A reader speaks every
// change of a bar's value it hears of ("0 percent ... 79 percent"), once for each stage of a
// job; the window says the stage in words as it begins, and the line under the bar holds the
// figure to read. The bar stays in the tree, named, with its role.

#include <QProgressBar>

namespace tolvane {

class TProgressBar final : public QProgressBar {
    Q_OBJECT
public:
    explicit TProgressBar(QWidget* parent);
};

} // namespace tolvane
