// SPDX-License-Identifier: GPL-3.0-or-later
// The application's own window, talking to a content service whose base URL
// the accessibility test hands over in PELMORA_CONTENT_HOST (the service
// runs on an ephemeral port there, never on the build's fixed one).
#include "app/application.h"
#include "net/api/apis.h"
#include "net/api/hosts.h"

#include <QString>
#include <QUrl>

int main(int argc, char *argv[])
{
    const QUrl host(qEnvironmentVariable("PELMORA_CONTENT_HOST"));
    if (host.isValid() && !host.isEmpty()) {
        const QString primary = host.toString(QUrl::StripTrailingSlash);
        Hosts::setPrimary(primary);
        Hosts::setHostList(primary);
        // The same service under another name, as the build settings do.
        QUrl secondary = host;
        secondary.setHost(QStringLiteral("localhost"));
        Hosts::setSecondary(secondary.toString(QUrl::StripTrailingSlash));
        QuillonApi::reset();
    }
    return runApplication(argc, argv);
}
