// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/FormStorage.h"

#include "core/IntegerText.h"

#include "widgets/ErrorDisplay.h"
#include "platform/IniDocument.h"
#include "platform/ProfileFile.h"
#include "platform/Services.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QWidget>
#include <QWindow>

#include <array>
#include <cstdio>

namespace {

// Keeps a window's placement and its string lists in the settings document. Restore has to come
// first, because Write refuses to save until it has run. CloseQuery then saves the window as not
// visible, and Destroyed saves it as visible, but only if no full save has succeeded since the
// restore. SaveLists writes the lists alone. These saves meet in Write, which loads the document,
// changes it and stores it whole; errors while restoring are swallowed, errors while saving are
// reported.
const QString kFlagsKey = QStringLiteral("Flags");
const QString kShowCmdKey = QStringLiteral("ShowCmd");
const QString kPixelsPerInchKey = QStringLiteral("PixelsPerInch");
const QString kMinMaxPosKey = QStringLiteral("MinMaxPos");
const QString kNormPosKey = QStringLiteral("NormPos");
const QString kVisibleKey = QStringLiteral("Visible");
constexpr int kShowMinimized = 2;
constexpr int kShowHidden = 0;

int ReadInteger(const IniDocument& doc, const QString& section, const QString& key, int defaultValue, bool hexAfter0x)
{
    // The default is used twice: as text for a missing key, and through value_or for a value that
    // is no number.
    const QString text = doc.ReadString(section, key, QString::number(defaultValue));
    return ReadSettingsInteger(text, hexAfter0x).value_or(defaultValue);
}

// A position key: the one for the current screen size, else the plain one.
QString ReadPositionText(const IniDocument& doc, const QString& section, const QString& key, const QString& suffix)
{
    // An empty sized value counts as missing. On a 1920 x 1080 screen "NormPos(1920x1080)" is
    // tried before "NormPos".
    const QString sized = doc.ReadString(section, key + suffix, QString());
    return sized.isEmpty() ? doc.ReadString(section, key, QString()) : sized;
}

// The first four words of a position text (separated by blanks and commas),
// each as a number, or its default when missing or no number.
std::array<int, 4> PositionWords(const QString& text, const std::array<int, 4>& defaults)
{
    // A run of separators counts as one, so in "10,,30" the 30 is the second word, not the third.
    // Words after the fourth are ignored.
    static const QRegularExpression separators(QStringLiteral("[ \\t,]+"));
    const QStringList words = text.split(separators, Qt::SkipEmptyParts);
    std::array<int, 4> values = defaults;
    for (int i = 0; i < 4 && i < words.size(); ++i)
        values[std::size_t(i)] = ReadSettingsInteger(words.at(i), false).value_or(defaults[std::size_t(i)]);
    return values;
}

QString FourNumbers(int a, int b, int c, int d)
{
    return QStringLiteral("%1,%2,%3,%4").arg(a).arg(b).arg(c).arg(d);
}

}  // namespace

TFormStorage::TFormStorage(const Services& services, QWidget& window, QString iniSection)
    : services_(services), window_(window), iniSection_(std::move(iniSection))
{
}

std::optional<int> TFormStorage::ParseInteger(const QString& text, bool hexAfter0x)
{
    return ReadSettingsInteger(text, hexAfter0x);
}

QString TFormStorage::ListSection(const StoredList& stored) const
{
    return iniSection_ + u'.' + stored.itemName;
}

QString TFormStorage::ScreenSizeSuffix() const
{
    const QSize size = services_.screen.PrimaryScreenSize();
    return QStringLiteral("(%1x%2)").arg(size.width()).arg(size.height());
}

// ---- Hooks ----

void TFormStorage::Restore()
{
    // Set before the load, which may throw, so that saving stays possible after a failed restore.
    restored_ = true;
    savedSinceRestore_ = false;
    try {
        const IniDocument doc = services_.profile.Load();
        if (restorePosition)
            RestorePosition(doc);
        // Fixes the size the window has at this moment, so it comes after the placement has been
        // applied.
        if (preventResize)
            PreventResize();
        for (const StoredList& stored : storedProps)
            RestoreList(doc, stored);
    } catch (const std::exception&) {
        // A settings file that cannot be read leaves the window as designed.
    }
}

void TFormStorage::CloseQuery()
{
    SaveAndReport(false);
}

void TFormStorage::Destroyed()
{
    // Set only by a Save that went through. A SaveLists call does not count, as it leaves the
    // window's own section unwritten.
    if (savedSinceRestore_)
        return;
    SaveAndReport(true);
}

void TFormStorage::SaveAndReport(bool visible)
{
    if (!reportOnStandardError) {
        RunHandler(services_.dialogs, [this, visible] { Save(visible); });
        return;
    }
    // The same order of catches as in RunHandler, so the program's own errors give their own
    // message; here the text goes to standard error and no box is opened.
    QString message;
    try {
        Save(visible);
        return;
    } catch (const EDovraneError& error) {
        message = error.Message();
    } catch (const std::exception& error) {
        message = QString::fromUtf8(error.what());
    }
    std::fprintf(stderr, "Dovrane: %s\n", ErrorBoxText(message).toLocal8Bit().constData());
    std::fflush(stderr);
}

// ---- Saving ----

void TFormStorage::SaveLists()
{
    // Without a visibility, Write leaves the window's section as the file has it.
    RunHandler(services_.dialogs, [this] { Write(std::nullopt); });
}

void TFormStorage::Save(bool visible)
{
    // Write returns false before a restore and throws when storing fails. The flag stays false
    // either way, so Destroyed still makes its attempt.
    if (Write(visible))
        savedSinceRestore_ = true;
}

bool TFormStorage::Write(std::optional<bool> visible)
{
    // Lists never read from the file would replace what it holds.
    if (!restored_)
        return false;
    // Loaded anew for each save, so that entries written by others since the last load are kept.
    IniDocument doc = services_.profile.Load();
    if (visible)
        SaveWindowSection(doc, *visible);
    for (const StoredList& stored : storedProps)
        SaveStoredList(doc, ListSection(stored), stored.list ? *stored.list : QStringList());
    // Turned into an exception so that the callers' error handling reports it.
    if (!services_.profile.Store(doc))
        throw EDovraneError(
            QCoreApplication::translate("TFormStorage", "Unable to write to %1").arg(services_.profile.FileName()));
    return true;
}

void TFormStorage::SaveWindowSection(IniDocument& doc, bool visible) const
{
    const WindowPlacement placement = services_.screen.GetPlacement(window_);
    // && binds tighter than ?:, so both conditions must hold for the minimized value; otherwise
    // the window's own show command is saved.
    const int showCmd = isMainWindow && services_.screen.ApplicationMinimized() ? kShowMinimized : placement.showCmd;
    const QString suffix = ScreenSizeSuffix();
    const QString minMaxPos = FourNumbers(placement.minX, placement.minY, placement.maxX, placement.maxY);
    const QString normPos = FourNumbers(placement.left, placement.top, placement.right, placement.bottom);

    doc.WriteString(iniSection_, kFlagsKey, QString::number(placement.flags));
    doc.WriteString(iniSection_, kShowCmdKey, QString::number(showCmd));
    doc.WriteString(iniSection_, kPixelsPerInchKey, QString::number(services_.screen.LogicalDpi()));
    // Each position is stored twice: under the current screen size, and under the plain key, which
    // then holds the latest position from whatever screen. ReadPositionText falls back on the
    // plain one for a screen size not stored yet.
    doc.WriteString(iniSection_, kMinMaxPosKey + suffix, minMaxPos);
    doc.WriteString(iniSection_, kMinMaxPosKey, minMaxPos);
    doc.WriteString(iniSection_, kNormPosKey + suffix, normPos);
    doc.WriteString(iniSection_, kNormPosKey, normPos);
    doc.WriteString(iniSection_, kVisibleKey, visible ? QStringLiteral("1") : QStringLiteral("0"));
}

// ---- Restoring ----

void TFormStorage::RestoreList(const IniDocument& doc, const StoredList& stored) const
{
    if (!stored.list)
        return;
    try {
        // No value means that the document gave no list, and the current one is kept.
        if (std::optional<QStringList> items = RestoreStoredList(doc, ListSection(stored)))
            *stored.list = std::move(*items);
    } catch (const std::exception&) {
        // The list keeps what it held; the other lists are restored.
    }
}

void TFormStorage::RestorePosition(const IniDocument& doc)
{
    // The current placement is the starting point: what the file does not give stays as it is.
    WindowPlacement placement = services_.screen.GetPlacement(window_);
    if (!window_.isVisible())
        placement.showCmd = kShowHidden;  // applying the placement must not show the window
    const int width = placement.right - placement.left;
    const int height = placement.bottom - placement.top;
    const QString suffix = ScreenSizeSuffix();

    placement.flags = ReadInteger(doc, iniSection_, kFlagsKey, placement.flags, true);

    const QString minMaxText = ReadPositionText(doc, iniSection_, kMinMaxPosKey, suffix);
    if (!minMaxText.isEmpty()) {
        const auto words = PositionWords(minMaxText, {0, 0, 0, 0});
        placement.minX = words[0];
        placement.minY = words[1];
        placement.maxX = words[2];
        placement.maxY = words[3];
    }
    const QString normText = ReadPositionText(doc, iniSection_, kNormPosKey, suffix);
    if (!normText.isEmpty()) {
        // Only the first two words are used. A window of 300 x 200 with the stored text
        // "40,60,900,700" goes to left 40, top 60, and further down gets right 340 and bottom 260.
        const auto words =
            PositionWords(normText, {placement.left, placement.top, placement.left + width, placement.top + height});
        placement.left = words[0];
        placement.top = words[1];
    }
    // With no stored position the window stays where it is, and the flags read above are dropped
    // too.
    if (minMaxText.isEmpty() && normText.isEmpty())
        return;
    const int dpi = services_.screen.LogicalDpi();
    // Positions are in pixels and are not converted, so those saved at another DPI are not
    // applied. A missing key reads as the current DPI and passes.
    if (ReadInteger(doc, iniSection_, kPixelsPerInchKey, dpi, true) != dpi)
        return;

    // The border is not sizeable: the window keeps its own size.
    placement.right = placement.left + width;
    placement.bottom = placement.top + height;
    // A placement without width is not applied.
    if (placement.right > placement.left)
        services_.screen.SetPlacement(window_, placement);
}

void TFormStorage::PreventResize()
{
    window_.setFixedSize(window_.size());
    // Only the buttons asked for are shown: the title bar's menu and close box, no maximize.
    const Qt::WindowFlags flags = (window_.windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) &
                                  ~Qt::WindowMaximizeButtonHint;
    // Setting flags can hide or recreate the window, so nothing is done when they already match.
    if (flags == window_.windowFlags())
        return;
    if (!window_.isVisible()) {
        window_.setWindowFlags(flags);
        return;
    }
    // Restoring from the show event: setWindowFlags would hide the window again.
    window_.overrideWindowFlags(flags);
    // overrideWindowFlags changes only the widget's own record, so the native window, if there is
    // one yet, is told separately.
    if (QWindow* handle = window_.windowHandle())
        handle->setFlags(flags);
}
