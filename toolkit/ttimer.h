#pragma once
// A timer whose ticks come on the GUI thread, also inside modal loops. Switching it off and on
// restarts its interval. A failure in the tick goes to the general error report here, so that it
// never unwinds through Qt's event code.

#include <QTimer>

#include <functional>

#include "toolkit/tapplication.h"

namespace tolvane {

class TTimer : public QObject {
public:
    explicit TTimer(QObject* owner) : QObject(owner) {
        timer_.setSingleShot(false);
        connect(&timer_, &QTimer::timeout, this, [this] {
            if (OnTimer)
                Guarded(OnTimer);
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
