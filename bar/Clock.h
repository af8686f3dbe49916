// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The bar's digital clock: hours and minutes in 12-hour form with the locale's
// time separator and AM/PM designators.

#include <QFrame>
#include <QLocale>
#include <QTime>
#include <QTimer>

// The clock's text for `time`: "09:05 PM" in an English locale.
QString ClockText(const QTime& time, const QLocale& locale);

class TRxClock : public QFrame {
    Q_OBJECT
public:
    explicit TRxClock(QWidget* parent = nullptr);

    // Runs the 450 ms refresh while the clock can be seen; stopped, it wakes nothing.
    void setRunning(bool running);
    bool isRunning() const { return timer_.isActive(); }
    QString text() const { return text_; }

Q_SIGNALS:
    void mouseMoved();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    bool event(QEvent* event) override;

private:
    void Tick();

    QTimer timer_;
    QString text_;
};
