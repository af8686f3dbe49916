// SPDX-License-Identifier: GPL-3.0-or-later
#include "bar/Clock.h"

#include "widgets/ScreenReaders.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Short enough that a new minute shows at most about half a second late; Tick repaints only when
// the text differs, so most ticks draw nothing.
constexpr int kRefreshMs = 450;

// The locale's time separator: the first character after the hour in its
// short time format (":" when the format shows none).
QChar TimeSeparator(const QLocale& locale)
{
    const QString format = locale.timeFormat(QLocale::ShortFormat);
    qsizetype hour = format.indexOf(u'h');
    if (hour < 0)
        hour = format.indexOf(u'H');
    // Skips the rest of the hour field: in "HH:mm" the search starts at the second H and stops at
    // the colon. A letter or a quote there begins other text, as in "HH'h'mm", and gives ":"
    // instead. With no hour in the format the loop never runs.
    for (qsizetype i = hour + 1; hour >= 0 && i < format.size(); ++i) {
        const QChar c = format[i];
        if (c != u'h' && c != u'H')
            return c.isLetter() || c == u'\'' ? QChar(u':') : c;
    }
    return u':';
}

// A screen reader reads the clock as a text: the time it shows, read when
// asked, so that it is current also while the folded bar stops the clock.
class TAccessibleClock : public QAccessibleWidget {
public:
    explicit TAccessibleClock(TRxClock* clock) : QAccessibleWidget(clock, QAccessible::StaticText) {}
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return ClockText(QTime::currentTime(), widget()->locale());
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* ClockFactory(const QString& className, QObject* object)
{
    // The cast below rests on this name match; null leaves other classes to Qt's other factories.
    if (className == QLatin1String(TRxClock::staticMetaObject.className()))
        return new TAccessibleClock(static_cast<TRxClock*>(object));
    return nullptr;
}

}  // namespace

QString ClockText(const QTime& time, const QLocale& locale)
{
    const int hour = time.hour();
    // Hours 0 and 12 both show as 12, and 21 shows as 09. Padding keeps hour, separator and minute
    // at five characters, which paintEvent relies on when it splits the text.
    const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
    const QString designator = hour < 12 ? locale.amText() : locale.pmText();
    return QStringLiteral("%1%2%3 %4")
        .arg(hour12, 2, 10, QChar(u'0'))
        .arg(TimeSeparator(locale))
        .arg(time.minute(), 2, 10, QChar(u'0'))
        .arg(designator);
}

TRxClock::TRxClock(QWidget* parent) : QFrame(parent)
{
    QAccessible::installFactory(ClockFactory);  // Qt keeps each factory once
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    setMouseTracking(true);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    timer_.setInterval(kRefreshMs);
    connect(&timer_, &QTimer::timeout, this, &TRxClock::Tick);
}

void TRxClock::setRunning(bool running)
{
    if (running == timer_.isActive())
        return;
    if (running) {
        // Brings the text up to date at once, since the first timeout comes only after a full
        // interval.
        Tick();
        timer_.start();
    } else {
        timer_.stop();
    }
}

void TRxClock::Tick()
{
    const QString text = ClockText(QTime::currentTime(), locale());
    if (text != text_) {
        text_ = text;
        update();
        QAccessibleEvent nameChange(this, QAccessible::NameChanged);
        TellScreenReaders(*this, nameChange);
    }
}

void TRxClock::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    // The text is empty until the first Tick; then only the frame is drawn.
    if (text_.size() < 5)
        return;
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics metrics(font());
    // Each of the five characters gets a cell as wide as an 8, so the time does not shift sideways
    // when a narrower digit comes up.
    const int cell = metrics.horizontalAdvance(u'8');
    const QString tail = text_.mid(5);  // the blank and the designator
    const int blockWidth = 5 * cell + metrics.horizontalAdvance(tail);
    const QRect inside = contentsRect();
    const int left = inside.left() + (inside.width() - blockWidth) / 2;
    // Centred on the height of the digit 8.
    const QRect eight = metrics.tightBoundingRect(QStringLiteral("8"));
    // The top of the digit's rectangle is negative, measured from the baseline. With a height of
    // 30, a digit 10 high and its top at -10, the baseline lies at 10 + 10 = 20.
    const int baseline = inside.top() + (inside.height() - eight.height()) / 2 - eight.top();
    for (int i = 0; i < 5; ++i) {
        const QString ch = text_.mid(i, 1);
        const int x = left + i * cell + (cell - metrics.horizontalAdvance(ch)) / 2;
        painter.drawText(x, baseline, ch);
    }
    painter.drawText(left + 5 * cell, baseline, tail);
}

void TRxClock::mouseMoveEvent(QMouseEvent* event)
{
    Q_EMIT mouseMoved();
    QFrame::mouseMoveEvent(event);
}

void TRxClock::enterEvent(QEnterEvent* event)
{
    // The panel does not count an entry straight onto a child as a move, so the clock reports it
    // itself.
    Q_EMIT mouseMoved();
    QFrame::enterEvent(event);
}

bool TRxClock::event(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange) {
        // Emptying the text makes Tick see a change, so it repaints even while the timer is
        // stopped.
        text_.clear();
        Tick();
    }
    return QFrame::event(event);
}
