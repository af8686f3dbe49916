/*
 * Builds the common parts of the dialogs from fixed pixel geometry. SetUpDialogForm prepares the
 * window itself, and the Make functions then create named child controls, of which labels alone
 * may outgrow the rectangle they are given. Controls are created with the caller's parent, so Qt
 * deletes them with the form and callers can keep plain pointers. TBevel paints its lines itself
 * from the current palette.
 */
#include "dialogs/FormParts.h"

#include "bar/components/FormLook.h"

#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

void SetUpDialogForm(QDialog& form, const char* name, const QString& caption, int width, int height)
{
    form.setObjectName(QString::fromLatin1(name));
    form.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                        Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    form.setWindowTitle(caption);
    // Child controls inherit this font, and MakeLabel measures its text with it, so the form must
    // be set up before its labels are made.
    form.setFont(DialogFont());
    SetFixedClientSizeCentred(form, width, height);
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
    label->setAlignment(alignment | Qt::AlignTop);
    const QFontMetrics metrics(label->font());
    QRect room = geometry;
    room.setHeight(qMax(geometry.height(), metrics.height()));
    const int needed = metrics.horizontalAdvance(label->text());
    // A right-aligned label keeps its right edge: with x 48, width 40 and text 50 wide, the left
    // edge moves to 88 - 50 = 38. It stops at 0, the parent's edge.
    if (needed > room.width()) {
        if (alignment & Qt::AlignRight)
            room.setLeft(qMax(0, geometry.right() + 1 - needed));
        else
            room.setWidth(needed);
    }
    label->setGeometry(room);
    return label;
}

TBevel::TBevel(QWidget* parent, const char* name, Shape shape, const QRect& geometry) : QWidget(parent), shape_(shape)
{
    setObjectName(QString::fromLatin1(name));
    setGeometry(geometry);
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
    case Shape::LoweredBox:
        painter.fillRect(0, 0, w, 1, shadow);
        painter.fillRect(0, 0, 1, h, shadow);
        // The light lines come after the shadow ones and so own the top right and bottom left
        // corners.
        painter.fillRect(0, h - 1, w, 1, light);
        painter.fillRect(w - 1, 0, 1, h, light);
        break;
    }
}
