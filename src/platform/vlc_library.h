// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <vlc/vlc.h>

// libVLC's functions, loaded when the first player or the media engine needs
// them: the library and the core it brings stay out of the program's start,
// which shows the reader. Each member has the name and type of the function
// it points to. When the library cannot be loaded, loadError says why, and
// libvlc_new gives no instance (as when libVLC cannot start), so that no
// other function is ever reached.
struct VlcLibrary
{
    decltype(&::libvlc_new) libvlc_new = nullptr;
    decltype(&::libvlc_release) libvlc_release = nullptr;
    decltype(&::libvlc_media_new_location) libvlc_media_new_location = nullptr;
    decltype(&::libvlc_media_new_callbacks) libvlc_media_new_callbacks = nullptr;
    decltype(&::libvlc_media_add_option) libvlc_media_add_option = nullptr;
    decltype(&::libvlc_media_parse_with_options) libvlc_media_parse_with_options = nullptr;
    decltype(&::libvlc_media_release) libvlc_media_release = nullptr;
    decltype(&::libvlc_media_player_new) libvlc_media_player_new = nullptr;
    decltype(&::libvlc_media_player_release) libvlc_media_player_release = nullptr;
    decltype(&::libvlc_media_player_event_manager) libvlc_media_player_event_manager = nullptr;
    decltype(&::libvlc_media_player_set_media) libvlc_media_player_set_media = nullptr;
    decltype(&::libvlc_media_player_play) libvlc_media_player_play = nullptr;
    decltype(&::libvlc_media_player_stop) libvlc_media_player_stop = nullptr;
    decltype(&::libvlc_media_player_set_pause) libvlc_media_player_set_pause = nullptr;
    decltype(&::libvlc_media_player_set_rate) libvlc_media_player_set_rate = nullptr;
    decltype(&::libvlc_media_player_set_time) libvlc_media_player_set_time = nullptr;
    decltype(&::libvlc_audio_set_volume) libvlc_audio_set_volume = nullptr;
    decltype(&::libvlc_event_attach) libvlc_event_attach = nullptr;
    decltype(&::libvlc_event_detach) libvlc_event_detach = nullptr;
    decltype(&::libvlc_video_set_format_callbacks) libvlc_video_set_format_callbacks = nullptr;
    decltype(&::libvlc_video_set_callbacks) libvlc_video_set_callbacks = nullptr;
    decltype(&::libvlc_media_tracks_get) libvlc_media_tracks_get = nullptr;
    decltype(&::libvlc_media_tracks_release) libvlc_media_tracks_release = nullptr;
    QString loadError; // empty once every function is there

    // Loaded once, by the first caller of any thread; never unloaded.
    static const VlcLibrary &instance();
};
