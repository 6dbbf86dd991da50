#include "toolkit/combo_box_accessible.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QEvent>
#include <QPointer>
#include <QTimer>

#include "toolkit/announcer.h"

namespace tolvane {

namespace {

constexpr char ReadsRowProperty[] = "tolvaneReadsRow";

// Qt's combo box interface, as far as a reader uses it here (the popup's list as the one child,
// the actions that open it), with the row shown as a text of one line.
class ComboAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ComboAccessible(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(Combo()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && child->object() == Combo()->view() ? 0 : -1;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    // The name is the row shown, as Qt gives it on this desktop; the label beside the list is
    // what names it.
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name || t == QAccessible::Value)
            return Combo()->currentText();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = Combo()->view()->isVisible();
        return s;
    }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString& name) override {
        if (name != showMenuAction() && name != pressAction())
            return QAccessibleWidget::doAction(name);
        if (Combo()->view()->isVisible())
            Combo()->hidePopup();
        else
            Combo()->showPopup();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    // The text: the row shown, the cursor before it, nothing selected.
    QString text(int startOffset, int endOffset) const override {
        return Combo()->currentText().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(Combo()->currentText().size()); }
    void selection(int, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = offset;
        return {};
    }

private:
    QComboBox* Combo() const { return static_cast<QComboBox*>(widget()); }
};

// Announces a row chosen by a key on the list while it is closed. A row chosen in the open popup
// is heard there as it is highlighted, and with the list as the focus comes back to it; one the
// program chooses is not the user's doing.
class RowAnnouncer final : public QObject {
public:
    RowAnnouncer(QComboBox* combo, TAnnouncer* announcer) : QObject(combo), announcer_(announcer) {
        combo->installEventFilter(this);
        connect(combo, &QComboBox::currentIndexChanged, this, [this, combo] {
            if (keyed_ && announcer_)
                announcer_->Announce(combo->currentText());
        });
    }

    bool eventFilter(QObject*, QEvent* event) override {
        // The row changes while the key is handled, before the events queued meanwhile.
        if (event->type() == QEvent::KeyPress) {
            keyed_ = true;
            QTimer::singleShot(0, this, [this] { keyed_ = false; });
        }
        return false;
    }

private:
    QPointer<TAnnouncer> announcer_;
    bool keyed_ = false;
};

QAccessibleInterface* ComboInterface(const QString&, QObject* object) {
    auto* combo = qobject_cast<QComboBox*>(object);
    if (combo && !combo->isEditable() && combo->property(ReadsRowProperty).toBool())
        return new ComboAccessible(combo);
    return nullptr;
}

} // namespace

void ReadComboBoxRow(QComboBox* combo) {
    static const bool factory = [] {
        QAccessible::installFactory(ComboInterface);
        return true;
    }();
    static_cast<void>(factory);
    combo->setProperty(ReadsRowProperty, true);
    // An interface made before this (Qt's own) gives way to the one above.
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(combo);
    if (made && !dynamic_cast<ComboAccessible*>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    if (QWidget* parent = combo->parentWidget())
        new RowAnnouncer(combo, new TAnnouncer(parent));
}

} // namespace tolvane
