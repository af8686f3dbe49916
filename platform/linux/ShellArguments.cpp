#include "platform/linux/ShellParts.h"

#include <glib.h>

namespace linuxshell {

std::optional<QList<QByteArray>> SplitParameters(const QString& parameters)
{
    int count = 0;
    char** words = nullptr;
    g_autoptr(GError) error = nullptr;
    if (!g_shell_parse_argv(parameters.toUtf8().constData(), &count, &words, &error)) {
        if (g_error_matches(error, G_SHELL_ERROR, G_SHELL_ERROR_EMPTY_STRING))
            return QList<QByteArray>{};
        return std::nullopt;
    }
    QList<QByteArray> arguments;
    for (int i = 0; i < count; ++i)
        arguments.append(QByteArray(words[i]));
    g_strfreev(words);
    return arguments;
}

}  // namespace linuxshell
