// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog that edits one definition: its six fields, the browse
// for a program, the icon preview and the checks of OK.

#include "tests/testkit/DialogTestKit.h"
#include "core/Errors.h"
#include "tests/testkit/Fakes.h"
#include "dialogs/ProgramSpecs.h"
#include "dialogs/SelectIcon.h"
#include "widgets/SpeedButton.h"
#include "core/IconExtraction.h"
#include "platform/FallbackIcons.h"

#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

// Makes icons that can be told apart by colour: red is the base plus the icon's index. Icons(3,
// 40) gives reds of 40, 41 and 42, so a preview with red 42 shows icon 2 of that source. Tests
// that use several sources give each its own base. Base plus index has to stay below 256, since
// qRgb() keeps only eight bits.
QList<QImage> Icons(int count, int red = 10)
{
    QList<QImage> icons;
    for (int i = 0; i < count; ++i)
        icons.append(FakeIconService::SolidIcon(qRgb(red + i, 100, 200)));
    return icons;
}

// One pixel from the middle is enough, as the test icons have a single colour. An empty preview
// gives 0, which no icon colour equals because qRgb() sets the alpha bits.
QRgb PreviewColour(const TfrmProgramSpecs& form)
{
    const QImage shown = form.Image1->pixmap().toImage();
    return shown.isNull() ? 0 : shown.pixel(shown.width() / 2, shown.height() / 2);
}

// The six fields in the order in which a definition stores them and SetFields() takes them, so one
// list can be used to fill the form and to check it.
QStringList Fields(const TfrmProgramSpecs& form)
{
    return {form.editTitle->text(), form.editCmd->text(),      form.editParams->text(),
            form.editStart->text(), form.editIconFile->text(), form.editIconNum->text()};
}

}  // namespace

// The form is tested in two ways. Some tests build it, fill it by SetFields() and call FormShow()
// themselves; others go through EditProgramSpecs() and act inside the modal dialog by a
// ModalAnswer. Icons, file dialogs, messages and programs on the PATH come from FakeServices,
// while the files named in command lines are real ones in a temporary folder.
class TestProgramSpecs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void layout_data();
    void layout();
    void labelsKeepTheirRightEdge_data();
    void labelsKeepTheirRightEdge();
    void formLooksAsDesigned();
    void aNewDefinitionOpensEmpty();
    void editOpensOnTheGivenFields();
    void leavingTheCommandLineSetsTheIcon_data();
    void leavingTheCommandLineSetsTheIcon();
    void leavingKeepsAnIconAlreadyChosen();
    void switchingWindowsIsNotLeaving();
    void browseFillsEmptyFields_data();
    void browseFillsEmptyFields();
    void browseStartsAtTheTypedProgram();
    void browseFillsStartInOnlyAwayFromProgramFolders_data();
    void browseFillsStartInOnlyAwayFromProgramFolders();
    void browsingToADesktopEntryTakesItsName_data();
    void browsingToADesktopEntryTakesItsName();
    void browseCancelledKeepsTheFields();
    void theEllipsisButtonAndAltDownBrowse();
    void okChecks_data();
    void okChecks();
    void aRelativeNameCountsFromTheCurrentFolder();
    void theResultHoldsTheFieldsAsTyped();
    void cancelReturnsNothing_data();
    void cancelReturnsNothing();
    void changeIconTakesTheChosenIcon();
    void changeIconCancelledStoresSourceAndNumber();
    void changeIconOnANewDefinitionListsTheFallback();
    void aSourceWithoutIconsIsStoredAsTheFallback();
    void thePreviewShowsWhatTheBarShows_data();
    void thePreviewShowsWhatTheBarShows();
    void anUnreadableIconNumberShowsTheFirstIcon();
    void anIconErrorWhileOpeningShowsNoDialog();
    void anIconErrorLaterKeepsTheDialogOpen();

private:
    // Full path of a file in the test folder. It only joins the names and does not need the file
    // to exist, so it also serves for names that are meant to be missing.
    QString Path(const QString& name) const { return dir_.filePath(name); }
    QTemporaryDir dir_;
};

// Makes one of each kind of target that the dialog treats differently: two programs, a document, a
// folder and a desktop entry. The tests share them and only read them, so their order does not
// matter.
void TestProgramSpecs::initTestCase()
{
    QVERIFY(dir_.isValid());
    for (const char* name : {"tool", "other", "plain.txt"}) {
        QFile file(Path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
        // The executable bit is what makes a file a program here, not its content: all three files
        // hold the same line.
        if (QByteArray(name) != "plain.txt")  // programs; the text file is a document
            QVERIFY(file.setPermissions(file.permissions() | QFile::ExeOwner));
    }
    QVERIFY(QDir(dir_.path()).mkdir("folder"));
    QVERIFY(!QFileInfo::exists(Path("sh")));
    QFile entry(Path("editor.desktop"));
    QVERIFY(entry.open(QIODevice::WriteOnly));
    // The entry has a plain name, a German one and one for French of France, which are the cases
    // of browsingToADesktopEntryTakesItsName(). The two escaped bytes are the capital E with acute
    // accent in UTF-8. The string is broken after them because the "d" that follows is also a hex
    // digit and would be read as part of the escape.
    entry.write("[Desktop Entry]\nType=Application\nName=Text Editor\nName[de]=Texteditor\n"
                "Name[fr_FR]=\xc3\x89"
                "diteur\nExec=true\n");
}

// The picture sits in the middle of its frame: 101 - 96 and 149 - 144 leave 5 pixels, and 5 + 32 +
// 5 is the frame's 42. The two icon fields have a place as well although they are hidden. Labels
// have their own test, since their width depends on the font.
void TestProgramSpecs::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("editTitle") << "editTitle" << QRect(96, 16, 169, 21);
    QTest::newRow("editCmd") << "editCmd" << QRect(96, 48, 313, 21);
    QTest::newRow("editParams") << "editParams" << QRect(96, 80, 313, 21);
    QTest::newRow("editStart") << "editStart" << QRect(96, 112, 313, 21);
    QTest::newRow("Bevel2") << "Bevel2" << QRect(96, 144, 42, 42);
    QTest::newRow("Image1") << "Image1" << QRect(101, 149, 32, 32);
    QTest::newRow("btnChange") << "btnChange" << QRect(152, 152, 97, 25);
    QTest::newRow("editIconFile") << "editIconFile" << QRect(264, 144, 145, 21);
    QTest::newRow("editIconNum") << "editIconNum" << QRect(264, 168, 73, 21);
    QTest::newRow("Bevel1") << "Bevel1" << QRect(412, 8, 9, 177);
    QTest::newRow("btnOK") << "btnOK" << QRect(428, 80, 75, 25);
    QTest::newRow("btnCancel") << "btnCancel" << QRect(428, 112, 75, 25);
}

void TestProgramSpecs::layout()
{
    VerifyDesignedGeometry<TfrmProgramSpecs>();
}

// The rectangles describe the labels as drawn with the design font. Only the right edge and the
// top are firm; the left edge may move.
void TestProgramSpecs::labelsKeepTheirRightEdge_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("designed");
    QTest::newRow("Label2") << "Label2"
                            << "Title:" << QRect(48, 20, 40, 13);
    QTest::newRow("Label1") << "Label1"
                            << "Command Line:" << QRect(8, 52, 81, 13);
    QTest::newRow("Label3") << "Label3"
                            << "Parameters" << QRect(24, 84, 64, 13);
    QTest::newRow("Label4") << "Label4"
                            << "Start In:" << QRect(40, 116, 49, 13);
}

void TestProgramSpecs::labelsKeepTheirRightEdge()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QRect, designed);
    FakeServices fake;
    TfrmProgramSpecs form(fake.services);
    // Looked up by object name, so the names in the table must be those set on the labels.
    auto* label = form.findChild<QLabel*>(name);
    QVERIFY(label);
    QCOMPARE(label->text(), text);
    QVERIFY(label->alignment() & Qt::AlignRight);
    // Right-aligned: a wider font grows the label to the left only.
    QCOMPARE(label->geometry().right(), designed.right());
    QCOMPARE(label->y(), designed.y());
    QVERIFY(label->x() <= designed.x());
    QVERIFY(label->x() >= 0);
    QVERIFY(label->width() >= designed.width());
}

void TestProgramSpecs::formLooksAsDesigned()
{
    FakeServices fake;
    TfrmProgramSpecs form(fake.services);
    QCOMPARE(form.windowTitle(), QStringLiteral("Program Specifications"));
    VerifyFixedCentred(form, {509, 193});
    VerifyNothingClipped(form);
    VerifyTabOrder(form, {"editTitle", "editCmd", "editParams", "editStart", "btnOK", "btnCancel", "btnChange"});
    QVERIFY(form.btnOK->isDefault());
    QCOMPARE(form.btnChange->text(), QStringLiteral("&Change Icon..."));
    // The hidden fields still hold the icon's file and number: the dialog stores its choice in
    // them and the result is read from them. They are part of its state and not left-over
    // controls.
    QVERIFY(form.editIconFile->isHidden());
    QVERIFY(form.editIconNum->isHidden());
    QVERIFY(form.btnChange->isEnabled());

    // The browse button: 16 pixels wide at the field's right end, inside it.
    QVERIFY(ShowActive(form));
    QToolButton* browse = form.editCmd->button();
    QCOMPARE(browse->text(), QStringLiteral("..."));
    QCOMPARE(browse->width(), 16);
    QVERIFY(form.editCmd->rect().contains(browse->geometry()));
    // The field is 313 pixels wide, so the button's last column must be at 310 or beyond, which
    // leaves room for a thin frame only.
    QVERIFY(browse->geometry().right() >= form.editCmd->width() - 3);
    // The button must not take the focus. Otherwise a click on it would count as leaving the
    // command line, and that fills in an icon.
    QCOMPARE(browse->focusPolicy(), Qt::NoFocus);
    // The three dots have to fit into 16 - 2 = 14 pixels, one free on each side, or they would be
    // cut off.
    QVERIFY(QFontMetrics(browse->font()).horizontalAdvance("...") <= browse->width() - 2);
    QCOMPARE(form.parent(), nullptr);
}

// With false as second argument the dialog is for a new definition, and the fields passed along
// are ignored. All six are given a value here so that any one leaking into the form would show.
void TestProgramSpecs::aNewDefinitionOpensEmpty()
{
    FakeServices fake;
    QStringList shown;
    bool previewEmpty = false;
    bool focusInTitle = false;
    const ModalAnswer<TfrmProgramSpecs> answer([&](TfrmProgramSpecs& form) {
        shown = Fields(form);
        previewEmpty = form.Image1->pixmap().isNull();
        focusInTitle = form.focusWidget() == form.editTitle;
        QTest::mouseClick(form.btnCancel, Qt::LeftButton);
    });
    const QString result = EditProgramSpecs(fake.services, false, {"T", Path("tool"), "-x", "/tmp", "icons", "3"});
    QCOMPARE(shown, QStringList({"", "", "", "", "", ""}));
    QVERIFY(previewEmpty);
    QVERIFY(focusInTitle);
    // An empty result means that nothing is to be stored. It cannot be mistaken for a definition,
    // as even one with six empty fields has its bars.
    QCOMPARE(result, QString());
    QVERIFY(fake.icons.asked.isEmpty());  // no icon is looked up for an empty command line
}

void TestProgramSpecs::editOpensOnTheGivenFields()
{
    FakeServices fake;
    // Three icons with reds 40 to 42. The definition asks for number 2, so the preview must have
    // 42: icon numbers count from 0.
    fake.icons.icons["/usr/share/icons/set"] = Icons(3, 40);
    QStringList shown;
    QRgb preview = 0;
    const ModalAnswer<TfrmProgramSpecs> answer([&](TfrmProgramSpecs& form) {
        shown = Fields(form);
        preview = PreviewColour(form);
        QTest::mouseClick(form.btnCancel, Qt::LeftButton);
    });
    EditProgramSpecs(fake.services, true, {"Tool", Path("tool"), "-x", "/tmp", "/usr/share/icons/set", "2"});
    QCOMPARE(shown, QStringList({"Tool", Path("tool"), "-x", "/tmp", "/usr/share/icons/set", "2"}));
    QCOMPARE(preview, qRgb(42, 100, 200));
}

// In the iconFile column "tool" stands for the full path of the program, which the test puts in
// its place. The other row holds the name of the fallback source as it is stored.
void TestProgramSpecs::leavingTheCommandLineSetsTheIcon_data()
{
    QTest::addColumn<int>("programIcons");
    QTest::addColumn<QString>("iconFile");
    QTest::addColumn<QRgb>("preview");
    QTest::newRow("a program with icons") << 2 << "tool" << qRgb(10, 100, 200);
    QTest::newRow("a program without icons") << 0 << "pifmgr.dll" << qRgb(70, 100, 200);
}

void TestProgramSpecs::leavingTheCommandLineSetsTheIcon()
{
    QFETCH(int, programIcons);
    QFETCH(QString, iconFile);
    QFETCH(QRgb, preview);
    FakeServices fake;
    // The fallback is present in both rows with a base of 70, so the colour alone tells whether
    // the preview came from the program (10) or from the fallback (70).
    fake.icons.icons["pifmgr.dll"] = Icons(4, 70);
    if (programIcons > 0)
        fake.icons.icons[Path("tool")] = Icons(programIcons);
    TfrmProgramSpecs form(fake.services);
    form.SetFields({});
    form.FormShow();
    QVERIFY(ShowActive(form));
    form.editCmd->setFocus();
    QTest::keyClicks(form.editCmd, Path("tool"));
    // Typing alone must not set the icon. Each half-typed path would otherwise be looked up, and
    // the first one would remain as the choice, since a source already set is kept.
    QVERIFY(form.editIconFile->text().isEmpty());

    // Tab moves the focus to the parameters, and it is this leaving of the field that looks up the
    // icon.
    QTest::keyClick(form.editCmd, Qt::Key_Tab);

    QCOMPARE(QApplication::focusWidget(), form.editParams);
    QCOMPARE(form.editIconFile->text(), iconFile == "tool" ? Path("tool") : iconFile);
    QCOMPARE(form.editIconNum->text(), QStringLiteral("0"));
    QCOMPARE(PreviewColour(form), preview);
}

// An icon that is already set counts as chosen, so leaving the command line after typing a new
// program must not replace it. Icon 4 of base 20 has red 24, which shows that the preview was kept
// as well.
void TestProgramSpecs::leavingKeepsAnIconAlreadyChosen()
{
    FakeServices fake;
    fake.icons.icons["/icons/set"] = Icons(5, 20);
    TfrmProgramSpecs form(fake.services);
    form.SetFields({"Tool", "", "", "", "/icons/set", "4"});
    form.FormShow();
    QVERIFY(ShowActive(form));
    form.editCmd->setFocus();
    QTest::keyClicks(form.editCmd, Path("tool"));
    QTest::mouseClick(form.editTitle, Qt::LeftButton);
    QCOMPARE(form.editIconFile->text(), QStringLiteral("/icons/set"));
    QCOMPARE(form.editIconNum->text(), QStringLiteral("4"));
    QCOMPARE(PreviewColour(form), qRgb(24, 100, 200));
}

// The focus also leaves the field when the user goes to another window, perhaps to copy a path,
// and the command line may be unfinished then. The two events differ only in their reason. They
// are sent straight to the field, so the form need not be shown and no real window switch is
// needed.
void TestProgramSpecs::switchingWindowsIsNotLeaving()
{
    FakeServices fake;
    fake.icons.icons[Path("tool")] = Icons(1);
    TfrmProgramSpecs form(fake.services);
    form.editCmd->setText(Path("tool"));
    QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(form.editCmd, &away);
    QVERIFY(form.editIconFile->text().isEmpty());
    QFocusEvent tabbed(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(form.editCmd, &tabbed);
    QCOMPARE(form.editIconFile->text(), Path("tool"));
}

// Words in the table stand for values known only at run time: "dir/" for the test folder with its
// slash and "chosen" for the full path of the program. Title and start folder are filled only when
// empty, while the icon is set anew in each row.
void TestProgramSpecs::browseFillsEmptyFields_data()
{
    QTest::addColumn<QString>("titleBefore");
    QTest::addColumn<QString>("startBefore");
    QTest::addColumn<int>("chosenIcons");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("iconFile");
    QTest::newRow("empty title and folder") << ""
                                            << "" << 3 << "tool"
                                            << "dir/"
                                            << "chosen";
    QTest::newRow("title typed") << "My Tool"
                                 << "" << 3 << "My Tool"
                                 << "dir/"
                                 << "chosen";
    QTest::newRow("folder typed") << ""
                                  << "/srv" << 3 << "tool"
                                  << "/srv"
                                  << "chosen";
    QTest::newRow("a program without icons") << ""
                                             << "" << 0 << "tool"
                                             << "dir/"
                                             << "pifmgr.dll";
}

void TestProgramSpecs::browseFillsEmptyFields()
{
    QFETCH(QString, titleBefore);
    QFETCH(QString, startBefore);
    QFETCH(int, chosenIcons);
    QFETCH(QString, title);
    QFETCH(QString, start);
    QFETCH(QString, iconFile);
    const QString chosen = Path("tool");
    FakeServices fake;
    fake.icons.icons["pifmgr.dll"] = Icons(4, 70);
    fake.icons.icons["/icons/set"] = Icons(6, 20);
    if (chosenIcons > 0)
        fake.icons.icons[chosen] = Icons(chosenIcons);
    // The fake file dialog hands this out when the browse asks for a file, so it has to be queued
    // before the click handler is called.
    fake.dialogs.fileAnswers.push_back(chosen);
    TfrmProgramSpecs form(fake.services);
    // Another icon was chosen before: the browse starts the new program from its first icon.
    form.SetFields({titleBefore, "", "", startBefore, "/icons/set", "5"});
    form.FormShow();
    QVERIFY(ShowActive(form));

    // Called directly, without the button. That the button and Alt+Down lead to a browse is
    // checked in theEllipsisButtonAndAltDownBrowse().
    form.editCmdButtonClick();

    QCOMPARE(fake.dialogs.fileRequests.size(), 1);
    const OpenFileRequest& request = fake.dialogs.fileRequests.front();
    QCOMPARE(request.title, QStringLiteral("Select Command Line"));
    QCOMPARE(request.filters, QStringList({"Program Files (*.exe *.com *.bat *.desktop)", "All Files (*)"}));
    QCOMPARE(form.editCmd->text(), chosen);
    QCOMPARE(form.editTitle->text(), title);
    QCOMPARE(form.editStart->text(), start == "dir/" ? dir_.path() + "/" : start);
    QCOMPARE(form.editIconFile->text(), iconFile == "chosen" ? chosen : iconFile);
    QCOMPARE(form.editIconNum->text(), QStringLiteral("0"));
    // The number goes from 5 back to 0, so the preview has the base colour of its source: red 10
    // for the program's own icons and 70 for the fallback. Red 25 would mean that the old icon had
    // stayed.
    QCOMPARE(PreviewColour(form), chosenIcons > 0 ? qRgb(10, 100, 200) : qRgb(70, 100, 200));
    QCOMPARE(QApplication::focusWidget(), form.editCmd);
}

// The language values are those of the LANGUAGE variable. The file has a name for "de" but none
// for "de_CH", so that row checks the step from country to language. "C" finds no translation and
// takes the plain name.
void TestProgramSpecs::browsingToADesktopEntryTakesItsName_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("title");
    QTest::newRow("no translation") << "C"
                                    << "Text Editor";
    QTest::newRow("German") << "de_DE"
                            << "Texteditor";
    QTest::newRow("French of France") << "fr_FR"
                                      << "\u00c9diteur";
    QTest::newRow("Swiss German falls back to German") << "de_CH"
                                                       << "Texteditor";
}

void TestProgramSpecs::browsingToADesktopEntryTakesItsName()
{
    QFETCH(QString, language);
    QFETCH(QString, title);
    // The variable belongs to the whole process, so it is put back as soon as the browse is done
    // and before the comparisons, since a failing QCOMPARE leaves the function at once.
    const QByteArray previous = qgetenv("LANGUAGE");
    qputenv("LANGUAGE", language.toUtf8());
    FakeServices fake;
    fake.dialogs.fileAnswers.push_back(Path("editor.desktop"));
    TfrmProgramSpecs form(fake.services);
    form.FormShow();
    QVERIFY(ShowActive(form));
    form.editCmdButtonClick();
    qputenv("LANGUAGE", previous);
    QCOMPARE(form.editCmd->text(), Path("editor.desktop"));
    QCOMPARE(form.editTitle->text(), title);
}

// The folder of the chosen program becomes the start folder except in the first three rows: for a
// desktop entry and for programs of the two system folders the field stays empty. The paths under
// /usr are only answers of the fake file dialog, and nothing here creates them.
void TestProgramSpecs::browseFillsStartInOnlyAwayFromProgramFolders_data()
{
    QTest::addColumn<QString>("chosen");  // "@" stands for the test folder
    QTest::addColumn<QString>("start");
    QTest::newRow("a desktop entry: its own Path= applies") << "@/editor.desktop"
                                                            << "";
    QTest::newRow("a program of /usr/bin") << "/usr/bin/xterm"
                                           << "";
    QTest::newRow("a program of /usr/games") << "/usr/games/sol"
                                             << "";
    QTest::newRow("a program elsewhere") << "@/tool"
                                         << "@/";
}

void TestProgramSpecs::browseFillsStartInOnlyAwayFromProgramFolders()
{
    QFETCH(QString, chosen);
    QFETCH(QString, start);
    FakeServices fake;
    // The replacement is made on a copy, because replace() changes the string it is called on. An
    // expected value without "@" passes through unchanged, also when it is empty.
    fake.dialogs.fileAnswers.push_back(QString(chosen).replace("@", dir_.path()));
    TfrmProgramSpecs form(fake.services);
    form.editCmdButtonClick();
    QCOMPARE(form.editCmd->text(), QString(chosen).replace("@", dir_.path()));
    QCOMPARE(form.editStart->text(), QString(start).replace("@", dir_.path()));
}

// Three browses with one answer. The first starts at the typed program and returns "other". The
// second has a text that names no file and so starts at what was chosen last, "other" in the same
// folder. The third is made in a new form and starts empty, so the last choice is remembered by
// the form and not shared between forms.
void TestProgramSpecs::browseStartsAtTheTypedProgram()
{
    FakeServices fake;
    fake.dialogs.fileAnswers.push_back(Path("other"));
    TfrmProgramSpecs form(fake.services);
    form.editCmd->setText(Path("tool"));
    form.editCmdButtonClick();
    QCOMPARE(fake.dialogs.fileRequests.back().initialDir, dir_.path() + "/");
    QCOMPARE(fake.dialogs.fileRequests.back().fileName, Path("tool"));

    // A command line that names no file: the dialog starts where it was left.
    form.editCmd->setText("no such program");
    form.editCmdButtonClick();
    QCOMPARE(fake.dialogs.fileRequests.back().initialDir, dir_.path() + "/");
    QCOMPARE(fake.dialogs.fileRequests.back().fileName, Path("other"));

    // The first use in a dialog starts with nothing.
    TfrmProgramSpecs fresh(fake.services);
    // A folder exists but is not a file, so it does not serve as a starting point either.
    fresh.editCmd->setText(Path("folder"));
    fresh.editCmdButtonClick();
    QCOMPARE(fake.dialogs.fileRequests.back().initialDir, QString());
    QCOMPARE(fake.dialogs.fileRequests.back().fileName, QString());
}

void TestProgramSpecs::browseCancelledKeepsTheFields()
{
    FakeServices fake;
    fake.icons.icons["/icons/set"] = Icons(6, 20);
    TfrmProgramSpecs form(fake.services);
    form.SetFields({"Tool", Path("tool"), "-v", "/srv", "/icons/set", "5"});
    // No answer was queued, and the fake then acts like a file dialog that was cancelled. The
    // request itself is still counted, which shows that the browse did take place.
    form.editCmdButtonClick();
    QCOMPARE(fake.dialogs.fileRequests.size(), 1);
    QCOMPARE(Fields(form), QStringList({"Tool", Path("tool"), "-v", "/srv", "/icons/set", "5"}));
    QCOMPARE(PreviewColour(form), qRgb(25, 100, 200));
}

// Both ways to browse are cancelled, and only the number of requests is watched: 1 after the
// click, 2 after Alt+Down, and still 2 after Down without Alt.
void TestProgramSpecs::theEllipsisButtonAndAltDownBrowse()
{
    FakeServices fake;
    TfrmProgramSpecs form(fake.services);
    form.FormShow();
    QVERIFY(ShowActive(form));
    QTest::mouseClick(form.editCmd->button(), Qt::LeftButton);
    QCOMPARE(fake.dialogs.fileRequests.size(), 1);
    // The click on the button must leave the focus in the command line.
    QCOMPARE(QApplication::focusWidget(), form.editCmd);
    QTest::keyClick(form.editCmd, Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(fake.dialogs.fileRequests.size(), 2);
    QTest::keyClick(form.editCmd, Qt::Key_Down);
    QCOMPARE(fake.dialogs.fileRequests.size(), 2);
}

// Each row has a command line, a title and the message expected from OK. An empty message means
// that OK accepts and closes; otherwise the last column names the field that must get the focus.
// Texts with "@" are completed by the test, as the folder is not the same from run to run.
void TestProgramSpecs::okChecks_data()
{
    QTest::addColumn<QString>("command");  // "@" stands for the test folder
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    const QString missing = "The program specified in the command line does not exist.";
    const QString noTitle = "You need to supply a title.";
    QTest::newRow("a missing program") << "@/absent"
                                       << "T" << missing << "editCmd";
    QTest::newRow("a folder") << "@/folder"
                              << "T"
                              << ""
                              << "";
    QTest::newRow("a folder with its slash") << "@/folder/"
                                             << "T"
                                             << ""
                                             << "";
    QTest::newRow("a desktop entry") << "@/editor.desktop"
                                     << "T"
                                     << ""
                                     << "";
    QTest::newRow("a web address with a handler") << "https://www.debian.org/"
                                                  << "T"
                                                  << ""
                                                  << "";
    QTest::newRow("a scheme without a handler") << "gopher://example.org/"
                                                << "T" << missing << "editCmd";
    QTest::newRow("a missing folder") << "@/absent/"
                                      << "T" << missing << "editCmd";
    // The command line is taken as one name, exactly as typed. Quotes, parameters behind the name
    // or a blank in front make it another name, one that does not exist. Parameters have a field
    // of their own. The same holds further down for "mousepad --new", although "mousepad" alone is
    // found.
    QTest::newRow("in quotes") << "\"@/tool\""
                               << "T" << missing << "editCmd";
    QTest::newRow("with parameters") << "@/tool -x"
                                     << "T" << missing << "editCmd";
    QTest::newRow("a blank before") << " @/tool"
                                    << "T" << missing << "editCmd";
    // Found only because okChecks() puts this very name on the fake PATH. The next row differs
    // from it by one letter and must fail.
    QTest::newRow("a program along PATH") << "mousepad"
                                          << "T"
                                          << ""
                                          << "";
    QTest::newRow("a name found nowhere") << "mousepod"
                                          << "T" << missing << "editCmd";
    QTest::newRow("a program along PATH with parameters") << "mousepad --new"
                                                          << "T" << missing << "editCmd";
    QTest::newRow("empty") << ""
                           << "T" << missing << "editCmd";
    QTest::newRow("no title") << "@/tool"
                              << "" << noTitle << "editTitle";
    // When both are wrong there is one message and not two, and it is about the command line, so
    // the order of the checks is part of what is tested.
    QTest::newRow("both wrong: the program first") << "@/absent"
                                                   << "" << missing << "editCmd";
    // The title is not trimmed before the check: a single blank is enough.
    QTest::newRow("a blank title is a title") << "@/tool"
                                              << " "
                                              << ""
                                              << "";
    QTest::newRow("any existing file") << "@/plain.txt"
                                       << "Notes"
                                       << ""
                                       << "";
    // The settings file gives back 1,023 characters of a definition.
    const QString tool = dir_.path() + "/tool";
    // The program has no icon: the editor fills in the standard library's first.
    const qsizetype rest = BuildDefinition({"", tool, "", "", "pifmgr.dll", "0"}).size();
    // The definition is built without a title first, so `rest` counts everything else, bars
    // included, and the title fills up what is missing. For a tool path of 12 characters the rest
    // is 12 + 10 for "pifmgr.dll" + 1 for "0" + 6 bars = 29, and the title gets 994 letters. This
    // makes the limit exact however long the temporary folder's name is.
    QTest::newRow("a definition of 1,023 characters") << "@/tool" << QString(1023 - rest, u'T') << ""
                                                      << "";
    // One letter more than the row above, so the two rows pin the limit between 1,023 and 1,024.
    // The message gives the length the definition would have, and the focus goes to the title.
    QTest::newRow("a definition of 1,024 characters")
        << "@/tool" << QString(1024 - rest, u'T')
        << "This program cannot be kept on the bar: its definition would be 1,024 characters, and the settings keep "
           "1,023. Shorten its title, paths or parameters."
        << "editTitle";
}

void TestProgramSpecs::okChecks()
{
    QFETCH(QString, command);
    QFETCH(QString, title);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    FakeServices fake;
    fake.shell.programsOnPath = {"mousepad"};
    TfrmProgramSpecs form(fake.services);
    form.SetFields({title, QString(command).replace("@", dir_.path()), "", "", "", ""});
    form.FormShow();
    QVERIFY(ShowActive(form));
    // Puts the focus in a field that no row expects, so that the focus check below can only pass
    // if OK moved it.
    form.editStart->setFocus();

    QTest::mouseClick(form.btnOK, Qt::LeftButton);

    // For accepted input there is nothing more to check: no message, the form closed and its
    // result set. The rest of the function is for the refusals.
    if (message.isEmpty()) {
        QVERIFY(fake.dialogs.messages.isEmpty());
        QVERIFY(!form.isVisible());
        QCOMPARE(form.result(), int(QDialog::Accepted));
        return;
    }
    QVERIFY(form.isVisible());
    // A new QDialog has this result from the start, so it shows that a refused OK did not touch
    // it. That the form is still visible is the other half of the check.
    QCOMPARE(form.result(), int(QDialog::Rejected));
    QCOMPARE(fake.dialogs.MessageTexts(), QStringList{message});
    const FakeDialogs::Asked& asked = fake.dialogs.messages.front();
    QCOMPARE(asked.request.caption, QStringLiteral("Error"));
    QCOMPARE(asked.request.icon, MessageIcon::Error);
    QCOMPARE(asked.request.buttons, MessageButtons::Ok);
    QCOMPARE(asked.parent, &form);
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    // The text at fault is selected: what is typed replaces it.
    auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(field);
    QTest::keyClicks(field, "typed");
    QCOMPARE(field->text(), QStringLiteral("typed"));
}

// Calls the check itself, without OK, so that one form can be asked about several names. A folder
// passes as well as a file.
void TestProgramSpecs::aRelativeNameCountsFromTheCurrentFolder()
{
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir_.path()));
    FakeServices fake;
    TfrmProgramSpecs form(fake.services);
    form.SetFields({"Tool", "tool", "", "", "", ""});
    QVERIFY(form.GetCheckProgramExists("tool"));
    QVERIFY(form.GetCheckProgramExists("./tool"));
    QVERIFY(form.GetCheckProgramExists("folder"));
    QVERIFY(!form.GetCheckProgramExists("absent"));
    // The old folder is restored before the last question, which asks for the same name again and
    // must now fail. This relies on the tests being started in a folder without an entry named
    // "tool".
    QVERIFY(QDir::setCurrent(before));
    QVERIFY(!form.GetCheckProgramExists("tool"));
    // One message for each name that was not found: "absent", and "tool" after the change of
    // folder. The three names that were found gave none.
    QCOMPARE(fake.dialogs.messages.size(), 2);
}

void TestProgramSpecs::theResultHoldsTheFieldsAsTyped()
{
    FakeServices fake;
    fake.icons.icons[Path("tool")] = Icons(1);
    const ModalAnswer<TfrmProgramSpecs> answer([this](TfrmProgramSpecs& form) {
        // Typed with blanks around it, as is the start folder with one behind it. Neither is
        // trimmed, and the quotes in the parameters stay too.
        QTest::keyClicks(form.editTitle, " My|Tool ");
        form.editCmd->setFocus();
        QTest::keyClicks(form.editCmd, Path("tool"));
        form.editParams->setFocus();  // leaving the command line sets the icon
        QTest::keyClicks(form.editParams, "--name \"a b\"");
        form.editStart->setFocus();
        QTest::keyClicks(form.editStart, "~/work ");
        // The Enter key of the number pad, which must press OK just as Return does.
        QTest::keyClick(form.editStart, Qt::Key_Enter);
    });
    const QString result = EditProgramSpecs(fake.services, false, {});
    // The icon file is the program's own path and the number is 0, though neither was typed: both
    // were filled in when the focus left the command line.
    QCOMPARE(result, " My|Tool |" + Path("tool") + "|--name \"a b\"|~/work |" + Path("tool") + "|0|");
}

void TestProgramSpecs::cancelReturnsNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel") << "button";
    QTest::newRow("Esc") << "escape";
    QTest::newRow("close box") << "close";
}

// The fields are changed before leaving, so a dialog that returned its fields in spite of the
// cancel would be noticed. All three ways out must give the same empty result.
void TestProgramSpecs::cancelReturnsNothing()
{
    QFETCH(QString, how);
    FakeServices fake;
    const ModalAnswer<TfrmProgramSpecs> answer([how, this](TfrmProgramSpecs& form) {
        form.editTitle->setText("Changed");
        form.editCmd->setText(Path("other"));
        if (how == "button")
            QTest::mouseClick(form.btnCancel, Qt::LeftButton);
        else if (how == "escape")
            QTest::keyClick(form.editTitle, Qt::Key_Escape);
        else
            form.close();
    });
    QCOMPARE(EditProgramSpecs(fake.services, true, {"Tool", Path("tool"), "", "", "", "0"}), QString());
}

void TestProgramSpecs::changeIconTakesTheChosenIcon()
{
    FakeServices fake;
    fake.icons.icons[Path("tool")] = Icons(4);
    TfrmProgramSpecs form(fake.services);
    // The icon file is empty and only a number is given, so the source has to be worked out from
    // the command line. The picker must then open on the program itself with icon 1, its second
    // button, pressed.
    form.SetFields({"Tool", Path("tool"), "", "", "", "1"});
    form.FormShow();
    QVERIFY(ShowActive(form));
    IconSpec given;
    bool secondDown = false;
    const ModalAnswer<TfrmSelectIcon> answer([&](TfrmSelectIcon& picker) {
        // Copied out while the picker is open, as it no longer exists when the click on the change
        // button returns.
        given = {picker.editIconFile->text(), picker.GetIconSpec().IconNum};
        secondDown = picker.IconButtons().at(1)->isChecked();
        QTest::mouseClick(picker.IconButtons().at(3), Qt::LeftButton);
        QTest::mouseClick(picker.btnOK, Qt::LeftButton);
    });
    QTest::mouseClick(form.btnChange, Qt::LeftButton);
    QCOMPARE(given.IconFile, Path("tool"));
    QVERIFY(secondDown);
    // The source that had been left empty is now written out, together with the new number. Icon 3
    // of base 10 gives red 13 in the preview.
    QCOMPARE(form.editIconFile->text(), Path("tool"));
    QCOMPARE(form.editIconNum->text(), QStringLiteral("3"));
    QCOMPARE(PreviewColour(form), qRgb(13, 100, 200));
}

// Opening the picker already fixes the source and the number, and cancelling it does not take that
// back. The empty icon file becomes the program's path, and a number that cannot be read becomes
// 0.
void TestProgramSpecs::changeIconCancelledStoresSourceAndNumber()
{
    FakeServices fake;
    fake.icons.icons[Path("tool")] = Icons(4);
    TfrmProgramSpecs form(fake.services);
    form.SetFields({"Tool", Path("tool"), "", "", "", "not a number"});
    const ModalAnswer<TfrmSelectIcon> answer([](TfrmSelectIcon& picker) { picker.reject(); });
    form.btnChangeClick();
    QCOMPARE(form.editIconFile->text(), Path("tool"));
    QCOMPARE(form.editIconNum->text(), QStringLiteral("0"));
}

// Without a command line there is no program to take icons from, so the picker lists the fallback
// source. Its five buttons match the five icons set up here, and button 2 gives red 70 + 2 = 72.
void TestProgramSpecs::changeIconOnANewDefinitionListsTheFallback()
{
    FakeServices fake;
    fake.icons.icons["pifmgr.dll"] = Icons(5, 70);
    TfrmProgramSpecs form(fake.services);
    form.SetFields({});
    QString listed;
    int buttons = 0;
    const ModalAnswer<TfrmSelectIcon> answer([&](TfrmSelectIcon& picker) {
        listed = picker.editIconFile->text();
        buttons = int(picker.IconButtons().size());
        QTest::mouseClick(picker.IconButtons().at(2), Qt::LeftButton);
        QTest::mouseClick(picker.btnOK, Qt::LeftButton);
    });
    form.btnChangeClick();
    QCOMPARE(listed, QStringLiteral("pifmgr.dll"));
    QCOMPARE(buttons, 5);
    QCOMPARE(form.editIconFile->text(), QStringLiteral("pifmgr.dll"));
    QCOMPARE(form.editIconNum->text(), QStringLiteral("2"));
    QCOMPARE(PreviewColour(form), qRgb(72, 100, 200));
}

// The program has no icons and no icon file is named, so the fallback takes its place as soon as
// the dialog opens. The number 7 was meant for the other source and is not kept: it becomes 0, and
// OK stores both even though the user changed nothing.
void TestProgramSpecs::aSourceWithoutIconsIsStoredAsTheFallback()
{
    FakeServices fake;
    fake.icons.icons["pifmgr.dll"] = Icons(5, 70);
    QRgb preview = 0;
    const ModalAnswer<TfrmProgramSpecs> answer([&](TfrmProgramSpecs& form) {
        preview = PreviewColour(form);
        QTest::mouseClick(form.btnOK, Qt::LeftButton);
    });
    const QString result = EditProgramSpecs(fake.services, true, {"Tool", Path("tool"), "", "", "", "7"});
    QCOMPARE(result, "Tool|" + Path("tool") + "|||pifmgr.dll|0|");
    QCOMPARE(preview, qRgb(70, 100, 200));
}

// The expected source is the target itself when the desktop has a picture for its kind, and the
// fallback in the other rows. For a web address the number is not 0 but the constant for the
// browser picture, so the row follows that constant if the order of the fallback icons changes.
void TestProgramSpecs::thePreviewShowsWhatTheBarShows_data()
{
    QTest::addColumn<QString>("command");  // "@" stands for the test folder
    QTest::addColumn<QString>("iconFile");
    QTest::addColumn<QString>("iconNum");
    const QString web = QString::number(FallbackIcons::WebBrowser);
    QTest::newRow("a folder: its type's icon") << "@/folder"
                                               << "@/folder"
                                               << "0";
    QTest::newRow("a document: its type's icon") << "@/plain.txt"
                                                 << "@/plain.txt"
                                                 << "0";
    QTest::newRow("a desktop entry without an icon") << "@/editor.desktop"
                                                     << "@/editor.desktop"
                                                     << "0";
    QTest::newRow("a program without icons: the fallback") << "@/tool"
                                                           << "pifmgr.dll"
                                                           << "0";
    QTest::newRow("a name of nothing: the fallback") << "@/absent"
                                                     << "pifmgr.dll"
                                                     << "0";
    QTest::newRow("a web address: the picture a dropped one gets") << "https://www.debian.org/news"
                                                                   << "pifmgr.dll" << web;
}

// Typing a command line and leaving the field sets the icon that the bar will
// show for the definition, and the preview shows that icon.
void TestProgramSpecs::thePreviewShowsWhatTheBarShows()
{
    QFETCH(QString, command);
    QFETCH(QString, iconFile);
    QFETCH(QString, iconNum);
    command.replace("@", dir_.path());
    iconFile.replace("@", dir_.path());
    FakeServices fake;
    // As many icons as there are fallback numbers, so that each of them, the browser one included,
    // finds a picture of its own colour.
    fake.icons.icons["pifmgr.dll"] = Icons(FallbackIcons::Count(), 70);
    // What the desktop shows for files without icons of their own: their type's icon.
    for (const char* name : {"folder", "plain.txt", "editor.desktop", "tool"})
        fake.icons.associated[Path(name)] = FakeIconService::SolidIcon(qRgb(200, 1, 1));
    // The program "tool" was given a desktop picture above too, but its row expects the fallback:
    // for a program without icons that picture must not be used.
    TfrmProgramSpecs form(fake.services);
    form.SetFields({});
    form.FormShow();
    QVERIFY(ShowActive(form));
    form.editCmd->setFocus();
    QTest::keyClicks(form.editCmd, command);
    QTest::keyClick(form.editCmd, Qt::Key_Tab);

    QCOMPARE(form.editIconFile->text(), iconFile);
    QCOMPARE(form.editIconNum->text(), iconNum);
    // The bar's picture of the definition as it now stands.
    const std::optional<QImage> onTheBar =
        ExtractFileIcon(fake.icons, IconSourceOf(form.editIconFile->text(), form.editCmd->text()),
                        IconNumberOf(form.editIconNum->text()));
    // The bar's picture is worked out by the same functions from the fields as they now stand, so
    // the comparison holds for each row without a list of colours. The check for a value comes
    // first because it is read through the pointer operator below.
    QVERIFY(onTheBar.has_value());
    QCOMPARE(PreviewColour(form), onTheBar->pixel(onTheBar->width() / 2, onTheBar->height() / 2));
}

// The blank after the 2 makes the text unreadable as a number, so the preview shows icon 0, red
// 10, and not icon 2. The text itself is left alone, comes back from OK as "2 ", and no message
// appears.
void TestProgramSpecs::anUnreadableIconNumberShowsTheFirstIcon()
{
    FakeServices fake;
    fake.icons.icons[Path("tool")] = Icons(3);
    QRgb preview = 0;
    const ModalAnswer<TfrmProgramSpecs> answer([&](TfrmProgramSpecs& form) {
        preview = PreviewColour(form);
        QTest::mouseClick(form.btnOK, Qt::LeftButton);
    });
    const QString result = EditProgramSpecs(fake.services, true, {"Tool", Path("tool"), "", "", "", "2 "});
    QCOMPARE(preview, qRgb(10, 100, 200));
    QCOMPARE(result, "Tool|" + Path("tool") + "||||2 |");
    QVERIFY(fake.dialogs.messages.isEmpty());
}

void TestProgramSpecs::anIconErrorWhileOpeningShowsNoDialog()
{
    FakeServices fake;
    fake.icons.icons["/bad/file"] = Icons(2);
    fake.icons.notIconFiles << "/bad/file";
    // Set only in the handler. Without it the test would also pass if nothing were thrown, because
    // the comparison stands inside the catch block.
    bool raised = false;
    try {
        EditProgramSpecs(fake.services, true, {"Bad", Path("tool"), "", "", "/bad/file", "0"});
    } catch (const EDovraneError& error) {
        raised = true;
        QCOMPARE(error.Message(),
                 QStringLiteral("File specified is not an executable file, dynamic-link library, or icon file"));
    }
    QVERIFY(raised);
    // The exception leaves EditProgramSpecs() before its dialog is shown, and no form may remain
    // behind among the application's windows, not even a hidden one.
    for (QWidget* window : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<TfrmProgramSpecs*>(window));
}

// The same error as in the test before, but raised while the dialog is open and the focus moves.
// Qt does not carry exceptions through its event handling, so here it has to end in a message box
// and not reach the caller. The text shown gets a full stop that the exception's own message
// lacks.
void TestProgramSpecs::anIconErrorLaterKeepsTheDialogOpen()
{
    FakeServices fake;
    fake.icons.icons[Path("other")] = Icons(2);
    fake.icons.notIconFiles << Path("other");
    TfrmProgramSpecs form(fake.services);
    form.SetFields({});
    form.FormShow();
    QVERIFY(ShowActive(form));
    form.editCmd->setFocus();
    QTest::keyClicks(form.editCmd, Path("other"));
    QTest::keyClick(form.editCmd, Qt::Key_Tab);

    QVERIFY(form.isVisible());
    QCOMPARE(fake.dialogs.messages.size(), 1);
    QCOMPARE(fake.dialogs.messages.front().request.caption, QStringLiteral("Dovrane"));
    QCOMPARE(fake.dialogs.messages.front().request.text,
             QStringLiteral("File specified is not an executable file, dynamic-link library, or icon file."));
    // What was set before the error stays set.
    QCOMPARE(form.editIconFile->text(), Path("other"));
    QCOMPARE(form.editIconNum->text(), QStringLiteral("0"));
}

// As the class with Q_OBJECT is defined in this .cpp file, its moc output must be included after
// it, or the slots could not be found and the program would not link.
QTEST_MAIN(TestProgramSpecs)
#include "tst_program_specs.moc"
