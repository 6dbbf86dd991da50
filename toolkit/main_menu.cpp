#include "toolkit/main_menu.h"

#include <QAction>
#include <QShortcut>

#include "toolkit/tapplication.h"

namespace tolvane {

TMenuItem::TMenuItem(QWidget* container, QWidget* window, const QString& caption)
    : QObject(container), action_(container->addAction(caption)), window_(window) {
    connect(action_, &QAction::triggered, this, [this] { Click(); });
}

QString TMenuItem::Caption() const {
    // Without the "&" that marks the mnemonic ("&&" stands for a "&").
    QString text = action_->text();
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

void TMenuItem::SetShortcut(const QKeySequence& keys) {
    // A hidden QAction's own shortcut does not fire, so the window holds it.
    if (!shortcut_) {
        shortcut_ = new QShortcut(window_);
        shortcut_->setContext(Qt::WindowShortcut);
        connect(shortcut_, &QShortcut::activated, this, [this] { Click(); });
    }
    shortcut_->setKey(keys);
    action_->setToolTip(action_->text() + QStringLiteral(" (") +
                        keys.toString(QKeySequence::NativeText) + QStringLiteral(")"));
}

QKeySequence TMenuItem::Shortcut() const {
    return shortcut_ ? shortcut_->key() : QKeySequence();
}

void TMenuItem::SetVisible(bool visible) {
    action_->setVisible(visible);
}

bool TMenuItem::Visible() const {
    return action_->isVisible();
}

void TMenuItem::Click() {
    // Failures end here in the general error report, not in the toolkit's event code.
    if (OnClick)
        Guarded(OnClick);
}

TSubMenu::TSubMenu(QMenuBar* bar, QWidget* window, const QString& caption)
    : QMenu(caption, bar), window_(window) {
    bar->addMenu(this);
    menuAction()->setVisible(false);
}

TMenuItem* TSubMenu::Add(const QString& caption) {
    menuAction()->setVisible(true);
    return new TMenuItem(this, window_, caption);
}

TMainMenu::TMainMenu(QWidget* window) : QMenuBar(window), window_(window) {
    setAccessibleName(tr("Menu bar"));
}

TMenuItem* TMainMenu::Add(const QString& caption) {
    return new TMenuItem(this, window_, caption);
}

TSubMenu* TMainMenu::AddMenu(const QString& caption) {
    return new TSubMenu(this, window_, caption);
}

} // namespace tolvane
