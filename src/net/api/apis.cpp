// SPDX-License-Identifier: GPL-3.0-or-later
#include "apis.h"

#include "hosts.h"

QString QuillonApi::GET_FIRST_CATEGORY() { return HOST + QLatin1String("/system/home/find/agroups"); }
QString QuillonApi::GET_SECOND_CATEGORY() { return HOST + QLatin1String("/system/home/find/bgroups"); }
QString QuillonApi::GET_CATEGORY_DATA_BY_ID() { return HOST + QLatin1String("/system/home/find/groups/items"); }
QString QuillonApi::HOME_PAGE_SEARCH() { return HOST + QLatin1String("/home/find/list/search"); }
QString QuillonApi::GET_SINGLE_VIDEO_DETAIL_NEW() { return HOST + QLatin1String("/home/list/get/video"); }
QString QuillonApi::GET_SINGLE_AUDIO_DETAIL_NEW() { return HOST + QLatin1String("/home/list/get/audio"); }
QString QuillonApi::CHECK_API_AVALIABLE() { return HOST + QLatin1String("/system/get/checkService"); }

void QuillonApi::reset()
{
    HOST = Hosts::primary();
}

// Leaves QuillonApi::HOST alone; the two base URLs are reset separately.
void TovraApi::reset()
{
    host = Hosts::platform();
}
