// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keeps a window's placement and some of its string lists in the settings file
// (the lists' own part is core/StoredLists.h).
// The window calls Restore when it is shown, CloseQuery when it is allowed to
// close and Destroyed when it goes away; each save is one transaction: the
// file is read as it is, changed in memory and replaced in one step.
//
// The file's layout: a window section named after `iniSection` with the
// placement keys and "Visible"; for every stored list a section
// "<iniSection>.<itemName>" with "Count" and "Item0", "Item1", ... (no section
// for an empty list).

#include "core/StoredLists.h"
#include "platform/Screen.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

struct Services;
class IniDocument;
class QWidget;

class TFormStorage {
public:
    // One stored list: its item name in the file ("StrHolder1_Strings") and
    // the program's data it is read into and written from.
    struct StoredList {
        QString itemName;
        QStringList* list;
    };

    static constexpr int kPlausibleCount = kPlausibleListCount;

    TFormStorage(const Services& services, QWidget& window, QString iniSection);

    // fpPosition: the window opens at its saved left and top, in its own size,
    // when the settings file holds a position saved at the screen's pixels per inch.
    bool restorePosition = false;
    bool preventResize = false;  // holds the window at its size: fixed, no maximize button
    bool isMainWindow = false;   // the application's main window (ShowCmd 2 when minimized)
    std::vector<StoredList> storedProps;
    // Set when the program is ending at the desktop's or a signal's request:
    // a failed save then goes to standard error instead of an error box,
    // since nobody may be there to close a box and the program must end.
    bool reportOnStandardError = false;

    // The hooks. Errors are caught here; a failed save is shown in the
    // application's error box, a failed restore leaves the data as it was.
    void Restore();     // placement as asked, then every stored list
    void CloseQuery();  // saves with Visible = 0
    void Destroyed();   // saves with Visible = 1, unless a save has completed since the restore
    // Writes the stored lists now, while the program runs, so that a change
    // outlives a crash. The window section stays as the last full save left
    // it, and the saves at the end still take place.
    void SaveLists();

    // An integer as the settings file spells it (see ReadSettingsInteger).
    static std::optional<int> ParseInteger(const QString& text, bool hexAfter0x);

private:
    void Save(bool visible);  // raises EDovraneError "Unable to write to Dovrane.ini"
    // The one writer: the window section when `visible` is given, then every
    // stored list, in one atomic replacement of the file. False when nothing
    // was written because the lists were never restored.
    bool Write(std::optional<bool> visible);
    void SaveAndReport(bool visible);  // Save, with a failure shown or written out
    void SaveWindowSection(IniDocument& doc, bool visible) const;
    void RestoreList(const IniDocument& doc, const StoredList& stored) const;
    void RestorePosition(const IniDocument& doc);
    void PreventResize();
    QString ListSection(const StoredList& stored) const;
    QString ScreenSizeSuffix() const;

    const Services& services_;
    QWidget& window_;
    QString iniSection_;
    bool restored_ = false;
    bool savedSinceRestore_ = false;
};
