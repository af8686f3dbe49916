#pragma once
// The pieces every definition dialog is made of: the fixed dialog frame, push
// buttons, labels, text fields and bevels at the places the forms give them.

#include <QRect>
#include <QString>
#include <QWidget>

class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;

// A fixed-size dialog with a close box and no other frame buttons, the
// dialogs' font, `caption`, a client area of `width` x `height` centred on the
// screen.
void SetUpDialogForm(QDialog& form, const char* name, const QString& caption, int width, int height);

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, const QRect& geometry);
QLineEdit* MakeEdit(QWidget* parent, const char* name, const QRect& geometry);

// A label with its text drawn from the top. When the form's font needs more
// room than `geometry` gives, the label grows: downwards, and to the left for a
// right-aligned label (to the right for a left-aligned one), so its text is
// never cut.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry,
                  Qt::Alignment alignment);

// A separator line or a sunken frame, drawn in the palette's shadow and light.
class TBevel : public QWidget {
    Q_OBJECT
public:
    enum class Shape { RightLine, TopLine, LoweredBox };
    TBevel(QWidget* parent, const char* name, Shape shape, const QRect& geometry);
    Shape shape() const { return shape_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Shape shape_;
};
