#include "IniDocument.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kMaxValueChars = IniDocument::kValueBufferChars - 1;
// A UTF-8 sequence gives at least one UTF-16 unit per three bytes, so this
// many bytes always hold more than kMaxValueChars whole characters.
constexpr qsizetype kValueDecodeBytes = 4 * IniDocument::kValueBufferChars;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c; }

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

std::uint64_t HashNoCase(QByteArrayView name)
{
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (char c : name) {
        hash ^= std::uint8_t(FoldAscii(c));
        hash *= 1099511628211ull;
    }
    // FNV's low bits alone cluster for similar names; mix the high bits in.
    hash ^= hash >> 33;
    hash *= 0xff51afd7ed558ccdull;
    hash ^= hash >> 33;
    return hash;
}

QByteArray OneLine(const QString& value)
{
    QByteArray bytes = value.toUtf8();
    bytes.replace('\r', ' ');
    bytes.replace('\n', ' ');
    return bytes;
}

}  // namespace

// ---- NameIndex ----

namespace {

// A slot holds the name's 32-bit hash above the entry's position + 1; an empty
// slot is 0. The hash picks the slot and spares most name comparisons.
std::uint32_t SlotHash(QByteArrayView name) { return std::uint32_t(HashNoCase(name) >> 32); }
std::uint64_t SlotOf(std::uint32_t hash, int position) { return (std::uint64_t(hash) << 32) | (std::uint32_t(position) + 1u); }
std::uint32_t HashOf(std::uint64_t slot) { return std::uint32_t(slot >> 32); }
int PositionOf(std::uint64_t slot) { return int(std::uint32_t(slot) - 1u); }

}  // namespace

template <class NameOf>
int IniDocument::NameIndex::Find(QByteArrayView name, const NameOf& nameOf) const
{
    if (slots_.empty())
        return -1;
    const std::uint32_t hash = SlotHash(name);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const std::uint64_t slot = slots_[i];
        if (slot == 0)
            return -1;
        if (HashOf(slot) == hash && EqualNoCase(nameOf(PositionOf(slot)), name))
            return PositionOf(slot);
    }
}

template <class NameOf>
void IniDocument::NameIndex::Add(int position, const NameOf& nameOf)
{
    if ((used_ + 1) * 2 > slots_.size())
        Grow();
    const QByteArrayView name = nameOf(position);
    const std::uint32_t hash = SlotHash(name);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const std::uint64_t slot = slots_[i];
        if (slot == 0) {
            slots_[i] = SlotOf(hash, position);
            ++used_;
            return;
        }
        if (HashOf(slot) == hash && EqualNoCase(nameOf(PositionOf(slot)), name))
            return;  // the first of equal names counts
    }
}

void IniDocument::NameIndex::Grow()
{
    std::vector<std::uint64_t> old;
    old.swap(slots_);
    slots_.assign(old.empty() ? 16 : old.size() * 2, 0);
    const std::size_t mask = slots_.size() - 1;
    for (std::uint64_t slot : old) {
        if (slot == 0)
            continue;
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

QByteArrayView IniDocument::KeyName(const Line& line) const
{
    return TrimBlanks(View(line.begin, line.equals));
}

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
    if (utf8Text.size() > kMaxTextBytes)
        return doc;
    doc.text_ = utf8Text;
    const char* data = doc.text_.constData();
    const qsizetype end = doc.text_.size();
    qsizetype pos = doc.text_.startsWith("\xEF\xBB\xBF") ? 3 : 0;

    while (pos < end) {
        const auto* newline = static_cast<const char*>(std::memchr(data + pos, '\n', std::size_t(end - pos)));
        const qsizetype lineEnd = newline ? newline - data : end;
        qsizetype contentEnd = lineEnd;
        while (contentEnd > pos && data[contentEnd - 1] == '\r')
            --contentEnd;
        Line line{pos, std::int32_t(contentEnd - pos), -1};

        qsizetype first = pos;
        while (first < contentEnd && IsBlank(data[first]))
            ++first;
        if (first < contentEnd && data[first] == '[') {
            const qsizetype nameStart = first + 1;
            const auto* bracket = static_cast<const char*>(
                std::memchr(data + nameStart, ']', std::size_t(contentEnd - nameStart)));
            const QByteArrayView name =
                TrimBlanks(doc.View(nameStart, (bracket ? bracket - data : contentEnd) - nameStart));
            Section section;
            section.header = line;
            section.nameBegin = name.data() - data;
            section.nameLength = std::int32_t(name.size());
            doc.sections_.push_back(std::move(section));
        } else {
            if (first < contentEnd && data[first] != ';') {
                const auto* equals = static_cast<const char*>(
                    std::memchr(data + pos, '=', std::size_t(contentEnd - pos)));
                if (equals && !TrimBlanks(doc.View(pos, equals - data - pos)).isEmpty())
                    line.equals = std::int32_t(equals - data - pos);
            }
            doc.AddLine(doc.sections_.empty() ? nullptr : &doc.sections_.back(), line);
        }
        pos = newline ? lineEnd + 1 : end;
    }
    doc.IndexSections();
    return doc;
}

QByteArray IniDocument::Serialize() const
{
    qsizetype total = 0;
    for (const Line& line : preamble_)
        total += line.length + 1;
    for (const Section& section : sections_) {
        total += section.header.length + 1;
        for (const Line& line : section.lines)
            total += line.length + 1;
    }

    QByteArray out;
    out.reserve(total);
    const auto put = [&](const Line& line) {
        out.append(View(line.begin, line.length));
        out.append('\n');
    };
    for (const Line& line : preamble_)
        put(line);
    for (const Section& section : sections_) {
        put(section.header);
        for (const Line& line : section.lines)
            put(line);
    }
    return out;
}

void IniDocument::AddLine(Section* section, const Line& line)
{
    if (!section) {
        preamble_.push_back(line);
        return;
    }
    section->lines.push_back(line);
    if (line.IsKey()) {
        const auto nameOf = [this, section](int i) { return KeyName(section->lines[std::size_t(i)]); };
        section->keys.Add(int(section->lines.size() - 1), nameOf);
    }
}

void IniDocument::IndexSections()
{
    sectionIndex_.Clear();
    const auto nameOf = [this](int i) { return SectionName(sections_[std::size_t(i)]); };
    for (std::size_t i = 0; i < sections_.size(); ++i)
        sectionIndex_.Add(int(i), nameOf);
}

int IniDocument::FindSection(QByteArrayView name) const
{
    const auto nameOf = [this](int i) { return SectionName(sections_[std::size_t(i)]); };
    return sectionIndex_.Find(name, nameOf);
}

int IniDocument::FindKey(const Section& section, QByteArrayView name) const
{
    const auto nameOf = [this, &section](int i) { return KeyName(section.lines[std::size_t(i)]); };
    return section.keys.Find(name, nameOf);
}

IniDocument::Line IniDocument::AppendText(const QByteArray& bytes, std::int32_t equals)
{
    const Line line{text_.size(), std::int32_t(bytes.size()), equals};
    text_.append(bytes);
    return line;
}

// ---- Reading and writing values ----

QString IniDocument::ReadString(const QString& section, const QString& key, const QString& defaultValue) const
{
    const int s = FindSection(section.toUtf8());
    if (s < 0)
        return defaultValue;
    const Section& found = sections_[std::size_t(s)];
    const int i = FindKey(found, key.toUtf8());
    if (i < 0)
        return defaultValue;

    QByteArrayView value = TrimBlanks(RawValue(found.lines[std::size_t(i)]));
    if (value.size() >= 2 && value.front() == value.back() && (value.front() == '"' || value.front() == '\''))
        value = value.sliced(1, value.size() - 2);

    QString text = QString::fromUtf8(value.first(std::min(value.size(), kValueDecodeBytes)));
    if (text.size() > kMaxValueChars) {
        const bool splitsPair = text.at(kMaxValueChars - 1).isHighSurrogate();
        text.truncate(splitsPair ? kMaxValueChars - 1 : kMaxValueChars);
    }
    return text;
}

QString IniDocument::QuotedForWriting(const QString& value)
{
    if (value.size() >= 2 && value.front() == value.back() && (value.front() == u'"' || value.front() == u'\''))
        return u'"' + value + u'"';
    return value;
}

void IniDocument::WriteString(const QString& section, const QString& key, const QString& value)
{
    const QByteArray sectionName = section.toUtf8();
    const QByteArray keyName = key.toUtf8();

    int s = FindSection(sectionName);
    if (s < 0) {
        Section created;
        created.header = AppendText('[' + sectionName + ']', -1);
        created.nameBegin = created.header.begin + 1;
        created.nameLength = std::int32_t(sectionName.size());
        sections_.push_back(std::move(created));
        const auto nameOf = [this](int i) { return SectionName(sections_[std::size_t(i)]); };
        s = int(sections_.size() - 1);
        sectionIndex_.Add(s, nameOf);
    }
    Section* target = &sections_[std::size_t(s)];

    const Line line = AppendText(keyName + '=' + OneLine(QuotedForWriting(value)), std::int32_t(keyName.size()));
    const int i = FindKey(*target, keyName);
    if (i >= 0)
        target->lines[std::size_t(i)] = line;
    else
        AddLine(target, line);
}

void IniDocument::EraseSection(const QString& section)
{
    const QByteArray name = section.toUtf8();
    const auto before = sections_.size();
    std::erase_if(sections_, [&](const Section& s) { return EqualNoCase(SectionName(s), name); });
    if (sections_.size() != before)
        IndexSections();
}

bool IniDocument::HasSection(const QString& section) const
{
    return FindSection(section.toUtf8()) >= 0;
}

QStringList IniDocument::SectionNames() const
{
    QStringList names;
    for (std::size_t i = 0; i < sections_.size(); ++i) {
        const QByteArrayView name = SectionName(sections_[i]);
        if (FindSection(name) == int(i))
            names.append(QString::fromUtf8(name));
    }
    return names;
}

QStringList IniDocument::KeyNames(const QString& section) const
{
    QStringList names;
    const int s = FindSection(section.toUtf8());
    if (s < 0)
        return names;
    const Section& found = sections_[std::size_t(s)];
    for (std::size_t i = 0; i < found.lines.size(); ++i) {
        const Line& line = found.lines[i];
        if (line.IsKey() && FindKey(found, KeyName(line)) == int(i))
            names.append(QString::fromUtf8(KeyName(line)));
    }
    return names;
}
