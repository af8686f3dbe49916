// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/IniDocument.h"

#include <algorithm>
#include <cstring>

#include <QStringEncoder>

namespace {

// Turns UTF-8 text into line records that hold offsets into one byte array, answers look-ups
// through hash tables of section and key names, and writes the records back out with LF ends.
// Parse fills the records and hashes each key name once; a section's key table is built when a key
// in it is first looked up, while the section table is kept current by every change to the list of
// sections. Writes append new bytes to text_ and point a record at them, so the bytes of replaced
// or erased lines stay in memory but are not serialized. Views into text_ hold only until the next
// append, which may move the array; offsets stay good.
constexpr int kMaxValueChars = IniDocument::kValueBufferChars - 1;
// A UTF-8 sequence gives at least one UTF-16 unit per three bytes, so this
// many bytes always hold more than kMaxValueChars whole characters.
constexpr qsizetype kValueDecodeBytes = 4 * IniDocument::kValueBufferChars;

// A section or key name in UTF-8, kept on the stack when it is short (as the
// program's names are), so that a look-up allocates nothing.
class Utf8Name {
public:
    // Encodes straight into small_ when the encoder's worst-case size fits, otherwise into a heap
    // array. The test uses that upper bound, so a name whose real encoding would just fit may
    // still go to the heap.
    explicit Utf8Name(QStringView name)
    {
        QStringEncoder encoder(QStringEncoder::Utf8);
        if (encoder.requiredSpace(name.size()) <= qsizetype(sizeof small_)) {
            view_ = QByteArrayView(small_, encoder.appendToBuffer(small_, name) - small_);
        } else {
            large_ = name.toUtf8();
            view_ = large_;
        }
    }
    // view_ may point into this object's own small_, so a copied member would refer to the buffer
    // of the other object.
    Utf8Name(const Utf8Name&) = delete;
    Utf8Name& operator=(const Utf8Name&) = delete;
    operator QByteArrayView() const { return view_; }

private:
    char small_[96];
    QByteArray large_;
    QByteArrayView view_;
};

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Folds A to Z only; bytes of multi-byte UTF-8 sequences lie outside that range and pass
// unchanged, so names that differ in the case of a non-ASCII letter stay different.
char FoldAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c;
}

// The result is a slice of the same memory, even when nothing but blanks was given. Parse relies
// on this to turn the slice's address back into an offset.
QByteArrayView TrimBlanks(QByteArrayView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

bool EqualNoCase(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (FoldAscii(a[i]) != FoldAscii(b[i]))
            return false;
    }
    return true;
}

// Must fold exactly as EqualNoCase does: two names that compare equal but hash differently would
// not find each other in a NameIndex.
std::uint64_t HashNoCase(QByteArrayView name)
{
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (char c : name) {
        hash ^= std::uint8_t(FoldAscii(c));
        hash *= 1099511628211ull;
    }
    // Mix every byte into the upper 32 bits, which pick the slot.
    hash ^= hash >> 33;
    hash *= 0xff51afd7ed558ccdull;
    hash ^= hash >> 33;
    return hash;
}

}  // namespace

// ---- NameIndex ----

namespace {

// A slot holds the name's 32-bit hash above the entry's position + 1; an empty
// slot is 0. The hash picks the slot and spares most name comparisons.
std::uint32_t SlotHash(QByteArrayView name)
{
    return std::uint32_t(HashNoCase(name) >> 32);
}
// Adding 1 to the position keeps a used slot from being 0: hash 0 at position 0 is stored as 1,
// and PositionOf takes the 1 off again.
std::uint64_t SlotOf(std::uint32_t hash, int position)
{
    return (std::uint64_t(hash) << 32) | (std::uint32_t(position) + 1u);
}
std::uint32_t HashOf(std::uint64_t slot)
{
    return std::uint32_t(slot >> 32);
}
int PositionOf(std::uint64_t slot)
{
    return int(std::uint32_t(slot) - 1u);
}

}  // namespace

// Probes linearly from the slot the hash picks and stops at the first empty one. The loop has no
// other end for a missing name, so it depends on Add keeping free slots; the mask works only
// because the table size is a power of two.
template <class NameOf>
int IniDocument::NameIndex::Find(QByteArrayView name, std::uint32_t hash, const NameOf& nameOf) const
{
    if (slots_.empty())
        return -1;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const std::uint64_t slot = slots_[i];
        if (slot == 0)
            return -1;
        if (HashOf(slot) == hash && EqualNoCase(nameOf(PositionOf(slot)), name))
            return PositionOf(slot);
    }
}

template <class NewName, class NameOf>
int IniDocument::NameIndex::Add(int position, std::uint32_t hash, const NewName& newName, const NameOf& nameOf)
{
    // With 16 slots the twelfth name still fits (48 > 48 is false), while the thirteenth (52 > 48)
    // doubles the table to 32. The check comes before the search, so the table may grow even if
    // the name turns out to be present.
    if (4 * (used_ + 1) > 3 * slots_.size())  // at most three quarters full
        Grow(slots_.empty() ? 16 : 2 * slots_.size());
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const std::uint64_t slot = slots_[i];
        if (slot == 0) {
            slots_[i] = SlotOf(hash, position);
            ++used_;
            return -1;
        }
        if (HashOf(slot) == hash && EqualNoCase(nameOf(PositionOf(slot)), newName()))
            return PositionOf(slot);  // the first of equal names counts
    }
}

// Finds the smallest power of two, from 16 up, that respects the same load limit as Add: 12 names
// need 16 slots, 13 need 32. A table that is already large enough is left alone.
void IniDocument::NameIndex::Reserve(std::size_t names)
{
    std::size_t size = 16;
    while (3 * size < 4 * names)
        size *= 2;
    if (size > slots_.size())
        Grow(size);
}

// Moves the slots to their new places using only the stored hashes, so no name is read. Names need
// no comparing because Add has kept them distinct.
void IniDocument::NameIndex::Grow(std::size_t size)
{
    std::vector<std::uint64_t> old;
    old.swap(slots_);
    slots_.assign(size, 0);
    const std::size_t mask = slots_.size() - 1;
    for (std::uint64_t slot : old) {
        if (slot == 0)
            continue;
        // A larger mask uses more bits of the same 32-bit hash, so each entry's starting slot has
        // to be worked out again.
        std::size_t i = HashOf(slot) & mask;
        while (slots_[i] != 0)
            i = (i + 1) & mask;
        slots_[i] = slot;
    }
}

// ---- Views of the text ----

QByteArrayView IniDocument::View(qsizetype begin, qsizetype length) const
{
    return QByteArrayView(text_.constData() + begin, length);
}

// For key lines only: line.equals serves as the length of the name part, and it is -1 on other
// lines.
QByteArrayView IniDocument::KeyName(const Line& line) const
{
    return TrimBlanks(View(line.begin, line.equals));
}

// Starts one byte past the "=": for "a=bc" with equals 1 and length 4 this gives offset 2 and
// length 2. Nothing is trimmed here; ReadString does that.
QByteArrayView IniDocument::RawValue(const Line& line) const
{
    return View(line.begin + line.equals + 1, line.length - line.equals - 1);
}

QByteArrayView IniDocument::SectionName(const Section& section) const
{
    return View(section.nameBegin, section.nameLength);
}

// ---- Parsing and writing the text ----

IniDocument IniDocument::Parse(const QByteArray& utf8Text)
{
    IniDocument doc;
    // The limit also guarantees that the line lengths and "=" offsets of a parsed text fit the
    // 32-bit fields of Line.
    if (utf8Text.size() > kMaxTextBytes)
        return doc;
    doc.text_ = utf8Text;
    const char* data = doc.text_.constData();
    const qsizetype end = doc.text_.size();
    // The byte-order mark is stepped over so that it does not become part of the first line, where
    // it would hide a "[" or join a key name.
    qsizetype pos = doc.text_.startsWith("\xEF\xBB\xBF") ? 3 : 0;

    // The next line feed (`end` when there is none), found once for all the
    // CR-ended lines before it.
    qsizetype newline = -1;
    while (pos < end) {
        // Searching again only once pos has passed the last line feed keeps a large file with CR
        // ends alone from being scanned to its end for every line.
        if (newline < pos) {
            const auto* found = static_cast<const char*>(std::memchr(data + pos, '\n', std::size_t(end - pos)));
            newline = found ? found - data : end;
        }
        qsizetype next = newline < end ? newline + 1 : end;
        qsizetype contentEnd = newline;
        // Drops the CRs right before the line feed, or before the end of the text, so "a=1\r\n"
        // gives a line of three bytes and no stray empty line.
        while (contentEnd > pos && data[contentEnd - 1] == '\r')
            --contentEnd;
        // A carriage return not followed by a line feed ends a line too (files
        // written with CR line ends); the CRs before a LF belong to its end.
        const auto* cr = contentEnd > pos
                             ? static_cast<const char*>(std::memchr(data + pos, '\r', std::size_t(contentEnd - pos)))
                             : nullptr;
        if (cr) {
            // The line now ends at the first inner CR and the next begins right after it. In
            // "a\rb\n" the first round yields "a" and moves to "b"; the line feed found earlier
            // still serves that second round.
            contentEnd = cr - data;
            next = contentEnd + 1;
        }
        Line line{pos, std::int32_t(contentEnd - pos), -1};

        qsizetype first = pos;
        while (first < contentEnd && IsBlank(data[first]))
            ++first;
        if (first < contentEnd && data[first] == '[') {
            const qsizetype nameStart = first + 1;
            const auto* bracket =
                static_cast<const char*>(std::memchr(data + nameStart, ']', std::size_t(contentEnd - nameStart)));
            // Without a "]" the rest of the line is taken as the name. Text after the "]" does not
            // count towards the name but stays in the header record, so it is written back.
            const QByteArrayView name =
                TrimBlanks(doc.View(nameStart, (bracket ? bracket - data : contentEnd) - nameStart));
            Section section;
            section.header = line;
            section.nameBegin = name.data() - data;
            section.nameLength = std::int32_t(name.size());
            doc.sections_.push_back(std::move(section));
        } else {
            // Blanks before a ";" do not stop the line from being a comment. A line whose name
            // part is empty or blank, such as " =5", keeps equals at -1 and is carried along as
            // plain text.
            if (first < contentEnd && data[first] != ';') {
                const auto* equals =
                    static_cast<const char*>(std::memchr(data + pos, '=', std::size_t(contentEnd - pos)));
                const QByteArrayView name = equals ? TrimBlanks(doc.View(pos, equals - data - pos)) : QByteArrayView();
                if (!name.isEmpty()) {
                    // Counted from the start of the line, not of the trimmed name: " a = 1" gives
                    // 3, and KeyName trims " a " down to "a".
                    line.equals = std::int32_t(equals - data - pos);
                    line.hash = SlotHash(name);  // while the text is at hand
                }
            }
            doc.AddLine(doc.sections_.empty() ? nullptr : &doc.sections_.back(), line);
        }
        pos = next;
    }
    // Runs after the loop, when all sections have their final positions.
    doc.IndexSections();
    return doc;
}

// Counts one line feed per line, which matches what SerializeTo emits, so Serialize can reserve
// its whole result at once.
qsizetype IniDocument::SerializedSize() const
{
    qsizetype total = 0;
    for (const Line& line : preamble_)
        total += line.length + 1;
    for (const Section& section : sections_) {
        total += section.header.length + 1;
        for (const Line& line : section.lines)
            total += line.length + 1;
    }
    return total;
}

// `write` gets a view of a buffer that is reused for the next piece, so it must copy any bytes it
// wants to keep.
bool IniDocument::SerializeTo(const std::function<bool(QByteArrayView)>& write) const
{
    constexpr qsizetype kChunkBytes = 64 * 1024;
    QByteArray chunk;
    chunk.reserve(kChunkBytes);
    const auto put = [&](const Line& line) {
        // Flushes before a line that would overfill the chunk, so a line is not split between two
        // pieces. The empty test keeps a line longer than the chunk from sending an empty piece
        // ahead of it.
        if (chunk.size() + line.length + 1 > kChunkBytes && !chunk.isEmpty()) {
            if (!write(chunk))
                return false;
            chunk.resize(0);  // keeps the capacity
        }
        chunk.append(View(line.begin, line.length));
        chunk.append('\n');
        return true;
    };
    for (const Line& line : preamble_) {
        if (!put(line))
            return false;
    }
    for (const Section& section : sections_) {
        if (!put(section.header))
            return false;
        for (const Line& line : section.lines) {
            if (!put(line))
                return false;
        }
    }
    // Hands over the last piece; a document without lines succeeds without calling `write` at all.
    return chunk.isEmpty() || write(chunk);
}

QByteArray IniDocument::Serialize() const
{
    QByteArray out;
    out.reserve(SerializedSize());
    SerializeTo([&out](QByteArrayView bytes) {
        out.append(bytes);
        return true;
    });
    return out;
}

void IniDocument::AddLine(Section* section, const Line& line)
{
    (section ? section->lines : preamble_).push_back(line);
}

// Rebuilds the table from nothing and forgets the remembered section, since both hold positions
// that erasing shifts. Add refuses a name it already has, so of equal names the first section
// stays in the table.
void IniDocument::IndexSections()
{
    lastSection_ = -1;
    sectionIndex_.Clear();
    const auto nameOf = [this](int i) { return SectionName(sections_[std::size_t(i)]); };
    for (std::size_t i = 0; i < sections_.size(); ++i)
        sectionIndex_.Add(
            int(i), SlotHash(SectionName(sections_[i])), [&] { return SectionName(sections_[i]); }, nameOf);
}

int IniDocument::FindSection(const QString& name) const
{
    // A list is read key by key under the same section name: remember it.
    if (lastSection_ >= 0 && name == lastSectionName_)
        return lastSection_;
    // The remembered name is compared exactly, so another spelling such as "MAIN" after "Main"
    // comes through the table. Misses are not remembered, and so a section added later is found.
    const int found = FindSection(Utf8Name(name));
    if (found >= 0) {
        lastSectionName_ = name;
        lastSection_ = found;
    }
    return found;
}

int IniDocument::FindSection(QByteArrayView name) const
{
    const auto nameOf = [this](int i) { return SectionName(sections_[std::size_t(i)]); };
    return sectionIndex_.Find(name, SlotHash(name), nameOf);
}

IniDocument::NameIndex& IniDocument::KeyIndex(const Section& section) const
{
    // Built on the first look-up: a save removes most sections it loads unread.
    if (!section.keysIndexed) {
        const auto nameOf = [this, &section](int i) { return KeyName(section.lines[std::size_t(i)]); };
        // Counts comments and blank lines too, so the table may get more room than it needs but
        // does not grow while it is filled.
        section.keys.Reserve(section.lines.size());
        for (std::size_t i = 0; i < section.lines.size(); ++i) {
            const Line& line = section.lines[i];
            // The name's hash came with the line: the text is read only for equal hashes.
            if (line.IsKey() && section.keys.Add(
                                    int(i), line.hash, [&] { return KeyName(line); }, nameOf) >= 0)
                section.repeatedKeys = true;
        }
        section.keysIndexed = true;
    }
    return section.keys;
}

int IniDocument::FindKey(const Section& section, QByteArrayView name) const
{
    // Has to come first: building the index also settles repeatedKeys, which decides whether the
    // shortcut below may be used.
    const NameIndex& index = KeyIndex(section);
    const std::uint32_t hash = SlotHash(name);
    // Keys are mostly read in file order ("Item0", "Item1", ...): try the line
    // after the last one found. Without repeated names any match is the first.
    const std::size_t next = section.nextLookup;
    // With the keys a, b, a, a look-up of "a" after "b" would hit the third line, though the first
    // one counts; hence the shortcut is off when names repeat. A wrong guess usually costs one
    // hash comparison before the table is asked.
    if (!section.repeatedKeys && next < section.lines.size() && section.lines[next].IsKey() &&
        section.lines[next].hash == hash && EqualNoCase(KeyName(section.lines[next]), name)) {
        section.nextLookup = next + 1;
        return int(next);
    }
    const auto nameOf = [this, &section](int i) { return KeyName(section.lines[std::size_t(i)]); };
    const int found = index.Find(name, hash, nameOf);
    if (found >= 0)
        section.nextLookup = std::size_t(found) + 1;
    return found;
}

// Returns the start of the new bytes, whose content is undefined until the caller fills them.
// Growing may move the array, so names passed to the append methods must not be views into text_;
// the callers pass Utf8Name copies.
char* IniDocument::MakeRoom(qsizetype bytes)
{
    // Grow geometrically: a save appends every line of its lists one by one.
    if (text_.capacity() - text_.size() < bytes)
        text_.reserve(std::max(2 * text_.capacity(), text_.size() + bytes));
    const qsizetype at = text_.size();
    text_.resize(at + bytes);
    return text_.data() + at;
}

// The record covers the brackets: "Main" becomes "[Main]" with length 6, so callers take the name
// from begin + 1 with length - 2. No line feed is stored, because serializing adds it.
IniDocument::Line IniDocument::AppendSectionHeader(QByteArrayView name)
{
    const qsizetype begin = text_.size();
    char* out = MakeRoom(name.size() + 2);
    *out++ = '[';
    out = std::copy(name.begin(), name.end(), out);
    *out = ']';
    return Line{begin, std::int32_t(name.size() + 2), -1};
}

// Reserves the encoder's upper bound plus three bytes for "=" and two quotes, then cuts off what
// was not used. The bytes form a complete line, but the caller still has to put the record into a
// section.
IniDocument::Line IniDocument::AppendKeyLine(QByteArrayView key, QStringView value)
{
    const bool quoted = NeedsQuotes(value);
    QStringEncoder encoder(QStringEncoder::Utf8);
    const qsizetype begin = text_.size();
    char* out = MakeRoom(key.size() + 3 + encoder.requiredSpace(value.size()));
    out = std::copy(key.begin(), key.end(), out);
    *out++ = '=';
    if (quoted)
        *out++ = '"';
    char* const valueBegin = out;
    out = encoder.appendToBuffer(out, value);
    // Replacing after encoding works on single bytes because in UTF-8 the byte values of CR and LF
    // do not occur inside a multi-byte sequence.
    for (const char lineBreak : {'\n', '\r'}) {  // a value is one line
        for (char* at = valueBegin; (at = static_cast<char*>(std::memchr(at, lineBreak, std::size_t(out - at))));)
            *at = ' ';
    }
    if (quoted)
        *out++ = '"';
    text_.truncate(out - text_.constData());
    return Line{begin, std::int32_t(text_.size() - begin), std::int32_t(key.size()), SlotHash(key)};
}

// ---- Reading and writing values ----

QString IniDocument::ReadString(const QString& section, const QString& key, const QString& defaultValue) const
{
    const int s = FindSection(section);
    if (s < 0)
        return defaultValue;
    const Section& found = sections_[std::size_t(s)];
    const int i = FindKey(found, Utf8Name(key));
    if (i < 0)
        return defaultValue;

    QByteArrayView value = TrimBlanks(RawValue(found.lines[std::size_t(i)]));
    // Blanks go first, then one pair of quotes, so blanks inside the quotes survive. The size test
    // leaves a lone quote character as it is.
    if (value.size() >= 2 && value.front() == value.back() && (value.front() == '"' || value.front() == '\''))
        value = value.sliced(1, value.size() - 2);

    // Limits the bytes decoded for a very long value. If the cut falls inside a sequence, the
    // damaged character lies beyond the 1023 units that are kept.
    QString text = QString::fromUtf8(value.first(std::min(value.size(), kValueDecodeBytes)));
    if (text.size() > kMaxValueChars) {
        // When unit 1022, the last to be kept, is the first half of a pair, its other half would
        // be cut off, so only 1022 units stay.
        const bool splitsPair = text.at(kMaxValueChars - 1).isHighSurrogate();
        text.truncate(splitsPair ? kMaxValueChars - 1 : kMaxValueChars);
    }
    return text;
}

// Mirrors the quote stripping in ReadString: "'a'" must get an outer pair because reading removes
// one, while a single quote character is not stripped and needs none.
bool IniDocument::NeedsQuotes(QStringView value)
{
    return value.size() >= 2 && value.front() == value.back() && (value.front() == u'"' || value.front() == u'\'');
}

QString IniDocument::QuotedForWriting(const QString& value)
{
    return NeedsQuotes(value) ? u'"' + value + u'"' : value;
}

void IniDocument::WriteString(const QString& section, const QString& key, const QString& value)
{
    const Utf8Name keyName(key);
    int s = FindSection(section);
    if (s < 0) {
        Section created;
        created.header = AppendSectionHeader(Utf8Name(section));
        created.nameBegin = created.header.begin + 1;
        created.nameLength = std::int32_t(created.header.length - 2);
        sections_.push_back(std::move(created));
        s = int(sections_.size() - 1);
        const auto nameOf = [this](int i) { return SectionName(sections_[std::size_t(i)]); };
        // This view is used before the next append to text_; AppendKeyLine further down may make
        // it dangle.
        const QByteArrayView name = SectionName(sections_.back());
        sectionIndex_.Add(
            s, SlotHash(name), [name] { return name; }, nameOf);
    }
    // Taken only now because the push_back above may move all sections.
    Section& target = sections_[std::size_t(s)];

    // One look-up: the key's place, or a new line at the end of the section.
    const Line line = AppendKeyLine(keyName, value);
    const auto nameOf = [this, &target](int i) { return KeyName(target.lines[std::size_t(i)]); };
    // The position offered is the one the line gets if it is appended. If the key exists, the
    // table stays as it is and only the record is swapped, which is right because the new line has
    // the same folded name and hash.
    const int existing = KeyIndex(target).Add(
        int(target.lines.size()), line.hash, [&] { return KeyName(line); }, nameOf);
    if (existing >= 0)
        target.lines[std::size_t(existing)] = line;
    else
        target.lines.push_back(line);
}

// The key lines reach text_ before the header does, which is harmless because output follows the
// records and not the order of the bytes. Equal keys are all kept as lines and written out; only
// look-ups settle on the first.
void IniDocument::ReplaceSection(const QString& section, const std::function<void(const KeyWriter&)>& fill)
{
    EraseSection(section);
    Section created;
    // No look-ups: the key index is built when the section is first read.
    fill([&](QStringView key, QStringView value) { created.lines.push_back(AppendKeyLine(Utf8Name(key), value)); });
    if (created.lines.empty())
        return;
    created.header = AppendSectionHeader(Utf8Name(section));
    created.nameBegin = created.header.begin + 1;
    created.nameLength = std::int32_t(created.header.length - 2);
    sections_.push_back(std::move(created));
    const auto nameOf = [this](int i) { return SectionName(sections_[std::size_t(i)]); };
    const QByteArrayView name = SectionName(sections_.back());
    sectionIndex_.Add(
        int(sections_.size() - 1), SlotHash(name), [name] { return name; }, nameOf);
}

void IniDocument::EraseSection(const QString& section)
{
    const Utf8Name name(section);
    const auto before = sections_.size();
    // Scans every section, since the table knows only the first of equal names.
    std::erase_if(sections_, [&](const Section& s) { return EqualNoCase(SectionName(s), name); });
    if (sections_.size() != before)
        IndexSections();
}

bool IniDocument::HasSection(const QString& section) const
{
    return FindSection(section) >= 0;
}

int IniDocument::KeyCount(const QString& section) const
{
    const int s = FindSection(section);
    // The table holds one entry per distinct name, so its size is the count; repeated keys,
    // comments and blank lines add nothing.
    return s < 0 ? 0 : int(KeyIndex(sections_[std::size_t(s)]).Size());
}

// A hit moves the section's read-ahead past this key, so a ReadString of the same key right
// afterwards goes through the table.
bool IniDocument::HasKey(const QString& section, const QString& key) const
{
    const int s = FindSection(section);
    return s >= 0 && FindKey(sections_[std::size_t(s)], Utf8Name(key)) >= 0;
}

QStringList IniDocument::SectionNames() const
{
    QStringList names;
    for (std::size_t i = 0; i < sections_.size(); ++i) {
        const QByteArrayView name = SectionName(sections_[i]);
        // A repeated section finds the position of the first one instead of its own and is
        // skipped, so the first spelling is the one listed.
        if (FindSection(name) == int(i))
            names.append(QString::fromUtf8(name));
    }
    return names;
}

QStringList IniDocument::KeyNames(const QString& section) const
{
    QStringList names;
    const int s = FindSection(section);
    if (s < 0)
        return names;
    const Section& found = sections_[std::size_t(s)];
    for (std::size_t i = 0; i < found.lines.size(); ++i) {
        const Line& line = found.lines[i];
        // Going through the lines in order suits FindKey's shortcut. For the keys a, b, A the
        // third look-up answers 0 rather than 2, so "A" is left out.
        if (line.IsKey() && FindKey(found, KeyName(line)) == int(i))
            names.append(QString::fromUtf8(KeyName(line)));
    }
    return names;
}
