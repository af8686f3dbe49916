// SPDX-License-Identifier: GPL-3.0-or-later
#include "runner/about.h"

#include "widgets/BuiltInPictures.h"
#include "widgets/ErrorDisplay.h"
#include "widgets/FormLook.h"
#include "platform/Services.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <memory>

// Builds the About box and runs it modally. ShowAbout creates one TfrmHelpAbout for a single exec,
// and its constructor places the controls, wires OK to accept and the link to Label3Click. A mouse
// release, Enter or Space, and a screen reader's press all end in the link's clicked signal, so
// Label3Click is the one place that opens the home page and closes the box. The title asks for its
// colour at each painting, while the link gets its colour through its palette and must be given it
// again when the dialog's palette changes.
const char* const kDovraneHomePage = DOVRANE_HOME_PAGE;

namespace {

const QString kArial = QStringLiteral("Arial");

}  // namespace

QColor TitleColour(const QPalette& palette)
{
    return IsDarkPalette(palette) ? palette.color(QPalette::WindowText) : QColor(Qt::black);
}

QColor LinkColour(const QPalette& palette)
{
    return IsDarkPalette(palette) ? palette.color(QPalette::Link) : QColor(Qt::blue);
}

void TRzLabel::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setFont(font());
    // Floating-point, because the shifts below can be fractions of a logical pixel.
    const QRectF area = contentsRect();
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;
    // The edges are whole device pixels, as thin beside the letters' strokes
    // on a dense screen as on an ordinary one.
    const qreal ratio = devicePixelRatioF();
    // Half the ratio, rounded up to whole device pixels and turned back into logical ones. At
    // ratio 1 this gives 1; at 2 it gives 0.5, which is one device pixel; at 3 it gives 2/3, which
    // is two.
    const qreal edge = std::ceil(ratio / 2) / ratio;
    painter.setPen(palette().color(QPalette::Light));
    painter.drawText(area.translated(edge, edge), flags, text());
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawText(area.translated(-edge, -edge), flags, text());
    painter.setPen(TitleColour(palette()));
    // Drawn last, so that the letters cover the parts of both edges that lie under them.
    painter.drawText(area, flags, text());
}

namespace {

class TAccessibleLink : public QAccessibleWidget {
public:
    explicit TAccessibleLink(TLinkLabel* link) : QAccessibleWidget(link, QAccessible::Link) {}
    QString text(QAccessible::Text t) const override
    {
        // An accessible name that was set explicitly wins; only without one does the caption serve
        // as the name.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<const QLabel*>(widget())->text();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.linked = true;
        return state;
    }
    // Replaces the base class's list instead of adding to it, and doAction ignores every name but
    // this one.
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& actionName) override
    {
        // After the reader's call has returned: the box closes on the way.
        if (actionName == pressAction()) {
            // The label is also the context of the queued call, so Qt drops the call if the label
            // is destroyed before the event loop reaches it.
            QPointer<TLinkLabel> link = static_cast<TLinkLabel*>(widget());
            QMetaObject::invokeMethod(
                link, [link] { Q_EMIT link->clicked(); }, Qt::QueuedConnection);
        }
    }
};

// Qt asks with the object's class name and then with those of its base classes. A null answer lets
// it go on to other factories, so every other widget keeps its usual interface.
QAccessibleInterface* LinkFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String(TLinkLabel::staticMetaObject.className()))
        return new TAccessibleLink(static_cast<TLinkLabel*>(object));
    return nullptr;
}

}  // namespace

TLinkLabel::TLinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    QAccessible::installFactory(LinkFactory);  // Qt keeps each factory once
    // Tab only: a mouse click follows the link without moving the keyboard focus to it.
    setFocusPolicy(Qt::TabFocus);
}

void TLinkLabel::keyPressEvent(QKeyEvent* event)
{
    // Enter on the numeric keypad arrives with KeypadModifier. With Ctrl, Alt or Shift held, the
    // keys fall through to QLabel.
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            // An ignored key would travel on to the dialog, where Enter presses the default
            // button.
            event->accept();
            Q_EMIT clicked();
            return;
        default: break;
        }
    }
    QLabel::keyPressEvent(event);
}

void TLinkLabel::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    // The keyboard's mark: a dotted frame around the address.
    QPainter painter(this);
    QPen pen(palette().color(QPalette::WindowText), 1, Qt::DotLine);
    painter.setPen(pen);
    const int textWidth = fontMetrics().horizontalAdvance(text());
    // The frame follows the centred text, not the whole label. In a label 185 wide, a text of 141
    // gives left 20 and width 144, two pixels clear of the text on the left. A text wider than the
    // label is held to 0 and width() - 1, so the right edge stays visible.
    const int left = std::max(0, (width() - textWidth) / 2 - 2);
    painter.drawRect(QRect(left, 0, std::min(width() - 1 - left, textWidth + 3), height() - 1));
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // Letting go outside the label cancels the click. The whole rectangle counts, also the space
    // beside the text.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

TfrmHelpAbout::TfrmHelpAbout(const Services& services, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      RzLauncher1(services.shell),
      services_(services)
{
    setObjectName(QStringLiteral("frmHelpAbout"));
    setWindowTitle(tr("About Dovrane"));
    setFont(FormFont(kArial, 11));
    SetFixedClientSizeCentred(services_.screen, *this, 254, 207);
    KeepFromStayingMinimized(*this);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(42, 8, 32, 32);
    Image1->setPixmap(ProgramPicture(32, devicePixelRatioF()));

    RzLabel1 = new TRzLabel(QStringLiteral("Dovrane"), this);
    RzLabel1->setObjectName(QStringLiteral("RzLabel1"));
    RzLabel1->setGeometry(90, 12, 121, 25);
    RzLabel1->setFont(FormFont(kArial, 21));

    Label1 = MakeLabel(this, "Label1", tr("Version %1").arg(QStringLiteral(DOVRANE_VERSION)), {80, 40, 89, 14},
                       Qt::AlignHCenter);
    Label2 = MakeLabel(this, "Label2", tr("Dovrane contributors\nA program launcher\nFree software"), {48, 64, 153, 49},
                       Qt::AlignHCenter);
    Label2->setWordWrap(true);

    Label3 = new TLinkLabel(QString::fromUtf8(kDovraneHomePage), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    // Keeps QLabel from guessing at rich text; the paint code also measures text() as plain
    // characters.
    Label3->setTextFormat(Qt::PlainText);
    Label3->setGeometry(32, 128, 185, 20);
    Label3->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QFont linkFont = FormFont(kArial, 13);
    linkFont.setUnderline(true);
    Label3->setFont(linkFont);
    ShowLinkInLinkColour();
    Label3->setCursor(Qt::UpArrowCursor);
    Label3->setAccessibleDescription(tr("Dovrane's home page"));

    btnOK = new QPushButton(tr("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setGeometry(88, 168, 75, 25);
    btnOK->setDefault(true);
    Image1->setAccessibleName(QStringLiteral("Dovrane"));
    // OK has the keyboard when the box opens, so that Enter closes it; Tab
    // reaches the link.
    setTabOrder(btnOK, Label3);
    btnOK->setFocus();

    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    ConnectGuarded(Label3, &TLinkLabel::clicked, this, services_.dialogs, [this] { Label3Click(); });
}

void TfrmHelpAbout::ShowLinkInLinkColour()
{
    // Starts from the dialog's palette, not the label's, whose WindowText is already replaced and
    // would no longer follow a change of theme.
    QPalette linkPalette = palette();
    linkPalette.setColor(QPalette::WindowText, LinkColour(palette()));
    Label3->setPalette(linkPalette);
}

void TfrmHelpAbout::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // Label3 is null until the constructor has made it, and a change event can come before that.
    if (event->type() == QEvent::PaletteChange && Label3)
        ShowLinkInLinkColour();
}

void TfrmHelpAbout::Label3Click()
{
    // Set before Launch, which takes what it opens from the launcher's fields.
    RzLauncher1.ProgramName = QString::fromUtf8(kDovraneHomePage);
    RzLauncher1.Launch();  // on failure the box stays open
    setResult(QDialog::Accepted);
    QCoreApplication::processEvents();
    close();
}

void TfrmHelpAbout::keyPressEvent(QKeyEvent* event)
{
    // The box has no cancel button, so Escape does nothing.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    // QDialog handles the remaining keys, among them Enter for the default button.
    QDialog::keyPressEvent(event);
}

void ShowAbout(const Services& services)
{
    // The box keeps a reference to services, which must outlive exec; leaving the function
    // destroys the box and its child controls.
    const auto dialog = std::make_unique<TfrmHelpAbout>(services);
    dialog->exec();
}
