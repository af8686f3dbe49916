#pragma once
// Keeps a window's placement and some of its string lists in the settings file.
// The window calls Restore when it is shown, CloseQuery when it is allowed to
// close and Destroyed when it goes away; each save is one transaction.

#include "Screen.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

struct Services;
class QWidget;

class TFormStorage {
public:
    // One stored list: its item name in the file ("StrHolder1_Strings") and
    // the program's data it is read into and written from.
    struct StoredList {
        QString itemName;
        QStringList* list;
    };

    TFormStorage(const Services& services, QWidget& window, QString iniSection);

    bool restorePosition = false;  // fpPosition
    bool preventResize = false;    // holds the window at its designed size
    bool isMainWindow = false;     // the application's main window (ShowCmd 2 when minimized)
    std::vector<StoredList> storedProps;

    // The hooks. Errors are caught here and shown in the application's error box.
    void Restore();     // placement as asked, then every stored list
    void CloseQuery();  // saves with Visible = 0
    void Destroyed();   // saves with Visible = 1, unless a save has completed since the restore

private:
    void Save(bool visible);  // raises EDovraneError "Unable to write to Dovrane.ini"
    void RestorePosition(const class IniDocument& doc);

    const Services& services_;
    QWidget& window_;
    QString iniSection_;
    bool restored_ = false;
    bool savedSinceRestore_ = false;
};
