#include "toolkit/main_menu.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QShortcut>

#include "toolkit/accessible_name.h"
#include "toolkit/tapplication.h"

namespace tolvane {

namespace {

// The corner widget's place in the tree a screen reader reads: Qt's menu bar lists only its
// entries, and a child it does not list is not found by a reader walking the tree. A widget of
// the window, never shown, takes its place among the window's children, read as the widget.
class TCornerStandIn final : public QWidget {
    Q_OBJECT
public:
    TCornerStandIn(QWidget* window, QWidget* widget) : QWidget(window), Widget(widget) {
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(0, 0, 0, 0);
        hide();
        SetAccessibleStandIn(widget, this);
    }
    ~TCornerStandIn() override {
        if (Widget)
            SetAccessibleStandIn(Widget, nullptr);
    }
    QPointer<QWidget> Widget;
};

// What a reader asks of the stand-in the widget's own interface answers, but for its place: a
// child of the window, with none of its own.
class CornerAccessible final : public QAccessibleWidget {
public:
    explicit CornerAccessible(TCornerStandIn* standIn) : QAccessibleWidget(standIn) {}

    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override {
        const QAccessibleInterface* w = Shown();
        return w ? w->text(t) : QString();
    }
    QRect rect() const override {
        const QAccessibleInterface* w = Shown();
        return w ? w->rect() : QRect();
    }
    QAccessible::Role role() const override {
        const QAccessibleInterface* w = Shown();
        return w ? w->role() : QAccessible::NoRole;
    }
    QAccessible::State state() const override {
        const QAccessibleInterface* w = Shown();
        return w ? w->state() : QAccessibleWidget::state();
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        QAccessibleInterface* w = Shown();
        return w ? w->interface_cast(type) : nullptr;
    }

private:
    QAccessibleInterface* Shown() const {
        const QWidget* shown = static_cast<const TCornerStandIn*>(widget())->Widget;
        return shown ? QAccessible::queryAccessibleInterface(const_cast<QWidget*>(shown)) : nullptr;
    }
};

QAccessibleInterface* CornerInterface(const QString&, QObject* object) {
    if (auto* standIn = qobject_cast<TCornerStandIn*>(object))
        return new CornerAccessible(standIn);
    return nullptr;
}

} // namespace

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
    // The bar keeps the window's focus after a dialog of its entry closed: give it back.
    for (QObject* o = parent(); o; o = o->parent()) {
        if (auto* bar = qobject_cast<TMainMenu*>(o)) {
            bar->GiveBackFocus();
            break;
        }
    }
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
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (now == this && old && old != this && old->window() == this->window())
            before_ = old;
    });
}

void TMainMenu::GiveBackFocus() {
    // The window's focus child is the bar also while the window is not yet active again.
    if (before_ && window()->focusWidget() == this)
        before_->setFocus(Qt::OtherFocusReason);
}

TMenuItem* TMainMenu::Add(const QString& caption) {
    return new TMenuItem(this, window_, caption);
}

TSubMenu* TMainMenu::AddMenu(const QString& caption) {
    return new TSubMenu(this, window_, caption);
}

void TMainMenu::SetCornerWidget(QWidget* widget) {
    static const bool factory = [] {
        QAccessible::installFactory(CornerInterface);
        return true;
    }();
    static_cast<void>(factory);
    setCornerWidget(widget, Qt::TopRightCorner);
    new TCornerStandIn(window_, widget);
}

} // namespace tolvane

#include "main_menu.moc"
