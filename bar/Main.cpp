// SPDX-License-Identifier: GPL-3.0-or-later
#include "bar/Main.h"

#include "bar/BarLayout.h"
#include "bar/Clock.h"
#include "core/DroppedItems.h"
#include "widgets/I2BConvert.h"
#include "widgets/BuiltInPictures.h"
#include "widgets/ErrorDisplay.h"
#include "widgets/FirstExposure.h"
#include "widgets/FormLook.h"
#include "core/IconExtraction.h"
#include "widgets/SpeedButton.h"
#include "platform/Dialogs.h"
#include "platform/Screen.h"
#include "platform/Services.h"
#include "platform/Shell.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QDrag>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QToolTip>
#include <QWindow>

#include <algorithm>

namespace {

constexpr int kTooltipMs = 2500;
// How long a program started from the bar has to take the keyboard.
constexpr int kStartTakesKeyboardMs = 5000;
// How long the window manager has to give the keyboard to the opening bar.
constexpr int kKeyboardAnswerMs = 500;

// A screen reader sees the bar as a window holding a tool bar, which is named
// by the bar it shows.
QAccessibleInterface* BarFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String(TPanel::staticMetaObject.className()))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::ToolBar);
    if (className == QLatin1String(TfrmToolbar::staticMetaObject.className()))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    return nullptr;
}

}  // namespace

TPanel::TPanel(QWidget* parent) : QFrame(parent)
{
    QAccessible::installFactory(BarFactory);  // Qt keeps each factory once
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
      services_(services),
      commands_(std::move(commands)),
      pnlMain(new TPanel(this)),
      Launcher1(services.shell),
      FormStorage1(services, *this, QStringLiteral("Buttons")),
      saves_(*this, [this] { FormStorage1.SaveLists(); }),
      strip_(*pnlMain, services.dialogs, StripHandlers()),
      drops_(*pnlMain),
      rightClicks_(
          [this](QWidget& widget, const QPoint& at, const QPoint& global) { return DoRightClick(widget, at, global); })
{
    setWindowTitle(QStringLiteral("Dovrane"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setMouseTracking(true);
    setAcceptDrops(true);
    setFont(FormFont(QStringLiteral("MS Sans Serif"), 11));
    // The window as designed; the panel is laid out in it. The first show
    // folds it to its corner before it is mapped, so this place is never seen.
    setGeometry(394, 108, 405, 166);
    pnlMain->hide();  // until the window is mapped: see FinishFirstShow

    FormStorage1.isMainWindow = true;
    FormStorage1.storedProps = {{QStringLiteral("StrHolder1_Strings"), &bars_.StrHolder1},
                                {QStringLiteral("StrHolder2_Strings"), &bars_.StrHolder2},
                                {QStringLiteral("StrHolder3_Strings"), &bars_.StrHolder3},
                                {QStringLiteral("StrHolder4_Strings"), &bars_.StrHolder4}};

    ConnectGuarded(&fold_.Timer1(), &QTimer::timeout, this, services_.dialogs, [this] { Timer1Timer(); });
    fold_.Timer1().start();

    services_.screen.PrepareBarWindow(*this);
    WatchCorner();
    FormCreate();
}

void TfrmToolbar::WatchCorner()
{
    // The pointer at a corner that a window of the desktop's own covers opens
    // the bar as under the pointer; the desktop's own action on that corner
    // is explained to the user once.
    services_.screen.WatchCorner(
        *this, [this] { Guarded([this] { pnlMainMouseMove(); }); },
        [this](const QString& howToFree) {
            Guarded([this, howToFree] {
                services_.dialogs.Message(
                    nullptr, {QStringLiteral("Dovrane"), howToFree, MessageIcon::Information, MessageButtons::Ok});
            });
        });
}

TfrmToolbar::~TfrmToolbar()
{
    hide();
    FormStorage1.Destroyed();
    if (menu_)
        menu_->RemoveTrayIcon();  // after the save, as the program ends
}

ButtonStrip::Handlers TfrmToolbar::StripHandlers()
{
    return {.clicked = [this](TSpeedButton* button) { RunButtonApp(button); },
            .pointerMoved = [this] { pnlMainMouseMove(); },
            .dragStarted = [this](TSpeedButton* button) { DoDragButton(button); },
            .makeGlyph = [this](TSpeedButton& button) { MakeGlyph(button); },
            .added = [this](TSpeedButton& button) { rightClicks_.Watch(button); }};
}

BarMenu::Handlers TfrmToolbar::MenuHandlers()
{
    return {.customize = [this] { miCustomizeClick(); },
            .addApplication = [this] { miAddApplicationClick(); },
            .setBarNames = [this] { miSetBarNamesClick(); },
            .run = [this] { miRunClick(); },
            .startAtLogin = [this] { miStartAtLoginClick(); },
            .about = [this] { miAboutClick(); },
            .exit = [this] { miExitClick(); },
            .startsAtLogin = [this] { return commands_.startsAtLogin(); }};
}

template <class Handler>
void TfrmToolbar::Guarded(Handler&& handler)
{
    RunHandler(services_.dialogs, std::forward<Handler>(handler));
}

void TfrmToolbar::CreateControls()
{
    pnlMain->setObjectName(QStringLiteral("pnlMain"));
    pnlMain->setFrameStyle(QFrame::Panel | QFrame::Raised);
    pnlMain->setLineWidth(1);
    pnlMain->setAutoFillBackground(true);
    pnlMain->setBackgroundRole(QPalette::Button);
    pnlMain->setGeometry(rect());
    ConnectGuarded(pnlMain, &TPanel::mouseMoved, this, services_.dialogs, [this] { pnlMainMouseMove(); });
    rightClicks_.Watch(*pnlMain);

    sbMenu = new TSpeedButton(pnlMain);
    sbMenu->Tag = -1;
    sbMenu->setObjectName(QStringLiteral("sbMenu"));
    sbMenu->setGeometry(2, 2, 40, 25);
    sbMenu->setFlat(true);
    sbMenu->setToolTip(tr("Customize"));
    sbMenu->setToolTipDuration(kTooltipMs);
    sbMenu->setGlyphDrawing(ToolsGlyph);
    sbMenu->setDropDownMenu(menu_->Menu());
    // A menu that outlived the open bar hands the keyboard back as it closes,
    // once the command chosen (if any) has run.
    connect(menu_->Menu(), &QMenu::aboutToHide, this,
            [this] { QTimer::singleShot(0, this, [this] { DoGiveBackKeyboard(); }); });
    ConnectGuarded(sbMenu, &TSpeedButton::mouseMoved, this, services_.dialogs, [this] { pnlMainMouseMove(); });

    CreateSelectors();
    CreateClockAndPlaceholder();
}

void TfrmToolbar::CreateSelectors()
{
    const int selectorLeft[3] = {3, 16, 29};
    TSpeedButton** selectors[3] = {&sbBar1, &sbBar2, &sbBar3};
    for (int i = 0; i < 3; ++i) {
        auto* selector = new TSpeedButton(pnlMain);
        selector->setObjectName(QStringLiteral("sbBar%1").arg(i + 1));
        selector->Tag = -(i + 1);
        selector->setGeometry(selectorLeft[i], 28, 12, 9);
        selector->setGroupIndex(1);
        selector->setToolTip(Bars::DesignedNames().at(i));
        selector->setToolTipDuration(kTooltipMs);
        ConnectGuarded(selector, &TSpeedButton::clicked, this, services_.dialogs,
                       [this, selector] { sbBar1Click(selector); });
        *selectors[i] = selector;
    }
}

void TfrmToolbar::CreateClockAndPlaceholder()
{
    RxClock1 = new TRxClock(pnlMain);
    RxClock1->setObjectName(QStringLiteral("RxClock1"));
    RxClock1->setGeometry(BarLayout::kFixedWidth - BarLayout::kClockFromRight, 2, 64, 32);
    ConnectGuarded(RxClock1, &TRxClock::mouseMoved, this, services_.dialogs, [this] { pnlMainMouseMove(); });
    rightClicks_.Watch(*RxClock1);

    // The placeholder for program buttons; the first rebuild removes it.
    auto* sbTest = new TSpeedButton(pnlMain);
    sbTest->setObjectName(QStringLiteral("sbTest"));
    sbTest->Tag = 0;
    sbTest->setGeometry(BarLayout::kFirstButtonLeft, 2, BarLayout::kButtonSize, BarLayout::kButtonSize);
    sbTest->setFlat(true);
    ConnectGuarded(sbTest, &TSpeedButton::clicked, this, services_.dialogs, [this, sbTest] { RunButtonApp(sbTest); });
}

void TfrmToolbar::ShowFirstStartNote()
{
    menu_.value().ShowFirstStartNote();
}

void TfrmToolbar::WatchApplication(QGuiApplication& application)
{
    // Queued: the program hears of the switch after it has happened.
    ConnectGuarded(
        &application, &QGuiApplication::applicationStateChanged, this, services_.dialogs,
        [this](Qt::ApplicationState state) {
            if (state != Qt::ApplicationActive)
                DoJudgeDeactivation();
        },
        Qt::QueuedConnection);
}

void TfrmToolbar::DoJudgeDeactivation()
{
    // The toolkit hears a moment late that the keyboard went elsewhere: a
    // loss heard just after the bar opened again and asked for the keyboard
    // may be older than that request. Judged once the window manager has
    // had time to answer it.
    const qint64 waited = keyboardAsked_.isValid() ? keyboardAsked_.elapsed() : kKeyboardAnswerMs;
    if (waited >= kKeyboardAnswerMs) {
        AppEvents1Deactivate();
        return;
    }
    QTimer::singleShot(kKeyboardAnswerMs - waited, this, [this] {
        if (QGuiApplication::applicationState() != Qt::ApplicationActive)
            Guarded([this] { AppEvents1Deactivate(); });
    });
}

int TfrmToolbar::ButtonCount()
{
    strip_.MakeDueButtons();
    return strip_.Count();
}

QList<TSpeedButton*> TfrmToolbar::ProgramButtons()
{
    strip_.MakeDueButtons();
    return strip_.Buttons();
}

void TfrmToolbar::DoParseString(int index, DefinitionFields& fields) const
{
    fields = SplitDefinition(CurrentList().at(index));
}

void TfrmToolbar::FormCreate()
{
    // ButtonCount and MouseSeen start at 0 and false with their parts.
    QCoreApplication::processEvents();
}

void TfrmToolbar::setVisible(bool visible)
{
    QWidget::setVisible(visible);
    if (visible && !shown_) {
        shown_ = true;
        FinishFirstShow();
    }
}

void TfrmToolbar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The window is mapped folded to its corner; the rest of the first show
    // follows the map.
    if (!shown_)
        services_.screen.PlaceBar(*this, QSize(1, 1));
}

void TfrmToolbar::FinishFirstShow()
{
    // Done once the window is mapped, before show() returns: nothing of it
    // shows on the folded bar's one pixel, which is drawn later, from the
    // event loop. The bar's controls and its command menu are made here.
    menu_.emplace(*this, services_.dialogs, MenuHandlers());
    CreateControls();
    FormStorage1.Restore();
    // The program buttons and their glyphs wait until the window system shows
    // the folded bar, whose one pixel shows none of them.
    strip_.DeferButtons(true);
    RunHandler(services_.dialogs, [this] { FormShow(); });
    strip_.DeferButtons(false);
    strip_.MakeOnceExposed(*windowHandle());
    // The tray icon is made once the bar is on the screen: making and adding
    // it takes longer than the bar itself needs to show.
    RunWhenFirstExposed(*windowHandle(), [this] { menu_->ShowInTray(); });
    ShowPanel();
}

void TfrmToolbar::ShowPanel()
{
    // The panel shows, and screen readers hear of its controls' names and
    // states, after the map too: the first news of any control opens the
    // connection to screen readers, over the session bus and with a thread
    // of its own.
    pnlMain->show();
    // Named by what it does; the tooltip describes it.
    sbMenu->setAccessibleName(tr("Dovrane menu"));
    sbBar1->setChecked(true);  // the bar shown first
    NamePanel();
}

void TfrmToolbar::NamePanel()
{
    // A screen reader names the tool bar by the bar it shows.
    if (!pnlMain->isHidden() && bars_.CurrentBar >= 1 && bars_.CurrentBar <= bars_.StrHolder4.size())
        pnlMain->setAccessibleName(bars_.StrHolder4.at(bars_.CurrentBar - 1));
}

void TfrmToolbar::FormShow()
{
    // No taskbar entry to hide: the screen service left it out when it
    // prepared the window, before the window was first mapped.
    bars_.CurrentBar = 1;
    bars_.CompleteNames();
    sbBar1->setToolTip(bars_.StrHolder4.at(0));
    sbBar2->setToolTip(bars_.StrHolder4.at(1));
    sbBar3->setToolTip(bars_.StrHolder4.at(2));
    sbMenu->resize(40, sbMenu->height());
    RxClock1->resize(64, 34);
    DoRefreshButtons();
    DoShrink();
}

void TfrmToolbar::DoRefreshButtons()
{
    NamePanel();
    strip_.Rebuild(static_cast<int>(CurrentList().size()), [this](int index) { DoCreateButton(index); });
    mark_.KeepWithin(ButtonCount());
    strip_.ShowFocusMark(mark_.Index());
    DoExpand();
    strip_.Finish();
}

void TfrmToolbar::DoCreateButton(int index)
{
    DefinitionFields fields;
    DoParseString(index, fields);
    strip_.Add(index, fields[Title], fields[CommandLine]);
}

void TfrmToolbar::MakeGlyph(TSpeedButton& button)
{
    DefinitionFields fields;
    DoParseString(button.Tag, fields);
    DoButtonGraphic(button, IconSourceOf(fields[IconFile], fields[CommandLine]), IconNumberOf(fields[IconNum]));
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
    case -1: bars_.CurrentBar = 1; break;
    case -2: bars_.CurrentBar = 2; break;
    case -3: bars_.CurrentBar = 3; break;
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
    mark_.Clear();
    strip_.ShowFocusMark(mark_.Index());
    fold_.Stop();
    const bool wasOpen = height() != 1;
    services_.screen.PlaceBar(*this, QSize(1, 1));
    RxClock1->setRunning(false);
    // A button's tooltip must not float on where the bar was.
    if (wasOpen)
        QToolTip::hideText();
    DoGiveBackKeyboard();
}

void TfrmToolbar::DoShrinkForStartedProgram()
{
    // The program just started takes the keyboard as its window comes, by the
    // time of the click that started it: handing it back at once would
    // activate the window before with a later time, and a window manager
    // that prevents focus stealing would keep the program behind. Given back
    // only when nothing took it in the meantime.
    keepKeyboardForStart_ = true;
    DoShrink();
    keepKeyboardForStart_ = false;
    QTimer::singleShot(kStartTakesKeyboardMs, this, [this] { DoGiveBackKeyboard(); });
}

void TfrmToolbar::DoGiveBackKeyboard()
{
    if (keepKeyboardForStart_)
        return;
    // The folded bar takes no keys: what the user types goes to the window
    // that had the keyboard before the bar opened. Not while the command menu
    // or a dialog of the program is open: they keep it until they close.
    if (height() == 1 && isActiveWindow() && !QApplication::activePopupWidget() && !QApplication::activeModalWidget())
        services_.screen.GiveBackKeyboard(*this);
}

void TfrmToolbar::DoExpand()
{
    // The bar opens complete even when the pointer comes before every button
    // and glyph of the start-up is made.
    const int buttons = ButtonCount();
    if (testAttribute(Qt::WA_Mapped))
        strip_.MakePendingGlyphs();
    const int width = BarLayout::kButtonPitch * buttons + BarLayout::kFixedWidth;
    const int clockLeft = width - BarLayout::kClockFromRight;
    if (RxClock1->x() != clockLeft)
        RxClock1->move(clockLeft, RxClock1->y());
    // A window wider than the screen is moved left by the window manager,
    // taking the menu button off the screen: the bar stays at the corner and
    // what lies past the screen's edge is cut off.
    const int screenWidth = services_.screen.PrimaryScreenSize().width();
    const bool opening = height() == 1;
    services_.screen.PlaceBar(*this, QSize(screenWidth > 0 ? std::min(width, screenWidth) : width, BarLayout::kHeight));
    RxClock1->setRunning(true);
    if (opening)
        keyboardAsked_.start();
    services_.screen.BringToFront(*this);
}

void TfrmToolbar::pnlMainMouseMove()
{
    fold_.Moved();
    DoExpand();
}

void TfrmToolbar::DoOpenWithKeyboard()
{
    keyboardAsked_.start();
    pnlMainMouseMove();
    DoMoveFocus(0);
    services_.screen.GiveKeyboard(*this);
}

void TfrmToolbar::closeEvent(QCloseEvent* event)
{
    // Closed through the window manager (Alt+F4): the program ends as Exit
    // ends it, after the close query has saved. A hidden bar would leave the
    // program running with nothing at the corner.
    event->ignore();
    CloseQuery();
    QCoreApplication::exit(0);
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
    // Keys that reach the folded bar before the keyboard went back are not
    // meant for it.
    if (height() == 1)
        return false;
    const BarKey key = BarKeyFor(event.key(), event.modifiers());
    const int marked = mark_.Index();
    switch (key) {
    case BarKey::None: return false;
    case BarKey::OpenMenu: sbMenu->ShowDropDownMenu(); break;
    case BarKey::OpenMarkMenu:
        if (marked >= 0 && marked < ButtonCount()) {
            TSpeedButton* button = ProgramButtons().at(marked);
            DoButtonMenu(button->Tag, button->mapToGlobal(QPoint(0, button->height())));
        } else {
            sbMenu->ShowDropDownMenu();
        }
        break;
    case BarKey::Fold: DoShrink(); break;
    case BarKey::StartMarked:
        if (marked >= 0 && marked < ButtonCount())
            RunButtonApp(ProgramButtons().at(marked));
        break;
    case BarKey::ShowBar1: sbBar1->click(); break;
    case BarKey::ShowBar2: sbBar2->click(); break;
    case BarKey::ShowBar3: sbBar3->click(); break;
    case BarKey::MarkLeft: DoMoveFocus(std::max(marked - 1, 0)); break;
    case BarKey::MarkRight: DoMoveFocus(marked + 1); break;
    case BarKey::MarkFirst: DoMoveFocus(0); break;
    case BarKey::MarkLast: DoMoveFocus(ButtonCount() - 1); break;
    }
    if (KeepsBarOpen(key))
        pnlMainMouseMove();
    return true;
}

void TfrmToolbar::DoMoveFocus(int index)
{
    mark_.MoveTo(index, ButtonCount());
    strip_.ShowFocusMark(mark_.Index());
}

void TfrmToolbar::Timer1Timer()
{
    if (fold_.Tick())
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
    DoShrinkForStartedProgram();  // only reached when the launch succeeded
}

void TfrmToolbar::DoSaveChanges()
{
    saves_.Request();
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
    QStringList& names = bars_.StrHolder4;
    QString name1 = names.at(0);
    QString name2 = names.at(1);
    QString name3 = names.at(2);
    commands_.editBarNames(name1, name2, name3);
    if (name1.isEmpty())
        return;  // cancelled
    const bool changed = QStringList{name1, name2, name3} != names.mid(0, 3);
    names[0] = name1;
    sbBar1->setToolTip(name1);
    names[1] = name2;
    sbBar2->setToolTip(name2);
    names[2] = name3;
    sbBar3->setToolTip(name3);
    NamePanel();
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
    const QString problem = commands_.setStartAtLogin(menu_->StartAtLoginMarked());
    menu_->MarkStartAtLogin(commands_.startsAtLogin());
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

// ---- Dropping onto the bar, dragging its buttons ----

int TfrmToolbar::GetDropIndex(int x)
{
    return BarDrops::DropIndex(x, ButtonCount());
}

QMimeData* TfrmToolbar::GetButtonDragData(int index) const
{
    return BarDrops::ButtonDragData(bars_.CurrentBar, index);
}

std::optional<int> TfrmToolbar::GetButtonDragIndex(const QMimeData& mime) const
{
    return BarDrops::ButtonDragIndex(mime, bars_.CurrentBar, static_cast<int>(CurrentList().size()));
}

void TfrmToolbar::dragEnterEvent(QDragEnterEvent* event)
{
    const QMimeData& mime = *event->mimeData();
    if (GetButtonDragIndex(mime))
        drops_.Enter(BarDrops::Kind::Button);
    else if (!DroppableItems(mime).isEmpty())
        drops_.Enter(BarDrops::Kind::Items);
    else
        drops_.Enter(BarDrops::Kind::None);
    DoDragOver(*event);
    // Entered onto a button that refuses the items: the bar still takes the
    // drag, so that it hears where it moves (an edge or a gap takes them).
    if (drops_.Brings() != BarDrops::Kind::None)
        event->accept();
}

void TfrmToolbar::dragMoveEvent(QDragMoveEvent* event)
{
    DoDragOver(*event);
}

void TfrmToolbar::DoDragOver(QDragMoveEvent& event)
{
    // Any drag over the bar opens it, as the pointer does.
    Guarded([this] { pnlMainMouseMove(); });
    const int x = event.position().toPoint().x();
    const std::optional<int> opener =
        drops_.Brings() == BarDrops::Kind::Items ? BarDrops::OpenIndex(x, ButtonCount()) : std::nullopt;
    if (opener)
        drops_.OverOpener(event, *ProgramButtons().at(*opener), GetFilesRefusal(*opener));
    else
        drops_.Over(event, GetDropIndex(x));
    // One the bar takes holds it open even while it rests. A drag the bar
    // refuses is never told to leave: it holds the bar open only as the
    // pointer's movements do, else the bar stayed open for good.
    if (event.isAccepted())
        fold_.HoldOpen();
}

QString TfrmToolbar::GetFilesRefusal(int index)
{
    return drops_.RefusalOf(index, [this, index] {
        DefinitionFields fields;
        DoParseString(index, fields);
        return FilesRefusalMessage(services_.shell.RefusesFiles(fields[CommandLine]), fields[Title]);
    });
}

void TfrmToolbar::DoEndDragOver()
{
    drops_.End();
    fold_.EndHold();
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
        if (drops_.ButtonDragRunning())
            drops_.KeepMove({*from, index});
        else
            Guarded([this, from, index] { DoMoveButton(*from, index); });
        return;
    }
    const QList<QUrl> items = DroppableItems(mime);
    if (items.isEmpty()) {
        event->ignore();
        return;
    }
    if (const std::optional<int> opener = BarDrops::OpenIndex(event->position().toPoint().x(), ButtonCount())) {
        DoDropOnButton(*event, *opener, items);
        return;
    }
    if (!BarDrops::TakeItems(*event))
        return;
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
        // Pictures of many or large files take long to make: as at start-up
        // they are made one per pass of the event loop, and the bar answers.
        strip_.DeferGlyphs(true);
        DoRefreshButtons();
        strip_.DeferGlyphs(false);
        strip_.MakeGlyphsInTurn();
    }
    if (!dropped.refusals.isEmpty()) {
        // Shown from the event loop: the drag's source hears of the drop first.
        QTimer::singleShot(0, this, [this, message = RefusalMessage(dropped.refusals)] {
            ShowApplicationError(services_.dialogs, message);
        });
    }
}

void TfrmToolbar::DoDropOnButton(QDropEvent& event, int index, const QList<QUrl>& items)
{
    const QString refusal = GetFilesRefusal(index);
    if (!refusal.isEmpty()) {
        event.ignore();
        QTimer::singleShot(0, this, [this, refusal] { ShowApplicationError(services_.dialogs, refusal); });
        return;
    }
    if (!BarDrops::TakeItems(event))
        return;
    DefinitionFields fields;
    DoParseString(index, fields);
    QStringList files;
    for (const QUrl& item : items)
        files.append(item.isLocalFile() ? item.toLocalFile() : QString::fromUtf8(item.toEncoded()));
    // Started from the event loop: the drag's source hears of the drop first,
    // and a failure's error box does not hold the drag.
    QTimer::singleShot(0, this,
                       [this, fields, files] { Guarded([this, &fields, &files] { DoOpenWith(fields, files); }); });
}

void TfrmToolbar::DoOpenWith(const DefinitionFields& fields, const QStringList& files)
{
    TRzLauncher opener(services_.shell);
    opener.ProgramName = fields[CommandLine];
    opener.Parameters = fields[Parameters];
    opener.StartDir = fields[StartIn];
    opener.Files = files;
    opener.Launch();
    DoShrinkForStartedProgram();  // only reached when the launch succeeded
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
    mark_.FollowMove(from, target);
    DoSaveChanges();
    DoRefreshButtons();
}

void TfrmToolbar::DoDragButton(TSpeedButton* button)
{
    QPointer<QDrag> drag = new QDrag(this);
    drag->setMimeData(GetButtonDragData(button->Tag));
    drag->setPixmap(button->grab());
    drag->setHotSpot(button->mapFromGlobal(QCursor::pos()));
    drops_.BeginButtonDrag();
    drag->exec(Qt::MoveAction);
    const std::optional<BarDrops::ButtonMove> move = drops_.EndButtonDrag();
    if (drag)
        drag->deleteLater();
    if (move) {
        // After the button's mouse handler has returned: the move destroys it.
        QMetaObject::invokeMethod(
            this, [this, move] { Guarded([this, move] { DoMoveButton(move->from, move->to); }); },
            Qt::QueuedConnection);
    }
}
