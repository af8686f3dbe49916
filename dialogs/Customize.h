#pragma once
#include <QStringList>
struct Services;
// Runs the Customize dialog on a bar's list: after OK the list holds the edited
// definitions, after Cancel it is unchanged.
void CustomizeBar(const Services& services, QStringList& list);
