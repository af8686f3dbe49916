// SPDX-License-Identifier: GPL-3.0-or-later
#include "runner/Runner_Main.h"

#include "platform/Dialogs.h"
#include "widgets/ErrorDisplay.h"
#include "widgets/FormLook.h"
#include "core/ProgramDefinition.h"
#include "platform/Screen.h"
#include "platform/Services.h"

#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

namespace {

// After opening, a history longer than this is cut to kHistoryKept entries,
// which leaves room for one new line before the limit is reached again.
constexpr qsizetype kHistoryLimit = 20;
constexpr qsizetype kHistoryKept = 19;

QChar FoldAsciiCase(QChar c)
{
    return (c >= u'A' && c <= u'Z') ? QChar(c.unicode() + (u'a' - u'A')) : c;
}

// Equal when only the ASCII letters A to Z are compared without case; every
// other character must match exactly.
bool EqualFoldingAsciiCase(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (FoldAsciiCase(a[i]) != FoldAsciiCase(b[i]))
            return false;
    }
    return true;
}

}  // namespace

bool FileExistsOnDisk(const QString& name)
{
    return !name.isEmpty() && QFileInfo::exists(name);
}

TfrmRunner::TfrmRunner(const Services& services, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      Launcher(services.shell),
      FormStorage1(services, *this, QStringLiteral("RunList")),
      services_(services)
{
    setObjectName(QStringLiteral("frmRunner"));
    setWindowTitle(tr("Run"));
    setFont(DialogFont());
    setFixedSize(400, 84);
    KeepFromStayingMinimized(*this);
    move(239, 115);  // until a saved position says otherwise

    // A longer caption (in another language) grows to the left.
    Label1 = MakeLabel(this, "Label1", tr("Run:"), {8, 16, 32, 13}, Qt::AlignRight);
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    comboFileName = new QComboBox(this);
    comboFileName->setObjectName(QStringLiteral("comboFileName"));
    comboFileName->setGeometry(48, 16, 337, 21);
    comboFileName->setEditable(true);
    // The history is the dialog's data: the combo box only shows it and never
    // adds a line of its own when Enter is pressed.
    comboFileName->setInsertPolicy(QComboBox::NoInsert);
    // No completion: what is started is the text as typed, and Enter presses
    // OK. Completing from the history would put a longer line in the field
    // and take the first Enter for itself.
    comboFileName->setCompleter(nullptr);
    Label1->setBuddy(comboFileName);  // names the field for a screen reader

    btnOK = MakeButton(this, "btnOK", tr("OK"), {152, 48, 75, 25});
    btnOK->setDefault(true);
    btnCancel = MakeButton(this, "btnCancel", tr("Cancel"), {232, 48, 75, 25});
    btnBrowse = MakeButton(this, "btnBrowse", tr("Browse..."), {312, 48, 75, 25});

    setTabOrder(btnOK, btnCancel);
    setTabOrder(btnCancel, btnBrowse);
    setTabOrder(btnBrowse, comboFileName);

    FormStorage1.restorePosition = true;
    FormStorage1.preventResize = true;
    FormStorage1.storedProps = {{QStringLiteral("comboFileName_Items"), &history_}};

    connect(btnOK, &QPushButton::clicked, this, [this] {
        // OK's result is set before its handler runs, so the dialog closes
        // after the handler whatever happens in it.
        setResult(QDialog::Accepted);
        RunHandler(services_.dialogs, [this] { btnOKClick(); });
        if (result() != QDialog::Rejected)
            done(result());
    });
    ConnectGuarded(btnCancel, &QPushButton::clicked, this, services_.dialogs, [this] { btnCancelClick(); });
    ConnectGuarded(btnBrowse, &QPushButton::clicked, this, services_.dialogs, [this] { btnBrowseClick(); });
}

TfrmRunner::~TfrmRunner()
{
    // Reached without a close when the program ends while the dialog is open.
    FormStorage1.Destroyed();
}

void TfrmRunner::setVisible(bool visible)
{
    if (visible && !isVisible()) {
        FormStorage1.Restore();  // position and history, before the dialog is seen
        services_.screen.KeepOnBarMonitor(*this);
        ShowHistory(QString());
    }
    QDialog::setVisible(visible);
    // The desktop normally activates the dialog at once; should it hold the
    // activation back, the dialog is made ready as soon as its loop runs.
    if (visible && !activated_)
        QMetaObject::invokeMethod(this, &TfrmRunner::RunFormActivateOnce, Qt::QueuedConnection);
}

bool TfrmRunner::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        RunFormActivateOnce();
    return QDialog::event(event);
}

void TfrmRunner::done(int result)
{
    // Every way of closing (OK, Cancel, Escape, the close box) passes here.
    if (isVisible())
        FormStorage1.CloseQuery();
    QDialog::done(result);
}

void TfrmRunner::RunFormActivateOnce()
{
    // Coming back from the file dialog or the error box is no new opening.
    if (activated_ || !isVisible())
        return;
    activated_ = true;
    RunHandler(services_.dialogs, [this] { FormActivate(); });
}

void TfrmRunner::ShowHistory(const QString& editText)
{
    comboFileName->clear();
    comboFileName->addItems(history_);
    comboFileName->setCurrentIndex(-1);
    comboFileName->setEditText(editText);
}

void TfrmRunner::FormActivate()
{
    if (history_.size() > kHistoryLimit)
        history_.erase(history_.begin() + kHistoryKept, history_.end());
    ShowHistory(history_.isEmpty() ? comboFileName->currentText() : history_.first());
    comboFileName->setFocus();
    // As an edit combo box taking the focus: typing replaces the line shown.
    comboFileName->lineEdit()->selectAll();
}

void TfrmRunner::btnOKClick()
{
    const QString text = comboFileName->currentText();
    // The history would keep it cut, and offer the cut line to run next time.
    if (const QString tooLong = TooLongToKeep(text); !tooLong.isEmpty()) {
        services_.dialogs.Message(this, {tr("Error"),
                                         tr("This command line cannot be kept in the list: it is %1. "
                                            "Shorten it to run it from here.")
                                             .arg(tooLong),
                                         MessageIcon::Error, MessageButtons::Ok});
        setResult(QDialog::Rejected);  // stays open with the line, to be shortened
        return;
    }
    if (!GetDuplicateItems(text) && !text.isEmpty()) {
        history_.prepend(text);
        ShowHistory(text);
    }
    if (text.isEmpty())
        return;

    QString programName;
    QString parameters;
    DoParseCommandLine(text, programName, parameters);
    Launcher.ProgramName = programName;
    Launcher.Parameters = parameters;
    Launcher.Launch();
}

void TfrmRunner::btnCancelClick()
{
    done(QDialog::Rejected);
}

void TfrmRunner::btnBrowseClick()
{
    OpenFileRequest request;
    request.title = tr("Run File");
    // "Program Files" also lists every executable file (programs on Linux
    // carry no extension) and desktop entries, which start their application.
    request.filters = {tr("Program Files (*.exe *.com *.bat *.desktop)"), tr("All Files (*)")};
    if (const std::optional<QString> file = services_.dialogs.OpenFile(this, request))
        comboFileName->setEditText(*file);
}

bool TfrmRunner::GetDuplicateItems(const QString& text)
{
    bool matched = false;
    const qsizetype count = history_.size();
    for (qsizetype i = 0; i < count; ++i) {
        // Moving entry i to the top leaves the next entry to compare at i + 1,
        // so of several matches the lowest ends on top.
        if (EqualFoldingAsciiCase(history_.at(i), text)) {
            history_.move(i, 0);
            matched = true;
        }
    }
    ShowHistory(text);
    return matched;
}

void TfrmRunner::DoParseCommandLine(const QString& line, QString& programName, QString& parameters) const
{
    // "path with blanks" parameters: the program is what the quotes enclose.
    if (line.startsWith(u'"')) {
        const qsizetype closing = line.indexOf(u'"', 1);
        programName = closing < 0 ? line.mid(1) : line.mid(1, closing - 1);
        parameters = closing < 0 ? QString() : line.mid(closing + 1);
        return;
    }
    // The longest start of the line, ending at a blank or at the end, that
    // names something on disk: an unquoted path with blanks still works.
    for (qsizetype end = line.size(); end > 0; end = line.lastIndexOf(u' ', end - 1)) {
        const QString candidate = line.left(end);
        if (FileExists(candidate)) {
            programName = candidate;
            parameters = line.mid(end);
            return;
        }
    }
    // Otherwise the first blank ends the program; it stays at the front of
    // the parameters.
    const qsizetype blank = line.indexOf(u' ');
    programName = blank < 0 ? line : line.left(blank);
    parameters = blank < 0 ? QString() : line.mid(blank);
}

void ShowRunner(const Services& services)
{
    const auto dialog = std::make_unique<TfrmRunner>(services);
    dialog->exec();
}
