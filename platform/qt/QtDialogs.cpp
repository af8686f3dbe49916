// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/QtDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTreeView>

namespace {

QMessageBox::Icon BoxIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Error: return QMessageBox::Critical;
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::Warning: return QMessageBox::Warning;
    }
    return QMessageBox::NoIcon;
}

// Lines of the dialog's font the window manager's frame may take around the
// dialog: its title bar and borders.
constexpr int kFrameLines = 4;

// Sizes the dialog to show its list's columns whole (a size such as
// "15.0 KiB" is never cut) and keeps it, frame included, inside the available
// area of the screen it opens on, centred there.
void FitToColumnsAndScreen(QFileDialog& dialog, const QWidget* parent)
{
    if (auto* details = dialog.findChild<QTreeView*>()) {
        QHeaderView* header = details->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        header->setSectionResizeMode(0, QHeaderView::Stretch);  // the name takes the room that is left
    }
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QFontMetrics metrics(dialog.font());
    // The side bar, a name column and the size, type and date columns.
    const QSize wanted(metrics.averageCharWidth() * 110, metrics.height() * 30);
    const QSize room = area.size() - QSize(metrics.height(), kFrameLines * metrics.height());
    const QSize size = wanted.boundedTo(room).expandedTo(QSize(1, 1));
    dialog.setMinimumSize(dialog.minimumSizeHint().boundedTo(size));
    dialog.resize(size);
    dialog.move(area.left() + (area.width() - size.width()) / 2, area.top() + (area.height() - size.height()) / 2);
}

}  // namespace

QtDialogs::QtDialogs(const QString& stateFolder)
{
    if (!stateFolder.isEmpty())
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, stateFolder);
}

// ---- CaptionedMessageBox ----

// Lines of the box's font that a title bar's icon and buttons (minimize,
// maximize, close, and the spacing between them) may take beside the caption.
constexpr int kTitleBarLines = 8;

int CaptionedMessageBox::CaptionWidth() const
{
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    return metrics.horizontalAdvance(windowTitle()) + kTitleBarLines * metrics.height();
}

bool CaptionedMessageBox::event(QEvent* event)
{
    // Qt fixes the box's size whenever it is shown or laid out again.
    const bool result = QMessageBox::event(event);
    if (event->type() == QEvent::Show || event->type() == QEvent::LayoutRequest) {
        const int available = screen() ? screen()->availableGeometry().width() : CaptionWidth();
        const int wanted = qMin(CaptionWidth(), available);
        if (width() < wanted)
            setFixedSize(wanted, height());
    }
    return result;
}

// ---- QtDialogs ----

MessageAnswer QtDialogs::Message(QWidget* parent, const MessageRequest& request)
{
    CaptionedMessageBox box(parent);
    box.setWindowTitle(request.caption);
    box.setIcon(BoxIcon(request.icon));
    box.setTextFormat(Qt::PlainText);  // titles and file names are shown as typed, never as markup
    box.setText(request.text);
    box.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    if (request.buttons == MessageButtons::YesNo) {
        QPushButton* yes = box.addButton(QCoreApplication::translate("QtDialogs", "&Yes"), QMessageBox::YesRole);
        box.addButton(QCoreApplication::translate("QtDialogs", "&No"),
                      QMessageBox::NoRole);  // also Esc and the close box
        box.setDefaultButton(yes);
        box.exec();
        return box.clickedButton() == yes ? MessageAnswer::Yes : MessageAnswer::No;
    }
    box.setDefaultButton(box.addButton(QCoreApplication::translate("QtDialogs", "OK"), QMessageBox::AcceptRole));
    box.exec();
    return MessageAnswer::Ok;
}

std::optional<QString> QtDialogs::OpenFile(QWidget* parent, const OpenFileRequest& request)
{
    QFileDialog dialog(parent, request.title);
    dialog.setOption(QFileDialog::DontUseNativeDialog);  // the filter model needs Qt's own dialog
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);

    auto* filter = new FileFilterModel(&dialog);
    dialog.setProxyModel(filter);  // the dialog owns it from here
    // The filter model decides what shows; the file system model only marks.
    if (auto* files = qobject_cast<QFileSystemModel*>(filter->sourceModel()))
        files->setNameFilterDisables(true);
    QObject::connect(&dialog, &QFileDialog::filterSelected, filter, &FileFilterModel::SetFilter);
    if (!request.filters.isEmpty()) {
        dialog.setNameFilters(request.filters);
        dialog.selectNameFilter(request.filters.first());
        filter->SetFilter(request.filters.first());
    }

    if (!request.initialDir.isEmpty())
        dialog.setDirectory(request.initialDir);
    else if (request.fileName.isEmpty())
        dialog.setDirectory(QDir::homePath());  // never the program's own working folder
    if (!request.fileName.isEmpty()) {
        const QString base = request.initialDir.isEmpty() ? QDir::currentPath() : request.initialDir;
        dialog.selectFile(QDir(base).absoluteFilePath(request.fileName));
    }

    FitToColumnsAndScreen(dialog, parent);

    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QString chosen = dialog.selectedFiles().first();
    const QFileInfo info(chosen);
    if (!info.isFile() || !info.dir().exists())
        return std::nullopt;
    return info.absoluteFilePath();
}

// ---- FileFilterModel ----

void FileFilterModel::SetFilter(const QString& filter)
{
    // "Caption (p1 p2 ...)": the caption decides about programs, the patterns
    // about everything else.
    const qsizetype open = filter.lastIndexOf(u'(');
    const qsizetype close = filter.lastIndexOf(u')');
    const QString caption = (open >= 0 ? filter.left(open) : filter).trimmed();
    const QString patternText = (open >= 0 && close > open) ? filter.mid(open + 1, close - open - 1) : filter;

    patterns_.clear();
    const QStringList patterns = patternText.split(u' ', Qt::SkipEmptyParts);
    for (const QString& pattern : patterns) {
        patterns_.emplace_back(QRegularExpression::fromWildcard(pattern, Qt::CaseInsensitive,
                                                                QRegularExpression::DefaultWildcardConversion));
    }
    listsPrograms_ = caption == u"Program Files" || caption == u"Programs";
    invalidateFilter();
}

bool FileFilterModel::Accepts(const QString& fileName, bool executable) const
{
    if (listsPrograms_ && executable)
        return true;
    for (const QRegularExpression& pattern : patterns_) {
        if (pattern.match(fileName).hasMatch())
            return true;
    }
    return false;
}

bool FileFilterModel::AcceptsSource(const QModelIndex& sourceIndex) const
{
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (!files || !sourceIndex.isValid())
        return true;
    const QFileInfo info = files->fileInfo(sourceIndex);
    if (info.isDir())
        return true;
    return Accepts(info.fileName(), info.isExecutable());
}

bool FileFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    return AcceptsSource(sourceModel()->index(sourceRow, 0, sourceParent));
}

Qt::ItemFlags FileFilterModel::flags(const QModelIndex& index) const
{
    // The file system model greys what its name filters miss; what is listed here
    // can be chosen.
    Qt::ItemFlags result = QSortFilterProxyModel::flags(index);
    if (index.isValid())
        result |= Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return result;
}
