// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An initialization file held in memory: sections of "key=value" lines.
// Reading follows the profile-file rules the program relies on: section and
// key names compare without regard to ASCII case, the first of two equal
// sections or keys counts, a value is trimmed of blanks at both ends and loses
// one pair of enclosing quotes, and at most 1023 characters come back.
// Writing quotes a value that begins and ends with the same quote character.
//
// The text is UTF-8. A byte-order mark, CRLF or CR line endings, blank lines,
// ";" comments and lines without "=" are read without harm and written back
// as they were (with LF endings). The document keeps the file's bytes once and
// describes each line by offsets into them, so its memory stays a small
// multiple of the file's size whatever the file holds.
//
// Section and key names are the program's own (no line breaks, "=" or "]").
// Look-ups keep caches, so a document is used from one thread at a time.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

class IniDocument {
public:
    // A value is read into a buffer of this many characters, the last kept for
    // the terminator: at most 1023 UTF-16 code units come back, and a cut
    // never splits a surrogate pair.
    static constexpr int kValueBufferChars = 1024;
    // A text larger than this is no settings file: it parses as empty.
    static constexpr qsizetype kMaxTextBytes = qsizetype(1) << 30;

    static IniDocument Parse(const QByteArray& utf8Text);
    QByteArray Serialize() const;  // UTF-8, LF line endings
    // The same text handed to `write` in pieces of up to 64 KB; stops and
    // answers false as soon as `write` does.
    bool SerializeTo(const std::function<bool(QByteArrayView)>& write) const;
    qsizetype SerializedSize() const;

    // Reads one value; `defaultValue` when the section or key is missing.
    QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;
    // Writes one value, adding the section and key when they are missing; an
    // existing key keeps its place. A line break inside `value` becomes a
    // blank, since a value is one line of the file.
    void WriteString(const QString& section, const QString& key, const QString& value);
    // Removes a whole section with all its keys (every section of that name;
    // nothing when it is missing).
    void EraseSection(const QString& section);
    // Takes the keys of a section being written, in order.
    using KeyWriter = std::function<void(QStringView key, QStringView value)>;
    // Removes `section` as EraseSection does and writes it anew at the end of
    // the document with the keys that `fill` hands to its writer, in order,
    // each value as WriteString writes it; no section when `fill` writes no
    // key. As in a file, the first of two equal keys counts.
    void ReplaceSection(const QString& section, const std::function<void(const KeyWriter&)>& fill);

    bool HasSection(const QString& section) const;
    bool HasKey(const QString& section, const QString& key) const;
    // How many different key names `section` holds (0 when it is missing).
    int KeyCount(const QString& section) const;
    QStringList SectionNames() const;
    // The names of the keys of `section` in file order, each name once.
    QStringList KeyNames(const QString& section) const;

    // The text a value is stored as: with one more pair of double quotes when
    // it begins and ends with the same quote character.
    static QString QuotedForWriting(const QString& value);
    static bool NeedsQuotes(QStringView value);

private:
    // One line, as offsets into text_. A key line has a name before its first
    // "="; any other line (comment, blank, garbage) is kept as it was.
    struct Line {
        qsizetype begin = 0;
        std::int32_t length = 0;
        std::int32_t equals = -1;  // offset of the first "=" in a key line; -1 otherwise
        std::uint32_t hash = 0;    // of a key line's name, for the key index
        bool IsKey() const { return equals >= 0; }
    };

    // Open-addressing table from a name to the first of its entries (a line
    // of a section, or a section); names are read from the document through
    // the callers' accessor, so the table holds 8 bytes a slot and no text.
    class NameIndex {
    public:
        template <class NameOf>
        int Find(QByteArrayView name, std::uint32_t hash, const NameOf& nameOf) const;
        // Adds `position` under the name with this hash, unless an equal name
        // is already there: then answers that entry's position (else -1).
        // `newName()` gives the name, asked for only when hashes are equal.
        template <class NewName, class NameOf>
        int Add(int position, std::uint32_t hash, const NewName& newName, const NameOf& nameOf);
        void Clear()
        {
            slots_.clear();
            used_ = 0;
        }
        void Reserve(std::size_t names);  // room for this many without growing
        std::size_t Size() const { return used_; }

    private:
        void Grow(std::size_t size);
        std::vector<std::uint64_t> slots_;
        std::size_t used_ = 0;
    };

    struct Section {
        Line header;
        qsizetype nameBegin = 0;
        std::int32_t nameLength = 0;
        std::vector<Line> lines;
        // Look-up caches, built on the first look-up (the document is used
        // from one thread): the key index, whether a key name repeats, and
        // the line after the last key found.
        mutable NameIndex keys;
        mutable bool keysIndexed = false;
        mutable bool repeatedKeys = false;
        mutable std::size_t nextLookup = 0;
    };

    QByteArray text_;             // the parsed bytes, then the text of every write
    std::vector<Line> preamble_;  // lines before the first section
    std::vector<Section> sections_;
    NameIndex sectionIndex_;

    QByteArrayView View(qsizetype begin, qsizetype length) const;
    QByteArrayView KeyName(const Line& line) const;
    QByteArrayView RawValue(const Line& line) const;
    QByteArrayView SectionName(const Section& section) const;
    void AddLine(Section* section, const Line& line);
    void IndexSections();
    int FindSection(QByteArrayView name) const;  // -1 when missing
    int FindSection(const QString& name) const;
    // The last section found by name (positions change only when sections
    // are removed, which clears it).
    mutable QString lastSectionName_;
    mutable int lastSection_ = -1;
    int FindKey(const Section& section, QByteArrayView name) const;
    NameIndex& KeyIndex(const Section& section) const;
    char* MakeRoom(qsizetype bytes);  // at the end of text_
    Line AppendSectionHeader(QByteArrayView name);
    Line AppendKeyLine(QByteArrayView key, QStringView value);
};
