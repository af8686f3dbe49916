// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/ProgramSpecs.h"

#include "platform/Dialogs.h"
#include "widgets/ErrorDisplay.h"
#include "widgets/FormLook.h"
#include "core/IconExtraction.h"
#include "platform/IconService.h"
#include "dialogs/SelectIcon.h"
#include "platform/Services.h"
#include "platform/Shell.h"

#include <QFileInfo>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QUrl>

// ---- TComboEdit ----

TComboEdit::TComboEdit(QWidget* parent) : QLineEdit(parent), button_(new QToolButton(this))
{
    button_->setObjectName(QStringLiteral("Button"));
    button_->setText(QStringLiteral("..."));
    button_->setAccessibleName(tr("Browse"));
    // A click on the button must leave the focus in the field; otherwise pressing it would count
    // as leaving the field and raise exited.
    button_->setFocusPolicy(Qt::NoFocus);
    button_->setCursor(Qt::ArrowCursor);
    // Keeps typed text from running underneath the button, which lies inside the field's own area.
    setTextMargins(0, 0, kButtonWidth, 0);
    connect(button_, &QToolButton::clicked, this, &TComboEdit::buttonClicked);
}

void TComboEdit::keyPressEvent(QKeyEvent* event)
{
    // Arrow keys can arrive with the keypad modifier set, so it is masked out before comparing.
    // Alt must then be the sole modifier: Ctrl+Alt+Down goes on to the normal line edit handling.
    if (event->key() == Qt::Key_Down && (event->modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier) {
        event->accept();
        Q_EMIT buttonClicked();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TComboEdit::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    // The button sits inside the frame at the right end. With a field of 313 x 21 and a frame of
    // 2, it starts at 313 - 2 - 16 = 295 and is 21 - 4 = 17 high.
    button_->setGeometry(width() - frame - kButtonWidth, frame, kButtonWidth, height() - 2 * frame);
}

void TComboEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // The base class has already handled the loss of focus; this only decides whether it counts as
    // leaving. The dialog fills in icon fields on exited, which must not happen while the user is
    // merely answering a message or using a menu.
    switch (event->reason()) {
    case Qt::ActiveWindowFocusReason:  // another window (a message box, the file dialog) came up
    case Qt::PopupFocusReason:         // the field's own context menu
    case Qt::MenuBarFocusReason: return;
    default: Q_EMIT exited();
    }
}

// ---- Paths ----

bool ProgramFileExists(const QString& commandLine)
{
    // Exactly as typed: no trimming, no quotes removed, no search along PATH.
    return !commandLine.isEmpty() && QFileInfo(commandLine).isFile();
}

bool PathExists(const QString& commandLine)
{
    return !commandLine.isEmpty() && QFileInfo::exists(commandLine);
}

QString TitleFor(IShell& shell, const QString& file)
{
    // No launcher title and an empty one are treated alike: both fall back to the file's name, so
    // a launcher without a name still suggests something.
    const std::optional<QString> launcherTitle = shell.LauncherTitle(file);
    if (launcherTitle && !launcherTitle->isEmpty())
        return *launcherTitle;
    return FileNamePart(file);
}

// ---- TfrmProgramSpecs ----

TfrmProgramSpecs::TfrmProgramSpecs(const Services& services) : services_(services)
{
    SetUpDialogForm(services_.screen, *this, "frmProgramSpecs", tr("Program Specifications"), 509, 193);

    // Each label is its field's buddy: a screen reader names the field by it.
    QLabel* label2 = MakeLabel(this, "Label2", tr("Title:"), {48, 20, 40, 13}, Qt::AlignRight);
    editTitle = MakeEdit(this, "editTitle", {96, 16, 169, 21});
    label2->setBuddy(editTitle);
    QLabel* label1 = MakeLabel(this, "Label1", tr("Command Line:"), {8, 52, 81, 13}, Qt::AlignRight);
    editCmd = new TComboEdit(this);
    editCmd->setObjectName(QStringLiteral("editCmd"));
    editCmd->setGeometry(96, 48, 313, 21);
    label1->setBuddy(editCmd);
    QLabel* label3 = MakeLabel(this, "Label3", tr("Parameters"), {24, 84, 64, 13}, Qt::AlignRight);
    editParams = MakeEdit(this, "editParams", {96, 80, 313, 21});
    label3->setBuddy(editParams);
    QLabel* label4 = MakeLabel(this, "Label4", tr("Start In:"), {40, 116, 49, 13}, Qt::AlignRight);
    editStart = MakeEdit(this, "editStart", {96, 112, 313, 21});
    label4->setBuddy(editStart);

    // The 42-pixel box leaves 5 pixels around the 32-pixel preview on every side, hence the
    // preview's place at 101, 149. Moving one means moving the other.
    new TBevel(this, "Bevel2", TBevel::Shape::LoweredBox, {96, 144, 42, 42});
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAccessibleName(tr("Icon"));
    Image1->setGeometry(101, 149, 32, 32);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    btnChange = MakeButton(this, "btnChange", tr("&Change Icon..."), {152, 152, 97, 25});
    // These two fields are never shown to the user but hold the icon part of the definition. The
    // preview, the icon picker and GetProgramSpecs all go through them, so a change of icon has to
    // be written here to be kept.
    editIconFile = MakeEdit(this, "editIconFile", {264, 144, 145, 21});
    editIconNum = MakeEdit(this, "editIconNum", {264, 168, 73, 21});
    editIconFile->hide();
    editIconNum->hide();

    new TBevel(this, "Bevel1", TBevel::Shape::RightLine, {412, 8, 9, 177});
    btnOK = MakeButton(this, "btnOK", tr("OK"), {428, 80, 75, 25});
    btnCancel = MakeButton(this, "btnCancel", tr("Cancel"), {428, 112, 75, 25});
    btnOK->setDefault(true);

    setTabOrder(editTitle, editCmd);
    setTabOrder(editCmd, editParams);
    setTabOrder(editParams, editStart);
    setTabOrder(editStart, btnOK);
    setTabOrder(btnOK, btnCancel);
    setTabOrder(btnCancel, btnChange);

    ConnectGuarded(editCmd, &TComboEdit::exited, this, services_.dialogs, [this] { editCmdExit(); });
    ConnectGuarded(editCmd, &TComboEdit::buttonClicked, this, services_.dialogs, [this] { editCmdButtonClick(); });
    ConnectGuarded(btnChange, &QPushButton::clicked, this, services_.dialogs, [this] { btnChangeClick(); });
    ConnectGuarded(btnOK, &QPushButton::clicked, this, services_.dialogs, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The slots connected to editCmd capture this dialog, while its child widgets are deleted by the
// base class after this destructor body has run. Without the disconnect, a late exited could run
// editCmdExit on a partly destroyed form.
TfrmProgramSpecs::~TfrmProgramSpecs()
{
    // The field may lose the focus while the window's children are destroyed.
    disconnect(editCmd, nullptr, this, nullptr);
}

void TfrmProgramSpecs::SetFields(const DefinitionFields& fields)
{
    // Setting text raises no exited, so loading a definition does not trigger the defaults of
    // editCmdExit: an empty icon file stays empty until the user leaves the command field or picks
    // something.
    editTitle->setText(fields[Title]);
    editCmd->setText(fields[CommandLine]);
    editParams->setText(fields[Parameters]);
    editStart->setText(fields[StartIn]);
    editIconFile->setText(fields[IconFile]);
    editIconNum->setText(fields[IconNum]);
}

QString TfrmProgramSpecs::GetProgramSpecs() const
{
    // The texts are passed by position, in the same order as SetFields reads them. Nothing is
    // checked here, since btnOKClick also calls this to measure a definition that is not accepted
    // yet.
    return BuildDefinition({editTitle->text(), editCmd->text(), editParams->text(), editStart->text(),
                            editIconFile->text(), editIconNum->text()});
}

int TfrmProgramSpecs::GetTotalIcons(const QString& fileName) const
{
    // The leading :: selects the free function; without it the method's own name would be found
    // first.
    return ::GetTotalIcons(services_.icons, fileName);
}

QString TfrmProgramSpecs::IconSource() const
{
    return IconSourceOf(editIconFile->text(), editCmd->text());
}

int TfrmProgramSpecs::IconNumber() const
{
    return IconNumberOf(editIconNum->text());
}

void TfrmProgramSpecs::UseFallbackIconWhenEmpty(QString& source)
{
    // A source that has icons is left alone. Otherwise the caller's variable and both hidden
    // fields change together, because a number meant for the old file would pick an unrelated icon
    // from the fallback library. The replacement therefore also ends up in the saved definition.
    if (GetTotalIcons(source) != 0)
        return;
    source = kFallbackIconLibrary;
    editIconFile->setText(kFallbackIconLibrary);
    editIconNum->setText(QStringLiteral("0"));
}

void TfrmProgramSpecs::DoSetIconPicture()
{
    // The preview shows what the bar will: a document, folder or desktop
    // entry without icons of its own keeps the icon of its type there.
    QString source = IconSource();
    if (!ShowsTypeIcon(services_.shell, source))
        UseFallbackIconWhenEmpty(source);
    // IconNumber is read only now, after the fallback may have reset the field to 0; reading it
    // earlier would pair the old number with the new source.
    const std::optional<QImage> icon = ExtractFileIcon(services_.icons, source, IconNumber());
    if (!icon) {
        Image1->clear();
        return;
    }
    QPixmap picture = QPixmap::fromImage(*icon);
    // Scales the picture down to the standard size whatever resolution was extracted: an image
    // twice kStandardIconSize wide gets a ratio of 2 and covers the same space, only sharper. A
    // width of 0 would give an unusable ratio of 0.
    if (icon->width() > 0)
        picture.setDevicePixelRatio(qreal(icon->width()) / kStandardIconSize);
    Image1->setPixmap(picture);
}

bool TfrmProgramSpecs::GetCheckProgramExists(const QString& commandLine)
{
    // What the bar can start: a program, document, desktop entry or folder
    // that exists, a program named along PATH, or an address the desktop has
    // an application for. The text is taken as typed, never trimmed.
    if (PathExists(commandLine) || services_.shell.FindsOnPath(commandLine) ||
        services_.shell.OpensAddress(commandLine))
        return true;
    // Reached only when all three tests have failed. The message is shown here, so the caller just
    // has to react to false.
    services_.dialogs.Message(this, {tr("Error"), tr("The program specified in the command line does not exist."),
                                     MessageIcon::Error, MessageButtons::Ok});
    return false;
}

void TfrmProgramSpecs::FormShow()
{
    editTitle->setFocus();
    // A new definition has no command yet, and so gets no preview until one is entered or browsed
    // to.
    if (!editCmd->text().isEmpty())
        DoSetIconPicture();
}

void TfrmProgramSpecs::editCmdExit()
{
    // An icon file that is already set is kept even if the command has changed. When it is empty,
    // a typed path such as /opt/app/run becomes its own icon source, with number 0 filled in
    // below. Strict parsing keeps malformed text from being repaired into a web address.
    if (editIconFile->text().isEmpty()) {
        // A typed web address gets the picture a dropped one gets.
        if (IsWebAddress(QUrl(editCmd->text(), QUrl::StrictMode))) {
            const IconChoice web = WebAddressIcon();
            editIconFile->setText(web.file);
            editIconNum->setText(QString::number(web.number));
        } else {
            editIconFile->setText(editCmd->text());
        }
    }
    // Tested apart from the file, so a definition that names an icon file without a number also
    // ends up with its first icon.
    if (editIconNum->text().isEmpty())
        editIconNum->setText(QStringLiteral("0"));
    if (!editCmd->text().isEmpty())
        DoSetIconPicture();
}

void TfrmProgramSpecs::editCmdButtonClick()
{
    editCmd->setFocus();
    const QString typed = editCmd->text();
    // Only an existing file moves the starting point of the open dialog. With anything else in the
    // field, such as a web address, the dialog starts from the folder and file remembered earlier.
    if (ProgramFileExists(typed)) {
        openInitialDir_ = FolderPart(typed);
        openFileName_ = typed;
    }
    const OpenFileRequest request{tr("Select Command Line"),
                                  {tr("Program Files (*.exe *.com *.bat *.desktop)"), tr("All Files (*)")},
                                  openInitialDir_,
                                  openFileName_};
    if (const std::optional<QString> chosen = services_.dialogs.OpenFile(this, request)) {
        const QString& file = *chosen;
        openFileName_ = file;
        editCmd->setText(file);
        // Title and start folder are only suggestions, so text the user has already entered
        // survives a browse. The icon below is replaced regardless, because it belonged to the
        // previous program.
        if (editTitle->text().isEmpty())
            editTitle->setText(TitleFor(services_.shell, file));
        if (editStart->text().isEmpty())
            editStart->setText(StartInFor(services_.shell, file));
        // A new program always starts from its first icon.
        editIconFile->setText(FirstIconFile(services_.icons, services_.shell, file));
        editIconNum->setText(QStringLiteral("0"));
        DoSetIconPicture();
    }
    // Covers a cancelled browse too: the preview is brought up to date with the text already in
    // the field.
    if (!editCmd->text().isEmpty())
        DoSetIconPicture();
}

void TfrmProgramSpecs::btnChangeClick()
{
    QString source = IconSource();
    // The picker needs a file with icons to list, so a source without any is swapped for the
    // fallback library first, even for file types whose preview would keep their type icon.
    UseFallbackIconWhenEmpty(source);
    // On Cancel, PickIcon returns the very values it was given. The fields then receive the
    // resolved source and number, which can differ from the text they held before.
    const IconSpec chosen = PickIcon(services_, {source, IconNumber()});
    editIconFile->setText(chosen.IconFile);
    editIconNum->setText(QString::number(chosen.IconNum));
    DoSetIconPicture();
}

void TfrmProgramSpecs::btnOKClick()
{
    // The field at fault gets the focus with its text selected, so that what
    // the user types next replaces it.
    if (!GetCheckProgramExists(editCmd->text())) {
        editCmd->setFocus();
        editCmd->selectAll();
        return;
    }
    if (editTitle->text().isEmpty()) {
        services_.dialogs.Message(
            this, {tr("Error"), tr("You need to supply a title."), MessageIcon::Error, MessageButtons::Ok});
        editTitle->setFocus();
        editTitle->selectAll();
        return;
    }
    // Measures the finished definition rather than the single fields, as it is the combined text
    // that has to fit. An empty result means it does; otherwise the returned text is inserted into
    // the message. This comes last, once command and title have passed.
    if (const QString tooLong = TooLongToKeep(GetProgramSpecs()); !tooLong.isEmpty()) {
        services_.dialogs.Message(this, {tr("Error"),
                                         tr("This program cannot be kept on the bar: its definition "
                                            "would be %1. Shorten its title, paths or parameters.")
                                             .arg(tooLong),
                                         MessageIcon::Error, MessageButtons::Ok});
        editTitle->setFocus();
        editTitle->selectAll();
        return;
    }
    accept();
}

QString EditProgramSpecs(const Services& services, bool edit, const DefinitionFields& fields)
{
    // The form lives only for this call, so its texts are collected after exec returns and before
    // it goes out of scope.
    TfrmProgramSpecs form(services);
    form.SetFields(edit ? fields : DefinitionFields{});
    form.FormShow();  // an icon error here ends the call before the dialog shows
    if (form.exec() == QDialog::Accepted)
        return form.GetProgramSpecs();
    return {};
}
