// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/ShellParts.h"

#include <QFile>

#include <utility>

namespace linuxshell {

namespace {

bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// Whether the character at `at` is inside a word: an apostrophe next to it is
// part of the word.
bool IsWordCharacter(const QString& text, qsizetype at)
{
    return at >= 0 && at < text.size() && text.at(at).isLetterOrNumber();
}

// The double quote that closes one opened before `from`, or -1.
qsizetype ClosingDoubleQuote(const QString& text, qsizetype from)
{
    for (qsizetype i = from; i < text.size(); ++i) {
        if (text.at(i) == u'\\')
            ++i;  // an escaped character closes nothing
        else if (text.at(i) == u'"')
            return i;
    }
    return -1;
}

// The apostrophe that closes a quote opened before `from`, or -1. One that
// runs on into a word ("...John's ...") closes nothing.
qsizetype ClosingApostrophe(const QString& text, qsizetype from)
{
    for (qsizetype i = from; i < text.size(); ++i) {
        if (text.at(i) == u'\'' && !IsWordCharacter(text, i + 1))
            return i;
    }
    return -1;
}

QString UnescapeDoubleQuoted(const QString& content)
{
    QString result;
    result.reserve(content.size());
    for (qsizetype i = 0; i < content.size(); ++i) {
        const QChar c = content.at(i);
        if (c == u'\\' && i + 1 < content.size()) {
            const QChar next = content.at(i + 1);
            if (next == u'"' || next == u'\\' || next == u'$' || next == u'`') {
                result += next;
                ++i;
                continue;
            }
        }
        result += c;
    }
    return result;
}

}  // namespace

QStringList SplitParameters(const QString& text)
{
    QStringList words;
    QString word;
    bool inWord = false;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (IsBlank(c)) {
            if (inWord)
                words.append(std::exchange(word, QString()));
            inWord = false;
            ++i;
            continue;
        }
        inWord = true;
        if (c == u'\\' && i + 1 < text.size()) {
            word += text.at(i + 1);
            i += 2;
            continue;
        }
        if (c == u'"') {
            if (const qsizetype close = ClosingDoubleQuote(text, i + 1); close >= 0) {
                word += UnescapeDoubleQuoted(text.mid(i + 1, close - i - 1));
                i = close + 1;
                continue;
            }
        }
        if (c == u'\'' && !IsWordCharacter(text, i - 1)) {
            if (const qsizetype close = ClosingApostrophe(text, i + 1); close >= 0) {
                word += text.mid(i + 1, close - i - 1);
                i = close + 1;
                continue;
            }
        }
        word += c;  // an ordinary character, or a quote without its partner
        ++i;
    }
    if (inWord)
        words.append(word);
    return words;
}

QList<QByteArray> ArgumentsOf(const QString& parameters, const QStringList& files)
{
    QList<QByteArray> arguments;
    for (const QString& word : SplitParameters(parameters))
        arguments.append(word.toUtf8());
    for (const QString& file : files)
        arguments.append(QFile::encodeName(file));
    return arguments;
}

}  // namespace linuxshell
