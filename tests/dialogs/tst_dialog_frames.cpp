// SPDX-License-Identifier: GPL-3.0-or-later
// Every dialog of the program has a fixed frame with only a close box, and a
// dialog that the window manager minimizes all the same comes back at once.

#include "dialogs/BarNames.h"
#include "dialogs/Customize.h"
#include "dialogs/ProgramSpecs.h"
#include "dialogs/SelectIcon.h"
#include "runner/Runner_Main.h"
#include "runner/about.h"
#include "tests/testkit/Fakes.h"

#include <QDialog>
#include <QTest>
#include <functional>
#include <memory>

using MakeDialog = std::function<std::unique_ptr<QDialog>(const Services&)>;
// Lets QVariant hold the factory, which a test table needs for a column of this type.
Q_DECLARE_METATYPE(MakeDialog)

class TestDialogFrames : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void onlyACloseBoxAndNoResize_data();
    void onlyACloseBoxAndNoResize();
};

// The dialogs have different types, so a row holds a function that makes one and not the dialog
// itself. Each is then built during its own run. The lambda is wrapped in MakeDialog because the
// value must have exactly the column's type. A new dialog needs only one more row.
void TestDialogFrames::onlyACloseBoxAndNoResize_data()
{
    QTest::addColumn<MakeDialog>("make");
    QTest::newRow("Customize") << MakeDialog([](const Services& s) { return std::make_unique<TfrmCustomize>(s); });
    QTest::newRow("Program Specifications")
        << MakeDialog([](const Services& s) { return std::make_unique<TfrmProgramSpecs>(s); });
    QTest::newRow("Select Icon") << MakeDialog([](const Services& s) { return std::make_unique<TfrmSelectIcon>(s); });
    QTest::newRow("Set Bar Names") << MakeDialog(
        [](const Services& s) { return std::make_unique<TfrmSetBarNames>(s); });
    QTest::newRow("Run") << MakeDialog([](const Services& s) { return std::make_unique<TfrmRunner>(s); });
    QTest::newRow("About") << MakeDialog([](const Services& s) { return std::make_unique<TfrmHelpAbout>(s); });
}

void TestDialogFrames::onlyACloseBoxAndNoResize()
{
    QFETCH(MakeDialog, make);
    FakeServices fakes;
    // The fakes are declared first and so outlive the dialog, which was given their services.
    const std::unique_ptr<QDialog> dialog = make(fakes.services);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));

    const Qt::WindowFlags flags = dialog->windowFlags();
    QCOMPARE(dialog->windowType(), Qt::Dialog);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowContextHelpButtonHint)));
    // Equal minimum and maximum sizes are what forbids resizing.
    QCOMPARE(dialog->minimumSize(), dialog->maximumSize());

    const QSize size = dialog->size();
    dialog->setWindowState(Qt::WindowMinimized);  // as a window manager that offers it would
    // The restore may come only with later events, so this keeps the event loop running until it
    // happens or time runs out. The size is compared afterwards, as coming back must not change
    // it.
    QTRY_VERIFY(!dialog->isMinimized());
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->size(), size);
}

QTEST_MAIN(TestDialogFrames)
#include "tst_dialog_frames.moc"
