// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FallbackIcons.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <array>
#include <cmath>

namespace {

// Every picture is drawn on a 32 x 32 grid and scaled to the size asked for.
using Drawing = void (*)(QPainter&);

const QColor kOutline(0x2E, 0x34, 0x36);
const QColor kPaper(0xFA, 0xFA, 0xF7);
const QColor kBlue(0x34, 0x65, 0xA4);
const QColor kLightBlue(0x72, 0x9F, 0xCF);
const QColor kYellow(0xED, 0xD4, 0x00);
const QColor kOrange(0xF5, 0x79, 0x00);
const QColor kGreen(0x4E, 0x9A, 0x06);
const QColor kRed(0xCC, 0x00, 0x00);
const QColor kGrey(0x88, 0x8A, 0x85);
const QColor kLightGrey(0xD3, 0xD7, 0xCF);
// The same value as kOutline, but this one fills shapes while kOutline colours pens, so either can
// change without the other.
const QColor kDark(0x2E, 0x34, 0x36);

// The width is in grid units and grows with the picture: 1.0 becomes two pixels wide when Draw is
// asked for a side of 64.
QPen Outline(qreal width = 1.0)
{
    return QPen(kOutline, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// The gradient's ends are grid coordinates, not relative to the shape being filled. Above `top`
// and below `bottom` the end colours simply continue, so a small shape needs its own top and
// bottom passed in to show the full range from light to dark.
QBrush Shaded(const QColor& colour, qreal top = 2, qreal bottom = 30)
{
    QLinearGradient gradient(0, top, 0, bottom);
    gradient.setColorAt(0, colour.lighter(125));
    gradient.setColorAt(1, colour.darker(110));
    return gradient;
}

// A window frame with a title bar: the common ground of program pictures.
void Window(QPainter& p, const QRectF& r, const QColor& title)
{
    p.setPen(Outline());
    p.setBrush(kPaper);
    p.drawRoundedRect(r, 2, 2);
    // The gradient spans just the five units of the title bar. The bar is drawn after the frame so
    // that it covers the paper and the frame's upper edge.
    p.setBrush(Shaded(title, r.top(), r.top() + 5));
    p.drawRoundedRect(QRectF(r.left(), r.top(), r.width(), 5), 2, 2);
}

// A sheet of paper with a folded corner.
void Page(QPainter& p)
{
    // Corners lie on half units because a line one unit wide reaches half a unit to each side. At
    // 32 pixels the edge at 7.5 fills exactly the column from 7 to 8, where an edge at 7 or 8
    // would blur over two columns.
    QPainterPath sheet;
    sheet.moveTo(7.5, 2.5);
    sheet.lineTo(19.5, 2.5);
    sheet.lineTo(25.5, 8.5);
    sheet.lineTo(25.5, 29.5);
    sheet.lineTo(7.5, 29.5);
    sheet.closeSubpath();
    p.setPen(Outline());
    p.setBrush(kPaper);
    p.drawPath(sheet);
    p.setBrush(kLightGrey);
    // The fold's long side runs along the sheet's slanted corner, from (19.5, 2.5) to (25.5, 8.5).
    // Moving one means moving the other.
    p.drawPolygon(QPolygonF({QPointF(19.5, 2.5), QPointF(19.5, 8.5), QPointF(25.5, 8.5)}));
}

// Rows are 3.5 units apart, and every third one ends 4 units early, like the end of a paragraph.
// With top 12 and count 5 they lie at 12, 15.5, 19, 22.5 and 26, and the one at 19 is short. The
// grey pen stays set afterwards, so a caller that goes on drawing outlines must set its own.
void TextLines(QPainter& p, qreal left, qreal right, qreal top, int count)
{
    p.setPen(QPen(kGrey, 1.5));
    for (int i = 0; i < count; ++i)
        p.drawLine(QPointF(left, top + i * 3.5), QPointF(right - (i % 3 == 2 ? 4 : 0), top + i * 3.5));
}

// Walks once round the centre in 16 steps of 22.5 degrees, even steps at the outer radius (teeth)
// and odd ones at 0.78 of it (gaps). A step ends at the angle where the next begins, so the line
// joining them is the flank of a tooth. For outer 13 the gaps lie at 10.14.
void Gear(QPainter& p, QPointF centre, qreal outer, qreal inner, const QColor& colour)
{
    QPainterPath path;
    const int teeth = 8;
    for (int i = 0; i < teeth * 2; ++i) {
        // The half step centres each tooth or gap on its own angle: step 0 runs from -11.25 to
        // +11.25 degrees, which puts a tooth straight to the right.
        const qreal a0 = (i - 0.5) * M_PI / teeth;
        const qreal a1 = (i + 0.5) * M_PI / teeth;
        const qreal r = i % 2 == 0 ? outer : outer * 0.78;
        const QPointF p0 = centre + QPointF(std::cos(a0) * r, std::sin(a0) * r);
        const QPointF p1 = centre + QPointF(std::cos(a1) * r, std::sin(a1) * r);
        if (i == 0)
            path.moveTo(p0);
        else
            path.lineTo(p0);
        path.lineTo(p1);
    }
    path.closeSubpath();
    path.addEllipse(centre, inner, inner);
    // Points in the hole lie inside both outlines, an even count, so they stay unfilled and show
    // what is beneath: the window's paper in GenericProgram, transparency in Preferences.
    path.setFillRule(Qt::OddEvenFill);
    p.setPen(Outline());
    p.setBrush(Shaded(colour, centre.y() - outer, centre.y() + outer));
    p.drawPath(path);
}

// Draws the back with its tab first, then the front over it from 13.5 down. Just the strip above
// the front keeps the darker tone, which gives the folder its depth.
void FolderShape(QPainter& p, const QColor& colour)
{
    QPainterPath back;
    back.moveTo(2.5, 7.5);
    back.lineTo(11.5, 7.5);
    back.lineTo(14.5, 10.5);
    back.lineTo(29.5, 10.5);
    back.lineTo(29.5, 27.5);
    back.lineTo(2.5, 27.5);
    back.closeSubpath();
    p.setPen(Outline());
    p.setBrush(colour.darker(115));
    p.drawPath(back);
    p.setBrush(Shaded(colour, 13, 28));
    p.drawRect(QRectF(2.5, 13.5, 27, 14));
}

void GenericProgram(QPainter& p)
{
    Window(p, QRectF(3.5, 5.5, 25, 21), kBlue);
    // The gear reaches from 11 to 24, which keeps it clear of the title bar ending at 10.5 and the
    // frame's lower edge at 26.5.
    Gear(p, QPointF(16, 17.5), 6.5, 2.2, kGrey);
}

void Terminal(QPainter& p)
{
    p.setPen(Outline());
    p.setBrush(kLightGrey);
    p.drawRoundedRect(QRectF(2.5, 4.5, 27, 23), 2, 2);
    p.setBrush(kDark);
    p.drawRect(QRectF(4.5, 6.5, 23, 19));
    p.setPen(QPen(QColor(0xE0, 0xE0, 0xE0), 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    // A prompt sign, followed by the cursor's line. A polyline is never filled, so the dark brush
    // still set does not matter here.
    p.drawPolyline(QPolygonF({QPointF(8, 11), QPointF(12, 14.5), QPointF(8, 18)}));
    p.drawLine(QPointF(14, 19), QPointF(20, 19));
}

void TextEditor(QPainter& p)
{
    Page(p);
    TextLines(p, 10, 22, 12, 5);
    // A pencil across the page.
    p.setPen(Outline());
    p.setBrush(kYellow);
    // The pencil's body comes after the text so that it covers the lines. The tip drawn next
    // shares the edge from (14, 24) to (17, 27) with it.
    p.drawPolygon(QPolygonF({QPointF(27, 11), QPointF(30, 14), QPointF(17, 27), QPointF(14, 24)}));
    p.setBrush(kPaper);
    p.drawPolygon(QPolygonF({QPointF(14, 24), QPointF(17, 27), QPointF(12.5, 28.5)}));
}

void Globe(QPainter& p, QPointF c, qreal r)
{
    p.setPen(Outline());
    p.setBrush(Shaded(kLightBlue, c.y() - r, c.y() + r));
    p.drawEllipse(c, r, r);
    p.setPen(QPen(kBlue.darker(120), 1));
    // Without this the narrow ellipse would be filled too and would paint over the middle of the
    // globe.
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, r * 0.45, r);
    p.drawLine(QPointF(c.x() - r, c.y()), QPointF(c.x() + r, c.y()));
    p.drawLine(QPointF(c.x(), c.y() - r), QPointF(c.x(), c.y() + r));
    // At half the radius above the centre a circle is 0.866 of the radius wide to each side, so
    // 0.85 ends the line just inside the rim. For r = 13 that is 11.05 against 11.26.
    p.drawLine(QPointF(c.x() - r * 0.85, c.y() - r * 0.5), QPointF(c.x() + r * 0.85, c.y() - r * 0.5));
    p.drawLine(QPointF(c.x() - r * 0.85, c.y() + r * 0.5), QPointF(c.x() + r * 0.85, c.y() + r * 0.5));
}

void WebBrowser(QPainter& p)
{
    Globe(p, QPointF(16, 16), 13);
}

void FileManager(QPainter& p)
{
    FolderShape(p, kLightBlue);
    p.setPen(Outline());
    p.setBrush(kPaper);
    p.drawRect(QRectF(8.5, 17.5, 15, 6));
}

void Calculator(QPainter& p)
{
    p.setPen(Outline());
    p.setBrush(Shaded(kGrey));
    p.drawRoundedRect(QRectF(6.5, 2.5, 19, 27), 2, 2);
    p.setBrush(QColor(0xC4, 0xD9, 0xA8));
    p.drawRect(QRectF(9.5, 5.5, 13, 6));
    p.setBrush(kPaper);
    // Keys are 3 units wide at a pitch of 4.5. The columns start at 9.5, 14 and 18.5 and end at
    // 21.5, and the last row ends at 26.5, inside the body's edge at 29.5.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            p.drawRect(QRectF(9.5 + col * 4.5, 14.5 + row * 4.5, 3, 3));
}

void Mail(QPainter& p)
{
    p.setPen(Outline());
    p.setBrush(kPaper);
    p.drawRect(QRectF(3.5, 7.5, 25, 18));
    p.setBrush(Qt::NoBrush);
    // The flap starts and ends on the envelope's upper corners, so these points must follow the
    // rectangle above.
    p.drawPolyline(QPolygonF({QPointF(3.5, 7.5), QPointF(16, 18), QPointF(28.5, 7.5)}));
}

void Folder(QPainter& p)
{
    FolderShape(p, kYellow.darker(105));
}

void Home(QPainter& p)
{
    p.setPen(Outline());
    p.setBrush(kPaper);
    p.drawRect(QRectF(7.5, 14.5, 17, 14));
    p.setBrush(Shaded(kRed, 3, 16));
    // The roof reaches down to 16.5 and is drawn after the wall, whose upper edge at 14.5 it
    // hides.
    p.drawPolygon(QPolygonF({QPointF(3.5, 16.5), QPointF(16, 4), QPointF(28.5, 16.5)}));
    p.setBrush(Shaded(kOrange, 20, 28));
    p.drawRect(QRectF(13.5, 20.5, 5, 8));
}

void Trash(QPainter& p)
{
    p.setPen(Outline());
    p.setBrush(Shaded(kLightGrey));
    p.drawPolygon(QPolygonF({QPointF(7.5, 9.5), QPointF(24.5, 9.5), QPointF(22.5, 29.5), QPointF(9.5, 29.5)}));
    p.drawRoundedRect(QRectF(5.5, 5.5, 21, 4), 1, 1);
    p.drawRect(QRectF(13.5, 3.5, 5, 2));
    p.setPen(QPen(kGrey, 1.2));
    for (qreal x : {12.5, 16.0, 19.5})
        p.drawLine(QPointF(x, 13), QPointF(x, 26));
}

void Monitor(QPainter& p, const QRectF& screen)
{
    p.setPen(Outline());
    p.setBrush(kLightGrey);
    p.drawRoundedRect(screen.adjusted(-2, -2, 2, 2), 1.5, 1.5);
    p.setBrush(Shaded(kBlue, screen.top(), screen.bottom()));
    p.drawRect(screen);
}

void Computer(QPainter& p)
{
    Monitor(p, QRectF(5.5, 5.5, 21, 14));
    p.setPen(Outline());
    p.setBrush(kLightGrey);
    // The stand fills the gap between the casing, which ends at 19.5 + 2 = 21.5, and the foot,
    // which begins at 25.5.
    p.drawRect(QRectF(13.5, 21.5, 5, 4));
    p.drawRoundedRect(QRectF(8.5, 25.5, 15, 3), 1, 1);
}

void HardDisk(QPainter& p)
{
    p.setPen(Outline());
    p.setBrush(Shaded(kLightGrey, 10, 24));
    p.drawRoundedRect(QRectF(3.5, 10.5, 25, 13), 2, 2);
    p.setBrush(kGreen);
    p.drawEllipse(QPointF(24, 19), 1.5, 1.5);
    p.setPen(QPen(kGrey, 1.2));
    p.drawLine(QPointF(7, 19), QPointF(18, 19));
}

void Printer(QPainter& p)
{
    p.setPen(Outline());
    p.setBrush(kPaper);
    p.drawRect(QRectF(9.5, 3.5, 13, 10));
    p.setBrush(Shaded(kLightGrey, 12, 24));
    p.drawRoundedRect(QRectF(3.5, 12.5, 25, 12), 2, 2);
    p.setBrush(kPaper);
    p.drawRect(QRectF(9.5, 20.5, 13, 8));
    // Two rows, at 23.5 and 27, are what fits on the printed sheet, which ends at 28.5.
    TextLines(p, 11.5, 20.5, 23.5, 2);
}

void Network(QPainter& p)
{
    // The cables come first because their ends run under the casings: the upper one starts at 9,
    // while the top monitor's casing reaches down to 11.5.
    p.setPen(QPen(kOutline, 1.5));
    p.drawLine(QPointF(16, 9), QPointF(16, 17));
    p.drawLine(QPointF(7, 17), QPointF(25, 17));
    p.drawLine(QPointF(7, 17), QPointF(7, 22));
    p.drawLine(QPointF(25, 17), QPointF(25, 22));
    Monitor(p, QRectF(11.5, 3.5, 9, 6));
    Monitor(p, QRectF(2.5, 22.5, 9, 6));
    Monitor(p, QRectF(20.5, 22.5, 9, 6));
}

void Audio(QPainter& p)
{
    p.setPen(Outline());
    p.setBrush(kDark);
    p.drawEllipse(QPointF(10, 24), 4.5, 3.5);
    p.drawEllipse(QPointF(23, 21), 4.5, 3.5);
    p.setPen(QPen(kOutline, 2));
    // The stems rise from the right-hand side of the note heads, whose edges lie at 14.5 and 27.5.
    // The thick beam comes last and covers the stems' upper ends.
    p.drawLine(QPointF(14, 24), QPointF(14, 6));
    p.drawLine(QPointF(27, 21), QPointF(27, 3));
    p.setPen(QPen(kOutline, 3.5));
    p.drawLine(QPointF(14, 6.5), QPointF(27, 3.5));
}

void Video(QPainter& p)
{
    p.setPen(Outline());
    p.setBrush(kDark);
    p.drawRect(QRectF(4.5, 3.5, 23, 25));
    p.setBrush(kPaper);
    // Six pairs of film holes at a pitch of 4, from 5 down to 25. The last pair ends at 27, inside
    // the strip's edge at 28.5.
    for (int i = 0; i < 6; ++i) {
        p.drawRect(QRectF(6, 5 + i * 4, 2, 2));
        p.drawRect(QRectF(24, 5 + i * 4, 2, 2));
    }
    p.setBrush(kLightBlue);
    p.drawRect(QRectF(10.5, 5.5, 11, 9));
    p.drawRect(QRectF(10.5, 17.5, 11, 9));
}

void Picture(QPainter& p)
{
    p.setPen(Outline());
    p.setBrush(Shaded(kLightBlue, 5, 27));
    p.drawRect(QRectF(3.5, 5.5, 25, 21));
    p.setBrush(kYellow);
    p.drawEllipse(QPointF(22, 11), 3, 3);
    p.setBrush(kGreen);
    p.drawPolygon(QPolygonF({QPointF(4, 26), QPointF(12, 14), QPointF(18, 21), QPointF(21, 18), QPointF(28, 26)}));
}

void Document(QPainter& p)
{
    Page(p);
    TextLines(p, 10, 23, 12, 5);
}

void Games(QPainter& p)
{
    p.setPen(Outline());
    p.setBrush(Shaded(kGrey, 9, 25));
    p.drawRoundedRect(QRectF(2.5, 9.5, 27, 15), 7, 7);
    p.setPen(QPen(kPaper, 2.5));
    p.drawLine(QPointF(6.5, 17), QPointF(12.5, 17));
    p.drawLine(QPointF(9.5, 14), QPointF(9.5, 20));
    // Back to the thin outline, or the buttons would get the broad pale rim of the pen that drew
    // the cross.
    p.setPen(Outline());
    p.setBrush(kRed);
    p.drawEllipse(QPointF(21, 15), 1.8, 1.8);
    p.setBrush(kGreen);
    p.drawEllipse(QPointF(25, 19), 1.8, 1.8);
}

void Help(QPainter& p)
{
    p.setPen(Outline());
    p.setBrush(Shaded(kBlue));
    p.drawEllipse(QPointF(16, 16), 13, 13);
    QFont font;
    // A pixel size is measured in grid units here and so scales with the picture; a point size
    // would also depend on the resolution of the device. The font family is left at the
    // application's default.
    font.setPixelSize(20);
    font.setBold(true);
    p.setFont(font);
    p.setPen(kPaper);
    p.drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, QStringLiteral("?"));
}

void Preferences(QPainter& p)
{
    Gear(p, QPointF(16, 16), 13, 4.5, kGrey);
}

void SoftwareInstall(QPainter& p)
{
    p.setPen(Outline());
    p.setBrush(Shaded(QColor(0xC1, 0x7D, 0x11), 15, 30));
    p.drawRect(QRectF(5.5, 15.5, 21, 13));
    p.setBrush(kGreen);
    // The arrow's point at 18 lies below the box's upper edge at 15.5, and being drawn second it
    // seems to go into the box.
    p.drawPolygon(QPolygonF({QPointF(13, 2.5), QPointF(19, 2.5), QPointF(19, 10), QPointF(23.5, 10), QPointF(16, 18),
                             QPointF(8.5, 10), QPointF(13, 10)}));
}

void CharacterMap(QPainter& p)
{
    p.setPen(Outline());
    p.setBrush(kPaper);
    p.drawRoundedRect(QRectF(2.5, 4.5, 27, 23), 2, 2);
    QFont font;
    font.setPixelSize(16);
    font.setBold(true);
    p.setFont(font);
    p.setPen(kBlue);
    p.drawText(QRectF(2, 4, 28, 24), Qt::AlignCenter, QStringLiteral("Aa"));
}

void SystemMonitor(QPainter& p)
{
    p.setPen(Outline());
    p.setBrush(kDark);
    p.drawRoundedRect(QRectF(2.5, 4.5, 27, 23), 2, 2);
    p.setPen(QPen(kGreen.lighter(150), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(5, 20), QPointF(10, 20), QPointF(13, 10), QPointF(17, 24), QPointF(20, 15),
                              QPointF(22, 18), QPointF(27, 18)}));
}

void OpticalDisc(QPainter& p)
{
    p.setPen(Outline());
    // The highlight's centre lies up and to the left of the disc's centre at (16, 16), so the
    // light seems to fall from that corner.
    QRadialGradient shine(QPointF(12, 12), 16);
    shine.setColorAt(0, kPaper);
    shine.setColorAt(1, kLightGrey);
    p.setBrush(shine);
    p.drawEllipse(QPointF(16, 16), 13, 13);
    p.setBrush(kGrey);
    p.drawEllipse(QPointF(16, 16), 4, 4);
    p.setBrush(kPaper);
    // The hole in the middle is painted in the paper colour; it is not transparent.
    p.drawEllipse(QPointF(16, 16), 1.5, 1.5);
}

void Search(QPainter& p)
{
    p.setPen(QPen(kOutline, 4, Qt::SolidLine, Qt::RoundCap));
    // The handle is drawn before the lens, which covers its rounded inner end: that end reaches to
    // about 7.9 units from the lens's centre, and the lens has a radius of 9.
    p.drawLine(QPointF(20, 20), QPointF(28, 28));
    p.setPen(Outline(1.5));
    p.setBrush(QColor(0xDD, 0xEE, 0xFF));
    p.drawEllipse(QPointF(13, 13), 9, 9);
}

void Clock(QPainter& p)
{
    p.setPen(Outline());
    p.setBrush(kPaper);
    p.drawEllipse(QPointF(16, 16), 13, 13);
    p.setPen(QPen(kOutline, 2, Qt::SolidLine, Qt::RoundCap));
    // The long hand is 9 units and points straight up; the short one is about 6.7 and points close
    // to four o'clock.
    p.drawLine(QPointF(16, 16), QPointF(16, 7));
    p.drawLine(QPointF(16, 16), QPointF(22, 19));
}

void Camera(QPainter& p)
{
    p.setPen(Outline());
    p.setBrush(Shaded(kGrey, 9, 27));
    p.drawRoundedRect(QRectF(2.5, 9.5, 27, 18), 2, 2);
    // This part lies almost wholly above the gradient's start at 9, so it shows the lightest tone
    // throughout and stands out from the body.
    p.drawRect(QRectF(10.5, 6.5, 10, 3));
    p.setBrush(kDark);
    p.drawEllipse(QPointF(16, 18), 6, 6);
    p.setBrush(kLightBlue);
    p.drawEllipse(QPointF(16, 18), 3, 3);
}

// One icon of the library: the name looked up in a desktop's theme and the function that draws the
// substitute. An entry's place in kLibrary is its icon number, and the constants in the header (0,
// 3, 7 and 17) repeat such places. New entries therefore belong at the end; one put in between
// would renumber those after it.
struct Entry {
    const char* themeName;
    Drawing draw;
};

// Icon 0 is the generic program; the order is the library's icon numbers.
constexpr std::array kLibrary{
    Entry{"application-x-executable", GenericProgram},
    Entry{"utilities-terminal", Terminal},
    Entry{"accessories-text-editor", TextEditor},
    Entry{"web-browser", WebBrowser},
    Entry{"system-file-manager", FileManager},
    Entry{"accessories-calculator", Calculator},
    Entry{"internet-mail", Mail},
    Entry{"folder", Folder},
    Entry{"user-home", Home},
    Entry{"user-trash", Trash},
    Entry{"computer", Computer},
    Entry{"drive-harddisk", HardDisk},
    Entry{"printer", Printer},
    Entry{"network-workgroup", Network},
    Entry{"audio-x-generic", Audio},
    Entry{"video-x-generic", Video},
    Entry{"image-x-generic", Picture},
    Entry{"text-x-generic", Document},
    Entry{"applications-games", Games},
    Entry{"help-browser", Help},
    Entry{"preferences-system", Preferences},
    Entry{"system-software-install", SoftwareInstall},
    Entry{"accessories-character-map", CharacterMap},
    Entry{"utilities-system-monitor", SystemMonitor},
    Entry{"media-optical", OpticalDisc},
    Entry{"system-search", Search},
    Entry{"preferences-system-time", Clock},
    Entry{"camera-photo", Camera},
};

}  // namespace

namespace FallbackIcons {

int Count()
{
    return static_cast<int>(kLibrary.size());
}

// An index outside the table gives a null string, so callers may pass an unchecked icon number.
QString ThemeName(int index)
{
    if (index < 0 || index >= Count())
        return {};
    return QString::fromLatin1(kLibrary[index].themeName);
}

// Clears a transparent square, scales the painter to the grid and lets the table's function draw.
// The drawing functions change pen, brush and font without restoring them, which works because
// each call has a painter of its own. A bad index or side gives a null image.
QImage Draw(int index, int side)
{
    if (index < 0 || index >= Count() || side <= 0)
        return {};
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // After this one grid unit is side / 32 pixels, for example 1.5 at a side of 48, and the
    // drawing functions need not know the size.
    painter.scale(side / 32.0, side / 32.0);
    kLibrary[index].draw(painter);
    // The painter has to finish with the image before its pixels are converted.
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

}  // namespace FallbackIcons
