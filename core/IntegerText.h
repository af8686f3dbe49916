// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one reader of integers in the settings: an optional sign and decimal
// digits within 32 bits, or "$" and hexadecimal digits taken as the 32 bits of
// the result. Callers differ only around it: the icon number skips leading
// spaces and nothing else (StrToIntDef), the form storage trims every blank
// and also knows "0x" (ReadSettingsInteger).

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

// Nothing when `text`, as it stands (no blanks), is no such integer.
std::optional<std::int32_t> ReadIntegerText(QStringView text);

// Hexadecimal digits without a prefix, as the 32 bits of the result.
std::optional<std::int32_t> ReadHexDigits(QStringView digits);

// An integer as the settings file spells it: optionally signed decimal, or
// hexadecimal after "$" (and after "0x"/"0X" in a text longer than two
// characters when `hexAfter0x`), blanks around it ignored. Nothing when the
// text is no integer.
std::optional<int> ReadSettingsInteger(const QString& text, bool hexAfter0x);
