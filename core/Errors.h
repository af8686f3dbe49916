// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's errors: a message for the error box, raised as an exception and
// caught only where Qt hands control to the program (see ErrorDisplay.h).

#include <QByteArray>
#include <QString>
#include <exception>

class EDovraneError : public std::exception {
public:
    explicit EDovraneError(QString message) : message_(std::move(message)), what_(message_.toUtf8()) {}
    const QString& Message() const { return message_; }
    const char* what() const noexcept override { return what_.constData(); }

private:
    QString message_;
    QByteArray what_;
};
