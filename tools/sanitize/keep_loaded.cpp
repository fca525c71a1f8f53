// SPDX-License-Identifier: GPL-3.0-or-later
// Linked into the test programs of the sanitized build only.
//
// libVLC unloads its plugins when its last instance goes. A plugin's leaked
// allocations are then reported at exit with frames in an unmapped
// "<unknown module>", which no suppression can match. Keeping every library
// mapped until the process exits lets the report name the library, so the
// suppression list can tell third-party leaks from ours.
//
// The executable's definition comes first in the symbol lookup order, ahead
// of the sanitizer runtime's own interceptor and of libc.
extern "C" int dlclose(void *)
{
    return 0;
}
