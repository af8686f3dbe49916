#pragma once
// The program bar: a borderless, always-on-top window at the top-left corner
// of the screen that lies folded to one pixel until the pointer touches it.

#include "bar/BarCommands.h"
#include "bar/components/FormStorage.h"
#include "bar/components/Launcher.h"
#include "bar/components/ProgramDefinition.h"

#include <QFrame>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <optional>

class QGuiApplication;
class QMimeData;
class QMenu;
class QAction;
class TRxTrayIcon;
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
    QStringList StrHolder1;
    QStringList StrHolder2;
    QStringList StrHolder3;
    QStringList StrHolder4{QStringLiteral("Bar 1"), QStringLiteral("Bar 2"), QStringLiteral("Bar 3")};
    int CurrentBar = 1;
    int ButtonCount = 0;
    bool MouseSeen = false;

    // Controls and components.
    TPanel* pnlMain = nullptr;
    TSpeedButton* sbMenu = nullptr;
    TSpeedButton* sbBar1 = nullptr;
    TSpeedButton* sbBar2 = nullptr;
    TSpeedButton* sbBar3 = nullptr;
    TRxClock* RxClock1 = nullptr;
    QMenu* pmnuCustomize = nullptr;
    QAction* miCustomize = nullptr;
    QAction* miSetBarNames = nullptr;
    QAction* miRun = nullptr;
    QAction* miStartAtLogin = nullptr;
    QAction* miAbout = nullptr;
    QAction* miExit = nullptr;
    TRxTrayIcon* RxTrayIcon1 = nullptr;
    QTimer Timer1;
    TRzLauncher Launcher1;
    TFormStorage FormStorage1;

    QStringList& CurrentList();
    const QStringList& CurrentList() const;
    void DoParseString(int index, DefinitionFields& fields) const;

    void FormCreate();
    void FormShow();
    void DoRefreshButtons();
    void DoCreateButton(int index);
    void DoButtonGraphic(TSpeedButton& button, const QString& iconSource, int iconNumber);
    void sbBar1Click(TSpeedButton* sender);
    void DoShrink();
    void DoExpand();
    void pnlMainMouseMove();
    // Opens the bar as the pointer's touch of the corner does and gives it the
    // keyboard: the command a user binds to a key. The bar folds again by its
    // timer, when the program loses activation, or on Esc.
    void DoOpenWithKeyboard();
    void Timer1Timer();
    void AppEvents1Deactivate();
    void RunButtonApp(TSpeedButton* sender);

    // Direct use of the bar. A drop or a drag of a button lands before the
    // button under the pointer, or past the last one: GetDropIndex tells
    // where for a position on the bar.
    int GetDropIndex(int x) const;
    // Adds a definition for each dropped item at `index` of the bar shown;
    // refused items are told in one error box.
    void DoAddDropped(int index, const QList<QUrl>& items);
    // Moves the definition at `from` to the place before `to` (or to the end).
    void DoMoveButton(int from, int to);
    // Drags a program button; dropped elsewhere on the bar it moves there.
    void DoDragButton(TSpeedButton* button);
    // What a drag of the button at `index` of the bar shown carries, and the
    // index that a drag's data names when it is such a drag of this bar.
    QMimeData* GetButtonDragData(int index) const;
    std::optional<int> GetButtonDragIndex(const QMimeData& data) const;
    // The keyboard's mark on the program buttons: -1 for none.
    int FocusedButton() const { return focusIndex_; }
    void DoMoveFocus(int index);

    // Writes the lists to the settings file once the handler that changed
    // them has returned: the click or drop is answered first, and a burst of
    // changes is written once.
    void DoSaveChanges();

    void miCustomizeClick();
    void miSetBarNamesClick();
    void miRunClick();
    void miStartAtLoginClick();
    void miAboutClick();
    void miExitClick();

    // The desktop asks whether the program may end (session end, a signal):
    // saves the settings with Visible = 0 and allows it. From here on a failed
    // save is reported on standard error, not in an error box.
    void CloseQuery();

    // Folds the bar when the program loses activation to another application.
    void WatchApplication(QGuiApplication& application);

    // The program buttons now on the bar, left to right.
    QList<TSpeedButton*> ProgramButtons() const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void CreateControls();
    void CreateMenu();
    void CreateTrayIcon();
    void ReportIconError();
    void DoDragOver(QDragMoveEvent& event);
    void DoEndDragOver();
    void ShowFocusMark();
    bool DoKey(const QKeyEvent& event);
    // The glyph of one program button from its definition; an icon error is
    // kept for ReportIconError.
    void MakeGlyph(TSpeedButton& button);
    void MakeNextPendingGlyph();
    void MakePendingGlyphs();
    // Runs a handler through RunHandler: errors shown.
    template <class Handler>
    void Guarded(Handler&& handler);

    const Services& services_;
    const BarCommands commands_;
    bool shown_ = false;
    QString iconError_;  // the first icon error of a rebuild
    bool savePending_ = false;

    enum class DragKind { None, Button, Items };
    QFrame* dropMark_ = nullptr;  // where a drop would land
    DragKind dragKind_ = DragKind::None;
    bool dragOver_ = false;  // a drag is over the bar: it stays open
    struct ButtonMove {
        int from;
        int to;
    };
    bool buttonDragRunning_ = false;
    std::optional<ButtonMove> pendingMove_;  // a drop of the running button drag
    int focusIndex_ = -1;
    // At start-up the folded bar is mapped first; the buttons' glyphs are made
    // afterwards, one per pass of the event loop, or all at once when the bar
    // opens before they are done.
    bool deferGlyphs_ = false;
    QList<QPointer<TSpeedButton>> pendingGlyphs_;
    QTimer glyphTimer_;
};
