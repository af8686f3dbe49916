// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program bar: a borderless, always-on-top window at the top-left corner
// of the screen that lies folded to one pixel until the pointer touches it.
// The window is the face of its parts: the bars' data with the saving of it,
// the strip of program buttons, the fold timing, the menu with the tray icon,
// the keyboard's mark and drag and drop. Its handlers take the events and
// hand the work to them.

#include "bar/BarCommands.h"
#include "bar/BarDrops.h"
#include "bar/BarKeys.h"
#include "bar/BarMenu.h"
#include "bar/Bars.h"
#include "bar/ButtonMenu.h"
#include "bar/ButtonStrip.h"
#include "bar/FoldState.h"
#include "bar/RightClicks.h"
#include "widgets/FormStorage.h"
#include "core/Launcher.h"
#include "core/ProgramDefinition.h"

#include <QElapsedTimer>
#include <QFrame>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <optional>

class QGuiApplication;
class QMimeData;
class TRxClock;
class TSpeedButton;
struct Services;

// The panel that fills the bar and reports pointer movement over it.
class TPanel : public QFrame {
    Q_OBJECT
public:
    explicit TPanel(QWidget* parent = nullptr);
Q_SIGNALS:
    void mouseMoved();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
};

class TfrmToolbar : public QWidget {
    Q_OBJECT
public:
    TfrmToolbar(const Services& services, BarCommands commands, QWidget* parent = nullptr);
    ~TfrmToolbar() override;

    // The program's data: the three bars, the bar names and the bar shown.
    // A change to a list shows once the buttons are rebuilt (DoRefreshButtons).
    Bars& Data() { return bars_; }
    const Bars& Data() const { return bars_; }
    // The number of program buttons made since the last rebuild began. The
    // start-up's buttons, made once the folded bar is on the screen, are made
    // now when they are still due.
    int ButtonCount();
    // The program buttons now on the bar, left to right (made now when due).
    QList<TSpeedButton*> ProgramButtons();
    // Whether the pointer moved over the bar since the fold timer last ticked.
    bool MouseSeen() const { return fold_.MouseSeen(); }
    bool Timer1Running() const { return fold_.TimerRunning(); }
    // The keyboard's mark on the program buttons: -1 for none.
    int FocusedButton() const { return mark_.Index(); }

    void DoRefreshButtons();
    void sbBar1Click(TSpeedButton* sender);
    void DoShrink();
    // Folds the bar after a program started from it, which takes the keyboard.
    void DoShrinkForStartedProgram();
    void DoExpand();
    void pnlMainMouseMove();
    // Opens the bar as the pointer's touch of the corner does and gives it the
    // keyboard: the command a user binds to a key. The bar folds again by its
    // timer, when the program loses activation, or on Esc.
    void DoOpenWithKeyboard();
    void AppEvents1Deactivate();
    void RunButtonApp(TSpeedButton* sender);

    // Direct use of the bar. A drop or a drag of a button lands before the
    // button under the pointer, or past the last one.
    // Adds a definition for each dropped item at `index` of the bar shown;
    // refused items are told in one error box.
    void DoAddDropped(int index, const QList<QUrl>& items);
    // Moves the definition at `from` to the place before `to` (or to the end).
    void DoMoveButton(int from, int to);
    // What a drag of the button at `index` of the bar shown carries.
    QMimeData* GetButtonDragData(int index) const;

    void miCustomizeClick();
    // Adds the installed application the user picks at the end of the bar
    // shown, as a drop of its desktop entry there would.
    void miAddApplicationClick();
    void miSetBarNamesClick();
    void miRunClick();
    void miAboutClick();
    void miExitClick();

    // The desktop asks whether the program may end (session end, a signal):
    // saves the settings with Visible = 0 and allows it. From here on a failed
    // save is reported on standard error, not in an error box.
    void CloseQuery();

    // Folds the bar when the program loses activation to another application.
    void WatchApplication(QGuiApplication& application);

    // The menu of the program button at `index` of the bar shown, at `at` on
    // the screen; the bar stays open while it is. The entry chosen runs once
    // the menu has closed.
    void DoButtonMenu(int index, const QPoint& at);

    // Tells a new user, from the tray icon, where the bar waits and how to
    // fill it. The bar must have been shown.
    void ShowFirstStartNote();

    // The first show maps the window folded to its corner, then makes the
    // controls and the menu, reads the settings and lays the bar out.
    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    ButtonStrip::Handlers StripHandlers();
    BarMenu::Handlers MenuHandlers();
    void CreateControls();
    void CreateSelectors();
    void CreateClockAndPlaceholder();
    void WatchCorner();
    void FormCreate();
    void FormShow();
    void FinishFirstShow();
    void ShowPanel();
    void NamePanel();
    void DoParseString(int index, DefinitionFields& fields) const;
    void DoCreateButton(int index);
    void MakeGlyph(TSpeedButton& button);
    void DoButtonGraphic(TSpeedButton& button, const QString& iconSource, int iconNumber);
    void Timer1Timer();
    void miStartAtLoginClick();
    void DoMoveFocus(int index);
    // Writes the lists to the settings file once the handler that changed
    // them has returned: the click or drop is answered first, and a burst of
    // changes is written once.
    void DoSaveChanges();
    // Where a drop at `x` lands; the index that a drag's data names when it
    // is a drag of a button of the bar shown.
    int GetDropIndex(int x);
    std::optional<int> GetButtonDragIndex(const QMimeData& mime) const;
    void DoDragButton(TSpeedButton* button);
    void DoGiveBackKeyboard();
    // Folds the bar for a switch to another application, unless it is older
    // than the bar's last request for the keyboard.
    void DoJudgeDeactivation();
    void DoDragOver(QDragMoveEvent& event);
    // Items dropped on the middle of button `index` start its program with
    // them, unless it takes no files: then the drop is refused and the
    // reason told once the drag has ended.
    void DoDropOnButton(QDropEvent& event, int index, const QList<QUrl>& items);
    void DoOpenWith(const DefinitionFields& fields, const QStringList& files);
    // Why button `index`'s program cannot open files; empty when it can.
    QString GetFilesRefusal(int index);
    void DoEndDragOver();
    bool DoKey(const QKeyEvent& event);
    // A right-button release over `widget`: a program button's menu, or the
    // command menu over the clock or the bar's empty part.
    bool DoRightClick(QWidget& widget, const QPoint& at, const QPoint& global);
    void DoButtonMenuChoice(int bar, int index, const QString& definition, const ButtonMenuChoice& choice);
    void DoEditDefinition(int bar, int index, const QString& definition);
    void DoRemoveDefinition(int bar, int index, const QString& definition);
    void DoMoveToBar(int bar, int index, const QString& definition, int toBar);
    // Takes out the definition a button's menu was opened on (at `index` of
    // `bar` then); false when it is gone since.
    bool DoTakeDefinition(int bar, int index, const QString& definition);
    // Saves a change made through a button's menu and shows it on the bar.
    void DoShowMenuChange();
    QStringList& CurrentList() { return bars_.CurrentList(); }
    const QStringList& CurrentList() const { return bars_.CurrentList(); }
    // Runs a handler through RunHandler: errors shown.
    template <class Handler>
    void Guarded(Handler&& handler);

    const Services& services_;
    const BarCommands commands_;
    bool shown_ = false;
    bool keepKeyboardForStart_ = false;  // while folding for a started program
    QElapsedTimer keyboardAsked_;        // since the bar last asked for the keyboard

    Bars bars_;
    TPanel* pnlMain;
    TSpeedButton* sbMenu = nullptr;
    TSpeedButton* sbBar1 = nullptr;
    TSpeedButton* sbBar2 = nullptr;
    TSpeedButton* sbBar3 = nullptr;
    TRxClock* RxClock1 = nullptr;
    TRzLauncher Launcher1;
    TFormStorage FormStorage1;
    SaveSchedule saves_;
    FoldState fold_;
    ButtonStrip strip_;
    std::optional<BarMenu> menu_;  // made at the first show, as are the controls
    BarDrops drops_;
    KeyboardMark mark_;
    RightClicks rightClicks_;
};
