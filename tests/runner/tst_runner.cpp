// SPDX-License-Identifier: GPL-3.0-or-later
// The Run dialog: splitting a command line, the history with its duplicates
// and trim, starting, failing to start, and what reaches the settings file.

#include "tests/testkit/Fakes.h"
#include "tests/testkit/DialogTestKit.h"
#include "runner/Runner_Main.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

// The dialog's position and its Visible flag are stored in this section, the history lines in the
// one below.
const QString kRunList = QStringLiteral("RunList");
const QString kHistorySection = QStringLiteral("RunList.comboFileName_Items");

// Stores a history with the newest line first: {"calc", "xterm"} becomes Count=2, Item0=calc,
// Item1=xterm. The tests call this before they build the dialog, so that it finds the lines when
// it loads.
void WriteHistory(IniDocument& doc, const QStringList& lines)
{
    doc.WriteString(kHistorySection, QStringLiteral("Count"), QString::number(lines.size()));
    for (int i = 0; i < lines.size(); ++i)
        doc.WriteString(kHistorySection, QStringLiteral("Item%1").arg(i), lines.at(i));
}

// Reads back what WriteHistory or the dialog stored. A missing Count gives an empty list, and a
// missing item below Count gives an empty string, so a gap shows up as a difference in the
// comparison.
QStringList SavedHistory(const IniDocument& doc)
{
    QStringList lines;
    const int count = doc.ReadString(kHistorySection, QStringLiteral("Count"), QStringLiteral("0")).toInt();
    for (int i = 0; i < count; ++i)
        lines.append(doc.ReadString(kHistorySection, QStringLiteral("Item%1").arg(i), QString()));
    return lines;
}

// All lines differ, so duplicate handling cannot shorten the list, and the number in each line
// tells its original place. After a trim this shows which lines were kept.
QStringList Numbered(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(QStringLiteral("program%1 --run").arg(i));
    return lines;
}

// Shows the dialog as its modal showing would and waits until it is ready.
bool Open(TfrmRunner& dialog)
{
    dialog.show();
    // False means the window did not become active before the wait ran out. Callers wrap this in
    // QVERIFY, because the focus and key checks that follow need an active window.
    return QTest::qWaitForWindowActive(&dialog);
}

// Makes the current folder a temporary one for the lifetime of the object.
class CurrentFolder {
public:
    // The old folder is read in the initializer list, before the body changes it. Restoring in the
    // destructor also covers a failed QVERIFY or QCOMPARE, which returns from the test early.
    explicit CurrentFolder(const QString& path) : previous_(QDir::currentPath()) { QDir::setCurrent(path); }
    ~CurrentFolder() { QDir::setCurrent(previous_); }

private:
    QString previous_;
};

bool MakeFile(const QString& path)
{
    // The parent folders come first because opening a QFile for writing does not create them. The
    // file is closed when it goes out of scope and stays behind empty, which is enough for a test
    // of existence.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
}

}  // namespace

// Qt Test runs the slots in the order declared here, and a slot with a _data partner once per row.
// Each test builds its own FakeServices: its profile holds the settings, its shell records starts
// and its dialogs record messages. The order therefore matters only for the last slot, which ends
// the application's loop.
class TestRunner : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void splitsCommandLine_data();
    void splitsCommandLine();
    void historyTakesTypedLine_data();
    void historyTakesTypedLine();
    void duplicateSearchPutsTextBack();
    void trimsHistoryOnOpening_data();
    void trimsHistoryOnOpening();
    void okWithEmptyFieldStartsNothing();
    void lineTooLongToKeepIsRefused_data();
    void lineTooLongToKeepIsRefused();
    void enterInTheFieldStartsTheLineOnce();
    void enterStartsExactlyTheTypedText_data();
    void enterStartsExactlyTheTypedText();
    void typingReplacesTheNewestLine();
    void failedStartShowsErrorClosesAndKeepsLine();
    void browseFillsField_data();
    void browseFillsField();
    void restoresPosition_data();
    void restoresPosition();
    void savesVisibleFlagByWayOfClosing_data();
    void savesVisibleFlagByWayOfClosing();
    // Last: ending the program's loop leaves the application quitting.
    void programEndWhileOpenSavesAtDestruction();
};

void TestRunner::splitsCommandLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("parameters");

    // "%T" stands for the temporary folder, which holds "My Tools/run me.sh",
    // "tool", "tool x" and a file named "C:\Program Files\Tool\app.exe".
    QTest::newRow("program and switch") << "c:\\tools\\app.exe -v"
                                        << "c:\\tools\\app.exe"
                                        << " -v";
    // The blank between program and parameters stays with the parameters, as the row above shows,
    // so for an unquoted line the two results joined give the line back.
    QTest::newRow("program alone") << "c:\\tools\\app.exe"
                                   << "c:\\tools\\app.exe"
                                   << "";
    QTest::newRow("name and document") << "notepad readme.txt"
                                       << "notepad"
                                       << " readme.txt";
    QTest::newRow("name alone") << "notepad"
                                << "notepad"
                                << "";
    QTest::newRow("existing name with blanks") << "C:\\Program Files\\Tool\\app.exe /s"
                                               << "C:\\Program Files\\Tool\\app.exe"
                                               << " /s";
    // This differs from the existing file only in letter case. The lookup finds nothing, so the
    // line is cut at its first blank, and the ending .EXE does not change that.
    QTest::newRow("missing name with blanks") << "C:\\Program Files\\Tool\\APP.EXE"
                                              << "C:\\Program"
                                              << " Files\\Tool\\APP.EXE";
    // The first blank is at position 0, so the program is empty and the whole line becomes
    // parameters.
    QTest::newRow("leading blank") << " notepad"
                                   << ""
                                   << " notepad";
    // The quotes are dropped and the closing one ends the program. This file is not created by the
    // test, so a quoted name needs no existing file.
    QTest::newRow("quoted windows path") << "\"c:\\my tools\\app.exe\" -v"
                                         << "c:\\my tools\\app.exe"
                                         << " -v";
    QTest::newRow("quoted path") << "\"%T/My Tools/run me.sh\" --flag x"
                                 << "%T/My Tools/run me.sh"
                                 << " --flag x";
    // Without a closing quote everything after the opening one is the program, which leaves the
    // parameters empty.
    QTest::newRow("unclosed quote") << "\"%T/My Tools/run me.sh"
                                    << "%T/My Tools/run me.sh"
                                    << "";
    QTest::newRow("existing path with blanks") << "%T/My Tools/run me.sh --flag"
                                               << "%T/My Tools/run me.sh"
                                               << " --flag";
    QTest::newRow("existing path alone") << "%T/My Tools/run me.sh"
                                         << "%T/My Tools/run me.sh"
                                         << "";
    QTest::newRow("missing path with blanks") << "%T/My Tools/missing.sh --flag"
                                              << "%T/My"
                                              << " Tools/missing.sh --flag";
    // Both "tool" and "tool x" exist but "tool x y" does not, so the split comes after the longest
    // existing name, not at the first blank.
    QTest::newRow("longest existing name wins") << "tool x y"
                                                << "tool x"
                                                << " y";
    // In this row and the next three, letters that look like a program extension stand inside an
    // address, a name or the parameters. They must not decide where the program ends.
    QTest::newRow("web address") << "firefox https://example.com"
                                 << "firefox"
                                 << " https://example.com";
    QTest::newRow("com inside a name") << "command /c dir"
                                       << "command"
                                       << " /c dir";
    QTest::newRow("exe inside a name") << "c:\\bin\\execute.bat"
                                       << "c:\\bin\\execute.bat"
                                       << "";
    QTest::newRow("bat after a blank") << "notepad c:\\autoexec.bat"
                                       << "notepad"
                                       << " c:\\autoexec.bat";
    QTest::newRow("blanks kept in parameters") << "prog  a  b "
                                               << "prog"
                                               << "  a  b ";
    QTest::newRow("empty") << ""
                           << ""
                           << "";
}

void TestRunner::splitsCommandLine()
{
    QFETCH(QString, line);
    QFETCH(QString, program);
    QFETCH(QString, parameters);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    for (const char* name : {"My Tools/run me.sh", "tool", "tool x", "C:\\Program Files\\Tool\\app.exe"})
        QVERIFY(MakeFile(folder.filePath(QString::fromLatin1(name))));
    // The relative names in the rows are looked up in the current folder. Being declared after the
    // temporary folder, this object is destroyed first, so the process has left the folder before
    // it is removed.
    const CurrentFolder current(folder.path());
    // The parameters need no replacement, because no row has "%T" in that column.
    line.replace(QStringLiteral("%T"), folder.path());
    program.replace(QStringLiteral("%T"), folder.path());

    FakeServices fx;
    TfrmRunner dialog(fx.services);
    // Several rows expect an empty result. Starting from "unset" makes such a row fail if
    // DoParseCommandLine leaves an output untouched.
    QString gotProgram = QStringLiteral("unset");
    QString gotParameters = QStringLiteral("unset");
    dialog.DoParseCommandLine(line, gotProgram, gotParameters);
    QCOMPARE(gotProgram, program);
    QCOMPARE(gotParameters, parameters);
}

void TestRunner::historyTakesTypedLine_data()
{
    QTest::addColumn<QStringList>("history");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("after");

    // The typed text differs only in case, so the stored "notepad" moves to the top with its own
    // spelling and no second entry is added.
    QTest::newRow("ASCII case folded, entry keeps its case")
        << QStringList{"calc", "notepad", "xterm"} << "Notepad" << QStringList{"notepad", "calc", "xterm"};
    // Both X and x match, and the expected order is that of moving each match to the top in turn:
    // a X x b becomes X a x b, then x X a b.
    QTest::newRow("lowest match ends on top")
        << QStringList{"a", "X", "x", "b"} << "x" << QStringList{"x", "X", "a", "b"};
    QTest::newRow("accented letters not folded") << QStringList{QStringLiteral("É")} << QStringLiteral("é")
                                                 << QStringList{QStringLiteral("é"), QStringLiteral("É")};
    // Full Unicode case folding maps U+212A to k. This row and the one above hold the comparison
    // to ASCII letters, so both typed texts enter the list as new lines.
    QTest::newRow("Kelvin sign is no k") << QStringList{"k"} << QStringLiteral("\u212A")
                                         << QStringList{QStringLiteral("\u212A"), "k"};
    // Lines are compared without trimming, so a single trailing blank makes a separate entry.
    QTest::newRow("trailing blank differs")
        << QStringList{"notepad"} << "notepad " << QStringList{"notepad ", "notepad"};
    QTest::newRow("new line on top") << QStringList{"calc"} << "xterm -e top" << QStringList{"xterm -e top", "calc"};
    QTest::newRow("first line") << QStringList{} << "xterm" << QStringList{"xterm"};
}

void TestRunner::historyTakesTypedLine()
{
    QFETCH(QStringList, history);
    QFETCH(QString, typed);
    QFETCH(QStringList, after);

    FakeServices fx;
    WriteHistory(fx.profile.document, history);
    TfrmRunner dialog(fx.services);
    QVERIFY(Open(dialog));
    dialog.comboFileName->setEditText(typed);
    QTest::mouseClick(dialog.btnOK, Qt::LeftButton);

    QCOMPARE(dialog.History(), after);
    // The list shown in the combo box is read item by item, so that it is checked to agree with
    // History() and not merely assumed to.
    QStringList shown;
    for (int i = 0; i < dialog.comboFileName->count(); ++i)
        shown.append(dialog.comboFileName->itemText(i));
    QCOMPARE(shown, after);
    // What is started is the text as typed, not the entry it matched.
    QCOMPARE(fx.shell.requests.size(), 1);
    QString program, parameters;
    // The expected values come from the dialog's own splitting, which splitsCommandLine tests by
    // itself. What counts here is that the typed text was split: "Notepad" must start as "Notepad"
    // although the entry reads "notepad".
    dialog.DoParseCommandLine(typed, program, parameters);
    QCOMPARE(fx.shell.requests.first().file, program);
    QCOMPARE(fx.shell.requests.first().parameters, parameters);
    QCOMPARE(fx.shell.requests.first().directory, QString());
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void TestRunner::duplicateSearchPutsTextBack()
{
    FakeServices fx;
    WriteHistory(fx.profile.document, {"calc", "NOTEPAD"});
    TfrmRunner dialog(fx.services);
    QVERIFY(Open(dialog));

    // A match returns true and moves the stored entry to the top in its own spelling, while the
    // field shows the text that was passed in: "notepad", not "NOTEPAD".
    QVERIFY(dialog.GetDuplicateItems(QStringLiteral("notepad")));
    QCOMPARE(dialog.comboFileName->currentText(), QStringLiteral("notepad"));
    QCOMPARE(dialog.History(), (QStringList{"NOTEPAD", "calc"}));

    // Without a match the result is false and the list stays as it was, yet the field still takes
    // the text. The search itself adds no entry.
    QVERIFY(!dialog.GetDuplicateItems(QStringLiteral("gimp")));
    QCOMPARE(dialog.comboFileName->currentText(), QStringLiteral("gimp"));
    QCOMPARE(dialog.History(), (QStringList{"NOTEPAD", "calc"}));
}

void TestRunner::trimsHistoryOnOpening_data()
{
    QTest::addColumn<int>("saved");
    QTest::addColumn<bool>("pressOk");
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("savedAfter");

    // More than 20 saved lines are cut to 19 on opening, which leaves room for a new one: 25
    // becomes 19, and OK saves 20.
    QTest::newRow("25, OK with a new line") << 25 << true << 19 << 20;
    QTest::newRow("21, OK with a new line") << 21 << true << 19 << 20;
    // Twenty lines are not over the limit, so none is dropped and OK saves 21. The trim belongs to
    // opening, not to saving; the next opening would cut those 21 to 19, as in the row above.
    QTest::newRow("exactly 20, OK with a new line") << 20 << true << 20 << 21;
    // Cancelling saves as well, so the trimmed list replaces the longer one even though nothing
    // was started.
    QTest::newRow("25, cancelled") << 25 << false << 19 << 19;
    QTest::newRow("empty, OK with a new line") << 0 << true << 0 << 1;
}

void TestRunner::trimsHistoryOnOpening()
{
    QFETCH(int, saved);
    QFETCH(bool, pressOk);
    QFETCH(int, shown);
    QFETCH(int, savedAfter);

    FakeServices fx;
    const QStringList history = Numbered(saved);
    WriteHistory(fx.profile.document, history);
    TfrmRunner dialog(fx.services);
    QVERIFY(Open(dialog));

    QCOMPARE(dialog.comboFileName->count(), shown);
    QCOMPARE(dialog.History(), history.mid(0, shown));
    // value(0) returns an empty string for an empty list, where at(0) would be out of range. The
    // row with no saved lines depends on this.
    QCOMPARE(dialog.comboFileName->currentText(), history.value(0));
    QVERIFY(dialog.comboFileName->hasFocus());

    if (pressOk) {
        dialog.comboFileName->setEditText(QStringLiteral("a new line"));
        QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
    } else {
        QTest::mouseClick(dialog.btnCancel, Qt::LeftButton);
    }
    QVERIFY(!dialog.isVisible());
    const QStringList written = SavedHistory(fx.profile.document);
    QCOMPARE(written.size(), savedAfter);
    // The lines kept are the first ones, which are the newest; the trim takes from the end. A new
    // line goes in front of them.
    const QStringList expected = pressOk ? QStringList{"a new line"} + history.mid(0, shown) : history.mid(0, shown);
    QCOMPARE(written, expected);
}

void TestRunner::okWithEmptyFieldStartsNothing()
{
    FakeServices fx;
    WriteHistory(fx.profile.document, {"calc", "xterm"});
    TfrmRunner dialog(fx.services);
    QVERIFY(Open(dialog));
    dialog.comboFileName->setEditText(QString());
    QTest::mouseClick(dialog.btnOK, Qt::LeftButton);

    // An empty field is not an error: OK closes the dialog as accepted, with no start, no message
    // and no empty line in the history.
    QVERIFY(fx.shell.requests.isEmpty());
    QVERIFY(fx.dialogs.messages.isEmpty());
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.History(), (QStringList{"calc", "xterm"}));
    QCOMPARE(SavedHistory(fx.profile.document), (QStringList{"calc", "xterm"}));
}

// The history keeps 1,023 characters of a line: a longer one would come back
// cut and be offered, cut, to run next time.
void TestRunner::lineTooLongToKeepIsRefused_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("message");
    // An empty message marks the row that must be accepted; the test branches on it.
    QTest::newRow("1,023 characters") << 1023 << "";
    QTest::newRow("1,024 characters")
        << 1024
        << "This command line cannot be kept in the list: it is 1,024 characters, and the "
           "settings keep 1,023. Shorten it to run it from here.";
}

void TestRunner::lineTooLongToKeepIsRefused()
{
    QFETCH(int, length);
    QFETCH(QString, message);
    FakeServices fx;
    WriteHistory(fx.profile.document, {"calc"});
    TfrmRunner dialog(fx.services);
    QVERIFY(Open(dialog));
    // The prefix "xterm -e " has 9 characters, so 1,023 needs 1,014 filler characters and the
    // total is exactly the length under test.
    const QString line = "xterm -e " + QString(length - 9, u'x');
    dialog.comboFileName->setEditText(line);
    QTest::mouseClick(dialog.btnOK, Qt::LeftButton);

    if (message.isEmpty()) {
        QVERIFY(fx.dialogs.messages.isEmpty());
        QCOMPARE(fx.shell.requests.size(), 1);
        QCOMPARE(dialog.History(), (QStringList{line, "calc"}));
        return;
    }
    // Comparing the whole list of texts also checks that just one message was shown.
    QCOMPARE(fx.dialogs.MessageTexts(), QStringList{message});
    QCOMPARE(fx.dialogs.messages.front().request.icon, MessageIcon::Error);
    QVERIFY(fx.shell.requests.isEmpty());
    // A refusal leaves the dialog open with the full line in the field, so that it can be
    // shortened, and the line does not enter the history.
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.comboFileName->currentText(), line);
    QCOMPARE(dialog.History(), QStringList{"calc"});
}

void TestRunner::enterInTheFieldStartsTheLineOnce()
{
    FakeServices fx;
    TfrmRunner dialog(fx.services);
    QVERIFY(Open(dialog));
    QLineEdit* field = dialog.comboFileName->lineEdit();
    // The keys are sent one by one to the inner line edit, so the text takes the same path as real
    // typing, which setEditText would bypass.
    QTest::keyClicks(field, QStringLiteral("xterm -e top"));
    QTest::keyClick(field, Qt::Key_Return);

    // Return can act both in the editable combo box and on the dialog's default button. The count
    // of 1 shows that the two do not start the line twice.
    QCOMPARE(fx.shell.requests.size(), 1);
    QCOMPARE(fx.shell.requests.first().file, QStringLiteral("xterm"));
    QCOMPARE(fx.shell.requests.first().parameters, QStringLiteral(" -e top"));
    // The combo box adds nothing of its own: the line is in the history once.
    QCOMPARE(dialog.History(), QStringList{"xterm -e top"});
    QCOMPARE(SavedHistory(fx.profile.document), QStringList{"xterm -e top"});
    QVERIFY(!dialog.isVisible());
}

void TestRunner::enterStartsExactlyTheTypedText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("parameters");
    // Completion in the field could turn "ls" into the stored "lsof -i". These rows require that
    // Enter starts what was typed, even when it is the beginning of an entry.
    QTest::newRow("start of a longer entry") << "ls"
                                             << "ls"
                                             << "";
    QTest::newRow("start of the newest entry") << "xt"
                                               << "xt"
                                               << "";
    QTest::newRow("a whole entry") << "lsof -i"
                                   << "lsof"
                                   << " -i";
    // A completer that ignores case could swap in the stored spelling. The program must stay
    // "LSOF".
    QTest::newRow("an entry in other letter case") << "LSOF -i"
                                                   << "LSOF"
                                                   << " -i";
}

void TestRunner::enterStartsExactlyTheTypedText()
{
    QFETCH(QString, typed);
    QFETCH(QString, program);
    QFETCH(QString, parameters);
    FakeServices fx;
    WriteHistory(fx.profile.document, {QStringLiteral("xterm"), QStringLiteral("lsof -i")});
    TfrmRunner dialog(fx.services);
    QVERIFY(Open(dialog));
    QLineEdit* field = dialog.comboFileName->lineEdit();
    // The dialog opens with the newest line, "xterm", in the field, so it is cleared before
    // typing.
    field->clear();
    QTest::keyClicks(field, typed);
    // Checked before Enter as well, so that a change made while typing can be told from one made
    // by the key press.
    QCOMPARE(dialog.comboFileName->currentText(), typed);
    QTest::keyClick(field, Qt::Key_Return);  // one Enter presses OK

    QCOMPARE(fx.shell.requests.size(), 1);
    QCOMPARE(fx.shell.requests.first().file, program);
    QCOMPARE(fx.shell.requests.first().parameters, parameters);
    QVERIFY(!dialog.isVisible());
}

void TestRunner::typingReplacesTheNewestLine()
{
    FakeServices fx;
    WriteHistory(fx.profile.document, {QStringLiteral("rec first"), QStringLiteral("older")});
    TfrmRunner dialog(fx.services);
    QVERIFY(Open(dialog));
    QLineEdit* field = dialog.comboFileName->lineEdit();
    QCOMPARE(field->text(), QStringLiteral("rec first"));
    // The whole line is selected on opening, so the first key replaces it: "a" takes the place of
    // "rec first", and "b" then makes "ab".
    QCOMPARE(field->selectedText(), QStringLiteral("rec first"));
    QTest::keyClicks(field, QStringLiteral("ab"));
    QCOMPARE(dialog.comboFileName->currentText(), QStringLiteral("ab"));
}

void TestRunner::failedStartShowsErrorClosesAndKeepsLine()
{
    FakeServices fx;
    fx.shell.result = {false, LaunchFailure::FileNotFound};
    WriteHistory(fx.profile.document, {"calc"});
    bool dialogShownUnderBox = false;
    // The callback only records a flag, because a QVERIFY inside the lambda would return from the
    // lambda and not from the test. The check needs the dialog to be the active modal widget,
    // which is why the test uses ShowRunner and not Open.
    fx.dialogs.onMessage = [&] {
        auto* runner = qobject_cast<TfrmRunner*>(QApplication::activeModalWidget());
        dialogShownUnderBox = runner && runner->isVisible();
    };
    const ModalAnswer<TfrmRunner> answer([](TfrmRunner& runner) {
        runner.comboFileName->setEditText(QStringLiteral("/no/such/program --flag"));
        QTest::mouseClick(runner.btnOK, Qt::LeftButton);
    });
    ShowRunner(fx.services);

    QCOMPARE(fx.shell.requests.size(), 1);
    QCOMPARE(fx.shell.requests.first().file, QStringLiteral("/no/such/program"));
    QCOMPARE(fx.dialogs.messages.size(), 1);
    const MessageRequest& box = fx.dialogs.messages.first().request;
    QCOMPARE(box.caption, QStringLiteral("Dovrane"));
    QCOMPARE(box.text, QStringLiteral("File was not found."));
    QCOMPARE(box.icon, MessageIcon::Error);
    QCOMPARE(box.buttons, MessageButtons::Ok);
    QVERIFY(dialogShownUnderBox);
    // ShowRunner returned: the dialog closed after the box.
    QCOMPARE(SavedHistory(fx.profile.document), (QStringList{"/no/such/program --flag", "calc"}));
    // A failed start still counts as an ordinary close: the flag is 0 and the line has been saved
    // on top, ready for another try.
    QCOMPARE(fx.profile.document.ReadString(kRunList, QStringLiteral("Visible"), QString()), QStringLiteral("0"));
}

void TestRunner::browseFillsField_data()
{
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<QString>("field");

    QTest::newRow("file chosen") << true << "/opt/My Apps/tool";
    QTest::newRow("cancelled") << false << "calc";
}

void TestRunner::browseFillsField()
{
    QFETCH(bool, chosen);
    QFETCH(QString, field);

    FakeServices fx;
    WriteHistory(fx.profile.document, {"calc"});
    // The answer must be queued before the click, since the click asks for the file at once. An
    // empty optional stands for a cancelled file dialog.
    fx.dialogs.fileAnswers.push_back(chosen ? std::optional<QString>(QStringLiteral("/opt/My Apps/tool"))
                                            : std::nullopt);
    TfrmRunner dialog(fx.services);
    QVERIFY(Open(dialog));
    QTest::mouseClick(dialog.btnBrowse, Qt::LeftButton);

    QCOMPARE(fx.dialogs.fileRequests.size(), 1);
    const OpenFileRequest& request = fx.dialogs.fileRequests.first();
    QCOMPARE(request.title, QStringLiteral("Run File"));
    QCOMPARE(request.filters, (QStringList{"Program Files (*.exe *.com *.bat *.desktop)", "All Files (*)"}));
    // A chosen path goes into the field as it is, without quotes despite its blank. After a cancel
    // the field keeps "calc".
    QCOMPARE(dialog.comboFileName->currentText(), field);
    QVERIFY(dialog.isVisible());
    // Browsing only fills the field; the history and the shell stay untouched until OK.
    QCOMPARE(dialog.History(), QStringList{"calc"});
    QVERIFY(fx.shell.requests.isEmpty());
}

void TestRunner::restoresPosition_data()
{
    QTest::addColumn<QSize>("screenSize");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QPoint>("position");

    QTest::newRow("same dpi and screen size") << QSize(1024, 768) << 96 << QPoint(300, 200);
    // No position is stored under 1280x1024, so the plain NormPos entry is used.
    QTest::newRow("other screen size: the last save") << QSize(1280, 1024) << 96 << QPoint(50, 60);
    // The positions were saved at 96 dpi and the screen has 120, so both stored entries are passed
    // over.
    QTest::newRow("other dpi: designed place") << QSize(1024, 768) << 120 << QPoint(239, 115);
}

void TestRunner::restoresPosition()
{
    QFETCH(QSize, screenSize);
    QFETCH(int, dpi);
    QFETCH(QPoint, position);

    FakeServices fx;
    fx.screen.size = screenSize;
    fx.screen.dpi = dpi;
    IniDocument& doc = fx.profile.document;
    doc.WriteString(kRunList, QStringLiteral("PixelsPerInch"), QStringLiteral("96"));
    // The numbers are left, top, right and bottom: 700 - 300 = 400 wide and 284 - 200 = 84 high.
    // The plain NormPos entry has the same size but another place, so the position shows which
    // entry was used.
    doc.WriteString(kRunList, QStringLiteral("NormPos(1024x768)"), QStringLiteral("300,200,700,284"));
    doc.WriteString(kRunList, QStringLiteral("NormPos"), QStringLiteral("50,60,450,144"));

    TfrmRunner dialog(fx.services);
    QVERIFY(Open(dialog));
    // The expected point selects the branch. The designed place is compared with pos(), which
    // includes the window frame, and a saved one with geometry(), which does not.
    if (position == QPoint(239, 115)) {
        QVERIFY(fx.screen.applied.isEmpty());
        QCOMPARE(dialog.pos(), position);  // the designed place of the frame
    } else {
        // A saved position is the window's own area, as the screen service saves it.
        QCOMPARE(dialog.geometry().topLeft(), position);
    }
    QCOMPARE(dialog.size(), QSize(400, 84));
}

void TestRunner::savesVisibleFlagByWayOfClosing_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("visible");

    QTest::newRow("OK") << "ok"
                        << "0";
    QTest::newRow("Cancel") << "cancel"
                            << "0";
    QTest::newRow("Escape") << "escape"
                            << "0";
    QTest::newRow("close box") << "close"
                               << "0";
    // Only this row expects 1: the dialog goes away without having been closed, so it counts as
    // still visible.
    QTest::newRow("destroyed while open") << "destroy"
                                          << "1";
}

void TestRunner::savesVisibleFlagByWayOfClosing()
{
    QFETCH(QString, how);
    QFETCH(QString, visible);

    FakeServices fx;
    WriteHistory(fx.profile.document, {"calc"});
    // Held by pointer so that the test can choose the moment of destruction and look at the
    // settings afterwards.
    auto dialog = std::make_unique<TfrmRunner>(fx.services);
    QVERIFY(Open(*dialog));
    if (how == u"ok")
        QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
    else if (how == u"cancel")
        QTest::mouseClick(dialog->btnCancel, Qt::LeftButton);
    else if (how == u"escape")
        QTest::keyClick(dialog->comboFileName, Qt::Key_Escape);
    else if (how == u"close")
        dialog->close();
    // When the dialog was closed, the save must already have happened here. The same count after
    // reset() then shows that the destructor does not save again.
    if (how != u"destroy") {
        QVERIFY(!dialog->isVisible());
        QCOMPARE(fx.profile.stores, 1);
    }
    dialog.reset();

    QCOMPARE(fx.profile.stores, 1);  // one save, at the close or at the destruction
    QCOMPARE(fx.profile.document.ReadString(kRunList, QStringLiteral("Visible"), QString()), visible);
    // The position is stored under the size of the fake screen, whichever way the dialog went
    // away.
    QCOMPARE(fx.profile.document.ReadString(kRunList, QStringLiteral("NormPos(1024x768)"), QString()).isEmpty(), false);
    QCOMPARE(SavedHistory(fx.profile.document), QStringList{"calc"});
    // The field opens with "calc", so OK starts it; the other ways out start nothing.
    QCOMPARE(fx.shell.requests.size(), how == u"ok" ? 1 : 0);
}

void TestRunner::programEndWhileOpenSavesAtDestruction()
{
    FakeServices fx;
    WriteHistory(fx.profile.document, Numbered(25));
    // Starts as true so that the test fails if the answer never runs; the lambda sets it to false
    // only when nothing had been stored by then.
    bool storedBeforeEnd = true;
    const ModalAnswer<TfrmRunner> answer([&](TfrmRunner&) {
        storedBeforeEnd = fx.profile.stores > 0;
        // This ends the modal loop without closing the dialog, so ShowRunner returns and the save
        // is left to the destruction.
        QCoreApplication::exit(0);
    });
    ShowRunner(fx.services);

    QVERIFY(!storedBeforeEnd);
    QCOMPARE(fx.profile.stores, 1);
    QCOMPARE(fx.profile.document.ReadString(kRunList, QStringLiteral("Visible"), QString()), QStringLiteral("1"));
    // The trim made on opening is saved on this path too: 25 lines come back as the first 19.
    QCOMPARE(SavedHistory(fx.profile.document), Numbered(19));
}

QTEST_MAIN(TestRunner)
#include "tst_runner.moc"
