// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Everything the program does with a settings file's text, as one call: the
// fuzzer runs it on made-up texts, and the findings test on every text that
// ever made it fail. Besides not crashing, whatever the text holds:
// - every value reads the same from the text the document writes back;
// - a value written reads back as written (a line break as a blank), also
//   after the document is written out and read again, and every other value
//   keeps what it read before;
// - a value read and written back unchanged reads the same (unless blanks
//   enclose it, which a value without quotes cannot keep);
// - a section erased is gone, and one replaced holds just the keys written;
//   the other sections keep their values.

#include "platform/IniDocument.h"

#include <QByteArrayView>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <utility>

namespace SettingsFuzz {

// A name as the file compares it: without regard to ASCII case only.
inline QString Folded(QString name)
{
    for (QChar& c : name) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return name;
}

// What each (section, key) must read, by folded names.
struct Expected {
    QString section;
    QString key;
    QString value;
};
using Model = QMap<std::pair<QString, QString>, Expected>;

inline void Expect(Model& model, const QString& section, const QString& key, const QString& value)
{
    model.insert({Folded(section), Folded(key)}, {section, key, value});
}

// Every (section, key) of a document with the value it reads; at most `limit`
// of them, so that the checks stay quick on long texts.
inline Model Read(const IniDocument& document, int limit = 32)
{
    Model model;
    const QStringList sections = document.SectionNames();
    for (const QString& section : sections) {
        const QStringList keys = document.KeyNames(section);
        for (const QString& key : keys) {
            if (model.size() == limit)
                return model;
            if (!model.contains({Folded(section), Folded(key)}))
                Expect(model, section, key, document.ReadString(section, key, QStringLiteral("<missing>")));
        }
    }
    return model;
}

// Describes the first value that differs from the model, leaving out the
// section `except`; empty when all agree.
inline QString Compare(const IniDocument& document, const Model& model, const char* when, const QString& except = {})
{
    for (const Expected& expected : model) {
        if (!except.isNull() && Folded(expected.section) == Folded(except))
            continue;
        const QString now = document.ReadString(expected.section, expected.key, QStringLiteral("<missing>"));
        if (now != expected.value) {
            return QStringLiteral("%1: [%2] %3 reads '%4', not '%5'")
                .arg(QLatin1String(when), expected.section, expected.key, now, expected.value);
        }
    }
    return {};
}

// The program's own names are plain: letters, digits, '.' and '_'.
inline bool IsProgramName(const QString& name)
{
    if (name.isEmpty())
        return false;
    for (const QChar c : name) {
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'.' && c != u'_')
            return false;
    }
    return true;
}

inline QString Exercise(QByteArrayView bytes)
{
    const IniDocument document = IniDocument::Parse(bytes.toByteArray());
    const Model read = Read(document);

    const IniDocument reread = IniDocument::Parse(document.Serialize());
    if (reread.SectionNames() != document.SectionNames())
        return QStringLiteral("the sections differ after writing the text out and reading it again");
    QString problem = Compare(reread, read, "after writing the text out");
    if (!problem.isEmpty())
        return problem;

    // Writes to the program's own sections and keys, and to those of the text
    // that look like them.
    QList<std::pair<QString, QString>> targets{{QStringLiteral("Buttons.StrHolder1_Strings"), QStringLiteral("Count")},
                                               {QStringLiteral("Buttons"), QStringLiteral("Left")}};
    for (const Expected& entry : read) {
        if (targets.size() == 5)
            break;
        if (IsProgramName(entry.section) && IsProgramName(entry.key))
            targets.append({entry.section, entry.key});
    }
    const QStringList values{QStringLiteral("12"),
                             QString(),
                             QStringLiteral("\"quoted\""),
                             QStringLiteral("'q'"),
                             QStringLiteral("a=b;c [d]"),
                             QStringLiteral("two\nlines\rhere"),
                             QString(IniDocument::kValueBufferChars - 1, u'x')};
    IniDocument written = document;
    Model model = read;
    for (const auto& [section, key] : targets) {
        for (const QString& value : values) {
            written.WriteString(section, key, value);
            QString expected = value;
            expected.replace(u'\n', u' ').replace(u'\r', u' ');
            const QString now = written.ReadString(section, key, QStringLiteral("<missing>"));
            if (now != expected)
                return QStringLiteral("[%1] %2 written as '%3' reads '%4'").arg(section, key, expected, now);
            Expect(model, section, key, expected);
        }
    }
    // Values read and written back, as the program saves what it loaded.
    for (const Expected& entry : read) {
        const Expected& now = model[{Folded(entry.section), Folded(entry.key)}];
        if (now.value == entry.value && IsProgramName(entry.section) && IsProgramName(entry.key) &&
            entry.value == entry.value.trimmed())
            written.WriteString(entry.section, entry.key, entry.value);
    }
    problem = Compare(written, model, "after the writes");
    if (problem.isEmpty())
        problem = Compare(IniDocument::Parse(written.Serialize()), model, "after the writes, read again");
    if (!problem.isEmpty())
        return problem;

    for (const auto& [section, key] : targets.mid(0, 3)) {
        IniDocument erased = document;
        erased.EraseSection(section);
        if (erased.HasSection(section))
            return QStringLiteral("[%1] is still there after it was erased").arg(section);
        problem = Compare(erased, read, "after erasing a section", section);
        if (!problem.isEmpty())
            return problem;

        IniDocument replaced = document;
        replaced.ReplaceSection(section, [](const IniDocument::KeyWriter& write) {
            write(u"Count", u"2");
            write(u"Item0", u"first");
            write(u"Item1", u"'second'");
        });
        const IniDocument replacedAgain = IniDocument::Parse(replaced.Serialize());
        for (const IniDocument& reading : {replaced, replacedAgain}) {
            const QStringList keys{QStringLiteral("Count"), QStringLiteral("Item0"), QStringLiteral("Item1")};
            if (reading.KeyNames(section) != keys ||
                reading.ReadString(section, QStringLiteral("Item1"), {}) != u"'second'")
                return QStringLiteral("[%1] does not hold just the keys it was replaced with").arg(section);
            problem = Compare(reading, read, "after replacing a section", section);
            if (!problem.isEmpty())
                return problem;
        }
    }
    return {};
}

}  // namespace SettingsFuzz
