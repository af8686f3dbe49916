// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "widgets/GlyphQueue.h"

#include <QDialog>
#include <QString>
#include <cstdint>
#include <vector>

class QLineEdit;
class QPushButton;
class QScrollArea;
struct Services;

struct IconSpec {
    QString IconFile;
    std::int32_t IconNum = 0;
};
// Runs the Select Icon dialog; the chosen icon, or `given` when cancelled.
IconSpec PickIcon(const Services& services, const IconSpec& given);

// The Select Icon dialog: every icon of one file as a row of toggle buttons,
// one of which is down.
class TfrmSelectIcon : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSelectIcon(const Services& services);

    QScrollArea* sbIconList;
    QWidget* sbIconListContents;  // the scrolled area that holds the icon buttons
    QPushButton* btnBrowse;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QLineEdit* editIconFile;  // hidden: the file whose icons are listed

    // Rebuilds the list for `fileName` with button `preselected` down and in view.
    void DoCreateIconList(const QString& fileName, int preselected);
    IconSpec GetIconSpec() const;
    int GetTotalIcons(const QString& fileName) const;
    void btnBrowseClick();

    // The icon buttons, in the order of the file's icons.
    const std::vector<TSpeedButton*>& IconButtons() const { return iconButtons_; }

protected:
    void showEvent(QShowEvent* event) override;
    // The list by keyboard: Left, Right, Home and End choose an icon.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ScrollIntoView(TSpeedButton* button);
    // Puts the button of icon `index` down and in view; with the keyboard in
    // the list, it carries the keyboard's mark.
    void DoMoveChoice(int index);
    int ChosenIndex() const;
    void DoShowKeyboardMark();
    TSpeedButton* AddIconButton(int number, int count);
    void MakeIconGlyph(TSpeedButton& button);
    void MakeGlyphsInView();
    // Removes the icon buttons from `number` on, and their pictures still due.
    void DeleteButtonsFrom(int number);

    const Services& services_;
    std::vector<TSpeedButton*> iconButtons_;
    QString listedFile_;                     // the file the buttons' pictures come from
    GlyphQueue glyphs_;                      // icon buttons still without their picture
    TSpeedButton* pendingScroll_ = nullptr;  // to be scrolled into view once shown
    QString browsedFile_;                    // the open-file dialog's file from its last use
};
