// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Helpers for driving the real dialogs: answering a modal dialog that another
// one opens with exec(), and checking a form's layout.

#include "tests/testkit/Fakes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

// Answers the next modal window of type T: runs `action` on it once it shows.
// Keep the object alive while the dialog runs; when it goes out of scope it
// stops waiting and fails the test if the window never showed. A window still
// open `timeoutMs` after the action, or none showing within `timeoutMs`, fails
// the test and is rejected, so no test hangs in a modal loop.
template <class T>
class [[nodiscard]] ModalAnswer {
public:
    explicit ModalAnswer(std::function<void(T&)> action, int timeoutMs = 5000)
        : watcher_(std::make_unique<QTimer>()), answered_(std::make_shared<bool>(false))
    {
        auto clock = std::make_shared<QElapsedTimer>();
        clock->start();
        QTimer* timer = watcher_.get();
        timer->setInterval(5);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, action, timeoutMs, answered = answered_] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* window = qobject_cast<T*>(modal); window && window->isVisible()) {
                timer->stop();
                *answered = true;
                QPointer<T> guard(window);
                // A person answers a dialog that has the focus, and the focus
                // moves between its fields (with their leaving handlers) only
                // while it is the active window.
                QApplication::setActiveWindow(window);
                if (!QTest::qWaitForWindowActive(window))
                    QTest::qFail("the dialog did not become active", __FILE__, __LINE__);
                if (!guard)
                    return;
                action(*window);
                QTimer::singleShot(timeoutMs, timer, [guard] {
                    if (guard && guard->isVisible()) {
                        QTest::qFail("the dialog was left open", __FILE__, __LINE__);
                        if (auto* dialog = qobject_cast<QDialog*>(guard.data()))
                            dialog->reject();
                    }
                });
                return;
            }
            if (clock->elapsed() > timeoutMs) {
                timer->stop();
                QTest::qFail("the expected modal dialog did not open", __FILE__, __LINE__);
                if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->reject();
            }
        });
        timer->start();
    }
    ModalAnswer(const ModalAnswer&) = delete;
    ModalAnswer& operator=(const ModalAnswer&) = delete;
    ~ModalAnswer()
    {
        watcher_.reset();
        if (!*answered_)
            QTest::qFail("the expected modal dialog never showed", __FILE__, __LINE__);
    }

private:
    std::unique_ptr<QTimer> watcher_;
    std::shared_ptr<bool> answered_;
};

// Shows a form the way its routine does and waits until it has the focus.
inline bool ShowActive(QWidget& form)
{
    form.show();
    QApplication::setActiveWindow(&form);
    return QTest::qWaitForWindowActive(&form);
}

template <class T>
T* Child(QWidget& form, const char* name)
{
    return form.findChild<T*>(QString::fromLatin1(name));
}

// The caption without its mnemonic marks.
inline QString PlainCaption(QString text)
{
    return text.remove(u'&');
}

// Every label and push button of the form shows its whole text.
inline void VerifyNothingClipped(QWidget& form)
{
    const auto labels = form.findChildren<QLabel*>();
    for (QLabel* label : labels) {
        if (label->text().isEmpty())
            continue;
        const QFontMetrics metrics(label->font());
        const QStringList lines = label->text().split(u'\n');
        for (const QString& line : lines)
            QVERIFY2(metrics.horizontalAdvance(line) <= label->width(), qPrintable(label->objectName()));
        QVERIFY2(metrics.height() * lines.size() <= label->height(), qPrintable(label->objectName()));
    }
    const auto buttons = form.findChildren<QPushButton*>();
    for (QPushButton* button : buttons) {
        const QFontMetrics metrics(button->font());
        QVERIFY2(metrics.horizontalAdvance(PlainCaption(button->text())) + 8 <= button->width(),
                 qPrintable(button->objectName()));
        QVERIFY2(metrics.height() + 4 <= button->height(), qPrintable(button->objectName()));
    }
}

// The form has a fixed client area of the given size, centred on the screen.
inline void VerifyFixedCentred(QWidget& form, QSize client)
{
    QCOMPARE(form.size(), client);
    QCOMPARE(form.minimumSize(), client);
    QCOMPARE(form.maximumSize(), client);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY(qAbs(form.geometry().center().x() - area.center().x()) <= 1);
    QVERIFY(qAbs(form.geometry().center().y() - area.center().y()) <= 1);
}

// Moving the focus forward with Tab from `names[0]` visits the others in order
// (hidden fields are passed over).
inline void VerifyTabOrder(QWidget& form, const QStringList& names)
{
    for (int i = 0; i + 1 < names.size(); ++i) {
        QWidget* from = form.findChild<QWidget*>(names[i]);
        QVERIFY2(from, qPrintable(names[i]));
        QWidget* next = from->nextInFocusChain();
        while (next != from && ((next->focusPolicy() & Qt::TabFocus) != Qt::TabFocus || next->isHidden()))
            next = next->nextInFocusChain();
        QCOMPARE(next->objectName(), names[i + 1]);
    }
}

// The layout tests of the forms: in a new Form, the control named in the data
// row's "name" column has the row's "geometry".
template <class Form>
void VerifyDesignedGeometry()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    FakeServices fake;
    Form form(fake.services);
    QWidget* control = form.template findChild<QWidget*>(name);
    QVERIFY2(control, qPrintable(name));
    QCOMPARE(control->geometry(), geometry);
}
