// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's message boxes and file-open dialogs, driven for real.

#include "tests/testkit/DialogTestKit.h"
#include "platform/qt/QtDialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>

namespace {

// Sorted because the order of the buttons in a box depends on the platform's style, so a row's
// expected list has to be sorted too. The texts keep their mnemonic mark: "&No" comes before
// "&Yes".
QStringList ButtonTexts(const QMessageBox& box)
{
    QStringList texts;
    for (QAbstractButton* button : box.buttons())
        texts.append(button->text());
    texts.sort();
    return texts;
}

// Matches the whole text, mnemonic mark included: "&Yes" finds the button, "Yes" does not. Null
// when no button has that text.
QAbstractButton* ButtonWithText(const QMessageBox& box, const QString& text)
{
    for (QAbstractButton* button : box.buttons())
        if (button->text() == text)
            return button;
    return nullptr;
}

// The names the dialog lists in its current folder.
QStringList Listed(QFileDialog& dialog)
{
    // The object name that Qt's own dialog gives its list. A dialog without such a view gives an
    // empty list.
    auto* view = dialog.findChild<QListView*>(QStringLiteral("listView"));
    if (!view)
        return {};
    QStringList names;
    // Rows are counted under the view's root, which is the folder on show, and through the view's
    // own model, so a name that a filter hides is not reported.
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < view->model()->rowCount(root); ++row)
        names.append(view->model()->index(row, 0, root).data().toString());
    names.sort();
    return names;
}

}  // namespace

// Drives QtDialogs through real windows. Message() and OpenFile() block until their window closes,
// so a test first builds a ModalAnswer whose callback gets the open box or dialog, reads what it
// shows and then closes it. What the callback reads goes into locals captured by reference and is
// compared after the call returns. The tests share one folder, filled once by initTestCase(), and
// several expect exact listings of it: a file added there has to be added to those lists as well.
class TestQtDialogs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this before the other slots, and a failure here keeps them from running.
    void initTestCase();
    void messageBoxes_data();
    void messageBoxes();
    void escapeAnswersNo();
    void textIsShownAsTyped();
    void aBoxIsWideEnoughForItsCaption_data();
    void aBoxIsWideEnoughForItsCaption();
    void filterAcceptsByPatternAndProgram_data();
    void filterAcceptsByPatternAndProgram();
    void openFileListsWhatTheFilterMeans_data();
    void openFileListsWhatTheFilterMeans();
    void openFileReturnsTheChosenFile();
    void openFileStartsAtTheGivenFile();
    void openFileCancelled();
    void openFileWithoutFolderStartsAtHome();
    void openFileShowsItsColumnsInsideTheScreen();
    void openFileRemembersInTheStateFolder();

private:
    QString Path(const QString& name) const { return dir_.filePath(name); }
    // Holds the sample files. Both folders are deleted with the test object.
    QTemporaryDir dir_;
    QTemporaryDir config_;
};

void TestQtDialogs::initTestCase()
{
    QVERIFY(dir_.isValid());
    // Qt's file dialog writes what it remembers under the configuration folder.
    QVERIFY(config_.isValid());
    // Set before the first dialog opens, so the dialogs here do not depend on the settings of
    // whoever runs the tests.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_.path()));
    // The files stay empty, as the tests look only at names and permissions. Each name serves a
    // case: no extension, an extension in upper case, a desktop entry, a picture, a library.
    for (const char* name : {"tool", "run.sh", "notes.txt", "setup.EXE", "editor.desktop", "logo.png", "lib.dll"}) {
        QFile file(Path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // Only these two may be executed. setPermissions() replaces the whole set, so reading and
    // writing have to be named again.
    for (const char* name : {"tool", "run.sh"})
        QVERIFY(QFile::setPermissions(Path(name), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // A folder stays listed under every filter tried here, and the last test uses it as a starting
    // folder.
    QVERIFY(QDir(dir_.path()).mkdir("folder"));
}

void TestQtDialogs::messageBoxes_data()
{
    // The enums travel as int; messageBoxes() casts them back for the call.
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QString>("click");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("boxIcon");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("error") << int(MessageIcon::Error) << int(MessageButtons::Ok) << "OK" << int(MessageAnswer::Ok)
                           << int(QMessageBox::Critical) << QStringList{"OK"};
    QTest::newRow("information") << int(MessageIcon::Information) << int(MessageButtons::Ok) << "OK"
                                 << int(MessageAnswer::Ok) << int(QMessageBox::Information) << QStringList{"OK"};
    // The same box is asked twice, once for each button, to show that the answer follows the
    // click. The texts are in the sorted order that ButtonTexts() gives.
    QTest::newRow("confirm, yes") << int(MessageIcon::Question) << int(MessageButtons::YesNo) << "&Yes"
                                  << int(MessageAnswer::Yes) << int(QMessageBox::Question)
                                  << QStringList{"&No", "&Yes"};
    QTest::newRow("confirm, no") << int(MessageIcon::Question) << int(MessageButtons::YesNo) << "&No"
                                 << int(MessageAnswer::No) << int(QMessageBox::Question) << QStringList{"&No", "&Yes"};
}

void TestQtDialogs::messageBoxes()
{
    QFETCH(int, icon);
    QFETCH(int, buttons);
    QFETCH(QString, click);
    QFETCH(int, answer);
    QFETCH(int, boxIcon);
    QFETCH(QStringList, texts);
    QtDialogs dialogs;
    QWidget owner;
    owner.show();
    QString caption, text;
    QStringList shownButtons;
    // No icon of QMessageBox has the value -1, so the comparison passes only if the callback has
    // read a real one.
    int shownIcon = -1;
    QWidget* parent = nullptr;
    // Everything is copied out before the click, because the click closes the box and ends the
    // call that is waiting in Message().
    const ModalAnswer<QMessageBox> answerBox([&](QMessageBox& box) {
        caption = box.windowTitle();
        text = box.text();
        shownIcon = box.icon();
        shownButtons = ButtonTexts(box);
        parent = box.parentWidget();
        QTest::mouseClick(ButtonWithText(box, click), Qt::LeftButton);
    });
    const MessageAnswer given = dialogs.Message(
        &owner, {"Caption", "Some text.", static_cast<MessageIcon>(icon), static_cast<MessageButtons>(buttons)});
    QCOMPARE(int(given), answer);
    QCOMPARE(caption, QStringLiteral("Caption"));
    QCOMPARE(text, QStringLiteral("Some text."));
    QCOMPARE(shownIcon, boxIcon);
    QCOMPARE(shownButtons, texts);
    QCOMPARE(parent, &owner);
}

void TestQtDialogs::escapeAnswersNo()
{
    QtDialogs dialogs;
    bool yesIsDefault = false;
    const ModalAnswer<QMessageBox> answerBox([&](QMessageBox& box) {
        // Read while the box is open. Together with the key below it pins two separate rules: Yes
        // is the default button, yet Escape answers No.
        yesIsDefault = box.defaultButton() && box.defaultButton()->text() == "&Yes";
        QTest::keyClick(&box, Qt::Key_Escape);
    });
    QCOMPARE(dialogs.Message(nullptr, {"Confirm", "Delete?", MessageIcon::Question, MessageButtons::YesNo}),
             MessageAnswer::No);
    QVERIFY(yesIsDefault);
}

void TestQtDialogs::textIsShownAsTyped()
{
    QtDialogs dialogs;
    // Starts as a value other than the expected one, so PlainText can only come from the box. With
    // AutoText, Qt would take the <b> in the message for markup and show a bold x without its
    // tags.
    Qt::TextFormat format = Qt::AutoText;
    const ModalAnswer<QMessageBox> answerBox([&](QMessageBox& box) {
        format = box.textFormat();
        // Closes the box without choosing a button; the answer is of no interest here.
        box.accept();
    });
    dialogs.Message(nullptr, {"Confirm", "Delete the program definition for <b>x</b>?", MessageIcon::Question,
                              MessageButtons::YesNo});
    QCOMPARE(format, Qt::PlainText);
}

void TestQtDialogs::aBoxIsWideEnoughForItsCaption_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    // With no text, or one shorter than the caption, the contents alone give the box little width,
    // so the room for the caption has to be asked for.
    QTest::newRow("an error box without text") << "Dovrane"
                                               << "";
    QTest::newRow("a short message") << "Dovrane"
                                     << "File was not found.";
    QTest::newRow("a long caption") << "Information about the windows of the program"
                                    << "OK.";
}

// The window manager's title bar shows the caption beside its icon and
// buttons: the box leaves room for the caption in bold and for at least six
// lines' width of icon and buttons, at any scale, as far as the screen allows.
void TestQtDialogs::aBoxIsWideEnoughForItsCaption()
{
    QFETCH(QString, caption);
    QFETCH(QString, text);
    QtDialogs dialogs;
    int width = 0;
    int needed = 0;
    const ModalAnswer<QMessageBox> answer([&](QMessageBox& box) {
        QFont bold = box.font();
        bold.setBold(true);
        // Measured with the box's own font, so the demand grows with the scale. A caption 100
        // pixels wide in a font 20 high needs 100 + 6 * 20 = 220 pixels, or 200 if the screen
        // offers only 200.
        const QFontMetrics metrics(bold);
        // Never wider than the screen, though.
        needed =
            qMin(metrics.horizontalAdvance(caption) + 6 * metrics.height(), box.screen()->availableGeometry().width());
        width = box.width();
        QTest::keyClick(&box, Qt::Key_Return);
    });
    dialogs.Message(nullptr, {caption, text, MessageIcon::Error, MessageButtons::Ok});
    QVERIFY2(width >= needed, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(needed)));
}

void TestQtDialogs::filterAcceptsByPatternAndProgram_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("executable");
    QTest::addColumn<bool>("accepted");
    const QString programs = "Program Files (*.exe *.com *.bat *.desktop)";
    // No pattern matches "tool"; being executable is what lets it in.
    QTest::newRow("a program without extension") << programs << "tool" << true << true;
    QTest::newRow("a plain file") << programs << "notes.txt" << false << false;
    QTest::newRow("a pattern, any case") << programs << "SETUP.EXE" << false << true;
    QTest::newRow("a desktop entry") << programs << "editor.desktop" << false << true;
    QTest::newRow("all files") << "All Files (*)"
                               << "notes.txt" << false << true;
    QTest::newRow("icon files: png") << "Icon Files (*.ico *.png *.svg *.xpm)"
                                     << "logo.png" << false << true;
    // The counterpart of the first row: being executable does not help under a filter for
    // pictures.
    QTest::newRow("icon files: not a program") << "Icon Files (*.ico *.png *.svg *.xpm)"
                                               << "tool" << true << false;
    QTest::newRow("programs and libraries") << "Programs (*.exe *.dll *.desktop)"
                                            << "lib.dll" << false << true;
    QTest::newRow("programs: an executable") << "Programs (*.exe *.dll *.desktop)"
                                             << "run.sh" << true << true;
}

void TestQtDialogs::filterAcceptsByPatternAndProgram()
{
    QFETCH(QString, filter);
    QFETCH(QString, name);
    QFETCH(bool, executable);
    QFETCH(bool, accepted);
    // The name and the executable flag are passed in, so the names need not exist on disk:
    // "SETUP.EXE" is not among the sample files.
    FileFilterModel model;
    model.SetFilter(filter);
    QCOMPARE(model.Accepts(name, executable), accepted);
}

void TestQtDialogs::openFileListsWhatTheFilterMeans_data()
{
    QTest::addColumn<QStringList>("filters");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QStringList>("listed");
    const QStringList programs{"Program Files (*.exe *.com *.bat *.desktop)", "All Files (*)"};
    // "run.sh" and "tool" are here for their execute permission, "editor.desktop" and "setup.EXE"
    // for their patterns. The text file, the picture and the library drop out.
    QTest::newRow("program files") << programs << 0
                                   << QStringList{"editor.desktop", "folder", "run.sh", "setup.EXE", "tool"};
    QTest::newRow("all files") << programs << 1 << QStringList{"editor.desktop", "folder", "lib.dll",   "logo.png",
                                                               "notes.txt",      "run.sh", "setup.EXE", "tool"};
    // The filter in the middle is chosen, so the executables that the first one would list must
    // disappear.
    QTest::newRow("icon files") << QStringList{"Programs (*.exe *.dll *.desktop)",
                                               "Icon Files (*.ico *.png *.svg *.xpm)", "All Files (*)"}
                                << 1 << QStringList{"folder", "logo.png"};
}

void TestQtDialogs::openFileListsWhatTheFilterMeans()
{
    QFETCH(QStringList, filters);
    QFETCH(int, selected);
    QFETCH(QStringList, listed);
    QtDialogs dialogs;
    QString title;
    QStringList offered;
    QString firstSelected;
    QStringList shown;
    const ModalAnswer<QFileDialog> answer([&](QFileDialog& dialog) {
        title = dialog.windowTitle();
        offered = dialog.nameFilters();
        firstSelected = dialog.selectedNameFilter();
        // Index 0 needs no keys, as the dialog opens on the first filter; firstSelected, read
        // above, proves that after the call.
        if (selected > 0) {
            auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            QVERIFY(types);
            types->setFocus();
            // One key press moves one entry down, so index 1 takes a single press.
            for (int i = 0; i < selected; ++i)
                QTest::keyClick(types, Qt::Key_Down);  // as a user picks it: the dialog is told
            QCOMPARE(dialog.selectedNameFilter(), filters[selected]);
        }
        // Qt reads the folder in the background and the names arrive after the dialog is shown, so
        // the comparison is repeated until it holds or times out.
        QTRY_COMPARE(Listed(dialog), listed);
        shown = Listed(dialog);
        dialog.reject();
    });
    dialogs.OpenFile(nullptr, {"Select Command Line", filters, dir_.path(), {}});
    QCOMPARE(title, QStringLiteral("Select Command Line"));
    QCOMPARE(offered, filters);
    QCOMPARE(firstSelected, filters.first());
    QCOMPARE(shown, listed);
}

void TestQtDialogs::openFileReturnsTheChosenFile()
{
    QtDialogs dialogs;
    QString title;
    const ModalAnswer<QFileDialog> answer([&](QFileDialog& dialog) {
        title = dialog.windowTitle();
        QTRY_VERIFY(Listed(dialog).contains("tool"));
        // Click the program in the list, then Open: an executable without an
        // extension can be chosen, not only seen.
        auto* view = dialog.findChild<QListView*>(QStringLiteral("listView"));
        // Stays invalid unless the loop finds the row, which the check below relies on.
        QModelIndex tool;
        for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row) {
            const QModelIndex index = view->model()->index(row, 0, view->rootIndex());
            if (index.data().toString() == "tool")
                tool = index;
        }
        QVERIFY(tool.isValid());
        // visualRect() is in the viewport's coordinates, so the click goes to the viewport and not
        // to the view around it.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(tool).center());
        auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        QVERIFY(buttons);
        QAbstractButton* open = buttons->button(QDialogButtonBox::Open);
        QVERIFY(open && open->isEnabled());
        QTest::mouseClick(open, Qt::LeftButton);
    });
    const std::optional<QString> chosen = dialogs.OpenFile(
        nullptr, {{}, {"Program Files (*.exe *.com *.bat *.desktop)", "All Files (*)"}, dir_.path(), {}});
    QVERIFY(chosen.has_value());
    // The answer is the full path, not the bare name shown in the list.
    QCOMPARE(*chosen, Path("tool"));
    QCOMPARE(title, QStringLiteral("Open"));  // no title of its own: the platform's
}

void TestQtDialogs::openFileStartsAtTheGivenFile()
{
    QtDialogs dialogs;
    QStringList selected;
    QString folder;
    const ModalAnswer<QFileDialog> answer([&](QFileDialog& dialog) {
        // Read before any key is sent, so this is the dialog's own starting selection; Return then
        // accepts it untouched.
        selected = dialog.selectedFiles();
        folder = dialog.directory().absolutePath();
        QTest::keyClick(&dialog, Qt::Key_Return);
    });
    // The folder is given with a trailing slash, while absolutePath() reports it without one.
    const std::optional<QString> chosen =
        dialogs.OpenFile(nullptr, {"Select Command Line", {"All Files (*)"}, dir_.path() + "/", Path("run.sh")});
    QCOMPARE(folder, QDir(dir_.path()).absolutePath());
    QCOMPARE(selected, QStringList{Path("run.sh")});
    // A cancelled dialog would turn into an empty string here and fail the comparison, instead of
    // an empty optional being read.
    QCOMPARE(chosen.value_or(QString()), Path("run.sh"));
}

void TestQtDialogs::openFileCancelled()
{
    QtDialogs dialogs;
    const ModalAnswer<QFileDialog> answer([](QFileDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); });
    QVERIFY(!dialogs.OpenFile(nullptr, {"Select Command Line", {"All Files (*)"}, dir_.path(), {}}).has_value());
}

void TestQtDialogs::openFileWithoutFolderStartsAtHome()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    // HOME belongs to the whole process, so the old value is kept to be put back.
    const QByteArray previousHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    // The working folder stays changed after this test; the later ones name their own folder.
    QVERIFY(QDir::setCurrent(dir_.path()));  // the working folder is not where it starts
    QtDialogs dialogs;
    QString folder;
    const ModalAnswer<QFileDialog> answer([&](QFileDialog& dialog) {
        folder = dialog.directory().absolutePath();
        dialog.reject();
    });
    dialogs.OpenFile(nullptr, {"Run File", {"All Files (*)"}, {}, {}});
    // Put back before the comparison, since a failing QCOMPARE returns at once and would leave
    // HOME pointing at a deleted folder.
    qputenv("HOME", previousHome);
    QCOMPARE(folder, QDir(home.path()).absolutePath());
}

void TestQtDialogs::openFileShowsItsColumnsInsideTheScreen()
{
    // Files of 15 KiB, whose size must be read whole, one with a long name.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"}) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(15 * 1024 + 7, 'x'));
    }
    QFile big(folder.filePath("a rather long file name of the kind people keep.txt"));
    QVERIFY(big.open(QIODevice::WriteOnly));
    big.write(QByteArray(15 * 1024 + 7, 'x'));
    // Unlike the files in the loop, this one lives until the test ends, so it is closed here to
    // have its bytes on disk before the dialog reads its size.
    big.close();

    QtDialogs dialogs;
    QRect frame;
    QRect area;
    QStringList cut;
    const ModalAnswer<QFileDialog> answer([&](QFileDialog& dialog) {
        // The columns belong to the detailed view, a tree, and not to the plain list that Listed()
        // reads.
        dialog.setViewMode(QFileDialog::Detail);
        auto* details = dialog.findChild<QTreeView*>();
        QVERIFY(details);
        // Five files were written; more than three rows means that the listing has arrived.
        QTRY_VERIFY(details->model()->rowCount(details->rootIndex()) > 3);
        QTest::qWait(50);  // the rows' sizes and dates come in after the names
        // The frame counts the window's borders and title bar too, as these must also fit on the
        // screen.
        frame = dialog.frameGeometry();
        area = dialog.screen()->availableGeometry();
        const QHeaderView* header = details->header();
        // Column 0, the name, is left out: a long name may be cut short, the other columns may
        // not.
        for (int column = 1; column < header->count(); ++column) {
            if (header->isSectionHidden(column))
                continue;
            // sizeHintForColumn() is protected in QTreeView but public in its base class, hence
            // the pointer to the base.
            const QAbstractItemView* view = details;
            // A column has to fit both its cells and its heading. With cells of 60 pixels, a
            // heading of 45 and a section of 50, the column is reported as "50 < 60".
            const int needed = qMax(view->sizeHintForColumn(column), header->sectionSizeHint(column));
            if (header->sectionSize(column) < needed)
                cut.append(QStringLiteral("%1: %2 < %3")
                               .arg(details->model()->headerData(column, Qt::Horizontal).toString())
                               .arg(header->sectionSize(column))
                               .arg(needed));
        }
        dialog.reject();
    });
    dialogs.OpenFile(nullptr, {"Select Command Line", {"All Files (*)"}, folder.path(), {}});
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u", ")));
    QVERIFY2(area.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4 outside %5x%6")
                                                  .arg(frame.x())
                                                  .arg(frame.y())
                                                  .arg(frame.width())
                                                  .arg(frame.height())
                                                  .arg(area.width())
                                                  .arg(area.height())));
}

// Qt's file dialog keeps its last folder, side bar and view in a file of Qt's
// own; here it lands in the program's state folder, not among the user's
// configuration, and the next dialog still starts where the last one was left.
void TestQtDialogs::openFileRemembersInTheStateFolder()
{
    QTemporaryDir state;
    QVERIFY(state.isValid());
    // An earlier dialog may have left this file behind; without removing it, inConfig could not
    // tell what this dialog wrote.
    QFile::remove(config_.filePath("QtProject.conf"));
    QtDialogs dialogs(state.path());
    const ModalAnswer<QFileDialog> answer([](QFileDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); });
    dialogs.OpenFile(nullptr, {"Select Command Line", {"All Files (*)"}, Path("folder"), {}});
    // Both results are taken before the settings path is put back and before the checks, because a
    // failing QVERIFY would leave the function and skip the restoring. QSettings::setPath() acts
    // on the whole process.
    const bool inState = QFileInfo::exists(state.filePath("QtProject.conf"));
    const bool inConfig = QFileInfo::exists(config_.filePath("QtProject.conf"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config_.path());  // as before, for other tests
    QVERIFY(inState);
    QVERIFY(!inConfig);
}

// Supplies main() with a QApplication, which widgets need. The .moc file is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestQtDialogs)
#include "tst_qt_dialogs.moc"
