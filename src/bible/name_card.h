// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bible/reader_search.h"
#include "bible/script_choice.h"

#include "shell/side_drawer.h"

class BibleHomePageState;
class QLabel;
class SearchResultsView;

// The card of a proper name, beside the text: the name, 人名 or 地名, in how
// many verses and books it stands, the Strong's numbers behind it, and those
// verses as result rows (reference and text, the name marked) in Bible
// order. A row goes to its verse, marked, as a step in the history.
class NameCard : public SideDrawer
{
    Q_OBJECT

public:
    NameCard(BibleHomePageState *state, QWidget *parent);

    QLabel *title() const { return m_title; }
    QLabel *facts() const { return m_facts; }
    QLabel *strongs() const { return m_strongs; }
    SearchResultsView *verses() const { return m_verses; }
    void setScript(Script script);

    static constexpr int kPanelWidth = 320;

private:
    void showCard();

    BibleHomePageState *m_state;
    QLabel *m_title;
    QLabel *m_facts;
    QLabel *m_strongs;
    SearchResultsView *m_verses;
    HighlightTable m_marks;
    Script m_script = ScriptChoice::kDefault;
};
