// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <optional>

// The paging row of the catalogue and of the search: which button looks
// enabled and where a tap leads. Both buttons always take taps; a tap that
// leads nowhere does nothing. A full page (30 items) enables "下一页" even
// when the next page turns out empty; that page then shows its own number
// with nothing in it, and "上一页" leads back.
namespace PagingRules {

inline constexpr qint64 kPageSize = 30;

inline bool previousEnabled(qint64 page) { return page >= 1; }
inline bool nextEnabled(qsizetype itemCount) { return itemCount >= kPageSize; }

// The page a tap on "上一页" moves to, or nothing.
inline std::optional<qint64> previousPage(qint64 page)
{
    if (page == 0)
        return std::nullopt;
    return page - 1;
}

// The page a tap on "下一页" moves to, or nothing.
inline std::optional<qint64> nextPage(qint64 page, qsizetype itemCount)
{
    if (itemCount <= kPageSize - 1)
        return std::nullopt;
    return page + 1;
}

} // namespace PagingRules
