#include "toolkit/frame_watch.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

#include <utility>

namespace tolvane {

namespace {

class FrameWatch final : public QObject {
public:
    FrameWatch(QWidget* window, std::function<void(QSize)> changed)
        : QObject(window), window_(window), changed_(std::move(changed)) {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowStateChange:
            if (watched == window_)
                Check();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void Check() {
        const QSize frame = window_->frameGeometry().size() - window_->geometry().size();
        if (frame == last_)
            return;
        last_ = frame;
        changed_(frame);
    }

    QWidget* window_;
    std::function<void(QSize)> changed_;
    QSize last_{0, 0};
};

} // namespace

void OnFrameChange(QWidget* window, std::function<void(QSize frame)> changed) {
    new FrameWatch(window, std::move(changed));
}

} // namespace tolvane
