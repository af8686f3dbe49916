// SPDX-License-Identifier: GPL-3.0-or-later
// The core's link check (see CMakeLists.txt): a program made of the core's
// objects alone.
int main()
{
    return 0;
}
