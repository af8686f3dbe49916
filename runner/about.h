// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The About box: the program's name, icon and version, and a link to its home
// page.

#include "core/Launcher.h"

#include <QDialog>
#include <QLabel>

class QPushButton;
struct Services;

// The home page: the link's caption and the address it opens.
extern const char* const kDovraneHomePage;

// The About box's title and link colours: black and pure blue on a light
// palette; on a dark one, where those would not read, the palette's text and
// link colours.
QColor TitleColour(const QPalette& palette);
QColor LinkColour(const QPalette& palette);

// A label drawn in the recessed style: the text once one pixel down and right
// in the highlight colour, once one pixel up and left in the shadow colour,
// then in place in the title colour.
class TRzLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A label that reports a click of the left mouse button on it.
// The web link: a click, or Enter or Space while it has the keyboard, follows
// it. A screen reader sees a link that it can follow.
class TLinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit TLinkLabel(const QString& text, QWidget* parent = nullptr);

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

class TfrmHelpAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfrmHelpAbout(const Services& services, QWidget* parent = nullptr);

    QLabel* Image1 = nullptr;
    TRzLabel* RzLabel1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    TLinkLabel* Label3 = nullptr;
    QPushButton* btnOK = nullptr;
    TRzLauncher RzLauncher1;

    void Label3Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void ShowLinkInLinkColour();

    const Services& services_;
};

// Creates an About box without a parent, shows it modally and destroys it.
void ShowAbout(const Services& services);
