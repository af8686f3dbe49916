// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A program definition: one line of text with six fields, each closed by "|":
// Title|CommandLine|Parameters|StartIn|IconFile|IconNum|

#include <QString>
#include <QtGlobal>
#include <array>
#include <cstdint>

class IShell;

enum DefinitionField { Title = 0, CommandLine, Parameters, StartIn, IconFile, IconNum, FieldCount };

using DefinitionFields = std::array<QString, FieldCount>;

// Splits a line into its six fields. A field is only taken when a "|" closes
// it; text after the last "|" is ignored, and missing fields are empty.
DefinitionFields SplitDefinition(const QString& line);

// Joins six values into a definition line, each followed by "|", as they are.
QString BuildDefinition(const DefinitionFields& fields);

// The settings file gives back at most this many characters of a line (a
// definition, a line of the Run dialog's history): a longer one comes back
// cut, without its last fields.
constexpr qsizetype kLongestKeptLine = 1023;

// Why `line` cannot be kept in the settings file, as a clause that a message
// completes ("1,305 characters, and the settings keep 1,023"); empty when it
// comes back whole.
QString TooLongToKeep(const QString& line);

// Converts icon-number text the way the settings have always been read: leading
// blanks skipped, optional sign and decimal digits, or "$" and hexadecimal
// digits taken as the 32 bits of the result. Anything else gives `fallback`.
std::int32_t StrToIntDef(const QString& text, std::int32_t fallback);

// The file whose icon a definition shows: IconFile, or CommandLine when
// IconFile is empty (a text of blanks is not empty).
QString IconSourceOf(const QString& iconFile, const QString& commandLine);
// The icon number of a definition: IconNum as a number, 0 when it is none.
std::int32_t IconNumberOf(const QString& iconNum);

// The folder part of a path, up to and including the last "/" (the start-in
// folder that choosing a program gives); the file-name part, the text after it.
QString FolderPart(const QString& path);
QString FileNamePart(const QString& path);

// The start-in folder that choosing `file` gives: none for a desktop entry,
// whose own Path= or the usual folder applies, nor for a program in one of
// the system's folders of programs, which starts where a command typed by
// name would; else the folder part of `file`.
QString StartInFor(IShell& shell, const QString& file);
