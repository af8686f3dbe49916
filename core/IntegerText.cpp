// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/IntegerText.h"

#include <QString>

// Turns text into 32-bit integers in three layers. ReadSettingsInteger trims blanks and may strip
// "0x", ReadIntegerText picks "$" hexadecimal or signed decimal, and ReadHexDigits does the
// base-16 step for both. Failure comes back as nullopt, which leaves the fallback to the caller.
std::optional<std::int32_t> ReadHexDigits(QStringView digits)
{
    if (digits.isEmpty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (QChar c : digits) {
        const int digit = QStringLiteral("0123456789abcdef").indexOf(c.toLower());
        if (digit < 0 || c.unicode() > 0x7f)
            return std::nullopt;
        value = value * 16 + std::uint64_t(digit);
        // Checked after each digit, so the 64-bit value cannot wrap however long the text is.
        // "ffffffff" still passes and gives -1.
        if (value > 0xFFFFFFFFull)
            return std::nullopt;
    }
    return std::int32_t(std::uint32_t(value));  // 32 bits, as written by a two's complement machine
}

std::optional<std::int32_t> ReadIntegerText(QStringView text)
{
    if (text.startsWith(u'$'))
        return ReadHexDigits(text.mid(1));
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    if (text.isEmpty())
        return std::nullopt;
    std::int64_t value = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
        // One past INT32_MAX is let through because the sign comes later: "-2147483648" is valid,
        // while "2147483648" is refused after the loop.
        if (value > std::int64_t(INT32_MAX) + 1)
            return std::nullopt;
    }
    value = negative ? -value : value;
    if (value > INT32_MAX)
        return std::nullopt;
    return std::int32_t(value);
}

std::optional<int> ReadSettingsInteger(const QString& text, bool hexAfter0x)
{
    const QStringView trimmed = QStringView(text).trimmed();
    if (hexAfter0x && trimmed.size() > 2 && trimmed.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        return ReadHexDigits(trimmed.mid(2));
    return ReadIntegerText(trimmed);
}
