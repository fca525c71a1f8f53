// SPDX-License-Identifier: GPL-3.0-or-later
#include "font_config_warm_up.h"

#ifdef PELMORA_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

// Runs FcInit() on m_thread where the build has fontconfig.
FontConfigWarmUp::FontConfigWarmUp()
{
#ifdef PELMORA_HAVE_FONTCONFIG
    m_thread = std::thread([] { FcInit(); });
#endif
}

FontConfigWarmUp::~FontConfigWarmUp()
{
    wait();
}

void FontConfigWarmUp::wait()
{
    // False once joined or if no thread was started, so repeated waits return at once.
    if (m_thread.joinable())
        m_thread.join();
}
