// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/FirstExposure.h"

#include <QEvent>
#include <QTimer>
#include <QWindow>

namespace {

// Lives as a child of the window until the work has run.
class FirstExposureWatch : public QObject {
public:
    FirstExposureWatch(QWindow& window, std::function<void()> work, int latestMs)
        : QObject(&window), window_(window), work_(std::move(work))
    {
        window.installEventFilter(this);
        latest_.setSingleShot(true);
        connect(&latest_, &QTimer::timeout, this, [this] { Run(); });
        latest_.start(latestMs);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &window_ && event->type() == QEvent::Expose && window_.isExposed()) {
            // After the exposure has been handled: the window is drawn first.
            QTimer::singleShot(0, this, [this] { Run(); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void Run()
    {
        if (done_)
            return;
        done_ = true;
        latest_.stop();
        window_.removeEventFilter(this);
        deleteLater();
        work_();
    }

    QWindow& window_;
    std::function<void()> work_;
    QTimer latest_;
    bool done_ = false;
};

}  // namespace

void RunWhenFirstExposed(QWindow& window, std::function<void()> work, int latestMs)
{
    new FirstExposureWatch(window, std::move(work), latestMs);
}
