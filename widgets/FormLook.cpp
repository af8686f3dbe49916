// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/FormLook.h"

#include "platform/Screen.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

// Builds the dialogs' fonts, frames and child widgets from fixed pixel geometry, and adds two
// hooks into Qt: an event filter on a dialog and a proxy style on the application. SetUpDialogForm
// applies the frame, font, size and filter in one go. It has to run before the controls are made,
// because a new label measures its text with the font it inherits from its parent at that moment.
// The widgets made here belong to the parent passed in, which deletes them.
QFont FormFont(const QString& family, int pixelHeight)
{
    // Font matching falls back to the desktop's sans-serif when the family is
    // not installed; asking the font database here would load it at start-up.
    QFont font(family);
    font.setStyleHint(QFont::SansSerif);
    // Pixels, not points: a point size would change with the screen's logical DPI and outgrow the
    // fixed geometry.
    font.setPixelSize(pixelHeight);
    return font;
}

QFont DialogFont()
{
    return FormFont(QStringLiteral("MS Sans Serif"), 11);
}

void SetFixedClientSizeCentred(IScreen& screen, QWidget& window, int width, int height)
{
    window.setFixedSize(width, height);
    screen.CentreOnBarMonitor(window);
}

namespace {

// Brings its dialog back when it is minimized. It is a child of the dialog it watches, so it goes
// when the dialog goes, and it never holds an event back.
class UnminimizeFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::WindowStateChange) {
            auto* dialog = static_cast<QWidget*>(watched);
            // Restoring the dialog raises the same event again; this test lets that one pass, so
            // the filter does not feed itself. The dialog is the timer's context, so nothing runs
            // if it is deleted in the meantime.
            if (dialog->isMinimized()) {
                // From the event loop: the window manager finishes first.
                QTimer::singleShot(0, dialog, [dialog] {
                    // Only the minimized bit is cleared; other states, such as maximized, are
                    // kept.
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

// Answers a single style hint itself and leaves the others to the base style, which is Qt's
// default one as none is passed in.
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

void SetUpDialogForm(IScreen& screen, QDialog& form, const char* name, const QString& caption, int width, int height)
{
    form.setObjectName(QString::fromLatin1(name));
    // setWindowFlags hides a widget that is showing, so the form is set up before it is shown.
    form.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                        Qt::WindowCloseButtonHint);
    form.setWindowTitle(caption);
    form.setFont(DialogFont());
    SetFixedClientSizeCentred(screen, form, width, height);
    KeepFromStayingMinimized(form);
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, const QRect& geometry)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(geometry);
    return button;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, const QRect& geometry)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setGeometry(geometry);
    return edit;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry,
                  Qt::Alignment alignment)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(alignment | Qt::AlignTop);
    const QFontMetrics metrics(label->font());
    QRect room = geometry;
    room.setHeight(qMax(geometry.height(), metrics.height()));
    // The widest single line decides, since the text breaks only at its own line feeds.
    int needed = 0;
    for (const QString& line : text.split(u'\n'))
        needed = qMax(needed, metrics.horizontalAdvance(line));
    if (needed > room.width()) {
        if (alignment & Qt::AlignRight) {
            // The right edge stays put: a label at x 100, 50 wide, that needs 70 gets left = 149 +
            // 1 - 70 = 80. The + 1 is there because QRect::right() is left + width - 1.
            room.setLeft(qMax(0, geometry.right() + 1 - needed));
        } else if (alignment & Qt::AlignHCenter) {
            // Half of the missing width goes to each side: x 100, 50 wide, needing 70, becomes x
            // 90, 70 wide, still centred on 125. setLeft also changes the width, so the width is
            // set after it.
            room.setLeft(qMax(0, geometry.left() - (needed - geometry.width()) / 2));
            room.setWidth(needed);
        } else {
            room.setWidth(needed);
        }
    }
    label->setGeometry(room);
    return label;
}

TBevel::TBevel(QWidget* parent, const char* name, Shape shape, const QRect& geometry) : QWidget(parent), shape_(shape)
{
    setObjectName(QString::fromLatin1(name));
    setGeometry(geometry);
    // Clicks go through to whatever the bevel lies over.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TBevel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor shadow = palette().color(QPalette::Dark);
    const QColor light = palette().color(QPalette::Light);
    const int w = width();
    const int h = height();
    switch (shape_) {
    case Shape::RightLine:
        painter.fillRect(w - 2, 0, 1, h, shadow);
        painter.fillRect(w - 1, 0, 1, h, light);
        break;
    case Shape::TopLine:
        painter.fillRect(0, 0, w, 1, shadow);
        painter.fillRect(0, 1, w, 1, light);
        break;
    // The light edges are painted last, so they own the bottom-left and top-right corners.
    case Shape::LoweredBox:
        painter.fillRect(0, 0, w, 1, shadow);
        painter.fillRect(0, 0, 1, h, shadow);
        painter.fillRect(0, h - 1, w, 1, light);
        painter.fillRect(w - 1, 0, 1, h, light);
        break;
    }
}
