#include "bar/Main.h"

#include "bar/Clock.h"
#include "bar/DroppedItems.h"
#include "bar/components/BuiltInPictures.h"
#include "bar/components/ErrorDisplay.h"
#include "bar/components/FormLook.h"
#include "bar/I2BConvert.h"
#include "bar/components/IconExtraction.h"
#include "platform/Dialogs.h"
#include "platform/Screen.h"
#include "platform/Services.h"
#include "bar/components/SpeedButton.h"
#include "bar/components/TrayIcon.h"

#include <QDrag>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QScopeGuard>
#include <QWindow>

#include <algorithm>

namespace {

constexpr int kTimerPeriodMs = 1000;
constexpr int kBarHeight = 38;
constexpr int kButtonPitch = 36;  // 34 pixels of button and a 2-pixel gap
constexpr int kFirstButtonLeft = 45;
constexpr int kFixedWidth = 116;  // the bar's width without program buttons
constexpr int kTooltipMs = 2500;
constexpr int kDropMarkWidth = 2;

// A drag of a program button: "<process id> <bar> <index>", so that only this
// bar, showing the same bar, takes it.
const QString kButtonDragType = QStringLiteral("application/x-dovrane-button");

const QStringList kDesignedBarNames{QStringLiteral("Bar 1"), QStringLiteral("Bar 2"), QStringLiteral("Bar 3")};

}  // namespace

TPanel::TPanel(QWidget* parent) : QFrame(parent)
{
    setMouseTracking(true);
}

void TPanel::mouseMoveEvent(QMouseEvent* event)
{
    Q_EMIT mouseMoved();
    QFrame::mouseMoveEvent(event);
}

void TPanel::enterEvent(QEnterEvent* event)
{
    // Coming back to the pixel the pointer left only enters: count it as a move,
    // unless the pointer entered straight onto a control, which counts (or, as
    // a bar selector, does not count) on its own.
    if (!childAt(event->position().toPoint()))
        Q_EMIT mouseMoved();
    QFrame::enterEvent(event);
}

TfrmToolbar::TfrmToolbar(const Services& services, BarCommands commands, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      Launcher1(services.shell),
      FormStorage1(services, *this, QStringLiteral("Buttons")),
      services_(services),
      commands_(std::move(commands))
{
    setWindowTitle(QStringLiteral("Dovrane"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setMouseTracking(true);
    setAcceptDrops(true);
    setFont(FormFont(QStringLiteral("MS Sans Serif"), 11));
    // The window as designed; the panel is laid out in it. FormShow folds it
    // to its corner before it is first mapped, so this place is never seen.
    setGeometry(394, 108, 405, 166);

    FormStorage1.isMainWindow = true;
    FormStorage1.storedProps = {{QStringLiteral("StrHolder1_Strings"), &StrHolder1},
                                {QStringLiteral("StrHolder2_Strings"), &StrHolder2},
                                {QStringLiteral("StrHolder3_Strings"), &StrHolder3},
                                {QStringLiteral("StrHolder4_Strings"), &StrHolder4}};

    CreateMenu();
    CreateControls();
    CreateTrayIcon();

    glyphTimer_.setInterval(0);
    ConnectGuarded(&glyphTimer_, &QTimer::timeout, this, services_.dialogs, [this] { MakeNextPendingGlyph(); });

    Timer1.setInterval(kTimerPeriodMs);
    ConnectGuarded(&Timer1, &QTimer::timeout, this, services_.dialogs, [this] { Timer1Timer(); });
    Timer1.start();

    services_.screen.PrepareBarWindow(*this);
    services_.screen.WatchCorner(
        *this, [this] { Guarded([this] { pnlMainMouseMove(); }); },
        [this](const QString& howToFree) {
            Guarded([this, howToFree] {
                services_.dialogs.Message(
                    nullptr, {QStringLiteral("Dovrane"), howToFree, MessageIcon::Information, MessageButtons::Ok});
            });
        });
    FormCreate();
}

TfrmToolbar::~TfrmToolbar()
{
    hide();
    FormStorage1.Destroyed();
    delete RxTrayIcon1;  // leaves the notification area now
    RxTrayIcon1 = nullptr;
}

template <class Handler>
void TfrmToolbar::Guarded(Handler&& handler)
{
    RunHandler(services_.dialogs, std::forward<Handler>(handler));
}

void TfrmToolbar::CreateControls()
{
    pnlMain = new TPanel(this);
    pnlMain->setFrameStyle(QFrame::Panel | QFrame::Raised);
    pnlMain->setLineWidth(1);
    pnlMain->setAutoFillBackground(true);
    pnlMain->setBackgroundRole(QPalette::Button);
    pnlMain->setGeometry(rect());
    ConnectGuarded(pnlMain, &TPanel::mouseMoved, this, services_.dialogs, [this] { pnlMainMouseMove(); });

    sbMenu = new TSpeedButton(pnlMain);
    sbMenu->Tag = -1;
    sbMenu->setObjectName(QStringLiteral("sbMenu"));
    sbMenu->setGeometry(2, 2, 40, 25);
    sbMenu->setFlat(true);
    sbMenu->setToolTip(QStringLiteral("Customize"));
    sbMenu->setToolTipDuration(kTooltipMs);
    sbMenu->setGlyphDrawing(ToolsGlyph);
    sbMenu->setDropDownMenu(pmnuCustomize);
    ConnectGuarded(sbMenu, &TSpeedButton::mouseMoved, this, services_.dialogs, [this] { pnlMainMouseMove(); });

    const int selectorLeft[3] = {3, 16, 29};
    TSpeedButton** selectors[3] = {&sbBar1, &sbBar2, &sbBar3};
    for (int i = 0; i < 3; ++i) {
        TSpeedButton* selector = new TSpeedButton(pnlMain);
        selector->setObjectName(QStringLiteral("sbBar%1").arg(i + 1));
        selector->Tag = -(i + 1);
        selector->setGeometry(selectorLeft[i], 28, 12, 9);
        selector->setGroupIndex(1);
        selector->setToolTip(kDesignedBarNames[i]);
        selector->setToolTipDuration(kTooltipMs);
        ConnectGuarded(selector, &TSpeedButton::clicked, this, services_.dialogs,
                       [this, selector] { sbBar1Click(selector); });
        *selectors[i] = selector;
    }
    sbBar1->setChecked(true);

    RxClock1 = new TRxClock(pnlMain);
    RxClock1->setObjectName(QStringLiteral("RxClock1"));
    RxClock1->setGeometry(kFixedWidth - 66, 2, 64, 32);
    ConnectGuarded(RxClock1, &TRxClock::mouseMoved, this, services_.dialogs, [this] { pnlMainMouseMove(); });

    dropMark_ = new QFrame(pnlMain);
    dropMark_->setObjectName(QStringLiteral("dropMark"));
    dropMark_->setAutoFillBackground(true);
    dropMark_->setBackgroundRole(QPalette::Highlight);
    dropMark_->hide();

    // The placeholder for program buttons; the first rebuild removes it.
    TSpeedButton* sbTest = new TSpeedButton(pnlMain);
    sbTest->setObjectName(QStringLiteral("sbTest"));
    sbTest->Tag = 0;
    sbTest->setGeometry(kFirstButtonLeft, 2, 34, 34);
    sbTest->setFlat(true);
    ConnectGuarded(sbTest, &TSpeedButton::clicked, this, services_.dialogs, [this, sbTest] { RunButtonApp(sbTest); });
}

void TfrmToolbar::CreateMenu()
{
    pmnuCustomize = new QMenu(this);
    pmnuCustomize->setObjectName(QStringLiteral("pmnuCustomize"));
    auto add = [this](const QString& caption, const char* name, void (TfrmToolbar::*handler)()) {
        QAction* action = pmnuCustomize->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        ConnectGuarded(action, &QAction::triggered, this, services_.dialogs, [this, handler] { (this->*handler)(); });
        return action;
    };
    miCustomize = add(QStringLiteral("&Customize..."), "miCustomize", &TfrmToolbar::miCustomizeClick);
    miSetBarNames = add(QStringLiteral("&Set Bar Names..."), "miSetBarNames", &TfrmToolbar::miSetBarNamesClick);
    miRun = add(QStringLiteral("&Run..."), "miRun", &TfrmToolbar::miRunClick);
    miStartAtLogin = add(QStringLiteral("Start at &Login"), "miStartAtLogin", &TfrmToolbar::miStartAtLoginClick);
    miStartAtLogin->setCheckable(true);
    // The check mark shows the autostart files as they are when the menu
    // opens, also after a change made by hand.
    ConnectGuarded(pmnuCustomize, &QMenu::aboutToShow, this, services_.dialogs,
                   [this] { miStartAtLogin->setChecked(commands_.startsAtLogin()); });
    pmnuCustomize->addSeparator()->setObjectName(QStringLiteral("miDiv2"));
    miAbout = add(QStringLiteral("&About..."), "miAbout", &TfrmToolbar::miAboutClick);
    pmnuCustomize->addSeparator()->setObjectName(QStringLiteral("miDiv1"));
    miExit = add(QStringLiteral("E&xit"), "miExit", &TfrmToolbar::miExitClick);
}

void TfrmToolbar::CreateTrayIcon()
{
    RxTrayIcon1 = new TRxTrayIcon(ProgramIcon());
    RxTrayIcon1->setToolTip(QStringLiteral("Dovrane"));
    RxTrayIcon1->SetPopupMenu(pmnuCustomize);
    RxTrayIcon1->ShowInTray();
}

void TfrmToolbar::WatchApplication(QGuiApplication& application)
{
    // Queued: the program hears of the switch after it has happened.
    ConnectGuarded(
        &application, &QGuiApplication::applicationStateChanged, this, services_.dialogs,
        [this](Qt::ApplicationState state) {
            if (state != Qt::ApplicationActive)
                AppEvents1Deactivate();
        },
        Qt::QueuedConnection);
}

const QStringList& TfrmToolbar::CurrentList() const
{
    switch (CurrentBar) {
    case 2: return StrHolder2;
    case 3: return StrHolder3;
    default: return StrHolder1;
    }
}

QStringList& TfrmToolbar::CurrentList()
{
    return const_cast<QStringList&>(std::as_const(*this).CurrentList());
}

void TfrmToolbar::DoParseString(int index, DefinitionFields& fields) const
{
    fields = SplitDefinition(CurrentList().at(index));
}

void TfrmToolbar::FormCreate()
{
    ButtonCount = 0;
    MouseSeen = false;
    QCoreApplication::processEvents();
}

void TfrmToolbar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    FormStorage1.Restore();
    // Glyphs wait until the window system shows the folded bar.
    deferGlyphs_ = true;
    RunHandler(services_.dialogs, [this] { FormShow(); });
    deferGlyphs_ = false;
    if (!pendingGlyphs_.isEmpty())
        windowHandle()->installEventFilter(this);
}

bool TfrmToolbar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed()) {
        windowHandle()->removeEventFilter(this);
        if (!pendingGlyphs_.isEmpty())
            glyphTimer_.start();
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmToolbar::FormShow()
{
    // No taskbar entry to hide: the screen service left it out when it
    // prepared the window, before the window was first mapped.
    CurrentBar = 1;
    // A settings file may hold fewer than three names: the designed ones fill in.
    for (qsizetype i = StrHolder4.size(); i < 3; ++i)
        StrHolder4.append(kDesignedBarNames[i]);
    sbBar1->setToolTip(StrHolder4.at(0));
    sbBar2->setToolTip(StrHolder4.at(1));
    sbBar3->setToolTip(StrHolder4.at(2));
    sbMenu->resize(40, sbMenu->height());
    RxClock1->resize(64, 34);
    DoRefreshButtons();
    DoShrink();
}

void TfrmToolbar::DoRefreshButtons()
{
    ButtonCount = 0;
    {
        // Each button shown on a visible panel under the pointer makes Qt ask
        // the X server where the pointer is (a round trip): there the panel is
        // hidden while the buttons change and shown once after, which asks once.
        const bool hidePanel = pnlMain->isVisible() && underMouse();
        if (hidePanel)
            pnlMain->hide();
        const auto showPanel = qScopeGuard([this, hidePanel] {
            if (hidePanel)
                pnlMain->show();
        });
        const QList<TSpeedButton*> buttons = pnlMain->findChildren<TSpeedButton*>(Qt::FindDirectChildrenOnly);
        for (auto it = buttons.crbegin(); it != buttons.crend(); ++it) {
            if ((*it)->Tag >= 0)
                delete *it;
        }
        iconError_.clear();
        pendingGlyphs_.clear();
        glyphTimer_.stop();
        const int count = static_cast<int>(CurrentList().size());
        for (int i = 0; i < count; ++i)
            DoCreateButton(i);
    }
    if (focusIndex_ >= ButtonCount)
        focusIndex_ = ButtonCount - 1;
    ShowFocusMark();
    DoExpand();
    if (pendingGlyphs_.isEmpty())
        ReportIconError();
}

void TfrmToolbar::DoCreateButton(int index)
{
    TSpeedButton* button = new TSpeedButton(pnlMain);
    button->resize(34, 34);
    button->move(kFirstButtonLeft + kButtonPitch * ButtonCount, 2);
    button->setFlat(true);
    button->Tag = index;

    DefinitionFields fields;
    DoParseString(index, fields);
    if (deferGlyphs_)
        pendingGlyphs_.append(button);
    else
        MakeGlyph(*button);

    button->setToolTip(fields[Title]);
    button->setToolTipDuration(kTooltipMs);
    ConnectGuarded(button, &TSpeedButton::clicked, this, services_.dialogs, [this, button] { RunButtonApp(button); });
    ConnectGuarded(button, &TSpeedButton::mouseMoved, this, services_.dialogs, [this] { pnlMainMouseMove(); });
    button->setDragEnabled(true);
    ConnectGuarded(button, &TSpeedButton::dragStarted, this, services_.dialogs,
                   [this, button] { DoDragButton(button); });
    button->show();
    ++ButtonCount;
}

void TfrmToolbar::MakeGlyph(TSpeedButton& button)
{
    DefinitionFields fields;
    DoParseString(button.Tag, fields);
    const QString source = IconSourceOf(fields[IconFile], fields[CommandLine]);
    try {
        DoButtonGraphic(button, source, IconNumberOf(fields[IconNum]));
    } catch (const EDovraneError& error) {
        // This button shows no picture; the rest of the bar is still built
        // and the first such error is shown once the bar is complete.
        if (iconError_.isNull())
            iconError_ = error.Message();
    } catch (const std::exception& error) {
        // The same for any other failure of one picture (out of memory).
        if (iconError_.isNull())
            iconError_ = QString::fromUtf8(error.what());
    }
}

void TfrmToolbar::MakeNextPendingGlyph()
{
    while (!pendingGlyphs_.isEmpty()) {
        const QPointer<TSpeedButton> button = pendingGlyphs_.takeFirst();
        if (button) {
            MakeGlyph(*button);
            break;
        }
    }
    if (pendingGlyphs_.isEmpty()) {
        glyphTimer_.stop();
        ReportIconError();
    }
}

void TfrmToolbar::MakePendingGlyphs()
{
    while (!pendingGlyphs_.isEmpty())
        MakeNextPendingGlyph();
}

void TfrmToolbar::ReportIconError()
{
    if (iconError_.isNull())
        return;
    // Shown from the event loop, so that a rebuild during start-up completes first.
    QTimer::singleShot(0, this, [this, message = iconError_] { ShowApplicationError(services_.dialogs, message); });
    iconError_.clear();
}

void TfrmToolbar::DoButtonGraphic(TSpeedButton& button, const QString& iconSource, int iconNumber)
{
    const std::optional<QImage> icon = ExtractFileIcon(services_.icons, iconSource, iconNumber);
    if (!icon) {
        button.setGlyph({});
        return;
    }
    QImage glyph;
    IconToBitmap(*icon, GlyphKeyColor, glyph, pnlMain->palette().color(QPalette::Button));
    button.setGlyph(glyph);
}

void TfrmToolbar::sbBar1Click(TSpeedButton* sender)
{
    switch (sender->Tag) {
    case -1: CurrentBar = 1; break;
    case -2: CurrentBar = 2; break;
    case -3: CurrentBar = 3; break;
    default: break;
    }
    DoRefreshButtons();
    DoExpand();
}

void TfrmToolbar::resizeEvent(QResizeEvent* event)
{
    pnlMain->setGeometry(rect());
    QWidget::resizeEvent(event);
}

void TfrmToolbar::DoShrink()
{
    focusIndex_ = -1;
    ShowFocusMark();
    Timer1.stop();
    services_.screen.PlaceBar(*this, QSize(1, 1));
    RxClock1->setRunning(false);
}

void TfrmToolbar::DoExpand()
{
    // The bar opens complete even when the pointer comes before every glyph
    // of the start-up is made.
    if (!pendingGlyphs_.isEmpty() && testAttribute(Qt::WA_Mapped))
        MakePendingGlyphs();
    const int width = kButtonPitch * ButtonCount + kFixedWidth;
    if (RxClock1->x() != width - 66)
        RxClock1->move(width - 66, RxClock1->y());
    // A window wider than the screen is moved left by the window manager,
    // taking the menu button off the screen: the bar stays at the corner and
    // what lies past the screen's edge is cut off.
    const int screenWidth = services_.screen.PrimaryScreenSize().width();
    services_.screen.PlaceBar(*this, QSize(screenWidth > 0 ? std::min(width, screenWidth) : width, kBarHeight));
    RxClock1->setRunning(true);
    services_.screen.BringToFront(*this);
}

void TfrmToolbar::pnlMainMouseMove()
{
    MouseSeen = true;
    if (!Timer1.isActive())
        Timer1.start();  // a running timer keeps its period
    DoExpand();
}

void TfrmToolbar::DoOpenWithKeyboard()
{
    pnlMainMouseMove();
    DoMoveFocus(0);
    services_.screen.GiveKeyboard(*this);
}

void TfrmToolbar::keyPressEvent(QKeyEvent* event)
{
    bool handled = false;
    RunHandler(services_.dialogs, [this, event, &handled] { handled = DoKey(*event); });
    if (!handled)
        QWidget::keyPressEvent(event);
}

bool TfrmToolbar::DoKey(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    if (event.key() == Qt::Key_Down && modifiers == Qt::AltModifier) {
        sbMenu->ShowDropDownMenu();
        return true;
    }
    if (modifiers != Qt::NoModifier)
        return false;
    const QList<TSpeedButton*> buttons = ProgramButtons();
    switch (event.key()) {
    case Qt::Key_Escape: DoShrink(); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (focusIndex_ >= 0 && focusIndex_ < buttons.size())
            RunButtonApp(buttons.at(focusIndex_));
        return true;
    case Qt::Key_Menu: sbMenu->ShowDropDownMenu(); return true;
    case Qt::Key_1: sbBar1->click(); break;
    case Qt::Key_2: sbBar2->click(); break;
    case Qt::Key_3: sbBar3->click(); break;
    case Qt::Key_Left: DoMoveFocus(std::max(focusIndex_ - 1, 0)); break;
    case Qt::Key_Right: DoMoveFocus(focusIndex_ + 1); break;
    case Qt::Key_Home: DoMoveFocus(0); break;
    case Qt::Key_End: DoMoveFocus(int(buttons.size()) - 1); break;
    default: return false;
    }
    // Keys count as use of the bar, as movements of the pointer do.
    pnlMainMouseMove();
    return true;
}

void TfrmToolbar::DoMoveFocus(int index)
{
    focusIndex_ = ButtonCount == 0 ? -1 : std::clamp(index, 0, ButtonCount - 1);
    ShowFocusMark();
}

void TfrmToolbar::ShowFocusMark()
{
    const QList<TSpeedButton*> buttons = ProgramButtons();
    for (qsizetype i = 0; i < buttons.size(); ++i)
        buttons.at(i)->setFocusMark(i == focusIndex_);
}

void TfrmToolbar::Timer1Timer()
{
    if (MouseSeen || dragOver_)
        MouseSeen = false;
    else
        DoShrink();
}

void TfrmToolbar::AppEvents1Deactivate()
{
    DoShrink();
}

void TfrmToolbar::RunButtonApp(TSpeedButton* sender)
{
    DefinitionFields fields;
    DoParseString(sender->Tag, fields);
    Launcher1.ProgramName = fields[CommandLine];
    Launcher1.Parameters = fields[Parameters];
    Launcher1.StartDir = fields[StartIn];
    Launcher1.Launch();
    DoShrink();  // only reached when the launch succeeded
}

void TfrmToolbar::DoSaveChanges()
{
    if (savePending_)
        return;
    savePending_ = true;
    QTimer::singleShot(0, this, [this] {
        savePending_ = false;
        FormStorage1.SaveLists();
    });
}

void TfrmToolbar::miCustomizeClick()
{
    QStringList list = CurrentList();
    commands_.customizeBar(list);
    const bool changed = list != CurrentList();
    CurrentList() = list;
    if (changed)
        DoSaveChanges();
    DoRefreshButtons();
    DoShrink();
}

void TfrmToolbar::miSetBarNamesClick()
{
    QString name1 = StrHolder4.at(0);
    QString name2 = StrHolder4.at(1);
    QString name3 = StrHolder4.at(2);
    commands_.editBarNames(name1, name2, name3);
    if (name1.isEmpty())
        return;  // cancelled
    const bool changed = QStringList{name1, name2, name3} != StrHolder4.mid(0, 3);
    StrHolder4[0] = name1;
    sbBar1->setToolTip(name1);
    StrHolder4[1] = name2;
    sbBar2->setToolTip(name2);
    StrHolder4[2] = name3;
    sbBar3->setToolTip(name3);
    if (changed)
        DoSaveChanges();
}

void TfrmToolbar::miRunClick()
{
    DoShrink();
    commands_.showRunner();
}

void TfrmToolbar::miStartAtLoginClick()
{
    // The click has already toggled the check mark to what the user wants.
    const QString problem = commands_.setStartAtLogin(miStartAtLogin->isChecked());
    miStartAtLogin->setChecked(commands_.startsAtLogin());
    if (!problem.isEmpty())
        throw EDovraneError(problem);
}

void TfrmToolbar::miAboutClick()
{
    commands_.showAbout();
}

void TfrmToolbar::miExitClick()
{
    // Ends every event loop without asking the windows to close (an open modal
    // dialog ends as if cancelled); the bar's destruction then saves the
    // settings and removes the tray icon. quit() would close the windows first.
    QCoreApplication::exit(0);
}

void TfrmToolbar::CloseQuery()
{
    // The program ends whatever happens: a failed save must not wait for a
    // click on an error box, at this save or at the bar's destruction.
    FormStorage1.reportOnStandardError = true;
    FormStorage1.CloseQuery();
}

QList<TSpeedButton*> TfrmToolbar::ProgramButtons() const
{
    QList<TSpeedButton*> buttons;
    for (TSpeedButton* button : pnlMain->findChildren<TSpeedButton*>(Qt::FindDirectChildrenOnly)) {
        if (button->Tag >= 0)
            buttons.append(button);
    }
    return buttons;
}

// ---- Dropping onto the bar, dragging its buttons ----

int TfrmToolbar::GetDropIndex(int x) const
{
    if (x < kFirstButtonLeft)
        return 0;
    return std::min((x - kFirstButtonLeft) / kButtonPitch, ButtonCount);
}

QMimeData* TfrmToolbar::GetButtonDragData(int index) const
{
    auto* mime = new QMimeData;
    mime->setData(
        kButtonDragType,
        QStringLiteral("%1 %2 %3").arg(QCoreApplication::applicationPid()).arg(CurrentBar).arg(index).toLatin1());
    return mime;
}

std::optional<int> TfrmToolbar::GetButtonDragIndex(const QMimeData& mime) const
{
    if (!mime.hasFormat(kButtonDragType))
        return std::nullopt;
    const QList<QByteArray> words = mime.data(kButtonDragType).split(' ');
    if (words.size() != 3 || words.at(0).toLongLong() != QCoreApplication::applicationPid() ||
        words.at(1).toInt() != CurrentBar)
        return std::nullopt;
    bool ok = false;
    const int index = words.at(2).toInt(&ok);
    if (!ok || index < 0 || index >= CurrentList().size())
        return std::nullopt;
    return index;
}

void TfrmToolbar::dragEnterEvent(QDragEnterEvent* event)
{
    const QMimeData& mime = *event->mimeData();
    if (GetButtonDragIndex(mime))
        dragKind_ = DragKind::Button;
    else if (!DroppableItems(mime).isEmpty())
        dragKind_ = DragKind::Items;
    else
        dragKind_ = DragKind::None;
    DoDragOver(*event);
}

void TfrmToolbar::dragMoveEvent(QDragMoveEvent* event)
{
    DoDragOver(*event);
}

void TfrmToolbar::DoDragOver(QDragMoveEvent& event)
{
    // Any drag over the bar opens it and holds it open, as the pointer does.
    dragOver_ = true;
    Guarded([this] { pnlMainMouseMove(); });
    if (dragKind_ == DragKind::None) {
        dropMark_->hide();
        event.ignore();
        return;
    }
    const int index = GetDropIndex(event.position().toPoint().x());
    dropMark_->setGeometry(kFirstButtonLeft + kButtonPitch * index - kDropMarkWidth, 2, kDropMarkWidth, 34);
    dropMark_->raise();
    dropMark_->show();
    if (dragKind_ == DragKind::Button)
        event.setDropAction(Qt::MoveAction);
    else
        event.setDropAction(event.proposedAction());
    event.accept();
}

void TfrmToolbar::DoEndDragOver()
{
    dropMark_->hide();
    dragOver_ = false;
    // The bar folds by its timer, one to two seconds after the drag left it.
    MouseSeen = true;
}

void TfrmToolbar::dragLeaveEvent(QDragLeaveEvent* event)
{
    DoEndDragOver();
    QWidget::dragLeaveEvent(event);
}

void TfrmToolbar::dropEvent(QDropEvent* event)
{
    DoEndDragOver();
    const int index = GetDropIndex(event->position().toPoint().x());
    const QMimeData& mime = *event->mimeData();
    if (const std::optional<int> from = GetButtonDragIndex(mime)) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
        // The dragged button is still inside its own mouse handler: the move
        // that rebuilds the buttons waits until the drag has ended.
        if (buttonDragRunning_)
            pendingMove_ = ButtonMove{*from, index};
        else
            Guarded([this, from, index] { DoMoveButton(*from, index); });
        return;
    }
    const QList<QUrl> items = DroppableItems(mime);
    if (items.isEmpty()) {
        event->ignore();
        return;
    }
    event->setDropAction(event->proposedAction());
    event->accept();
    Guarded([this, index, &items] { DoAddDropped(index, items); });
}

void TfrmToolbar::DoAddDropped(int index, const QList<QUrl>& items)
{
    const DroppedItems dropped = DefinitionsForDrop(items, services_.icons, services_.shell);
    if (!dropped.definitions.isEmpty()) {
        QStringList& list = CurrentList();
        int at = std::clamp(index, 0, int(list.size()));
        for (const QString& definition : dropped.definitions)
            list.insert(at++, definition);
        DoSaveChanges();
        DoRefreshButtons();
    }
    if (!dropped.refusals.isEmpty()) {
        // Shown from the event loop: the drag's source hears of the drop first.
        QTimer::singleShot(0, this, [this, message = RefusalMessage(dropped.refusals)] {
            ShowApplicationError(services_.dialogs, message);
        });
    }
}

void TfrmToolbar::DoMoveButton(int from, int to)
{
    QStringList& list = CurrentList();
    if (from < 0 || from >= list.size() || to < 0 || to > list.size())
        return;
    const int target = to > from ? to - 1 : to;
    if (target == from)
        return;  // dropped where it was
    list.move(from, target);
    if (focusIndex_ == from)
        focusIndex_ = target;
    DoSaveChanges();
    DoRefreshButtons();
}

void TfrmToolbar::DoDragButton(TSpeedButton* button)
{
    QPointer<QDrag> drag = new QDrag(this);
    drag->setMimeData(GetButtonDragData(button->Tag));
    drag->setPixmap(button->grab());
    drag->setHotSpot(button->mapFromGlobal(QCursor::pos()));
    buttonDragRunning_ = true;
    pendingMove_.reset();
    drag->exec(Qt::MoveAction);
    buttonDragRunning_ = false;
    if (drag)
        drag->deleteLater();
    if (const std::optional<ButtonMove> move = std::exchange(pendingMove_, std::nullopt)) {
        // After the button's mouse handler has returned: the move destroys it.
        QMetaObject::invokeMethod(
            this, [this, move] { Guarded([this, move] { DoMoveButton(move->from, move->to); }); },
            Qt::QueuedConnection);
    }
}
