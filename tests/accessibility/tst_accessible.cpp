// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader is told about the bar and the dialogs: the names,
// roles and states of their controls as Qt's accessibility interfaces give
// them, and the keyboard's way to every command.

#include "bar/Clock.h"
#include "dialogs/BarNames.h"
#include "dialogs/Customize.h"
#include "dialogs/ProgramSpecs.h"
#include "dialogs/SelectIcon.h"
#include "runner/Runner_Main.h"
#include "runner/about.h"
#include "tests/testkit/BarFixture.h"
#include "tests/testkit/Definitions.h"
#include "tests/testkit/DialogTestKit.h"
#include "widgets/SpeedButton.h"

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QTest>

namespace {

// Drives the bar and the dialogs under Qt Test and compares what their accessibility interfaces
// report with what is on show. The small helpers fetch an object's interface and read one property
// from it, afresh at each call, so a value read after an action is the current one. Each test
// builds its own fixture or fake services, and no state passes from one test to the next. Presses
// made through an action interface may take effect only once the event loop runs, so their results
// are awaited with the QTRY macros. An object without an interface ends the whole run through
// qFatal, not just one test.
QAccessibleInterface* Accessible(QObject* object)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    if (!iface)
        qFatal("no accessible interface for %s", qPrintable(object->objectName()));
    return iface;
}

QString Name(QObject* object)
{
    return Accessible(object)->text(QAccessible::Name);
}

QString Description(QObject* object)
{
    return Accessible(object)->text(QAccessible::Description);
}

QAccessible::Role Role(QObject* object)
{
    return Accessible(object)->role();
}

// Serves radio buttons, where it tells which one of a group is chosen.
bool Checked(QObject* object)
{
    return Accessible(object)->state().checked;
}

// The names of the list's items, as its accessible children give them.
QStringList ItemNames(QObject* list)
{
    QStringList names;
    QAccessibleInterface* iface = Accessible(list);
    // Children can include parts of the view that are not lines, such as scroll bars, so only
    // those with the list item role are collected.
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface* child = iface->child(i);
        if (child->role() == QAccessible::ListItem)
            names.append(child->text(QAccessible::Name));
    }
    return names;
}

// Every label of the form that shows a text is the buddy of a field, and the
// field is named by the label's text.
void VerifyLabelsNameTheirFields(QWidget& form, const QStringList& fields)
{
    // Collects the fields reached through labels, to be held against the expected list at the end.
    // That catches a field without a label as well as a label without a field.
    QStringList named;
    for (QLabel* label : form.findChildren<QLabel*>()) {
        // Labels that are empty or show a picture name no field and are passed over.
        if (label->text().isEmpty() || !label->pixmap().isNull())
            continue;
        QWidget* field = label->buddy();
        // A failed check returns from this helper only; the calling test is marked as failed but
        // runs on.
        QVERIFY2(field, qPrintable(label->objectName() + " has no buddy"));
        QCOMPARE(Name(field), PlainCaption(label->text()));
        named.append(field->objectName());
    }
    // Both lists are sorted, so callers may name the fields in any order. A field with two labels
    // would stand here twice and fail the comparison.
    named.sort();
    QStringList expected = fields;
    expected.sort();
    QCOMPARE(named, expected);
}

}  // namespace

// Qt Test finds the private slots through the meta-object and runs each as a test of its own, so a
// new test must be declared here as a slot.
class TestAccessible : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void selectorsAreRadioButtonsNamedByTheBars();
    void programButtonsAreNamedByTheirTitles();
    void menuButtonAndClockSayWhatTheyAre();
    void keyboardMarkIsTheFocusForAReader();
    void dialogLabelsNameTheirFields();
    void customizeListAnnouncesItsTitles();
    void customizeArrowsAreNamedAndReachedByKeyboard();
    void iconPickerAnnouncesAndChoosesByKeyboard();
    void aboutLinkIsALinkTheKeyboardFollows();
};

void TestAccessible::selectorsAreRadioButtonsNamedByTheBars()
{
    BarFixture fixture;
    // The names must be in the profile before Start, since the checks below expect them right
    // after it.
    fixture.fakes.profile.document =
        IniDocument::Parse("[Buttons.StrHolder4_Strings]\nCount=3\nItem0=Work\nItem1=Games\nItem2=Tools\n");
    fixture.Start();
    const QStringList names{QStringLiteral("Work"), QStringLiteral("Games"), QStringLiteral("Tools")};
    // Bars count from 1 and the list from 0: bar 3 is compared with names.at(2), "Tools". Only bar
    // 1 may be checked after the start.
    for (int n = 1; n <= 3; ++n) {
        QCOMPARE(Role(fixture.sbBar(n)), QAccessible::RadioButton);
        QCOMPARE(Name(fixture.sbBar(n)), names.at(n - 1));
        QVERIFY(Accessible(fixture.sbBar(n))->state().checkable);
        QCOMPARE(Checked(fixture.sbBar(n)), n == 1);
    }
    // A reader's press chooses the bar, as a click does.
    QAccessibleActionInterface* action = Accessible(fixture.sbBar(2))->actionInterface();
    // Stops the test here if there is no action interface, before the pointer is used.
    QVERIFY(action);
    QVERIFY(action->actionNames().contains(QAccessibleActionInterface::pressAction()));
    action->doAction(QAccessibleActionInterface::pressAction());
    QTRY_VERIFY(Checked(fixture.sbBar(2)));
    // The choice is exclusive: the bar chosen before must have lost its mark, and the bar's own
    // data must agree with what the reader hears.
    QVERIFY(!Checked(fixture.sbBar(1)));
    QCOMPARE(fixture.Bar().Data().CurrentBar, 2);
    // The tool bar is named by the bar it shows.
    QCOMPARE(Role(fixture.pnlMain()), QAccessible::ToolBar);
    QCOMPARE(Name(fixture.pnlMain()), QStringLiteral("Games"));

    // New names reach the reader with the tooltips.
    fixture.commands.editedNames = QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    fixture.Bar().miSetBarNamesClick();
    QCOMPARE(Name(fixture.sbBar(3)), QStringLiteral("C"));
    // Bar 2 is still the current one, so the tool bar takes the second of the new names.
    QCOMPARE(Name(fixture.pnlMain()), QStringLiteral("B"));
}

void TestAccessible::programButtonsAreNamedByTheirTitles()
{
    BarFixture fixture;
    // The second program has an empty title on purpose, to reach the case where the command stands
    // in for the name.
    fixture.StartWith({Definition(QStringLiteral("Editor"), QStringLiteral("/usr/bin/mousepad")),
                       Definition(QString(), QStringLiteral("/usr/bin/xterm"))});
    const QList<TSpeedButton*> buttons = fixture.Bar().ProgramButtons();
    // Guards the at(0) and at(1) calls below, which need both buttons to exist.
    QCOMPARE(buttons.size(), 2);
    QCOMPARE(Role(buttons.at(0)), QAccessible::Button);
    QCOMPARE(Name(buttons.at(0)), QStringLiteral("Editor"));
    QCOMPARE(Description(buttons.at(0)), QStringLiteral("/usr/bin/mousepad"));
    QVERIFY(!Accessible(buttons.at(0))->state().checkable);
    // Without a title the button is named by what it starts.
    QCOMPARE(Name(buttons.at(1)), QStringLiteral("/usr/bin/xterm"));

    // A reader's press starts the program, as a click does.
    Accessible(buttons.at(0))->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The fake shell's list of requests shows what was asked for; exactly one press must give
    // exactly one request.
    QTRY_COMPARE(fixture.fakes.shell.requests.size(), 1);
    QCOMPARE(fixture.fakes.shell.requests.first().file, QStringLiteral("/usr/bin/mousepad"));
}

void TestAccessible::menuButtonAndClockSayWhatTheyAre()
{
    BarFixture fixture;
    fixture.Start();
    QCOMPARE(Role(fixture.sbMenu()), QAccessible::ButtonMenu);
    QCOMPARE(Name(fixture.sbMenu()), QStringLiteral("Dovrane menu"));
    QCOMPARE(Description(fixture.sbMenu()), QStringLiteral("Customize"));
    QVERIFY(Accessible(fixture.sbMenu())->state().hasPopup);
    QVERIFY(Accessible(fixture.sbMenu())
                ->actionInterface()
                ->actionNames()
                .contains(QAccessibleActionInterface::showMenuAction()));

    // The clock is read as the time it shows, current also while the bar is
    // folded and the clock stands still.
    QCOMPARE(Role(fixture.RxClock1()), QAccessible::StaticText);
    // The clock's own locale, so that the expected text is formatted the way the clock formats it.
    const QLocale locale = fixture.RxClock1()->locale();
    // The time is read before and after the name, because the displayed time may change in
    // between. If it passes from 10:59 to 11:00 during the call, the name matches one of the two.
    const QString before = ClockText(QTime::currentTime(), locale);
    const QString name = Name(fixture.RxClock1());
    const QString after = ClockText(QTime::currentTime(), locale);
    QVERIFY2(name == before || name == after, qPrintable(name));
    // Shows that the name checked above did not depend on a running clock.
    QVERIFY(!fixture.RxClock1()->isRunning());
}

void TestAccessible::keyboardMarkIsTheFocusForAReader()
{
    BarFixture fixture;
    fixture.StartWith({Definition(QStringLiteral("One")), Definition(QStringLiteral("Two"))});
    // Opening by keyboard puts the mark on the first button, which the reader must be told is
    // focused.
    fixture.Bar().DoOpenWithKeyboard();
    const QList<TSpeedButton*> buttons = fixture.Bar().ProgramButtons();
    QVERIFY(Accessible(buttons.at(0))->state().focused);
    QVERIFY(!Accessible(buttons.at(1))->state().focused);
    // The key goes to the bar itself, not to a button: the bar moves the mark, and the focused
    // state has to move with it from the first button to the second.
    QTest::keyClick(&fixture.Bar(), Qt::Key_Right);
    QVERIFY(!Accessible(buttons.at(0))->state().focused);
    QVERIFY(Accessible(buttons.at(1))->state().focused);
}

void TestAccessible::dialogLabelsNameTheirFields()
{
    FakeServices fake;
    {
        // Each form has a block of its own, so it is destroyed before the next is built on the
        // same fake services. None of them is shown; the names must be right from construction on.
        TfrmSetBarNames form(fake.services);
        VerifyLabelsNameTheirFields(form, {"editBar1", "editBar2", "editBar3"});
        QCOMPARE(Name(form.editBar2), QStringLiteral("Bar 2"));
    }
    {
        TfrmProgramSpecs form(fake.services);
        VerifyLabelsNameTheirFields(form, {"editTitle", "editCmd", "editParams", "editStart"});
        QCOMPARE(Name(form.editCmd), QStringLiteral("Command Line:"));
        // This button is found by its object name, which therefore has to stay "Button" for the
        // test to work.
        QCOMPARE(Name(form.findChild<QWidget*>(QStringLiteral("Button"))), QStringLiteral("Browse"));
    }
    {
        TfrmRunner form(fake.services);
        VerifyLabelsNameTheirFields(form, {"comboFileName"});
        QCOMPARE(Role(form.comboFileName), QAccessible::ComboBox);
        QCOMPARE(Name(form.comboFileName), QStringLiteral("Run:"));
    }
}

void TestAccessible::customizeListAnnouncesItsTitles()
{
    FakeServices fake;
    TfrmCustomize form(fake.services);
    // The list is loaded first and FormShow is called directly, so the titles can be checked
    // without a window on the screen.
    form.LoadList({Definition(QStringLiteral("Editor")), Definition(QStringLiteral("Mail"))});
    form.FormShow();
    QCOMPARE(Role(form.lbTitles), QAccessible::List);
    QCOMPARE(Name(form.lbTitles), QStringLiteral("Programs"));
    QCOMPARE(ItemNames(form.lbTitles), (QStringList{QStringLiteral("Editor"), QStringLiteral("Mail")}));
}

void TestAccessible::customizeArrowsAreNamedAndReachedByKeyboard()
{
    FakeServices fake;
    TfrmCustomize form(fake.services);
    form.LoadList(
        {Definition(QStringLiteral("One")), Definition(QStringLiteral("Two")), Definition(QStringLiteral("Three"))});
    form.FormShow();
    // The key strokes and the focus check below need a window that is shown and active.
    QVERIFY(ShowActive(form));
    QCOMPARE(Name(form.sbUp), QStringLiteral("Move Up"));
    QCOMPARE(Name(form.sbDown), QStringLiteral("Move Down"));
    QCOMPARE(Role(form.sbDown), QAccessible::Button);
    // A shortcut must be announced for the press action, or a reader could not tell its user that
    // the keyboard reaches the arrow.
    QVERIFY(!Accessible(form.sbDown)
                 ->actionInterface()
                 ->keyBindingsForAction(QAccessibleActionInterface::pressAction())
                 .isEmpty());

    // With the keyboard in the list: Ctrl+Down moves the selected line down.
    QCOMPARE(QApplication::focusWidget(), form.lbTitles);
    // One, Two, Three becomes Two, One, Three. The selection goes along with the moved line to row
    // 1, so the Ctrl+Up further down moves the same line back and restores the first order.
    QTest::keyClick(form.lbTitles, Qt::Key_Down, Qt::ControlModifier);
    QTRY_COMPARE(form.StrHolder1.first(), Definition(QStringLiteral("Two")));
    QCOMPARE(form.lbTitles->item(0)->text(), QStringLiteral("Two"));
    QCOMPARE(form.lbTitles->currentRow(), 1);
    QTest::keyClick(form.lbTitles, Qt::Key_Up, Qt::ControlModifier);
    QTRY_COMPARE(form.StrHolder1.first(), Definition(QStringLiteral("One")));
    QCOMPARE(form.lbTitles->currentRow(), 0);
}

void TestAccessible::iconPickerAnnouncesAndChoosesByKeyboard()
{
    FakeServices fake;
    fake.icons.icons.insert(QStringLiteral("/icons.dll"),
                            {FakeIconService::SolidIcon(qRgb(255, 0, 0)), FakeIconService::SolidIcon(qRgb(0, 255, 0)),
                             FakeIconService::SolidIcon(qRgb(0, 0, 255))});
    TfrmSelectIcon form(fake.services);
    // The icon number counts from 0, so 1 chooses the second of the three icons. The spoken names
    // count from 1: the icon at index 2 is "Icon 3 of 3".
    form.DoCreateIconList(QStringLiteral("/icons.dll"), 1);
    form.editIconFile->setText(QStringLiteral("/icons.dll"));
    QVERIFY(ShowActive(form));
    const auto& icons = form.IconButtons();
    QCOMPARE(Name(form.sbIconList), QStringLiteral("Icons"));
    QCOMPARE(Role(icons.at(0)), QAccessible::RadioButton);
    QCOMPARE(Name(icons.at(2)), QStringLiteral("Icon 3 of 3"));
    QVERIFY(Checked(icons.at(1)));
    QVERIFY(!Checked(icons.at(0)));

    // Tab reaches the list after Browse...; the arrows choose in it, and the
    // chosen icon carries the reader's focus.
    form.btnBrowse->setFocus();
    QTest::keyClick(form.btnBrowse, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form.sbIconList);
    QVERIFY(Accessible(icons.at(1))->state().focused);
    // From index 1 to index 2, the last one; the next Right must not wrap round to the first.
    QTest::keyClick(form.sbIconList, Qt::Key_Right);
    QVERIFY(Checked(icons.at(2)));
    QVERIFY(!Checked(icons.at(1)));
    QVERIFY(Accessible(icons.at(2))->state().focused);
    QTest::keyClick(form.sbIconList, Qt::Key_Right);  // stays on the last
    QVERIFY(Checked(icons.at(2)));
    QTest::keyClick(form.sbIconList, Qt::Key_Home);
    // Home is checked through the dialog's result as well, so the choice is more than a mark on
    // the button.
    QCOMPARE(form.GetIconSpec().IconNum, 0);
    QTest::keyClick(form.sbIconList, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form.btnOK);
    // Icon 0 is still the chosen one, but it counts as focused only while the list has the
    // keyboard.
    QVERIFY(!Accessible(icons.at(0))->state().focused);
}

void TestAccessible::aboutLinkIsALinkTheKeyboardFollows()
{
    FakeServices fake;
    TfrmHelpAbout form(fake.services);
    // The box has to be active for OK to hold the focus and for Tab to move it.
    QVERIFY(ShowActive(form));
    QCOMPARE(Role(form.Label3), QAccessible::Link);
    QCOMPARE(Name(form.Label3), QString::fromUtf8(kDovraneHomePage));
    QCOMPARE(Name(form.Image1), QStringLiteral("Dovrane"));
    QCOMPARE(QApplication::focusWidget(), form.btnOK);  // Enter still closes the box
    QTest::keyClick(form.btnOK, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form.Label3);
    QTest::keyClick(form.Label3, Qt::Key_Return);
    // Compared at once, without waiting: a key emits clicked directly, whereas a reader's press on
    // the link is queued.
    QCOMPARE(fake.shell.requests.size(), 1);
    QCOMPARE(fake.shell.requests.first().file, QString::fromUtf8(kDovraneHomePage));
    // Following the link also closes the box, without OK being pressed.
    QVERIFY(!form.isVisible());
}

// Supplies main with the QApplication that the widgets need. The moc include after it is required
// because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TestAccessible)
#include "tst_accessible.moc"
