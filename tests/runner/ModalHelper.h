#pragma once
// Acting on a modal dialog from inside its own event loop: the test starts
// the showing routine, and `action` runs on the dialog once it is up.

#include <QApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <functional>
#include <memory>

// Runs `action` on the modal dialog of class T as soon as it is shown. Gives up
// after five seconds and closes whatever modal widget is open, so that a test
// that fails never hangs in a modal loop.
template <class T>
void WhenModalShown(std::function<void(T*)> action)
{
    auto* timer = new QTimer;
    auto deadline = std::make_shared<QDeadlineTimer>(5000);
    QObject::connect(timer, &QTimer::timeout, [timer, deadline, action] {
        T* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (dialog && dialog->isVisible()) {
            timer->stop();
            timer->deleteLater();
            action(dialog);
        } else if (deadline->hasExpired()) {
            timer->stop();
            timer->deleteLater();
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        }
    });
    timer->start(10);
}
