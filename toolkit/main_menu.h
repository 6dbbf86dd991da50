#pragma once
// A menu bar of top-level entries, and menus of entries beside them. An entry's shortcut belongs
// to the window, so it works also while the entry is hidden. A widget in the bar's corner is
// read by a screen reader as one of the window's children. An entry chosen by keyboard in the bar
// gives the focus back to the control that had it before the bar took it, once its command has
// run (its dialog closed).

#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QString>

#include <functional>

class QAction;
class QShortcut;

namespace tolvane {

class TMenuItem : public QObject {
    Q_OBJECT
public:
    // An entry of `container`: the menu bar or one of its menus.
    TMenuItem(QWidget* container, QWidget* window, const QString& caption);

    // The caption as shown: "&Quit" reads "Quit".
    QString Caption() const;
    // The shortcut fires while `window` is active, whether or not the entry is shown.
    void SetShortcut(const QKeySequence& keys);
    QKeySequence Shortcut() const;
    void SetVisible(bool visible);
    bool Visible() const;

    // Runs on a click, the shortcut or Click(); a failure that escapes it is shown by the general
    // error report.
    std::function<void()> OnClick;
    void Click();

    QAction* Action() const { return action_; }

private:
    QAction* action_ = nullptr;
    QShortcut* shortcut_ = nullptr;
    QWidget* window_ = nullptr;
};

// A menu of the menu bar. It is shown on the bar only once it holds an entry.
class TSubMenu : public QMenu {
    Q_OBJECT
public:
    TSubMenu(QMenuBar* bar, QWidget* window, const QString& caption);
    TMenuItem* Add(const QString& caption);

private:
    QWidget* window_ = nullptr;
};

class TMainMenu : public QMenuBar {
    Q_OBJECT
public:
    // `window` is the window the shortcuts belong to.
    explicit TMainMenu(QWidget* window);
    TMenuItem* Add(const QString& caption);
    TSubMenu* AddMenu(const QString& caption);
    // Shows `widget` in the bar's right corner; a screen reader finds it among the window's
    // children (Qt's menu bar lists only its entries).
    void SetCornerWidget(QWidget* widget);
    // Where the bar holds the window's focus, gives it back to the control that had it before.
    void GiveBackFocus();

private:
    QWidget* window_ = nullptr;
    QPointer<QWidget> before_; // the control that had the focus before the bar took it
};

} // namespace tolvane
