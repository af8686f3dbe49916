#include "bar/components/FormLook.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QApplication>
#include <QEvent>
#include <QProxyStyle>
#include <QTimer>

QFont FormFont(const QString& family, int pixelHeight)
{
    // Font matching falls back to the desktop's sans-serif when the family is
    // not installed; asking the font database here would load it at start-up.
    QFont font(family);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    return font;
}

QFont DialogFont()
{
    return FormFont(QStringLiteral("MS Sans Serif"), 11);
}

void SetFixedClientSizeCentred(QWidget& window, int width, int height)
{
    window.setFixedSize(width, height);
    // The bar lies on the primary monitor: dialogs open there, whatever
    // monitor holds the point a new window would be given by default.
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    window.setScreen(screen);
    const QRect area = screen->availableGeometry();
    // Centred; on a monitor too small for it, its top-left corner stays in sight.
    window.move(area.left() + qMax(0, (area.width() - width) / 2), area.top() + qMax(0, (area.height() - height) / 2));
}

void KeepInsideBarMonitor(QWidget& window)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    window.setScreen(screen);
    const QRect area = screen->availableGeometry();
    const QPoint at(qBound(area.left(), window.x(), qMax(area.left(), area.right() + 1 - window.width())),
                    qBound(area.top(), window.y(), qMax(area.top(), area.bottom() + 1 - window.height())));
    if (at != window.pos())
        window.move(at);
}

namespace {

class UnminimizeFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::WindowStateChange) {
            auto* dialog = static_cast<QWidget*>(watched);
            if (dialog->isMinimized()) {
                // From the event loop: the window manager finishes first.
                QTimer::singleShot(0, dialog, [dialog] {
                    dialog->setWindowState(dialog->windowState() & ~Qt::WindowMinimized);
                    dialog->show();
                    dialog->raise();
                    dialog->activateWindow();
                });
            }
        }
        return false;
    }
};

class HintTimingStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_ToolTip_WakeUpDelay)
            return 500;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

}  // namespace

void UseProgramHintTiming(QApplication& application)
{
    application.setStyle(new HintTimingStyle);  // the application owns the style
}

void KeepFromStayingMinimized(QWidget& dialog)
{
    dialog.installEventFilter(new UnminimizeFilter(&dialog));
}
