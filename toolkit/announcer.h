#pragma once
// Says a short text to a screen reader without moving the focus. The reader is told that a
// notification appeared whose name is the text: screen readers speak a notification as it shows,
// wherever the focus is, where they ignore a changed name of a control that has no focus. The
// widget itself takes no room and draws nothing.

#include <QString>
#include <QWidget>

namespace tolvane {

class TAnnouncer final : public QWidget {
    Q_OBJECT
public:
    explicit TAnnouncer(QWidget* parent);

    // Tells `text`, unless it is empty.
    void Announce(const QString& text);
    // What was told last.
    QString LastAnnounced() const { return accessibleName(); }
    // How many texts were told.
    int AnnouncedCount() const { return count_; }

private:
    int count_ = 0;
};

} // namespace tolvane
