#include "vlc_library.h"

#include "utils/debug_log.h"

#include <QLibrary>

#include <type_traits>

namespace {

libvlc_instance_t *noInstance(int, const char *const *)
{
    return nullptr;
}

} // namespace

const VlcLibrary &VlcLibrary::instance()
{
    static const VlcLibrary library = [] {
        VlcLibrary loaded;
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
        QLibrary file(QStringLiteral("vlc"), 5);
#else
        QLibrary file(QStringLiteral("libvlc"));
#endif
        bool complete = true;
        auto resolve = [&](auto &function, const char *name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(file.resolve(name));
            complete = complete && function != nullptr;
        };
        resolve(loaded.libvlc_new, "libvlc_new");
        resolve(loaded.libvlc_release, "libvlc_release");
        resolve(loaded.libvlc_media_new_location, "libvlc_media_new_location");
        resolve(loaded.libvlc_media_add_option, "libvlc_media_add_option");
        resolve(loaded.libvlc_media_parse_with_options, "libvlc_media_parse_with_options");
        resolve(loaded.libvlc_media_release, "libvlc_media_release");
        resolve(loaded.libvlc_media_player_new, "libvlc_media_player_new");
        resolve(loaded.libvlc_media_player_release, "libvlc_media_player_release");
        resolve(loaded.libvlc_media_player_event_manager, "libvlc_media_player_event_manager");
        resolve(loaded.libvlc_media_player_set_media, "libvlc_media_player_set_media");
        resolve(loaded.libvlc_media_player_play, "libvlc_media_player_play");
        resolve(loaded.libvlc_media_player_stop, "libvlc_media_player_stop");
        resolve(loaded.libvlc_media_player_set_pause, "libvlc_media_player_set_pause");
        resolve(loaded.libvlc_media_player_set_rate, "libvlc_media_player_set_rate");
        resolve(loaded.libvlc_media_player_set_time, "libvlc_media_player_set_time");
        resolve(loaded.libvlc_audio_set_volume, "libvlc_audio_set_volume");
        resolve(loaded.libvlc_event_attach, "libvlc_event_attach");
        resolve(loaded.libvlc_event_detach, "libvlc_event_detach");
        resolve(loaded.libvlc_video_set_format_callbacks, "libvlc_video_set_format_callbacks");
        resolve(loaded.libvlc_video_set_callbacks, "libvlc_video_set_callbacks");
        if (!complete) {
            loaded.loadError = file.errorString();
            loaded.libvlc_new = &noInstance;
            DebugLog::line(QStringLiteral("libVLC cannot be loaded: ") + loaded.loadError);
        }
        return loaded;
    }();
    return library;
}
