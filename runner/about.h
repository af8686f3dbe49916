#pragma once
struct Services;
// Shows the About box modally and destroys it afterwards.
void ShowAbout(const Services& services);
