// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/application.h"

#include "build_config.h"

#include <cstdio>
#include <cstring>

namespace {

// Answers the help and version options on standard output, and otherwise hands the untouched
// arguments to runApplication, whose result becomes the exit status.
constexpr const char kHelp[] =
    "Usage: pelmora [ARGUMENT...]\n"
    "\n"
    "Pelmora: the Chinese Union Version Bible (offline) and a catalogue of\n"
    "videos and audio programmes (online), in one window.\n"
    "\n"
    "  -h, --help     Show this text and exit.\n"
    "      --version  Show the version and exit.\n"
    "\n"
    "Any other argument is written to the debug log and otherwise ignored.\n"
    "\n"
    "Environment:\n"
    "  PELMORA_BIBLE_ASSET       the database of the simplified text to use\n"
    "  PELMORA_BIBLE_HANT_ASSET  the database of the traditional text to use\n"
    "\n"
    "See pelmora(1).\n";

// Answers --help, -h and --version before anything else starts: a terminal
// asking for either needs neither a display nor a window.
bool answersInformationRequest(int argc, char *argv[])
{
    // Starts at 1 to skip the program name. The first option recognised wins: "--version --help"
    // prints the version alone, and "foo -h" still prints the help.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kHelp, stdout);
            return true;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("pelmora %s\n", BuildConfig::kVersion);
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    // Output to a pipe or file is buffered, so a failed write, as on a full disk, may show only at
    // the flush; it then becomes exit status 1.
    if (answersInformationRequest(argc, argv))
        return std::fflush(stdout) == 0 ? 0 : 1;
    return runApplication(argc, argv);
}
