// SPDX-License-Identifier: GPL-3.0-or-later
// The program in the user's language: which language the environment asks
// for, the loading of the program's translation and Qt's, and the German
// dialogs and menu: every text shown whole, every accelerator unique.

#include "app/Translations.h"
#include "bar/ButtonMenu.h"
#include "dialogs/BarNames.h"
#include "dialogs/Customize.h"
#include "dialogs/ProgramSpecs.h"
#include "dialogs/SelectIcon.h"
#include "runner/Runner_Main.h"
#include "runner/about.h"
#include "tests/testkit/BarFixture.h"
#include "tests/testkit/DialogTestKit.h"

#include <QAction>
#include <QLibraryInfo>
#include <QMenu>
#include <QTranslator>

#include <memory>
#include <optional>

namespace {

// Finds the translators as children of the application object, so one with another parent, or
// none, is not seen here. With none installed it does nothing.
void RemoveTranslations()
{
    // findChildren hands back a list of its own, so deleting a translator does not disturb the
    // loop.
    for (QTranslator* translator : QCoreApplication::instance()->findChildren<QTranslator*>()) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

// Returns what LoadTranslations answers: the entry of `languages` that was taken, or an empty
// string when the program keeps its English texts. Earlier translators go first, so a second call
// in the same test cannot pass on texts left by the first.
QString Load(const QStringList& languages)
{
    RemoveTranslations();
    return LoadTranslations(*QCoreApplication::instance(), languages, {QStringLiteral(DOVRANE_QM_FOLDER)},
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

// The letter after the "&" of a caption, lower case; none for "&&" or no "&".
QChar Accelerator(const QString& caption)
{
    // Stopping one short of the end keeps caption[i + 1] valid and passes over a lone "&" at the
    // end. In "A && &B" the pair at 2 and 3 is skipped as a literal ampersand, and the "&" at 5
    // gives "b".
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] == u'&') {
            if (caption[i + 1] == u'&') {
                ++i;
                continue;
            }
            return caption[i + 1].toLower();
        }
    }
    // A default QChar is null, which VerifyUniqueAccelerators takes as "no accelerator".
    return {};
}

// No two captions share an accelerator.
void VerifyUniqueAccelerators(const QStringList& captions)
{
    // Maps each accelerator to the caption that took it, so that a failure can name both captions.
    QHash<QChar, QString> seen;
    for (const QString& caption : captions) {
        const QChar key = Accelerator(caption);
        if (key.isNull())
            continue;
        QVERIFY2(!seen.contains(key), qPrintable(caption + " and " + seen.value(key) + " share an accelerator"));
        seen.insert(key, caption);
    }
}

// Buttons and labels go into one list because their accelerators work in the same window: a
// label's letter can clash with a button's. A check that fails inside a helper returns from that
// helper alone, so the remaining checks still run and may report more.
void VerifyGermanForm(QWidget& form, const QString& caption)
{
    QCOMPARE(form.windowTitle(), caption);
    VerifyNothingClipped(form);
    QStringList captions;
    for (QPushButton* button : form.findChildren<QPushButton*>())
        captions.append(button->text());
    for (QLabel* label : form.findChildren<QLabel*>())
        captions.append(label->text());
    VerifyUniqueAccelerators(captions);
}

}  // namespace

class TestTranslations : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this after every test function and data row, also after a failed one, so no
    // translation reaches the next test.
    void cleanup() { RemoveTranslations(); }
    void userLanguagesFollowGettext_data();
    void userLanguagesFollowGettext();
    void englishNeedsNoTranslation();
    void germanUserGetsGermanAndQtsGerman();
    void germanDialogsShowEveryTextWhole();
    void germanMenuHasUniqueAccelerators();
};

// Each row holds NAME=value strings and the languages expected from them, in order of preference.
void TestTranslations::userLanguagesFollowGettext_data()
{
    QTest::addColumn<QStringList>("variables");
    QTest::addColumn<QStringList>("languages");
    const auto list = [](std::initializer_list<const char*> items) {
        QStringList result;
        for (const char* item : items)
            result.append(QString::fromUtf8(item));
        return result;
    };
    QTest::newRow("nothing set") << QStringList() << QStringList();
    // The encoding after the dot is no part of the language; further down, a modifier such as
    // "@euro" is dropped as well.
    QTest::newRow("LANG") << list({"LANG=de_DE.UTF-8"}) << list({"de_DE"});
    QTest::newRow("LC_MESSAGES before LANG")
        << list({"LANG=fr_FR.UTF-8", "LC_MESSAGES=de_AT.UTF-8"}) << list({"de_AT"});
    QTest::newRow("LC_ALL before LC_MESSAGES")
        << list({"LC_ALL=de_CH.UTF-8@euro", "LC_MESSAGES=fr_FR.UTF-8"}) << list({"de_CH"});
    // LANGUAGE is a colon-separated list that replaces the locale's language: fr_FR does not
    // appear in the result.
    QTest::newRow("LANGUAGE before the locale")
        << list({"LANG=fr_FR.UTF-8", "LANGUAGE=de:en_GB"}) << list({"de", "en_GB"});
    QTest::newRow("LANGUAGE is ignored in the C locale") << list({"LANG=C", "LANGUAGE=de"}) << QStringList();
    // LC_ALL outranks LANG here too, so its POSIX switches LANGUAGE off although LANG names a
    // German locale.
    QTest::newRow("and in POSIX") << list({"LC_ALL=POSIX", "LANG=de_DE", "LANGUAGE=de"}) << QStringList();
    QTest::newRow("LANGUAGE without a locale") << list({"LANGUAGE=de"}) << QStringList();
    // Set but empty counts as not set, so LANG decides.
    QTest::newRow("empty LANGUAGE") << list({"LANG=de_DE.UTF-8", "LANGUAGE="}) << list({"de_DE"});
}

void TestTranslations::userLanguagesFollowGettext()
{
    QFETCH(QStringList, variables);
    QFETCH(QStringList, languages);
    // Starts empty, so the variables of whoever runs the tests play no part.
    QProcessEnvironment environment;
    // Splits at the first "=": "LANGUAGE=" gives the name and an empty value.
    for (const QString& variable : variables)
        environment.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
    QCOMPARE(UserLanguages(environment), languages);

    // The same variables in the program's own environment, as the program
    // reads them at start.
    const QByteArrayList names{"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    // An empty optional stands for a variable that was not set, which is restored differently from
    // one set to an empty value.
    QList<std::optional<QByteArray>> saved;
    for (const QByteArray& name : names) {
        saved.append(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
        qunsetenv(name);
    }
    for (const QString& variable : variables)
        qputenv(variable.section(u'=', 0, 0).toLatin1(), variable.section(u'=', 1).toUtf8());
    const QStringList fromProgram = UserLanguages(LanguageEnvironment());
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (saved.at(i))
            qputenv(names.at(i), *saved.at(i));
        else
            qunsetenv(names.at(i));
    }
    // Compared after the restore, because a failing QCOMPARE returns at once and would leave the
    // row's variables in the process.
    QCOMPARE(fromProgram, languages);
}

void TestTranslations::englishNeedsNoTranslation()
{
    // English first ends the search: the program's own texts, also where a
    // German translation would follow.
    QCOMPARE(Load({QStringLiteral("en_GB"), QStringLiteral("de")}), QString());
    // With no translator installed, translate() returns the source text itself.
    QCOMPARE(QCoreApplication::translate("BarMenu", "&Customize..."), QStringLiteral("&Customize..."));
    // A language without a translation of the program's is passed over.
    QCOMPARE(Load({QStringLiteral("xx"), QStringLiteral("de_DE")}), QStringLiteral("de_DE"));
}

void TestTranslations::germanUserGetsGermanAndQtsGerman()
{
    // The answer keeps the region that was asked for, though the texts are the general German
    // ones.
    QCOMPARE(Load({QStringLiteral("de_AT")}), QStringLiteral("de_AT"));
    QCOMPARE(QCoreApplication::translate("BarMenu", "&Customize..."), QStringLiteral("&Anpassen..."));
    QCOMPARE(QCoreApplication::translate("TRzLauncher", "File was not found"),
             QStringLiteral("Die Datei wurde nicht gefunden"));
    // Qt's own texts, such as its file dialog's, from Qt's German translation.
    QVERIFY(QCoreApplication::translate("QFileDialog", "Look in:") != QStringLiteral("Look in:"));
    // The bar's names in the settings file are the user's data, not texts of
    // the program: the first start's names stay as the file will have them.
    BarFixture fixture;
    // Started after Load, so that texts set during the start are looked up in German.
    fixture.Start();
    QCOMPARE(fixture.Bar().Data().StrHolder4,
             (QStringList{QStringLiteral("Bar 1"), QStringLiteral("Bar 2"), QStringLiteral("Bar 3")}));
    QCOMPARE(fixture.sbMenu()->toolTip(), QStringLiteral("Anpassen"));
}

void TestTranslations::germanDialogsShowEveryTextWhole()
{
    // Ends the test here if no translation was loaded, rather than letting every form fail on its
    // caption.
    QVERIFY(!Load({QStringLiteral("de")}).isEmpty());
    FakeServices fake;
    {
        // Each form has its own block and is destroyed before the next is built; `fake` outlives
        // them all.
        TfrmCustomize form(fake.services);
        VerifyGermanForm(form, QStringLiteral("Dovrane anpassen"));
        // The size is fixed, so the longer German texts must fit into 307 x 273 instead of
        // widening the form.
        VerifyFixedCentred(form, {307, 273});
    }
    {
        TfrmProgramSpecs form(fake.services);
        VerifyGermanForm(form, QStringLiteral("Programmangaben"));
        VerifyFixedCentred(form, {509, 193});
    }
    {
        TfrmSelectIcon form(fake.services);
        VerifyGermanForm(form, QStringLiteral("Icon auswählen"));
        VerifyFixedCentred(form, {427, 129});
    }
    {
        TfrmSetBarNames form(fake.services);
        VerifyGermanForm(form, QStringLiteral("Leistennamen festlegen"));
        VerifyFixedCentred(form, {266, 106});
    }
    {
        TfrmRunner form(fake.services);
        VerifyGermanForm(form, QStringLiteral("Ausführen"));
        // Here the size alone is checked, not the limits or the position.
        QCOMPARE(form.size(), QSize(400, 84));
    }
    {
        TfrmHelpAbout form(fake.services);
        VerifyGermanForm(form, QStringLiteral("Über Dovrane"));
    }
}

void TestTranslations::germanMenuHasUniqueAccelerators()
{
    QVERIFY(!Load({QStringLiteral("de")}).isEmpty());
    BarFixture fixture;
    fixture.Start();
    QStringList captions;
    for (QAction* action : fixture.pmnuCustomize()->actions()) {
        if (!action->isSeparator())
            captions.append(action->text());
    }
    // The count also keeps the uniqueness check from passing on an empty or shortened list.
    QCOMPARE(captions.size(), 7);
    QCOMPARE(captions.first(), QStringLiteral("&Anpassen..."));
    VerifyUniqueAccelerators(captions);

    // A program button's menu, with a file to open the folder of.
    const std::unique_ptr<QMenu> menu(MakeButtonMenu(nullptr, {{}, true, {"1", "2", "3"}, 1}, fixture.fakes.icons));
    // The two menus are checked apart: a letter may occur in both.
    captions.clear();
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator())
            captions.append(action->text());
    }
    QCOMPARE(captions.size(), 4);
    QCOMPARE(captions.first(), QStringLiteral("Enthaltenden &Ordner öffnen"));
    VerifyUniqueAccelerators(captions);
}

// Creates the QApplication that the widgets and translators need, then runs the slots.
QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"
