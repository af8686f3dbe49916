// SPDX-License-Identifier: GPL-3.0-or-later
// The installed applications: which entries of the XDG data folders are
// listed, the search over their names and keywords, and the dialog that
// offers them with their icons.

#include "dialogs/AddApplication.h"
#include "platform/freedesktop/DesktopEntries.h"
#include "tests/testkit/DialogTestKit.h"
#include "tests/testkit/Fakes.h"
#include "tests/testkit/TestFiles.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QTemporaryDir>

#include <algorithm>

namespace {

// Builds the text of a minimal valid entry. What is passed as more is appended after Exec, inside
// the same group, so it has to be whole key lines, each ended by its own newline.
QByteArray Entry(const QByteArray& name, const QByteArray& more = {})
{
    return "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=/bin/true\n" + more;
}

// Keeps the order of the list, so comparing the result with the expected names checks the sorting
// as well as the selection.
QStringList Names(const QList<InstalledApplication>& applications)
{
    QStringList names;
    for (const InstalledApplication& application : applications)
        names.append(application.name);
    return names;
}

}  // namespace

// Qt Test runs initTestCase() once before the tests. It writes the entries that most tests read
// through folders_; searchMatches() and iconsAreMadeOnlyForRowsInView() make up their applications
// in memory instead.
class TestApplications : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void listsWhatAMenuOfTheDesktopShows_data();
    void listsWhatAMenuOfTheDesktopShows();
    void namesAndKeywordsInTheUsersLanguage();
    void searchMatches_data();
    void searchMatches();
    void formLooksRight();
    void typingFiltersAndEnterPicksTheFirstMatch();
    void iconsAreMadeOnlyForRowsInView();
    void cancelPicksNothing();

private:
    // Removes the whole tree when the test object is destroyed, so the files last through every
    // test.
    QTemporaryDir dir_;
    // The order counts: at(0) is the user's folder and at(1) the system one. The expected file
    // paths below are built from these positions.
    QStringList folders_;
};

void TestApplications::initTestCase()
{
    // Two data folders, the user's first: an id there hides the same id below.
    const QString home = dir_.filePath("home/applications");
    const QString system = dir_.filePath("system/applications");
    folders_ = {home, system};
    WriteTestFile(home + "/shadowed.desktop", Entry("Zeta Mine"));
    WriteTestFile(system + "/shadowed.desktop", Entry("Zeta System"));
    // Hidden=true in the user's folder takes the id out altogether. The system's entry of the same
    // id does not come back in its place, so neither name is in an expected list.
    WriteTestFile(home + "/removed.desktop", Entry("Removed", "Hidden=true\n"));
    WriteTestFile(system + "/removed.desktop", Entry("Removed System"));
    // An id is the path below the data folder with its slashes turned into dashes. The system's
    // vendor/tool.desktop thus has the id vendor-tool.desktop as well, and this file hides it.
    WriteTestFile(home + "/vendor-tool.desktop", Entry("Vendor Mine"));
    WriteTestFile(system + "/vendor/tool.desktop", Entry("Vendor System"));
    // The small initial tests the sorting: it comes between "Alpha Shell" and "Editor" only if
    // case is ignored. By character code it would be last.
    WriteTestFile(system + "/vendor/other.desktop", Entry("beta in a subfolder"));
    WriteTestFile(system + "/nodisplay.desktop", Entry("No Display", "NoDisplay=true\n"));
    // Listed only where a current desktop is named here, so it is missing both on XFCE and with no
    // desktop given. NotShowIn in the next entry works the other way round: with no desktop given,
    // that entry is listed.
    WriteTestFile(system + "/kde.desktop", Entry("KDE Only", "OnlyShowIn=KDE;Plasma;\n"));
    WriteTestFile(system + "/not-xfce.desktop", Entry("Not On XFCE", "NotShowIn=XFCE;\n"));
    // TryExec drops an entry whose program can't be found, whether given as a bare name or, in the
    // next entry, as an absolute path. The "sh" of Alpha Shell is found, so that entry stays.
    WriteTestFile(system + "/missing.desktop", Entry("Missing Program", "TryExec=dovrane-no-such-program\n"));
    WriteTestFile(system + "/missing-path.desktop", Entry("Missing Path", "TryExec=/nonexistent/dovrane\n"));
    WriteTestFile(system + "/shell.desktop", Entry("Alpha Shell", "TryExec=sh\n"));
    WriteTestFile(system + "/link.desktop", "[Desktop Entry]\nType=Link\nName=A Link\nURL=https://example.org\n");
    WriteTestFile(system + "/nameless.desktop", "[Desktop Entry]\nType=Application\nExec=/bin/true\n");
    // The content is a valid entry; only the file name's ending keeps it out.
    WriteTestFile(system + "/notes.txt", Entry("Not An Entry"));
    // In the file the keyword reads write\;draft. The escaped semicolon belongs to the keyword and
    // the last one only ends the list, so there are two keywords: "notes" and "write;draft".
    WriteTestFile(system + "/editor.desktop",
                  Entry("Editor", "Name[de]=Bearbeiter\nGenericName=Text Editor\nGenericName[de]=Texteditor\n"
                                  "Keywords=notes;write\\;draft;\nKeywords[de]=Notizen;\n"));
}

void TestApplications::listsWhatAMenuOfTheDesktopShows_data()
{
    QTest::addColumn<QStringList>("desktops");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("XFCE") << QStringList{"XFCE"}
                          << QStringList{"Alpha Shell", "beta in a subfolder", "Editor", "Vendor Mine", "Zeta Mine"};
    QTest::newRow("KDE") << QStringList{"KDE"}
                         << QStringList{"Alpha Shell", "beta in a subfolder", "Editor",   "KDE Only",
                                        "Not On XFCE", "Vendor Mine",         "Zeta Mine"};
    // These six names are also what the form tests below start with, as they read the same folders
    // with an empty desktop list.
    QTest::newRow("no desktop named") << QStringList()
                                      << QStringList{"Alpha Shell", "beta in a subfolder", "Editor",
                                                     "Not On XFCE", "Vendor Mine",         "Zeta Mine"};
}

void TestApplications::listsWhatAMenuOfTheDesktopShows()
{
    QFETCH(QStringList, desktops);
    QFETCH(QStringList, names);
    const QList<InstalledApplication> applications = ReadInstalledApplications(folders_, desktops);
    QCOMPARE(Names(applications), names);
    for (const InstalledApplication& application : applications) {
        QVERIFY(QFileInfo(application.file).isAbsolute());
        QVERIFY(QFileInfo::exists(application.file));
    }
    // The result is used without a check against cend(): the comparison of the names above has
    // already left the test if "Vendor Mine" is not there.
    const auto vendor = std::find_if(applications.cbegin(), applications.cend(),
                                     [](const InstalledApplication& a) { return a.name == "Vendor Mine"; });
    QCOMPARE(vendor->id, QStringLiteral("vendor-tool.desktop"));
    QCOMPARE(vendor->file, folders_.at(0) + "/vendor-tool.desktop");
}

void TestApplications::namesAndKeywordsInTheUsersLanguage()
{
    // The variable is put back before the first comparison, since a failing QCOMPARE returns at
    // once and would leave the later tests in another language.
    const QByteArray language = qgetenv("LANGUAGE");
    // The entry has only [de] keys, so this also checks that de_DE falls back from the country to
    // the language.
    qputenv("LANGUAGE", "de_DE");
    const QList<InstalledApplication> german = ReadInstalledApplications(folders_, {});
    qputenv("LANGUAGE", "C");
    const QList<InstalledApplication> english = ReadInstalledApplications(folders_, {});
    qputenv("LANGUAGE", language);
    // Looks up by id because the name changes with the language. The id must be in the list, as
    // the iterator is dereferenced unchecked.
    const auto find = [](const QList<InstalledApplication>& list, const QString& id) {
        return *std::find_if(list.cbegin(), list.cend(), [&id](const InstalledApplication& a) { return a.id == id; });
    };
    const InstalledApplication de = find(german, "editor.desktop");
    QCOMPARE(de.name, QStringLiteral("Bearbeiter"));
    QCOMPARE(de.genericName, QStringLiteral("Texteditor"));
    // The translated keywords replace the plain ones; they are not added to them.
    QCOMPARE(de.keywords, QStringList{"Notizen"});
    const InstalledApplication en = find(english, "editor.desktop");
    QCOMPARE(en.name, QStringLiteral("Editor"));
    QCOMPARE(en.genericName, QStringLiteral("Text Editor"));
    QCOMPARE(en.keywords, (QStringList{"notes", "write;draft"}));
}

void TestApplications::searchMatches_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<bool>("matches");
    QTest::newRow("nothing typed") << "" << true;
    // Blanks hold no word that could fail to match, so they count as nothing typed.
    QTest::newRow("blanks") << "  " << true;
    QTest::newRow("part of the name, other case") << "FIRE" << true;
    QTest::newRow("the generic name") << "web browser" << true;
    QTest::newRow("a keyword") << "internet" << true;
    // Each word may be found in a different place: "fox" in "Firefox ESR", "www" in the keyword
    // "WWW". No single text holds "fox www", so the search can't be matched as a whole.
    QTest::newRow("words from the name and a keyword") << "fox www" << true;
    QTest::newRow("one word of two found nowhere") << "fox mail" << false;
    // The name has a blank where the file name has a dash, so this would match only if the id or
    // the path were searched.
    QTest::newRow("the entry's file name") << "firefox-esr.desktop" << false;
    QTest::newRow("found nowhere") << "editor" << false;
}

void TestApplications::searchMatches()
{
    QFETCH(QString, search);
    QFETCH(bool, matches);
    const InstalledApplication browser{"firefox-esr.desktop", "/usr/share/applications/firefox-esr.desktop",
                                       "Firefox ESR", "Web Browser", QStringList{"Internet", "WWW"}};
    QCOMPARE(ApplicationMatches(browser, search), matches);
}

void TestApplications::formLooksRight()
{
    FakeServices fake;
    TfrmAddApplication form(fake.services, ReadInstalledApplications(folders_, {}));
    QCOMPARE(form.windowTitle(), QStringLiteral("Add Application"));
    VerifyFixedCentred(form, {337, 353});
    VerifyNothingClipped(form);
    VerifyTabOrder(form, {"editSearch", "lbApplications", "btnOK", "btnCancel"});
    QVERIFY(form.btnOK->isDefault());
    QCOMPARE(form.lblSearch->buddy(), form.editSearch);
    QCOMPARE(form.lbApplications->accessibleName(), QStringLiteral("Applications"));
}

void TestApplications::typingFiltersAndEnterPicksTheFirstMatch()
{
    FakeServices fake;
    TfrmAddApplication form(fake.services, ReadInstalledApplications(folders_, {}));
    QVERIFY(ShowActive(form));
    QVERIFY(form.editSearch->hasFocus());
    QCOMPARE(form.Model().rowCount(), 6);
    QCOMPARE(form.GetChosenEntry(), folders_.at(1) + "/shell.desktop");  // the first, chosen at once

    // "Not On XFCE" holds "not" but not "note", so only the Editor's keyword "notes" matches.
    QTest::keyClicks(form.editSearch, "NOTE");  // a keyword, in another case
    QCOMPARE(form.Model().rowCount(), 1);
    QCOMPARE(form.Model().index(0).data().toString(), QStringLiteral("Editor"));
    QCOMPARE(form.GetChosenEntry(), folders_.at(1) + "/editor.desktop");

    form.editSearch->clear();
    QTest::keyClicks(form.editSearch, "e");
    QCOMPARE(form.Model().rowCount(), 6);            // every name holds an "e"
    QTest::keyClick(form.editSearch, Qt::Key_Down);  // moves in the list, the keyboard stays in the field
    QVERIFY(form.editSearch->hasFocus());
    QCOMPARE(form.Model().ApplicationAt(form.lbApplications->currentIndex().row()).name,
             QStringLiteral("beta in a subfolder"));

    // Typed after the "e" already there, so the search is for "exyz". With no row left there is no
    // choice, and OK must be disabled.
    QTest::keyClicks(form.editSearch, "xyz");
    QCOMPARE(form.Model().rowCount(), 0);
    QCOMPARE(form.GetChosenEntry(), std::nullopt);
    QVERIFY(!form.btnOK->isEnabled());

    form.editSearch->setText("zeta");
    QVERIFY(form.btnOK->isEnabled());
    QTest::keyClick(form.editSearch, Qt::Key_Return);
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QCOMPARE(form.GetChosenEntry(), folders_.at(0) + "/shadowed.desktop");
}

// Only the rows the list shows ask for their icons (and the one row it
// measures every row by); scrolling shows the rest.
void TestApplications::iconsAreMadeOnlyForRowsInView()
{
    // These entries have no files behind them. The numbers are padded to three digits, such as
    // "App 007", so the names sort in the order of their numbers.
    QList<InstalledApplication> many;
    for (int i = 0; i < 500; ++i) {
        const QString name = QStringLiteral("App %1").arg(i, 3, 10, QLatin1Char('0'));
        many.append({name + ".desktop", "/apps/" + name + ".desktop", name, QString(), QStringList()});
    }
    FakeServices fake;
    fake.icons.icons.insert("/apps/App 000.desktop", {FakeIconService::SolidIcon(qRgb(255, 0, 0), 24)});
    TfrmAddApplication form(fake.services, many);
    QVERIFY(ShowActive(form));
    // Gives the list time to paint, as painting is what asks for the icons.
    QTest::qWait(50);
    const qsizetype shown = fake.icons.asked.size();
    QVERIFY2(shown > 0 && shown < 40, qPrintable(QString::number(shown)));
    QVERIFY(fake.icons.asked.contains("/apps/App 000.desktop"));
    QVERIFY(!fake.icons.asked.contains("/apps/App 250.desktop"));
    QVERIFY(!form.Model().index(0).data(Qt::DecorationRole).value<QIcon>().isNull());

    QScrollBar* scroll = form.lbApplications->verticalScrollBar();
    // Half the scroll range puts row 250 near the middle of the view: with 20 rows in view the top
    // one would be about row 240. The repaint comes later from the event loop, so the next check
    // polls.
    scroll->setValue(scroll->maximum() / 2);
    QTRY_VERIFY(fake.icons.asked.contains("/apps/App 250.desktop"));
    // Two views of fewer than 40 icons each; loading every row passed on the way would go beyond
    // this.
    QVERIFY(fake.icons.asked.size() < 80);
    // Each icon is looked up once, however often it is drawn.
    form.lbApplications->verticalScrollBar()->setValue(0);
    QTest::qWait(50);
    QCOMPARE(fake.icons.asked.count("/apps/App 000.desktop"), 1);
}

void TestApplications::cancelPicksNothing()
{
    FakeServices fake;
    // Starts with a value, so the empty result compared below can only come from the call.
    std::optional<QString> picked = QStringLiteral("unchanged");
    {
        // Must exist before PickApplication() is called, which returns only once the dialog is
        // closed. The block ends this answer before the second dialog gets its own.
        ModalAnswer<TfrmAddApplication> answer([](TfrmAddApplication& form) { form.btnCancel->click(); });
        picked = PickApplication(fake.services, ReadInstalledApplications(folders_, {}));
    }
    QCOMPARE(picked, std::nullopt);
    {
        ModalAnswer<TfrmAddApplication> answer([](TfrmAddApplication& form) {
            QTest::keyClicks(form.editSearch, "alpha");
            form.btnOK->click();
        });
        picked = PickApplication(fake.services, ReadInstalledApplications(folders_, {}));
    }
    QCOMPARE(picked, folders_.at(1) + "/shell.desktop");
}

QTEST_MAIN(TestApplications)
#include "tst_applications.moc"
