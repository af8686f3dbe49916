#pragma once
#include "ProgramDefinition.h"
#include <QString>
struct Services;
// Runs the Program Specifications dialog: on the given fields when `edit` is
// set, empty otherwise. Returns the confirmed definition, or "" when cancelled.
QString EditProgramSpecs(const Services& services, bool edit, const DefinitionFields& fields);
