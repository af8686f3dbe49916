#pragma once
#include <QString>
struct Services;
// Runs the Set Bar Names dialog. After OK the three names hold the new names;
// after Cancel name1 is empty and the others are as they were.
void EditBarNames(const Services& services, QString& name1, QString& name2, QString& name3);
