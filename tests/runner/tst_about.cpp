// SPDX-License-Identifier: GPL-3.0-or-later
// The About box: its link to the home page, its keys and its recessed title.

#include "tests/testkit/Fakes.h"
#include "tests/testkit/DialogTestKit.h"
#include "runner/about.h"
#include "tests/testkit/Palettes.h"

#include <QPushButton>
#include <QtTest>

namespace {

// The wide gaps between the limits shut out blended edge pixels: an even mix of red and white is
// about (255, 128, 128), which fails the green and blue limits.
bool Reddish(QRgb c)
{
    return qRed(c) > 180 && qGreen(c) < 90 && qBlue(c) < 90;
}
bool Greenish(QRgb c)
{
    return qGreen(c) > 180 && qRed(c) < 90 && qBlue(c) < 90;
}
bool Blackish(QRgb c)
{
    return qRed(c) < 60 && qGreen(c) < 60 && qBlue(c) < 60;
}

// The smallest rectangle around the pixels that pass `test`.
QRect Extent(const QImage& image, bool (*test)(QRgb))
{
    // A default QRect is empty and uniting with it yields the other operand, so the first match
    // sets the extent. With no match the result stays empty, which callers can test.
    QRect extent;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (test(image.pixel(x, y)))
                extent |= QRect(x, y, 1, 1);
        }
    }
    return extent;
}

}  // namespace

// Every test builds its own FakeServices, so no recorded request or message carries over from one
// test to the next.
class TestAbout : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void linkOpensHomePageAndCloses();
    void failedLinkLeavesBoxOpen();
    void escapeDoesNothingEnterCloses();
    void titleIsRecessed();
    void showsVersionOfTheBuild();
    void titleAndLinkColours_data();
    void titleAndLinkColours();
};

void TestAbout::linkOpensHomePageAndCloses()
{
    FakeServices fx;
    QString linkCaption;
    // The answer is set up first because ShowAbout blocks. The caption is copied out while the box
    // is open, since the test holds no box of its own to ask afterwards.
    const ModalAnswer<TfrmHelpAbout> answer([&](TfrmHelpAbout& box) {
        linkCaption = box.Label3->text();
        QTest::mouseClick(box.Label3, Qt::LeftButton);
    });
    ShowAbout(fx.services);  // returns only once the box has closed

    QCOMPARE(linkCaption, QString::fromUtf8(kDovraneHomePage));
    QCOMPARE(fx.shell.requests.size(), 1);
    const ShellRequest& request = fx.shell.requests.first();
    QCOMPARE(request.file, QString::fromUtf8(kDovraneHomePage));
    QCOMPARE(request.parameters, QString());
    QCOMPARE(request.directory, QString());
    QVERIFY(fx.dialogs.messages.isEmpty());
}

void TestAbout::failedLinkLeavesBoxOpen()
{
    FakeServices fx;
    // The box is shown with show() here instead of ShowAbout, so the test keeps control and can
    // inspect the box while it is still open.
    fx.shell.result = {false, LaunchFailure::NoAssociation};
    TfrmHelpAbout box(fx.services);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QTest::mouseClick(box.Label3, Qt::LeftButton);

    QCOMPARE(fx.dialogs.messages.size(), 1);
    QCOMPARE(fx.dialogs.messages.first().request.caption, QStringLiteral("Dovrane"));
    QCOMPARE(fx.dialogs.messages.first().request.text, QStringLiteral("No association for specified file type."));
    QVERIFY(box.isVisible());

    // The link can be clicked again.
    fx.shell.result = {true};
    QTest::mouseClick(box.Label3, Qt::LeftButton);
    // The fake keeps adding to its list, so 2 is the failed request plus the successful one.
    QCOMPARE(fx.shell.requests.size(), 2);
    QVERIFY(!box.isVisible());
}

void TestAbout::escapeDoesNothingEnterCloses()
{
    FakeServices fx;
    TfrmHelpAbout box(fx.services);
    box.show();
    QVERIFY(QTest::qWaitForWindowActive(&box));

    // QDialog by default rejects on Escape, so staying visible shows that the box overrides this.
    QTest::keyClick(&box, Qt::Key_Escape);
    QVERIFY(box.isVisible());

    QTest::keyClick(&box, Qt::Key_Return);
    QVERIFY(!box.isVisible());
    QCOMPARE(box.result(), int(QDialog::Accepted));
    QVERIFY(fx.shell.requests.isEmpty());
}

void TestAbout::titleIsRecessed()
{
    FakeServices fx;
    TfrmHelpAbout box(fx.services);
    QPalette palette = box.RzLabel1->palette();
    // Background, highlight and shadow each get a distinct colour, so that the layers can be told
    // apart by pixel colour.
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::Light, Qt::red);
    palette.setColor(QPalette::Dark, Qt::green);
    box.RzLabel1->setPalette(palette);
    box.RzLabel1->setAutoFillBackground(true);
    const QImage image = box.RzLabel1->grab().toImage().convertToFormat(QImage::Format_RGB32);

    const QRect highlight = Extent(image, Reddish);
    const QRect shadow = Extent(image, Greenish);
    const QRect text = Extent(image, Blackish);
    // The corners compared below mean something only if each layer was found; an empty default
    // QRect has corners (0, 0) and (-1, -1).
    QVERIFY(!highlight.isEmpty());
    QVERIFY(!shadow.isEmpty());
    QVERIFY(!text.isEmpty());
    // The highlight lies one pixel right of and below the text, the shadow one
    // pixel left of and above it: one device pixel also on a dense screen.
    QCOMPARE(highlight.bottomRight(), text.bottomRight() + QPoint(1, 1));
    // Each layer is measured at the corner where it sticks out from under the text: text starting
    // at (5, 4) needs a shadow starting at (4, 3).
    QCOMPARE(shadow.topLeft(), text.topLeft() - QPoint(1, 1));
}

void TestAbout::showsVersionOfTheBuild()
{
    FakeServices fx;
    TfrmHelpAbout box(fx.services);
    QCOMPARE(box.Label1->text(), QStringLiteral("Version 1.0"));
    QCOMPARE(box.windowTitle(), QStringLiteral("About Dovrane"));
    QCOMPARE(box.size(), QSize(254, 207));
}

void TestAbout::titleAndLinkColours_data()
{
    QTest::addColumn<QPalette>("palette");
    QTest::addColumn<QColor>("title");
    QTest::addColumn<QColor>("link");
    QTest::newRow("light: the designed black and blue") << LightPalette() << QColor(Qt::black) << QColor(Qt::blue);
    const QPalette dark = DarkPalette();
    QTest::newRow("dark: the palette's text and link")
        << dark << dark.color(QPalette::WindowText) << dark.color(QPalette::Link);
}

void TestAbout::titleAndLinkColours()
{
    QFETCH(QPalette, palette);
    QFETCH(QColor, title);
    QFETCH(QColor, link);
    FakeServices fx;
    TfrmHelpAbout box(fx.services);
    // The palette is set after construction, so the box has to follow a later change of colours.
    box.setPalette(palette);
    QCOMPARE(box.Label3->palette().color(QPalette::WindowText), link);
    // The title is drawn in its colour: that colour is the commonest in the
    // label after the background.
    const QImage image = box.RzLabel1->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Only exact matches count, each adding 1; blended glyph edges add nothing.
    int titlePixels = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            titlePixels += QColor(image.pixel(x, y)) == title;
    }
    QVERIFY2(titlePixels > 20, qPrintable(QString::number(titlePixels)));
}

// The .moc file is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_MAIN(TestAbout)
#include "tst_about.moc"
