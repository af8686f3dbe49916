#pragma once
// The program bar: a borderless, always-on-top window at the top-left corner
// of the screen that lies folded to one pixel until the pointer touches it.

#include "bar/BarCommands.h"
#include "bar/components/FormStorage.h"
#include "bar/components/Launcher.h"
#include "bar/components/ProgramDefinition.h"

#include <QFrame>
#include <QStringList>
#include <QTimer>
#include <QWidget>

class QGuiApplication;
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
signals:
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
    // saves the settings with Visible = 0 and allows it.
    void CloseQuery();

    // Folds the bar when the program loses activation to another application.
    void WatchApplication(QGuiApplication& application);

    // The program buttons now on the bar, left to right.
    QList<TSpeedButton*> ProgramButtons() const;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CreateControls();
    void CreateMenu();
    void CreateTrayIcon();
    void SetGeometryIfChanged(int width, int height);
    void BringToFront();
    void ReportIconError();
    // Runs a handler the way every handler of the window runs: errors shown.
    template <class Handler> void Guarded(Handler&& handler);

    const Services& services_;
    const BarCommands commands_;
    bool shown_ = false;
    QString iconError_;  // the first icon error of a rebuild
    bool savePending_ = false;
};
