// SPDX-License-Identifier: GPL-3.0-or-later
// The Set Bar Names dialog: three names, none of them empty.

#include "dialogs/BarNames.h"
#include "tests/testkit/DialogTestKit.h"
#include "tests/testkit/Fakes.h"

#include <QCloseEvent>
#include <QLineEdit>

// The tests reach the dialog in two ways. Some build the form directly and check its looks or its
// refusal of an empty name; the others call EditBarNames() and act on the open form through a
// ModalAnswer, then check the three strings the caller gets back.
class TestBarNames : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void layout_data();
    void layout();
    void formLooksAsDesigned();
    void okTakesTheNamesAsTyped_data();
    void okTakesTheNamesAsTyped();
    void anEmptyNameIsRefused_data();
    void anEmptyNameIsRefused();
    void enterPressesOk();
    void cancelEmptiesTheFirstName_data();
    void cancelEmptiesTheFirstName();
};

// The fields are 32 apart, and the buttons share their tops with the second and third field (40
// and 72). The bevel and btnCancel both end at 97: 8 + 89 and 72 + 25.
void TestBarNames::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("editBar1") << "editBar1" << QRect(40, 8, 121, 21);
    QTest::newRow("editBar2") << "editBar2" << QRect(40, 40, 121, 21);
    QTest::newRow("editBar3") << "editBar3" << QRect(40, 72, 121, 21);
    QTest::newRow("Bevel1") << "Bevel1" << QRect(168, 8, 9, 89);
    QTest::newRow("btnOK") << "btnOK" << QRect(184, 40, 75, 25);
    QTest::newRow("btnCancel") << "btnCancel" << QRect(184, 72, 75, 25);
}

void TestBarNames::layout()
{
    VerifyDesignedGeometry<TfrmSetBarNames>();
}

void TestBarNames::formLooksAsDesigned()
{
    FakeServices fake;
    TfrmSetBarNames form(fake.services);
    QCOMPARE(form.windowTitle(), QStringLiteral("Set Bar Names"));
    VerifyFixedCentred(form, {266, 106});
    VerifyNothingClipped(form);
    // The order starts at the buttons, yet the dialog opens with the keyboard in editBar1, as
    // okTakesTheNamesAsTyped() checks.
    VerifyTabOrder(form, {"btnOK", "btnCancel", "editBar1", "editBar2", "editBar3"});
    QVERIFY(form.btnOK->isDefault());
    for (const char* label : {"Label1", "Label2", "Label3"}) {
        // Tests the one flag, since the alignment can also hold a vertical part.
        QVERIFY(Child<QLabel>(form, label)->alignment() & Qt::AlignRight);
        QCOMPARE(Child<QLabel>(form, label)->x(), 0);
    }
    QCOMPARE(Child<QLabel>(form, "Label1")->text(), QStringLiteral("Bar 1"));
    QCOMPARE(Child<QLabel>(form, "Label3")->text(), QStringLiteral("Bar 3"));
    QCOMPARE(form.parent(), nullptr);
}

// Only a text of length zero counts as empty. Names are neither trimmed nor compared with each
// other.
void TestBarNames::okTakesTheNamesAsTyped_data()
{
    QTest::addColumn<QStringList>("typed");
    QTest::newRow("new names") << QStringList{"Tools", "Games", "Office"};
    QTest::newRow("one blank is a name") << QStringList{" ", "Games", "Office"};
    QTest::newRow("names may repeat") << QStringList{"Same", "Same", "Other"};
    QTest::newRow("blanks around kept") << QStringList{" Tools ", "Games", "Office "};
}

void TestBarNames::okTakesTheNamesAsTyped()
{
    QFETCH(QStringList, typed);
    FakeServices fake;
    QString n1 = "Bar 1", n2 = "Bar 2", n3 = "Bar 3";
    // Noted inside the answer and verified after the call: a failing QVERIFY in the lambda would
    // return from it before OK is clicked, with the dialog still open.
    bool openedOnTheGivenNames = false;
    bool focusInFirst = false;
    const ModalAnswer<TfrmSetBarNames> answer([&](TfrmSetBarNames& form) {
        openedOnTheGivenNames =
            form.editBar1->text() == "Bar 1" && form.editBar2->text() == "Bar 2" && form.editBar3->text() == "Bar 3";
        focusInFirst = form.focusWidget() == form.editBar1;
        form.editBar1->setText(typed[0]);
        form.editBar2->setText(typed[1]);
        form.editBar3->setText(typed[2]);
        QTest::mouseClick(form.btnOK, Qt::LeftButton);
    });
    // The strings are both input and output: they fill the fields and receive the names on OK.
    EditBarNames(fake.services, n1, n2, n3);
    QVERIFY(openedOnTheGivenNames);
    QVERIFY(focusInFirst);
    QCOMPARE(QStringList({n1, n2, n3}), typed);
    QVERIFY(fake.dialogs.messages.isEmpty());
}

void TestBarNames::anEmptyNameIsRefused_data()
{
    QTest::addColumn<int>("emptyField");
    QTest::newRow("bar 1") << 0;
    QTest::newRow("bar 2") << 1;
    QTest::newRow("bar 3") << 2;
}

void TestBarNames::anEmptyNameIsRefused()
{
    QFETCH(int, emptyField);
    FakeServices fake;
    TfrmSetBarNames form(fake.services);
    QLineEdit* fields[] = {form.editBar1, form.editBar2, form.editBar3};
    for (QLineEdit* field : fields)
        field->setText("Name");
    fields[emptyField]->clear();
    // The form is not opened through EditBarNames() here, so the test calls this itself.
    form.FormShow();
    QVERIFY(ShowActive(form));
    // Puts the keyboard away from the first field, so finding it there later shows that the
    // refusal moved it.
    fields[2]->setFocus();

    QTest::mouseClick(form.btnOK, Qt::LeftButton);

    QVERIFY(form.isVisible());
    // Rejected is also the result of a dialog that has not been closed yet, so only the visibility
    // check above shows that it stayed open.
    QCOMPARE(form.result(), int(QDialog::Rejected));
    QCOMPARE(fake.dialogs.messages.size(), 1);
    const MessageRequest& shown = fake.dialogs.messages.front().request;
    QCOMPARE(shown.caption, QStringLiteral("Information"));
    QCOMPARE(shown.text, QStringLiteral("You must supply a name for each bar."));
    QCOMPARE(shown.icon, MessageIcon::Information);
    QCOMPARE(shown.buttons, MessageButtons::Ok);
    QCOMPARE(fake.dialogs.messages.front().parent, &form);
    // The keyboard goes to the first field whichever one is empty. In the rows for bars 2 and 3 it
    // still holds "Name", so reading "Work" alone afterwards proves the selection.
    QCOMPARE(QApplication::focusWidget(), form.editBar1);
    // Its name is selected: what is typed replaces it.
    QTest::keyClicks(form.editBar1, "Work");
    QCOMPARE(form.editBar1->text(), QStringLiteral("Work"));

    // Once the name is there, OK closes the dialog.
    fields[emptyField]->setText("Again");
    QTest::mouseClick(form.btnOK, Qt::LeftButton);
    QVERIFY(!form.isVisible());
    QCOMPARE(form.result(), int(QDialog::Accepted));
}

// Return in a field presses the default button. The names that were not edited come back as they
// were given.
void TestBarNames::enterPressesOk()
{
    FakeServices fake;
    QString n1 = "A", n2 = "B", n3 = "C";
    const ModalAnswer<TfrmSetBarNames> answer([](TfrmSetBarNames& form) {
        form.editBar2->setFocus();
        form.editBar2->setText("Typed");
        QTest::keyClick(form.editBar2, Qt::Key_Return);
    });
    EditBarNames(fake.services, n1, n2, n3);
    QCOMPARE(QStringList({n1, n2, n3}), QStringList({"A", "Typed", "C"}));
}

void TestBarNames::cancelEmptiesTheFirstName_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel") << "button";
    QTest::newRow("Esc") << "escape";
    QTest::newRow("close box") << "close";
}

// An empty first name tells the caller that the dialog was cancelled. It can't be confused with a
// typed one, as OK refuses empty names. The second name stays "B" although its field was changed,
// so nothing typed gets through.
void TestBarNames::cancelEmptiesTheFirstName()
{
    QFETCH(QString, how);
    FakeServices fake;
    QString n1 = "A", n2 = "B", n3 = "C";
    const ModalAnswer<TfrmSetBarNames> answer([how](TfrmSetBarNames& form) {
        form.editBar1->setText("Changed 1");
        form.editBar2->setText("Changed 2");
        if (how == "button")
            QTest::mouseClick(form.btnCancel, Qt::LeftButton);
        else if (how == "escape")
            QTest::keyClick(form.editBar2, Qt::Key_Escape);
        else
            form.close();
    });
    EditBarNames(fake.services, n1, n2, n3);
    QCOMPARE(n1, QString());
    QCOMPARE(n2, QStringLiteral("B"));
    QCOMPARE(n3, QStringLiteral("C"));
}

QTEST_MAIN(TestBarNames)
#include "tst_bar_names.moc"
