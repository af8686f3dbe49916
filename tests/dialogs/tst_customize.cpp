// SPDX-License-Identifier: GPL-3.0-or-later
// The Customize dialog: one bar's definitions, added, edited, deleted and
// moved on a copy that reaches the bar only with OK.

#include "dialogs/Customize.h"
#include "tests/testkit/Definitions.h"
#include "tests/testkit/DialogTestKit.h"
#include "tests/testkit/Fakes.h"
#include "dialogs/ProgramSpecs.h"
#include "widgets/SpeedButton.h"

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>

namespace {

// A bar of `count` definitions titled "Program 0", "Program 1", ...
QStringList Programs(int count)
{
    // Definition() comes from the test kit and is given only a title here, so a test that needs a
    // certain command line passes it as the second argument instead of using this list. A count of
    // 0 gives an empty list, which the tests use as the empty bar.
    QStringList list;
    for (int i = 0; i < count; ++i)
        list.append(Definition(QString("Program %1").arg(i)));
    return list;
}

// Reads what the list box shows, top to bottom. Compared with WorkingTitles() it proves that the
// visible lines and the working copy have not drifted apart, since the dialog keeps the two
// separately.
QStringList Titles(const TfrmCustomize& form)
{
    QStringList titles;
    for (int i = 0; i < form.lbTitles->count(); ++i)
        titles.append(form.lbTitles->item(i)->text());
    return titles;
}

// The titles of the working copy, which must match the list box line by line.
QStringList WorkingTitles(const TfrmCustomize& form)
{
    // Each line of StrHolder1 is a whole definition with its fields split by bars, so
    // "Two|/x|-a||||" gives "Two". An empty title gives an empty string and still takes up its
    // place, which keeps the positions equal to the rows of the list box.
    QStringList titles;
    for (const QString& line : form.StrHolder1)
        titles.append(SplitDefinition(line)[Title]);
    return titles;
}

// Selects by a real mouse click, not by setting the current row, so the list box's own mouse
// handling and the button updates that hang on it are exercised too. The row must exist, and the
// tests show the form first so that the line has a place on the screen.
void Select(TfrmCustomize& form, int row)
{
    const QRect line = form.lbTitles->visualItemRect(form.lbTitles->item(row));
    // Item rectangles are in viewport coordinates, so the click has to go to the viewport and not
    // to the list box itself, whose frame would shift it.
    QTest::mouseClick(form.lbTitles->viewport(), Qt::LeftButton, {}, line.center());
}

// The four buttons that depend on the selection. States() fills this by position, so the order of
// the fields here and of the values there must stay the same.
struct Enabled {
    bool edit, del, up, down;
};

Enabled States(const TfrmCustomize& form)
{
    return {form.btnEdit->isEnabled(), form.btnDelete->isEnabled(), form.sbUp->isEnabled(), form.sbDown->isEnabled()};
}

}  // namespace

// Each test builds its own form on its own FakeServices, so no state passes from one to the next
// except the temporary file. The usual order is LoadList(), FormShow(), ShowActive(), then clicks
// and keys. Dialogs opened on the way are modal, so what the user does in them is set up
// beforehand as a ModalAnswer, and message boxes take their answer from a queue in the fake.
class TestCustomize : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this slot before the others and skips them all when it fails. A slot whose name
    // ends in _data fills the table for the slot of the same name without the ending, so the two
    // must be renamed together.
    void initTestCase();
    void layout_data();
    void layout();
    void formLooksAsDesigned();
    void theArrowsCarryTwoImagesOnOlive();
    void opensWithTheFirstLineSelected_data();
    void opensWithTheFirstLineSelected();
    void enabledStatesFollowTheSelection_data();
    void enabledStatesFollowTheSelection();
    void clicksOffTheLinesKeepTheSelection_data();
    void clicksOffTheLinesKeepTheSelection();
    void addAppendsTheNewDefinition();
    void addOnAnEmptyBarEnablesNothing();
    void addCancelledChangesNothing();
    void editReplacesTheSelectedLine();
    void editCancelledKeepsTheLineSelected();
    void doubleClickEdits();
    void editHandlesRepeatedAndEmptyTitlesByPosition();
    void anErrorInProgramSpecsLeavesTheListsAlone();
    void deleteAsksFirst_data();
    void deleteAsksFirst();
    void upAndDownMoveTheSelectedLine_data();
    void upAndDownMoveTheSelectedLine();
    void customizeBarOkReturnsTheEditedList();
    void customizeBarCancelLeavesTheListAlone_data();
    void customizeBarCancelLeavesTheListAlone();

private:
    // Path of a file that exists while the tests run. Definitions that go through OK in the
    // program dialog need one, because OK refuses a command line that names nothing.
    QString program_;
    // Deletes the folder and the file in it when the test object is destroyed.
    QTemporaryDir dir_;
};

// An empty file is enough as a program, since it is only looked for and not started. Opening it
// for writing creates it, and the QFile closes it at the end of the function.
void TestCustomize::initTestCase()
{
    QVERIFY(dir_.isValid());
    program_ = dir_.filePath("editor");
    QFile file(program_);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

// Position and size of each control in pixels. The numbers hang together with the window size
// checked in formLooksAsDesigned(): the buttons end at 224 + 75 = 299, 8 short of the width of
// 307, and Cancel ends at 240 + 25 = 265, 8 short of the height of 273. Moving a control at the
// edge therefore concerns both tests.
void TestCustomize::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("lbTitles") << "lbTitles" << QRect(16, 16, 153, 241);
    QTest::newRow("sbUp") << "sbUp" << QRect(176, 104, 25, 25);
    QTest::newRow("sbDown") << "sbDown" << QRect(176, 136, 25, 25);
    QTest::newRow("Bevel1") << "Bevel1" << QRect(208, 8, 9, 257);
    QTest::newRow("btnAdd") << "btnAdd" << QRect(224, 8, 75, 25);
    QTest::newRow("btnEdit") << "btnEdit" << QRect(224, 40, 75, 25);
    QTest::newRow("btnDelete") << "btnDelete" << QRect(224, 72, 75, 25);
    QTest::newRow("btnOK") << "btnOK" << QRect(224, 208, 75, 25);
    QTest::newRow("btnCancel") << "btnCancel" << QRect(224, 240, 75, 25);
}

void TestCustomize::layout()
{
    VerifyDesignedGeometry<TfrmCustomize>();
}

// Two definitions are loaded because the distance between lines can only be measured with two of
// them.
void TestCustomize::formLooksAsDesigned()
{
    FakeServices fake;
    TfrmCustomize form(fake.services);
    form.LoadList({Definition("One"), Definition("Two")});
    QCOMPARE(form.windowTitle(), QStringLiteral("Customize Dovrane"));
    VerifyFixedCentred(form, {307, 273});
    VerifyNothingClipped(form);
    VerifyTabOrder(form, {"btnOK", "btnCancel", "btnAdd", "btnEdit", "btnDelete", "lbTitles"});
    QVERIFY(form.btnOK->isDefault());
    QCOMPARE(form.btnAdd->text(), QStringLiteral("&Add"));
    QCOMPARE(form.btnEdit->text(), QStringLiteral("&Edit"));
    QCOMPARE(form.btnDelete->text(), QStringLiteral("&Delete"));
    QVERIFY(ShowActive(form));
    // Lines are 13 pixels high with no gap: the second starts exactly 13 below the first. Other
    // tests click at places worked out from the lines, and the number of lines that fit in the box
    // follows from this height too.
    QCOMPARE(form.lbTitles->visualItemRect(form.lbTitles->item(0)).height(), 13);
    QCOMPARE(form.lbTitles->visualItemRect(form.lbTitles->item(1)).top(),
             form.lbTitles->visualItemRect(form.lbTitles->item(0)).top() + 13);
    QCOMPARE(form.parent(), nullptr);
}

void TestCustomize::theArrowsCarryTwoImagesOnOlive()
{
    FakeServices fake;
    TfrmCustomize form(fake.services);
    for (TSpeedButton* arrow : {form.sbUp, form.sbDown}) {
        // The glyph is one picture, 32 by 16, holding two images of 16 by 16 side by side: the
        // normal one at x 0 to 15 and the disabled one at x 16 to 31. That is why numGlyphs() must
        // be 2 and why the loops below read pixel 16 + x for the disabled image.
        const QImage glyph = arrow->glyph();
        QCOMPARE(glyph.size(), QSize(32, 16));
        QCOMPARE(arrow->numGlyphs(), 2);
        // The alpha bits are forced on before comparing, so only the red, green and blue of the
        // colour count. qRgb() gives an opaque value, and without this a colour stored with alpha
        // 0 would fail although it is the same olive.
        QCOMPARE(arrow->transparentColor() | 0xFF000000u, qRgb(128, 128, 0));
        bool red = false, black = false, grey = false;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                red |= glyph.pixel(x, y) == qRgb(255, 0, 0);
                black |= glyph.pixel(x, y) == qRgb(0, 0, 0);
                const QRgb disabled = glyph.pixel(16 + x, y);
                // A pixel counts as grey when its three parts are equal and lie between 97 and
                // 175. The olive background (128, 128, 0) does not pass, as its blue differs, and
                // neither do black and white.
                grey |= qRed(disabled) == qGreen(disabled) && qGreen(disabled) == qBlue(disabled) &&
                        qRed(disabled) > 96 && qRed(disabled) < 176;
                QVERIFY(glyph.pixel(16 + x, y) != qRgb(255, 0, 0));  // the disabled image has no colour
            }
        }
        QVERIFY(red && black && grey);
    }
    // An arrow's tip is its narrowest end: at the top for Up, at the bottom for Down.
    auto tipAtTop = [](const QImage& glyph) {
        // Counts the pixels per row that are not background and keeps only rows that have some, so
        // empty margins above and below do not matter. With rows of 1, 3, 5 and 7 pixels the first
        // is narrower than the last and the tip is at the top. The check for red above has already
        // shown that there is at least one such row.
        QList<int> widths;
        for (int y = 0; y < 16; ++y) {
            int ink = 0;
            for (int x = 0; x < 16; ++x)
                ink += glyph.pixel(x, y) != qRgb(128, 128, 0);
            if (ink > 0)
                widths.append(ink);
        }
        return widths.first() < widths.last();
    };
    QVERIFY(tipAtTop(form.sbUp->glyph()));
    QVERIFY(!tipAtTop(form.sbDown->glyph()));
}

// The expected row is -1 for an empty bar, the value SelectedIndex() gives when no line is
// selected.
void TestCustomize::opensWithTheFirstLineSelected_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("selected");
    QTest::newRow("an empty bar") << 0 << -1;
    QTest::newRow("three definitions") << 3 << 0;
}

void TestCustomize::opensWithTheFirstLineSelected()
{
    QFETCH(int, lines);
    QFETCH(int, selected);
    FakeServices fake;
    TfrmCustomize form(fake.services);
    form.LoadList(Programs(lines));
    form.FormShow();
    QVERIFY(ShowActive(form));
    QCOMPARE(form.SelectedIndex(), selected);
    QCOMPARE(QApplication::focusWidget(), form.lbTitles);
    // With the first line selected, Edit needs only that line, Down needs one below it, and Up
    // stays off as there is nothing above. For 3 lines that is on, on, off; for none all three are
    // off.
    QCOMPARE(form.btnEdit->isEnabled(), lines > 0);
    QCOMPARE(form.sbDown->isEnabled(), lines > 1);
    QVERIFY(!form.sbUp->isEnabled());
}

// One row for each kind of place a selected line can have: alone, first, in the middle, last, and
// no selection at all. Two lines are tested apart from three because there the last line is also
// the second.
void TestCustomize::enabledStatesFollowTheSelection_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("edit");
    QTest::addColumn<bool>("up");
    QTest::addColumn<bool>("down");
    QTest::newRow("none, empty list") << 0 << -1 << false << false << false;
    QTest::newRow("none, three lines") << 3 << -1 << false << false << false;
    QTest::newRow("the only line") << 1 << 0 << true << false << false;
    QTest::newRow("the first of three") << 3 << 0 << true << false << true;
    QTest::newRow("the middle of three") << 3 << 1 << true << true << true;
    QTest::newRow("the last of three") << 3 << 2 << true << true << false;
    QTest::newRow("the last of two") << 2 << 1 << true << true << false;
}

// The selected line is the last one, the only one or one in the middle, since a click below the
// lines could otherwise be taken for a click on the nearest line.
void TestCustomize::clicksOffTheLinesKeepTheSelection_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("control");  // with Ctrl held
    QTest::newRow("below the last of three") << 3 << 1 << false;
    QTest::newRow("below the only line") << 1 << 0 << false;
    QTest::newRow("below the last, Ctrl held") << 3 << 2 << true;
}

void TestCustomize::clicksOffTheLinesKeepTheSelection()
{
    QFETCH(int, lines);
    QFETCH(int, selected);
    QFETCH(bool, control);
    FakeServices fake;
    TfrmCustomize form(fake.services);
    form.LoadList(Programs(lines));
    form.FormShow();
    QVERIFY(ShowActive(form));
    Select(form, selected);
    QCOMPARE(form.SelectedIndex(), selected);

    // Five pixels above the bottom edge. At 13 pixels a line, three lines fill 39 pixels of a box
    // 241 high, so the point lies well below them. The check that follows proves it, and would
    // fail first if someone added rows with many more lines.
    const QPoint below(20, form.lbTitles->viewport()->height() - 5);
    QVERIFY(!form.lbTitles->indexAt(below).isValid());
    const Qt::KeyboardModifiers modifiers = control ? Qt::ControlModifier : Qt::NoModifier;
    QTest::mouseClick(form.lbTitles->viewport(), Qt::LeftButton, modifiers, below);
    // No answer is prepared for a program dialog here: a double click beside the lines must not
    // start an edit, in contrast to doubleClickEdits().
    QTest::mouseDClick(form.lbTitles->viewport(), Qt::LeftButton, modifiers, below);
    QCOMPARE(form.SelectedIndex(), selected);
    QVERIFY(form.btnEdit->isEnabled());
    QVERIFY(form.btnDelete->isEnabled());

    // Choosing a line still moves the selection, also with Ctrl held.
    const int other = (selected + 1) % lines;
    const QRect line = form.lbTitles->visualItemRect(form.lbTitles->item(other));
    QTest::mouseClick(form.lbTitles->viewport(), Qt::LeftButton, modifiers, line.center());
    QCOMPARE(form.SelectedIndex(), other);
    // Ctrl on the selected line does not take the selection away.
    QTest::mouseClick(form.lbTitles->viewport(), Qt::LeftButton, Qt::ControlModifier, line.center());
    QCOMPARE(form.SelectedIndex(), other);
    QVERIFY(form.btnEdit->isEnabled());
}

void TestCustomize::enabledStatesFollowTheSelection()
{
    QFETCH(int, lines);
    QFETCH(int, selected);
    QFETCH(bool, edit);
    QFETCH(bool, up);
    QFETCH(bool, down);
    FakeServices fake;
    TfrmCustomize form(fake.services);
    form.LoadList(Programs(lines));
    form.FormShow();
    QVERIFY(ShowActive(form));
    // FormShow() has already selected the first line, so the case without a selection has to be
    // produced by clearing it. Just leaving out the click would test row 0.
    if (selected >= 0)
        Select(form, selected);
    else
        form.lbTitles->clearSelection();
    QCOMPARE(form.SelectedIndex(), selected);
    const Enabled states = States(form);
    QCOMPARE(states.edit, edit);
    // Edit and Delete share one expected value, as both need a selected line and nothing more.
    QCOMPARE(states.del, edit);
    QCOMPARE(states.up, up);
    QCOMPARE(states.down, down);
}

// The second of two lines is selected first, so that the test can see Down become enabled when a
// third line is added below it.
void TestCustomize::addAppendsTheNewDefinition()
{
    FakeServices fake;
    TfrmCustomize form(fake.services);
    form.LoadList({Definition("One"), Definition("Two")});
    form.FormShow();
    QVERIFY(ShowActive(form));
    Select(form, 1);
    bool openedEmpty = false;
    // Must exist before the click on Add, because that click does not return until the modal
    // dialog is closed. The values seen inside are kept in outside variables and checked
    // afterwards: a failing QVERIFY in the lambda would only leave the lambda and not the test.
    const ModalAnswer<TfrmProgramSpecs> answer([&](TfrmProgramSpecs& specs) {
        openedEmpty = specs.editTitle->text().isEmpty() && specs.editCmd->text().isEmpty();
        specs.editTitle->setText("Editor");
        specs.editCmd->setText(program_);
        QTest::mouseClick(specs.btnOK, Qt::LeftButton);
    });
    QTest::mouseClick(form.btnAdd, Qt::LeftButton);
    QVERIFY(openedEmpty);
    QCOMPARE(form.StrHolder1.size(), 3);
    // Each of the six fields ends in a bar, so the five bars after the path close the path itself
    // and the four empty fields: parameters, start folder, icon file and icon number. Setting the
    // command line by setText() does not count as leaving its field, so no icon has been filled
    // in.
    QCOMPARE(form.StrHolder1.last(), "Editor|" + program_ + "|||||");
    QCOMPARE(Titles(form), QStringList({"One", "Two", "Editor"}));
    QCOMPARE(form.SelectedIndex(), 1);
    QVERIFY(form.sbDown->isEnabled());  // the selected line is no longer the last
}

// Adding does not select the new line. On a bar that was empty there is then still no selection,
// so the four buttons stay off although a line now exists. Return in the title field also checks
// that OK is the default button.
void TestCustomize::addOnAnEmptyBarEnablesNothing()
{
    FakeServices fake;
    TfrmCustomize form(fake.services);
    form.LoadList({});
    form.FormShow();
    QVERIFY(ShowActive(form));
    const ModalAnswer<TfrmProgramSpecs> answer([&](TfrmProgramSpecs& specs) {
        specs.editTitle->setText("Editor");
        specs.editCmd->setText(program_);
        QTest::keyClick(specs.editTitle, Qt::Key_Return);
    });
    QTest::mouseClick(form.btnAdd, Qt::LeftButton);
    QCOMPARE(Titles(form), QStringList({"Editor"}));
    QCOMPARE(form.SelectedIndex(), -1);
    const Enabled states = States(form);
    QVERIFY(!states.edit && !states.del && !states.up && !states.down);
}

void TestCustomize::addCancelledChangesNothing()
{
    FakeServices fake;
    TfrmCustomize form(fake.services);
    form.LoadList({Definition("One")});
    form.FormShow();
    QVERIFY(ShowActive(form));
    const ModalAnswer<TfrmProgramSpecs> answer([&](TfrmProgramSpecs& specs) {
        specs.editTitle->setText("Editor");
        specs.editCmd->setText(program_);
        QTest::mouseClick(specs.btnCancel, Qt::LeftButton);
    });
    QTest::mouseClick(form.btnAdd, Qt::LeftButton);
    // Both the working copy and the list box are checked, since a cancelled dialog must leave each
    // of them as it was.
    QCOMPARE(form.StrHolder1, QStringList({Definition("One")}));
    QCOMPARE(Titles(form), QStringList({"One"}));
}

// All six fields are given a value, so that a field lost or swapped on the way into the dialog or
// back would show. Only the title is changed there, and the other five must return untouched.
void TestCustomize::editReplacesTheSelectedLine()
{
    FakeServices fake;
    // The icon file has a single icon while the definition asks for number 3. The number is still
    // shown and stored as 3, so editing the title does not rewrite an icon number that the file
    // cannot meet.
    fake.icons.icons["/icons/x"] = {FakeIconService::SolidIcon(qRgb(1, 2, 3))};
    TfrmCustomize form(fake.services);
    form.LoadList({Definition("One"), "Two|" + program_ + "|-a|/srv|/icons/x|3|", Definition("Three")});
    form.FormShow();
    QVERIFY(ShowActive(form));
    Select(form, 1);
    QStringList shown;
    const ModalAnswer<TfrmProgramSpecs> answer([&](TfrmProgramSpecs& specs) {
        shown = {specs.editTitle->text(), specs.editCmd->text(),      specs.editParams->text(),
                 specs.editStart->text(), specs.editIconFile->text(), specs.editIconNum->text()};
        specs.editTitle->setText("Second");
        QTest::mouseClick(specs.btnOK, Qt::LeftButton);
    });
    QTest::mouseClick(form.btnEdit, Qt::LeftButton);
    QCOMPARE(shown, QStringList({"Two", program_, "-a", "/srv", "/icons/x", "3"}));
    QCOMPARE(form.StrHolder1.at(1), "Second|" + program_ + "|-a|/srv|/icons/x|3|");
    QCOMPARE(Titles(form), QStringList({"One", "Second", "Three"}));
    QCOMPARE(form.SelectedIndex(), 1);
    // After the dialog closes the focus must be back in the list, so that the arrow keys work on
    // the lines at once and not on the Edit button that was clicked.
    QCOMPARE(form.focusWidget(), form.lbTitles);
}

void TestCustomize::editCancelledKeepsTheLineSelected()
{
    FakeServices fake;
    TfrmCustomize form(fake.services);
    const QStringList list{Definition("One"), Definition("Two"), Definition("Three")};
    form.LoadList(list);
    form.FormShow();
    QVERIFY(ShowActive(form));
    // The last line is used, so a selection that fell back to the first line after a cancelled
    // edit would be noticed.
    Select(form, 2);
    const ModalAnswer<TfrmProgramSpecs> answer([](TfrmProgramSpecs& specs) {
        specs.editTitle->setText("Changed");
        QTest::keyClick(specs.editTitle, Qt::Key_Escape);
    });
    QTest::mouseClick(form.btnEdit, Qt::LeftButton);
    QCOMPARE(form.StrHolder1, list);
    QCOMPARE(Titles(form), WorkingTitles(form));
    QCOMPARE(form.SelectedIndex(), 2);
    QCOMPARE(form.focusWidget(), form.lbTitles);
}

void TestCustomize::doubleClickEdits()
{
    FakeServices fake;
    TfrmCustomize form(fake.services);
    form.LoadList({Definition("One"), Definition("Two", program_)});
    form.FormShow();
    QVERIFY(ShowActive(form));
    // The dialog must open on the line that was double-clicked and not on the first line, which
    // FormShow() selected. The title seen inside shows which definition was handed over.
    QString opened;
    const ModalAnswer<TfrmProgramSpecs> answer([&](TfrmProgramSpecs& specs) {
        opened = specs.editTitle->text();
        specs.editTitle->setText("Renamed");
        QTest::mouseClick(specs.btnOK, Qt::LeftButton);
    });
    const QRect line = form.lbTitles->visualItemRect(form.lbTitles->item(1));
    QTest::mouseClick(form.lbTitles->viewport(), Qt::LeftButton, {}, line.center());
    QTest::mouseDClick(form.lbTitles->viewport(), Qt::LeftButton, {}, line.center());
    QCOMPARE(opened, QStringLiteral("Two"));
    QCOMPARE(Titles(form), QStringList({"One", "Renamed"}));
}

// Two lines have the same title and one has none, so a line can only be told from the others by
// its position. The parameters differ and show which one was opened: a search by title would find
// row 0 with "first" when row 2 is edited.
void TestCustomize::editHandlesRepeatedAndEmptyTitlesByPosition()
{
    FakeServices fake;
    TfrmCustomize form(fake.services);
    form.LoadList(
        {"Same|" + program_ + "|first||||", "|" + program_ + "|empty||||", "Same|" + program_ + "|second||||"});
    form.FormShow();
    QVERIFY(ShowActive(form));
    QCOMPARE(Titles(form), QStringList({"Same", "", "Same"}));

    // Row 2 is edited before row 1, while its title is still the same as that of row 0. Each pass
    // makes its own ModalAnswer, which lives until the end of the pass and serves one dialog.
    for (int row : {2, 1}) {
        Select(form, row);
        QString params;
        const ModalAnswer<TfrmProgramSpecs> answer([&](TfrmProgramSpecs& specs) {
            params = specs.editParams->text();
            specs.editTitle->setText(QString("Row %1").arg(row));
            QTest::mouseClick(specs.btnOK, Qt::LeftButton);
        });
        QTest::mouseClick(form.btnEdit, Qt::LeftButton);
        QCOMPARE(params, row == 2 ? QStringLiteral("second") : QStringLiteral("empty"));
    }
    QCOMPARE(Titles(form), QStringList({"Same", "Row 1", "Row 2"}));
    QCOMPARE(WorkingTitles(form), Titles(form));
}

// The icon lookup fails while the program dialog is being opened, so no dialog ever appears and no
// ModalAnswer is needed. The error ends in one message, and the Customize dialog stays open with
// its lists as they were.
void TestCustomize::anErrorInProgramSpecsLeavesTheListsAlone()
{
    FakeServices fake;
    fake.icons.icons["/bad/icons"] = {FakeIconService::SolidIcon(qRgb(1, 2, 3))};
    fake.icons.notIconFiles << "/bad/icons";
    const QStringList list{Definition("One"), "Bad|" + program_ + "|||/bad/icons|0|"};
    TfrmCustomize form(fake.services);
    form.LoadList(list);
    form.FormShow();
    QVERIFY(ShowActive(form));
    Select(form, 1);
    QTest::mouseClick(form.btnEdit, Qt::LeftButton);
    QVERIFY(form.isVisible());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QCOMPARE(fake.dialogs.messages.size(), 1);
    QCOMPARE(fake.dialogs.messages.front().request.caption, QStringLiteral("Dovrane"));
    QCOMPARE(form.StrHolder1, list);
    QCOMPARE(Titles(form), QStringList({"One", "Bad"}));
}

void TestCustomize::deleteAsksFirst_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes") << true;
    QTest::newRow("No") << false;
}

void TestCustomize::deleteAsksFirst()
{
    QFETCH(bool, yes);
    FakeServices fake;
    // The answer must be queued before the click on Delete, as the question is asked and answered
    // within that click.
    fake.dialogs.answers.push_back(yes ? MessageAnswer::Yes : MessageAnswer::No);
    const QStringList list{Definition("Editor"), Definition("Notepad"), Definition("Shell")};
    TfrmCustomize form(fake.services);
    form.LoadList(list);
    form.FormShow();
    QVERIFY(ShowActive(form));
    Select(form, 1);

    QTest::mouseClick(form.btnDelete, Qt::LeftButton);

    QCOMPARE(fake.dialogs.messages.size(), 1);
    // The question names the title of the selected line. Its parent must be the Customize form, so
    // that the box belongs to that dialog and not to some other window.
    const MessageRequest& asked = fake.dialogs.messages.front().request;
    QCOMPARE(asked.caption, QStringLiteral("Confirm"));
    QCOMPARE(asked.text, QStringLiteral("Delete the program definition for Notepad?"));
    QCOMPARE(asked.icon, MessageIcon::Question);
    QCOMPARE(asked.buttons, MessageButtons::YesNo);
    QCOMPARE(fake.dialogs.messages.front().parent, &form);
    if (yes) {
        QCOMPARE(form.StrHolder1, QStringList({Definition("Editor"), Definition("Shell")}));
        QCOMPARE(Titles(form), QStringList({"Editor", "Shell"}));
        // After a deletion no line is selected, not even the one that moved up into the place. The
        // user has to choose again before a second Delete, and so cannot delete two lines by
        // clicking twice.
        QCOMPARE(form.SelectedIndex(), -1);
        const Enabled states = States(form);
        QVERIFY(!states.edit && !states.del && !states.up && !states.down);
    } else {
        QCOMPARE(form.StrHolder1, list);
        QCOMPARE(Titles(form), QStringList({"Editor", "Notepad", "Shell"}));
        QCOMPARE(form.SelectedIndex(), 1);
        QVERIFY(form.btnDelete->isEnabled());
    }
}

// Moving swaps the line with its neighbour, and the selection goes with it: "B" at row 1 moved up
// gives B, A, C with row 0 selected. The first line up and the last line down are missing because
// those buttons are disabled there.
void TestCustomize::upAndDownMoveTheSelectedLine_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("up");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<int>("nowSelected");
    QTest::newRow("the second up") << 1 << true << QStringList{"B", "A", "C"} << 0;
    QTest::newRow("the second down") << 1 << false << QStringList{"A", "C", "B"} << 2;
    QTest::newRow("the last up") << 2 << true << QStringList{"A", "C", "B"} << 1;
    QTest::newRow("the first down") << 0 << false << QStringList{"B", "A", "C"} << 1;
}

void TestCustomize::upAndDownMoveTheSelectedLine()
{
    QFETCH(int, selected);
    QFETCH(bool, up);
    QFETCH(QStringList, titles);
    QFETCH(int, nowSelected);
    FakeServices fake;
    TfrmCustomize form(fake.services);
    // The command lines are the titles in lower case after a slash, so the loop at the end can
    // work out the expected command from the title: "B" must still have "/b" wherever it stands.
    form.LoadList({Definition("A", "/a"), Definition("B", "/b"), Definition("C", "/c")});
    form.FormShow();
    QVERIFY(ShowActive(form));
    Select(form, selected);
    QTest::mouseClick(up ? form.sbUp : form.sbDown, Qt::LeftButton);
    QCOMPARE(Titles(form), titles);
    QCOMPARE(WorkingTitles(form), titles);
    // Each line moves whole, not only its title.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(SplitDefinition(form.StrHolder1[i])[CommandLine], "/" + titles[i].toLower());
    QCOMPARE(form.SelectedIndex(), nowSelected);
    QCOMPARE(form.sbUp->isEnabled(), nowSelected > 0);
    QCOMPARE(form.sbDown->isEnabled(), nowSelected < 2);
}

void TestCustomize::customizeBarOkReturnsTheEditedList()
{
    FakeServices fake;
    // One Yes for the single deletion made in the dialog below.
    fake.dialogs.answers.push_back(MessageAnswer::Yes);
    QStringList bar{Definition("A"), Definition("B"), Definition("C")};
    const ModalAnswer<TfrmCustomize> answer([](TfrmCustomize& form) {
        Select(form, 2);
        QTest::mouseClick(form.sbUp, Qt::LeftButton);  // A C B
        Select(form, 0);
        QTest::mouseClick(form.btnDelete, Qt::LeftButton);  // C B
        // Return in the list presses OK, the default button, and ends the dialog. CustomizeBar()
        // returns only after that, so the list can be compared directly after the call.
        QTest::keyClick(form.lbTitles, Qt::Key_Return);
    });
    CustomizeBar(fake.services, bar);
    QCOMPARE(bar, QStringList({Definition("C"), Definition("B")}));
}

void TestCustomize::customizeBarCancelLeavesTheListAlone_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel") << "button";
    QTest::newRow("Esc") << "escape";
    QTest::newRow("close box") << "close";
}

// Changes the copy in earnest before leaving, as an untouched copy would prove nothing. B moves
// down, giving A, C, B, and the selection stays on it, so Delete removes B and leaves A, C. The
// size of 2 shows that this happened, and the bar must still be A, B, C.
void TestCustomize::customizeBarCancelLeavesTheListAlone()
{
    QFETCH(QString, how);
    FakeServices fake;
    fake.dialogs.answers.push_back(MessageAnswer::Yes);
    const QStringList original{Definition("A"), Definition("B"), Definition("C")};
    QStringList bar = original;
    const ModalAnswer<TfrmCustomize> answer([how](TfrmCustomize& form) {
        Select(form, 1);
        QTest::mouseClick(form.sbDown, Qt::LeftButton);
        QTest::mouseClick(form.btnDelete, Qt::LeftButton);
        QCOMPARE(form.StrHolder1.size(), 2);
        if (how == "button")
            QTest::mouseClick(form.btnCancel, Qt::LeftButton);
        else if (how == "escape")
            QTest::keyClick(form.lbTitles, Qt::Key_Escape);
        else
            form.close();
    });
    CustomizeBar(fake.services, bar);
    QCOMPARE(bar, original);
}

// Makes a main() with an application object and runs the slots. The class with Q_OBJECT stands in
// a .cpp file, so its moc output is included below, after the class it refers to.
QTEST_MAIN(TestCustomize)
#include "tst_customize.moc"
