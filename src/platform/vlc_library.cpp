// SPDX-License-Identifier: GPL-3.0-or-later
#include "vlc_library.h"

#include "utils/debug_log.h"
#include "utils/library_functions.h"

namespace {

libvlc_instance_t *noInstance(int, const char *const *)
{
    return nullptr;
}

} // namespace

const VlcLibrary &VlcLibrary::instance()
{
    // The initialiser of a local static runs once, and other threads that arrive meanwhile wait
    // for it. The media engine's background thread can therefore race a player here and both get
    // the complete table.
    static const VlcLibrary library = [] {
        VlcLibrary loaded;
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
        LibraryFunctions file(QStringLiteral("vlc"), 5);
#else
        LibraryFunctions file(QStringLiteral("libvlc"));
#endif
        // The string must name the same function as the member: the compiler does not compare
        // them, and a wrong pair would be called through the wrong type. A new function needs a
        // member in the header and a line here, before the error is read.
        file.resolve(loaded.libvlc_new, "libvlc_new");
        file.resolve(loaded.libvlc_release, "libvlc_release");
        file.resolve(loaded.libvlc_media_new_location, "libvlc_media_new_location");
        file.resolve(loaded.libvlc_media_new_callbacks, "libvlc_media_new_callbacks");
        file.resolve(loaded.libvlc_media_add_option, "libvlc_media_add_option");
        file.resolve(loaded.libvlc_media_parse_with_options, "libvlc_media_parse_with_options");
        file.resolve(loaded.libvlc_media_release, "libvlc_media_release");
        file.resolve(loaded.libvlc_media_player_new, "libvlc_media_player_new");
        file.resolve(loaded.libvlc_media_player_release, "libvlc_media_player_release");
        file.resolve(loaded.libvlc_media_player_event_manager, "libvlc_media_player_event_manager");
        file.resolve(loaded.libvlc_media_player_set_media, "libvlc_media_player_set_media");
        file.resolve(loaded.libvlc_media_player_play, "libvlc_media_player_play");
        file.resolve(loaded.libvlc_media_player_stop, "libvlc_media_player_stop");
        file.resolve(loaded.libvlc_media_player_set_pause, "libvlc_media_player_set_pause");
        file.resolve(loaded.libvlc_media_player_set_rate, "libvlc_media_player_set_rate");
        file.resolve(loaded.libvlc_media_player_set_time, "libvlc_media_player_set_time");
        file.resolve(loaded.libvlc_audio_set_volume, "libvlc_audio_set_volume");
        file.resolve(loaded.libvlc_event_attach, "libvlc_event_attach");
        file.resolve(loaded.libvlc_event_detach, "libvlc_event_detach");
        file.resolve(loaded.libvlc_video_set_format_callbacks, "libvlc_video_set_format_callbacks");
        file.resolve(loaded.libvlc_video_set_callbacks, "libvlc_video_set_callbacks");
        file.resolve(loaded.libvlc_media_tracks_get, "libvlc_media_tracks_get");
        file.resolve(loaded.libvlc_media_tracks_release, "libvlc_media_tracks_release");
        loaded.loadError = file.error();
        if (!loaded.loadError.isEmpty()) {
            // Replaced even if libvlc_new itself was found, since one missing function is enough
            // to make the set unusable.
            loaded.libvlc_new = &noInstance;
            DebugLog::line(QStringLiteral("libVLC cannot be loaded: ") + loaded.loadError);
        }
        return loaded;
    }();
    return library;
}
