#pragma once
// A timer whose ticks come on the GUI thread, also inside modal loops. Switching it off and on
// restarts its interval.

#include <QTimer>

#include <functional>

namespace tolvane {

class TTimer : public QObject {
    Q_OBJECT
public:
    explicit TTimer(QObject* owner) : QObject(owner) {
        timer_.setSingleShot(false);
        connect(&timer_, &QTimer::timeout, this, [this] {
            if (OnTimer)
                OnTimer();
        });
    }
    void SetInterval(int ms) { timer_.setInterval(ms); }
    int Interval() const { return timer_.interval(); }
    void SetEnabled(bool on) {
        if (on)
            timer_.start();
        else
            timer_.stop();
    }
    bool Enabled() const { return timer_.isActive(); }

    std::function<void()> OnTimer;

private:
    QTimer timer_;
};

} // namespace tolvane
