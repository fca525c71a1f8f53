// SPDX-License-Identifier: GPL-3.0-or-later
// The online part of the program: a module that the window loads when it
// first needs it (see app/online_section.h), or linked into tests.

#include "app/online_section.h"

#include "net/api/hosts.h"
#include "net/repository/my_repository.h"
#include "platform/media_engine.h"
#include "shell/navigator_util.h"
#include "update/update_feed_client.h"
#include "video/catalogue_source.h"
#include "video/connectivity.h"
#include "video/media_player.h"
#include "video/video_home.h"

#include <memory>

namespace {

class OnlineModule final : public OnlineSection
{
public:
    QString updateFeedUrl() const override { return Hosts::hostList() + QStringLiteral("/appcast.xml"); }

    QCoro::Task<> setUpdateFeedUrl(QString url) override
    {
        co_await UpdateFeedClient::instance()->setFeedUrl(url);
    }

    QCoro::Task<> checkForUpdatesInForeground() override
    {
        co_await UpdateFeedClient::instance()->checkForUpdatesInForeground();
    }

    void setUpdateWindowParent(QWidget *parent) override { UpdateFeedClient::instance()->setWindowParent(parent); }
    void setUpdateWindowTraditional(bool traditional) override { UpdateFeedClient::instance()->setTraditional(traditional); }

    QCoro::Task<std::optional<CheckServiceModel>> checkService() override
    {
        MyRepository repository;
        co_return co_await repository.checkApiAvaliable();
    }

    void openVideoHome(QWidget *context) override
    {
        // The first media screen starts the engine, off the GUI thread, so
        // that it is ready by the time a player is opened from it.
        if (NavigatorUtil::pushRunning(context))
            return;
        MediaEngine::initializeInBackground();
        if (!m_catalogue)
            m_catalogue = std::make_shared<RepositoryCatalogueSource>();
        auto *home = new VideoHome(m_catalogue, MediaPlayer::factory(), std::make_unique<Connectivity>());
        NavigatorUtil::pushPage(context, home);
        home->start();
    }

private:
    std::shared_ptr<CatalogueSource> m_catalogue;
};

} // namespace

extern "C" __attribute__((visibility("default"))) OnlineSection *pelmora_online_section()
{
    // Kept to the end of the process, past the window: the catalogue source
    // and the update client hold objects that must not be torn down by the
    // module's exit handlers after QApplication has gone.
    static OnlineModule *const section = new OnlineModule;
    return section;
}
