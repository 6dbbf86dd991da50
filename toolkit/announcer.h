#pragma once
// Says a short text to a screen reader without moving the focus. The reader is told that a
// notification appeared whose name is the text: screen readers speak a notification as it shows,
// wherever the focus is, where they ignore a changed name of a control that has no focus. The
// widget itself takes no room and draws nothing. A text is told a moment after it is given, once
// the burst of events of the command that changed it is over (a reader drops what waits in its
// queue while events flood in); of texts given within that moment the last is told.

#include <QString>
#include <QTimer>
#include <QWidget>

namespace tolvane {

class TAnnouncer final : public QWidget {
    Q_OBJECT
public:
    explicit TAnnouncer(QWidget* parent);

    // Tells `text` in DelayMilliseconds, unless it is empty.
    void Announce(const QString& text);
    // What was told last.
    QString LastAnnounced() const { return accessibleName(); }
    // How many texts were told.
    int AnnouncedCount() const { return count_; }

    static constexpr int DelayMilliseconds = 400;

Q_SIGNALS:
    // A text was told, as it was told.
    void Told(const QString& text);

private:
    void Tell();

    int count_ = 0;
    QString pending_;
    QTimer delay_;
};

} // namespace tolvane
