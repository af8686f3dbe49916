// SPDX-License-Identifier: GPL-3.0-or-later
// The Select Icon dialog: every icon of a file as a row of toggle buttons.

#include "tests/testkit/DialogTestKit.h"
#include "core/Errors.h"
#include "tests/testkit/Fakes.h"
#include "widgets/I2BConvert.h"
#include "dialogs/SelectIcon.h"
#include "widgets/SpeedButton.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace {

// Icons of distinct colours, so a glyph tells which icon it came from.
QList<QImage> Icons(int count)
{
    QList<QImage> icons;
    // The red part tells the icons apart: icon 0 has 10, icon 1 has 11. qRgb keeps only the low
    // eight bits, so the reds come round again after 256 icons; icon 1000 gets 1010 & 255 = 242.
    for (int i = 0; i < count; ++i)
        icons.append(FakeIconService::SolidIcon(qRgb(10 + i, 100, 200)));
    return icons;
}

// An icon service that fails on one icon of a file, as a broken file would.
class FailingIconService : public FakeIconService {
public:
    QString failingFile;
    // Both fields must match for a failure. At -1 no icon number from 0 up matches, so the service
    // answers like its base until a test sets the two fields.
    int failingIndex = -1;
    IconAnswer ExtractIcon(const QString& fileName, int index) override
    {
        if (fileName == failingFile && index == failingIndex)
            return IconAnswer::NotIconFile();
        return FakeIconService::ExtractIcon(fileName, index);
    }
    // Fails on the same icon as ExtractIcon, so a test need not know by which of the two calls the
    // form takes its pictures.
    IconAnswer ExtractAssociatedIcon(const QString& fileName, int index) override
    {
        if (fileName == failingFile && index == failingIndex)
            return IconAnswer::NotIconFile();
        return FakeIconService::ExtractAssociatedIcon(fileName, index);
    }
};

// The index of the one button that is down, or -1 when all are up. Two or more down give -2, which
// equals no index a test expects: with 1 and 3 down, the loop stores 1 and leaves at 3.
int DownIndex(const TfrmSelectIcon& form)
{
    const auto& buttons = form.IconButtons();
    int down = -1;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (buttons[i]->isChecked()) {
            if (down != -1)
                return -2;  // two down: never allowed
            down = static_cast<int>(i);
        }
    }
    return down;
}

}  // namespace

// The class has no fields, so nothing carries over from one test to the next. Qt Test runs a slot
// once for each row of the _data slot of the same name. Some tests build the form themselves, and
// then fill the list and editIconFile by hand; the others go through PickIcon, which runs the
// dialog modally and gives back an IconSpec.
class TestSelectIcon : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void layout_data();
    void layout();
    void formLooksAsDesigned();
    void listShowsEveryIconInOrder_data();
    void listShowsEveryIconInOrder();
    void listIsRebuiltWholesale();
    void preselectedButtonIsScrolledIntoView();
    void preselectedOutsideTheIconsLeavesAllUp();
    void aClickOnTheDownButtonKeepsItDown();
    void okWithoutAClickReturnsThePreselectedIcon();
    void okReturnsTheClickedIcon();
    void cancelReturnsTheGivenSpec_data();
    void cancelReturnsTheGivenSpec();
    void browseListsTheChosenFile_data();
    void browseListsTheChosenFile();
    void browseCancelledChangesNothing();
    void browseAsksForProgramsIconsAndAllFiles();
    void anIconErrorWhileOpeningPassesToTheCaller();
    void anIconErrorDuringBrowseKeepsWhatWasMade();
    void aFileOfManyIconsOpensWithoutTakingThemAll();
    void iconsScrolledIntoViewGetTheirPicturesFirst();
    void aLaterIconErrorEndsTheListThere();
};

// The form's size follows from these numbers: btnCancel ends at 344 + 75 = 419 and at 96 + 25 =
// 121, and a margin of 8 gives the 427 by 129 that formLooksAsDesigned expects. Moving a button
// means checking both places.
void TestSelectIcon::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("sbIconList") << "sbIconList" << QRect(8, 8, 417, 69);
    QTest::newRow("Bevel1") << "Bevel1" << QRect(8, 84, 409, 9);
    QTest::newRow("btnBrowse") << "btnBrowse" << QRect(8, 96, 75, 25);
    QTest::newRow("btnOK") << "btnOK" << QRect(264, 96, 75, 25);
    QTest::newRow("btnCancel") << "btnCancel" << QRect(344, 96, 75, 25);
}

void TestSelectIcon::layout()
{
    // Fetches no column here; the name and geometry of the current row are left to the helper.
    VerifyDesignedGeometry<TfrmSelectIcon>();
}

void TestSelectIcon::formLooksAsDesigned()
{
    FakeServices fake;
    TfrmSelectIcon form(fake.services);
    QCOMPARE(form.windowTitle(), QStringLiteral("Select Icon"));
    VerifyFixedCentred(form, {427, 129});
    VerifyNothingClipped(form);
    VerifyTabOrder(form, {"btnOK", "btnCancel", "btnBrowse"});
    // okReturnsTheClickedIcon relies on this: it presses Return on the form, not on the button.
    QVERIFY(form.btnOK->isDefault());
    QCOMPARE(form.btnBrowse->text(), QStringLiteral("&Browse..."));
    // Out of sight, yet in use: it holds the name of the listed file, and the browse tests read it
    // to see which file the form has settled on.
    QVERIFY(form.editIconFile->isHidden());
    QCOMPARE(form.sbIconList->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(form.sbIconList->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    QVERIFY(form.sbIconList->horizontalScrollBar()->hasTracking());
    QCOMPARE(form.parent(), nullptr);
}

void TestSelectIcon::listShowsEveryIconInOrder_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("preselected");
    QTest::newRow("one icon") << 1 << 0;
    QTest::newRow("three, the middle") << 3 << 1;
    QTest::newRow("twelve, the last") << 12 << 11;
    // With no icons there is nothing to press, so preselecting 0 must leave DownIndex at -1.
    QTest::newRow("none") << 0 << 0;
}

void TestSelectIcon::listShowsEveryIconInOrder()
{
    QFETCH(int, count);
    QFETCH(int, preselected);
    FakeServices fake;
    fake.icons.icons["/opt/app/tool"] = Icons(count);
    TfrmSelectIcon form(fake.services);
    form.DoCreateIconList("/opt/app/tool", preselected);

    const auto& buttons = form.IconButtons();
    QCOMPARE(int(buttons.size()), count);
    for (int i = 0; i < count; ++i) {
        TSpeedButton* button = buttons[i];
        QCOMPARE(button->parentWidget(), form.sbIconListContents);
        // Buttons are 36 wide with a gap of 4, hence the step of 40: button 2 starts at 8 + 80 =
        // 88. The scrolling tests take their numbers from the same formula.
        QCOMPARE(button->geometry(), QRect(8 + 40 * i, 8, 36, 36));
        QVERIFY(button->isFlat());
        QCOMPARE(button->groupIndex(), 1);
        // Together with the shared group index this makes the buttons exclusive: pressing one lets
        // the others up, and a click cannot release the one that is down.
        QVERIFY(!button->allowAllUp());
        QVERIFY(button->text().isEmpty());
        QVERIFY(button->toolTip().isEmpty());
        QImage expected;
        // The expected picture goes through the same conversion and key colour as the button's
        // glyph, so a difference means a wrong icon or a wrong key, not a different way of
        // drawing.
        IconToBitmap(fake.icons.icons["/opt/app/tool"][i], GlyphKeyColor, expected);
        QCOMPARE(button->glyph(), expected);
        // The alpha bits are set before comparing, so only the red, green and blue of the key
        // colour count.
        QCOMPARE(button->transparentColor() | 0xFF000000u, GlyphKeyColor);
    }
    QCOMPARE(DownIndex(form), count > 0 ? preselected : -1);
}

void TestSelectIcon::listIsRebuiltWholesale()
{
    FakeServices fake;
    fake.icons.icons["/a"] = Icons(5);
    fake.icons.icons["/b"] = Icons(2);
    TfrmSelectIcon form(fake.services);
    form.DoCreateIconList("/a", 4);
    // A QPointer becomes null when its object is destroyed. No event loop is run between here and
    // the check, so the old buttons have to be gone by the time DoCreateIconList returns, not
    // merely be marked for later deletion.
    QPointer<TSpeedButton> old = form.IconButtons().front();
    form.DoCreateIconList("/b", 1);
    QVERIFY(old.isNull());
    QCOMPARE(int(form.IconButtons().size()), 2);
    // Counts the real children as well as the form's own list: a button dropped from the list but
    // left in the contents would still be drawn under the new ones.
    QCOMPARE(form.sbIconListContents->findChildren<TSpeedButton*>().size(), 2);
    QCOMPARE(DownIndex(form), 1);
}

void TestSelectIcon::preselectedButtonIsScrolledIntoView()
{
    FakeServices fake;
    fake.icons.icons["/opt/app/tool"] = Icons(12);
    TfrmSelectIcon form(fake.services);
    // The list is filled before the form is shown, as when the dialog opens, so the scroll
    // position has to hold once the form is on screen.
    form.DoCreateIconList("/opt/app/tool", 11);
    QVERIFY(ShowActive(form));

    QScrollBar* bar = form.sbIconList->horizontalScrollBar();
    QVERIFY(bar->isVisible());
    const int viewWidth = form.sbIconList->viewport()->width();
    // 448 is the left edge of the twelfth button, 8 + 40 * 11, and 484 its right edge. The view
    // must be narrower than that, or there would be nothing to scroll and the next check would
    // prove nothing.
    QVERIFY(viewWidth < 448 + 36);
    // Just far enough: the last button's right edge on the view's right edge.
    QCOMPARE(bar->value(), 448 + 36 - viewWidth);
    // Button geometry is relative to the contents, whose own position goes negative as the view
    // scrolls. Adding it gives the place within the viewport.
    const QRect last = form.IconButtons().back()->geometry().translated(form.sbIconListContents->pos());
    QVERIFY(form.sbIconList->viewport()->rect().contains(last));
    // The horizontal bar takes its height from the list's 69 pixels. Bar and frame together may
    // use up to 25, leaving 44 for the top margin and a whole button.
    QVERIFY(form.sbIconList->viewport()->height() >= 8 + 36);
}

void TestSelectIcon::preselectedOutsideTheIconsLeavesAllUp()
{
    FakeServices fake;
    fake.icons.icons["/opt/app/tool"] = Icons(12);
    TfrmSelectIcon form(fake.services);
    // Twelve icons have the numbers 0 to 11, so 12 is the first one outside.
    form.DoCreateIconList("/opt/app/tool", 12);
    form.editIconFile->setText("/opt/app/tool");
    QVERIFY(ShowActive(form));
    QCOMPARE(DownIndex(form), -1);
    QCOMPARE(form.sbIconList->horizontalScrollBar()->value(), 0);
    // Nothing chosen: the first icon is meant.
    QCOMPARE(form.GetIconSpec().IconNum, 0);
}

void TestSelectIcon::aClickOnTheDownButtonKeepsItDown()
{
    FakeServices fake;
    fake.icons.icons["/f"] = Icons(3);
    TfrmSelectIcon form(fake.services);
    form.DoCreateIconList("/f", 1);
    QVERIFY(ShowActive(form));
    QTest::mouseClick(form.IconButtons()[1], Qt::LeftButton);
    QCOMPARE(DownIndex(form), 1);
    // Shows that clicks do reach the buttons; otherwise the check before it would also pass if the
    // click had been lost.
    QTest::mouseClick(form.IconButtons()[2], Qt::LeftButton);
    QCOMPARE(DownIndex(form), 2);
    QTest::mouseClick(form.IconButtons()[2], Qt::LeftButton);
    QCOMPARE(DownIndex(form), 2);
}

void TestSelectIcon::okWithoutAClickReturnsThePreselectedIcon()
{
    FakeServices fake;
    fake.icons.icons["/usr/bin/tool"] = Icons(4);
    // Has to stand before PickIcon, which returns only after the dialog has closed, so the click
    // must be arranged beforehand. It needs a name too: a temporary would be destroyed before
    // PickIcon is called.
    const ModalAnswer<TfrmSelectIcon> answer(
        [](TfrmSelectIcon& form) { QTest::mouseClick(form.btnOK, Qt::LeftButton); });
    const IconSpec chosen = PickIcon(fake.services, {"/usr/bin/tool", 3});
    QCOMPARE(chosen.IconFile, QStringLiteral("/usr/bin/tool"));
    QCOMPARE(chosen.IconNum, 3);
}

void TestSelectIcon::okReturnsTheClickedIcon()
{
    FakeServices fake;
    fake.icons.icons["/usr/bin/tool"] = Icons(4);
    const ModalAnswer<TfrmSelectIcon> answer([](TfrmSelectIcon& form) {
        QTest::mouseClick(form.IconButtons()[2], Qt::LeftButton);
        QTest::keyClick(&form, Qt::Key_Return);
    });
    // Opens on icon 0 while the click goes to 2, so a result of 2 can come only from the click.
    const IconSpec chosen = PickIcon(fake.services, {"/usr/bin/tool", 0});
    QCOMPARE(chosen.IconFile, QStringLiteral("/usr/bin/tool"));
    QCOMPARE(chosen.IconNum, 2);
}

void TestSelectIcon::cancelReturnsTheGivenSpec_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel") << "button";
    QTest::newRow("Esc") << "escape";
    QTest::newRow("close box") << "close";
}

void TestSelectIcon::cancelReturnsTheGivenSpec()
{
    QFETCH(QString, how);
    FakeServices fake;
    fake.icons.icons["/usr/bin/tool"] = Icons(4);
    fake.icons.icons["/usr/bin/other"] = Icons(6);
    fake.dialogs.fileAnswers.push_back(QStringLiteral("/usr/bin/other"));
    // Before cancelling, the form is moved to another file and another icon, so that anything
    // leaking out of it would show in the result.
    const ModalAnswer<TfrmSelectIcon> answer([how](TfrmSelectIcon& form) {
        QTest::mouseClick(form.btnBrowse, Qt::LeftButton);
        QCOMPARE(int(form.IconButtons().size()), 6);
        QTest::mouseClick(form.IconButtons()[5], Qt::LeftButton);
        if (how == "button")
            QTest::mouseClick(form.btnCancel, Qt::LeftButton);
        else if (how == "escape")
            QTest::keyClick(&form, Qt::Key_Escape);
        else
            form.close();
    });
    // 7 is outside both files, with four and six icons. It can come back only if the given spec is
    // returned untouched; a number read from the buttons would be at most 5.
    const IconSpec chosen = PickIcon(fake.services, {"/usr/bin/tool", 7});
    QCOMPARE(chosen.IconFile, QStringLiteral("/usr/bin/tool"));
    QCOMPARE(chosen.IconNum, 7);
}

void TestSelectIcon::browseListsTheChosenFile_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<int>("icons");
    QTest::addColumn<QString>("listed");
    QTest::addColumn<int>("listedCount");
    QTest::newRow("a file with icons") << "/usr/bin/other" << 6 << "/usr/bin/other" << 6;
    // The chosen file has no icons, so the form falls back to pifmgr.dll, and both the name and
    // the count must be those of the fallback.
    QTest::newRow("a file without icons") << "/home/me/notes.txt" << 0 << "pifmgr.dll" << 3;
}

void TestSelectIcon::browseListsTheChosenFile()
{
    QFETCH(QString, chosen);
    QFETCH(int, icons);
    QFETCH(QString, listed);
    QFETCH(int, listedCount);
    FakeServices fake;
    fake.icons.icons["/usr/bin/tool"] = Icons(4);
    fake.icons.icons["pifmgr.dll"] = Icons(3);
    if (icons > 0)
        fake.icons.icons[chosen] = Icons(icons);
    fake.dialogs.fileAnswers.push_back(chosen);
    // The values are carried out of the lambda and compared after PickIcon returns. A failing
    // QCOMPARE returns from the function it stands in, which here would skip the click on OK that
    // ends the dialog.
    int shownAfterBrowse = -1;
    int downAfterBrowse = -1;
    QString fileAfterBrowse;
    const ModalAnswer<TfrmSelectIcon> answer([&](TfrmSelectIcon& form) {
        QTest::mouseClick(form.btnBrowse, Qt::LeftButton);
        shownAfterBrowse = int(form.IconButtons().size());
        downAfterBrowse = DownIndex(form);
        fileAfterBrowse = form.editIconFile->text();
        QTest::mouseClick(form.btnOK, Qt::LeftButton);
    });
    // Opens on icon 3, so the 0 expected after browsing shows that the old number is not carried
    // over. In the fallback's list of three, 3 would not even exist.
    const IconSpec result = PickIcon(fake.services, {"/usr/bin/tool", 3});
    QCOMPARE(shownAfterBrowse, listedCount);
    QCOMPARE(downAfterBrowse, 0);
    QCOMPARE(fileAfterBrowse, listed);
    QCOMPARE(result.IconFile, listed);
    QCOMPARE(result.IconNum, 0);
}

void TestSelectIcon::browseCancelledChangesNothing()
{
    FakeServices fake;
    fake.icons.icons["/usr/bin/tool"] = Icons(4);
    TfrmSelectIcon form(fake.services);
    form.DoCreateIconList("/usr/bin/tool", 2);
    form.editIconFile->setText("/usr/bin/tool");
    QVERIFY(ShowActive(form));
    QPointer<TSpeedButton> first = form.IconButtons().front();
    // No file answer was queued, which the fake dialogs treat as the user cancelling. The request
    // count below proves that the question was asked at all.
    QTest::mouseClick(form.btnBrowse, Qt::LeftButton);
    QCOMPARE(fake.dialogs.fileRequests.size(), 1);
    // The same button object must survive: rebuilding an identical list would pass the checks on
    // count and index, but not this one.
    QVERIFY(!first.isNull());
    QCOMPARE(int(form.IconButtons().size()), 4);
    QCOMPARE(DownIndex(form), 2);
    QCOMPARE(form.editIconFile->text(), QStringLiteral("/usr/bin/tool"));
}

void TestSelectIcon::browseAsksForProgramsIconsAndAllFiles()
{
    FakeServices fake;
    fake.icons.icons["/usr/bin/other"] = Icons(2);
    fake.dialogs.fileAnswers.push_back(QStringLiteral("/usr/bin/other"));
    TfrmSelectIcon form(fake.services);
    QVERIFY(ShowActive(form));
    QTest::mouseClick(form.btnBrowse, Qt::LeftButton);
    // The single queued answer went to the first click, so this one is cancelled. Its request is
    // still recorded, and that is what the last check looks at.
    QTest::mouseClick(form.btnBrowse, Qt::LeftButton);
    QCOMPARE(fake.dialogs.fileRequests.size(), 2);
    // Taken after both clicks, when the list of requests no longer grows and the reference stays
    // valid.
    const OpenFileRequest& request = fake.dialogs.fileRequests.front();
    QCOMPARE(request.title, QString());
    QCOMPARE(request.filters, QStringList({"Programs (*.exe *.dll *.desktop)", "Icon Files (*.ico *.png *.svg *.xpm)",
                                           "All Files (*)"}));
    // The open-file dialog starts the next time on the file it gave.
    QCOMPARE(fake.dialogs.fileRequests.back().fileName, QStringLiteral("/usr/bin/other"));
}

void TestSelectIcon::anIconErrorWhileOpeningPassesToTheCaller()
{
    FailingIconService icons;
    icons.icons["/usr/bin/tool"] = Icons(4);
    icons.failingFile = "/usr/bin/tool";
    // The second of four icons fails, early enough to be asked for while the dialog is still
    // opening.
    icons.failingIndex = 1;
    FakeServices fake;
    // Put together by hand so that the failing service takes the place of fake.icons; the other
    // members are those of the fake. The order of the values is the order of the members in
    // Services.
    const Services services{fake.profile, fake.shell, icons, fake.dialogs, fake.screen};
    bool raised = false;
    try {
        PickIcon(services, {"/usr/bin/tool", 0});
    } catch (const EDovraneError& error) {
        raised = true;
        QCOMPARE(error.Message(),
                 QStringLiteral("File specified is not an executable file, dynamic-link library, or icon file"));
    }
    // Without this the test would pass when nothing is thrown, as the comparison in the catch
    // block would simply not run.
    QVERIFY(raised);
    // Leaving by an exception must clean up as a normal close does: no modal window still blocking
    // input, and no form left among the top-level widgets.
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    for (QWidget* window : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<TfrmSelectIcon*>(window));
}

void TestSelectIcon::anIconErrorDuringBrowseKeepsWhatWasMade()
{
    FailingIconService icons;
    icons.icons["/usr/bin/tool"] = Icons(4);
    icons.icons["/usr/bin/broken"] = Icons(5);
    icons.failingFile = "/usr/bin/broken";
    // Icons 0, 1 and 2 succeed before this one fails, which gives the three buttons expected
    // below.
    icons.failingIndex = 3;
    FakeServices fake;
    fake.dialogs.fileAnswers.push_back(QStringLiteral("/usr/bin/broken"));
    const Services services{fake.profile, fake.shell, icons, fake.dialogs, fake.screen};
    TfrmSelectIcon form(services);
    form.DoCreateIconList("/usr/bin/tool", 2);
    form.editIconFile->setText("/usr/bin/tool");
    QVERIFY(ShowActive(form));

    // Here the form is already open, so the error must end in a message box inside the click and
    // not travel on to the caller, as it does while opening.
    QTest::mouseClick(form.btnBrowse, Qt::LeftButton);

    QVERIFY(form.isVisible());
    QCOMPARE(fake.dialogs.messages.size(), 1);
    QCOMPARE(fake.dialogs.messages.front().request.caption, QStringLiteral("Dovrane"));
    // The box shows the error's text with a full stop added; the Message() compared in the test
    // above has none.
    QCOMPARE(fake.dialogs.messages.front().request.text,
             QStringLiteral("File specified is not an executable file, dynamic-link library, or icon file."));
    QCOMPARE(int(form.IconButtons().size()), 3);  // the broken file's first three icons
    // The contents shrink to the buttons that were made: 8 + 80 + 36 = 124, the right edge of the
    // third.
    QCOMPARE(form.sbIconListContents->width(), 8 + 40 * 2 + 36);
    // The name changes only once a list has been completed, so it still gives the former file
    // although the buttons now come from the broken one.
    QCOMPARE(form.editIconFile->text(), QStringLiteral("/usr/bin/tool"));
}

namespace {

constexpr int kManyIcons = 3000;

// A button can exist before its picture does; a null glyph marks one still waiting.
bool HasPicture(TSpeedButton* button)
{
    return !button->glyph().isNull();
}

int PicturesMade(const TfrmSelectIcon& form)
{
    const auto& buttons = form.IconButtons();
    return int(std::count_if(buttons.begin(), buttons.end(), HasPicture));
}

}  // namespace

void TestSelectIcon::aFileOfManyIconsOpensWithoutTakingThemAll()
{
    FakeServices fake;
    fake.icons.icons["/usr/lib/big.dll"] = Icons(kManyIcons);
    TfrmSelectIcon form(fake.services);
    form.DoCreateIconList("/usr/lib/big.dll", 2000);

    // Every button is there at once; only the pictures in view are made:
    // the first ones and those up to the preselected icon.
    QCOMPARE(int(form.IconButtons().size()), kManyIcons);
    QCOMPARE(DownIndex(form), 2000);
    // A view of 417 pixels holds about eleven buttons, so the start and the surroundings of icon
    // 2000 need a few dozen requests at most. This and the next three checks must come before the
    // event loop runs, as it fills in the rest.
    QVERIFY(fake.icons.asked.size() < 100);
    QVERIFY(HasPicture(form.IconButtons()[0]));
    QVERIFY(HasPicture(form.IconButtons()[2000]));
    // Icon 1000 lies far from both places, so a picture here would mean that everything in between
    // was made too.
    QVERIFY(!HasPicture(form.IconButtons()[1000]));

    // The rest come while the event loop runs, in the right colours.
    QTRY_COMPARE_WITH_TIMEOUT(PicturesMade(form), kManyIcons, 60000);
    QImage expected;
    IconToBitmap(fake.icons.icons["/usr/lib/big.dll"][1000], GlyphKeyColor, expected);
    QCOMPARE(form.IconButtons()[1000]->glyph(), expected);
}

void TestSelectIcon::iconsScrolledIntoViewGetTheirPicturesFirst()
{
    FakeServices fake;
    fake.icons.icons["/usr/lib/big.dll"] = Icons(kManyIcons);
    TfrmSelectIcon form(fake.services);
    form.DoCreateIconList("/usr/lib/big.dll", 0);
    QVERIFY(ShowActive(form));

    QScrollBar* bar = form.sbIconList->horizontalScrollBar();
    // The scroll bar signals its new value during this call, and no event loop runs before the
    // checks, so the pictures have to be made while the bar moves.
    bar->setValue(bar->maximum());
    const auto& buttons = form.IconButtons();
    QVERIFY(HasPicture(buttons.back()));
    // Icon 2990 starts at 8 + 40 * 2990 = 119608. The contents are 120004 wide, so a view of 417
    // begins at 119587 and this button is near its left end; the two checks cover both ends of the
    // view.
    QVERIFY(HasPicture(buttons[kManyIcons - 10]));
}

void TestSelectIcon::aLaterIconErrorEndsTheListThere()
{
    FailingIconService icons;
    icons.icons["/usr/lib/big.dll"] = Icons(kManyIcons);
    icons.failingFile = "/usr/lib/big.dll";
    // Far outside the first view, so DoCreateIconList succeeds and the failure comes later, while
    // the remaining pictures are being made.
    icons.failingIndex = 500;
    FakeServices fake;
    const Services services{fake.profile, fake.shell, icons, fake.dialogs, fake.screen};
    TfrmSelectIcon form(services);
    form.DoCreateIconList("/usr/lib/big.dll", 0);
    QVERIFY(ShowActive(form));

    // The list starts with 3000 buttons and is cut at the failing icon: 0 to 499 stay, the rest
    // go.
    QTRY_COMPARE_WITH_TIMEOUT(int(form.IconButtons().size()), 500, 60000);
    // One message for the whole file: the work stops at the first failure and does not report each
    // icon after it.
    QCOMPARE(fake.dialogs.messages.size(), 1);
    QCOMPARE(fake.dialogs.messages.front().request.text,
             QStringLiteral("File specified is not an executable file, dynamic-link library, or icon file."));
    QCOMPARE(PicturesMade(form), 500);
    // The scroll range shrinks with the list, to 8 + 19960 + 36 = 20004, so the user cannot scroll
    // into empty space.
    QCOMPARE(form.sbIconListContents->width(), 8 + 40 * 499 + 36);
    QVERIFY(form.isVisible());
}

// The include after this is needed because a class with Q_OBJECT is declared in a source file, not
// in a header.
QTEST_MAIN(TestSelectIcon)
#include "tst_select_icon.moc"
