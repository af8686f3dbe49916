/*
 * Turns a program definition into separate fields and back, and reads numbers and path parts from
 * such text. In the line each field is closed by "|", and nothing is escaped, so a field
 * containing "|" would split differently when read again. Bad input raises no error: unclosed
 * fields stay empty and unreadable numbers become a fallback.
 */
#include "bar/components/ProgramDefinition.h"

#include <cctype>

DefinitionFields SplitDefinition(const QString& line)
{
    DefinitionFields fields;
    qsizetype start = 0;
    for (QString& field : fields) {
        const qsizetype bar = line.indexOf(u'|', start);
        // For "Edit|vi" the first field is "Edit"; "vi" is dropped.
        if (bar < 0)
            break;  // no closing "|": this field and the rest stay empty
        field = line.mid(start, bar - start);
        start = bar + 1;
    }
    return fields;
}

QString BuildDefinition(const DefinitionFields& fields)
{
    QString line;
    for (const QString& field : fields)
        line += field + u'|';
    return line;
}

std::int32_t StrToIntDef(const QString& text, std::int32_t fallback)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    const QStringView rest = QStringView(text).mid(i);
    if (rest.isEmpty())
        return fallback;

    bool ok = false;
    if (rest.front() == u'$') {
        const QStringView digits = rest.mid(1);
        if (digits.isEmpty())
            return fallback;
        for (const QChar c : digits) {
            if (!std::isxdigit(static_cast<unsigned char>(c.toLatin1())) || c.unicode() > 0x7F)
                return fallback;
        }
        // All 32 bits are accepted, so "$FFFFFFFF" gives -1, while "$100000000" overflows to the
        // fallback.
        const quint32 value = digits.toUInt(&ok, 16);
        return ok ? static_cast<std::int32_t>(value) : fallback;
    }
    // Only an optional sign and decimal digits; toInt alone would accept blanks.
    for (qsizetype k = 0; k < rest.size(); ++k) {
        const QChar c = rest[k];
        const bool sign = k == 0 && (c == u'+' || c == u'-');
        if (!sign && !(c >= u'0' && c <= u'9'))
            return fallback;
    }
    const int value = rest.toInt(&ok, 10);
    return ok ? value : fallback;
}

QString IconSourceOf(const QString& iconFile, const QString& commandLine)
{
    return iconFile.isEmpty() ? commandLine : iconFile;
}

std::int32_t IconNumberOf(const QString& iconNum)
{
    return StrToIntDef(iconNum, 0);
}

QString FolderPart(const QString& path)
{
    // Without a slash, -1 + 1 keeps nothing here and the whole text in FileNamePart; "/usr/vi"
    // gives "/usr/" and "vi".
    return path.left(path.lastIndexOf(u'/') + 1);
}

QString FileNamePart(const QString& path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}
