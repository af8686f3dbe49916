#pragma once
// An initialization file held in memory: sections of "key=value" lines.
// Reading follows the profile-file rules the program relies on: section and
// key names compare without regard to ASCII case, the first of two equal
// sections or keys counts, a value is trimmed of blanks at both ends and loses
// one pair of enclosing quotes, and at most 1023 characters come back.
// Writing quotes a value that begins and ends with the same quote character.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

class IniDocument {
public:
    static constexpr int kValueBufferChars = 1024;  // at most 1023 characters are read

    static IniDocument Parse(const QByteArray& utf8Text);
    QByteArray Serialize() const;  // UTF-8, LF line endings

    // Reads one value; `defaultValue` when the section or key is missing.
    QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;
    // Writes one value, adding the section and key when they are missing.
    void WriteString(const QString& section, const QString& key, const QString& value);
    // Removes a whole section with all its keys (nothing when it is missing).
    void EraseSection(const QString& section);

    bool HasSection(const QString& section) const;
    QStringList SectionNames() const;

private:
    struct Line {            // one line of a section: a key, or text kept as it was
        QString key;         // empty for a kept line (comment, blank, line without "=")
        QString text;        // the raw value for a key, the whole line otherwise
    };
    struct Section {
        QString name;
        std::vector<Line> lines;
    };
    std::vector<Line> preamble_;  // lines before the first section
    std::vector<Section> sections_;

    const Section* FindSection(const QString& name) const;
    Section* FindSection(const QString& name);
};
