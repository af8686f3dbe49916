#pragma once
struct Services;
// Shows a new Run dialog modally and destroys it afterwards.
void ShowRunner(const Services& services);
