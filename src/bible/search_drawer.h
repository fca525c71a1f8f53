// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bible/script_choice.h"
#include "bible/search_scope.h"

#include "shell/side_drawer.h"

class BibleHomePageState;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class SearchResultsView;

// The reader's end drawer: slides in over the right edge with a dimmed area
// beside it that closes it (Escape too). Holds the search box and the result
// list; it collects the keyword and draws the results, the query belongs to
// the state.
class SearchDrawer : public SideDrawer
{
    Q_OBJECT

public:
    SearchDrawer(BibleHomePageState *state, QWidget *parent);

    QLineEdit *searchBox() const { return m_box; }
    QToolButton *magnifier() const { return m_magnifier; }
    SearchResultsView *results() const { return m_results; }
    // The scope chips above the results; hidden until the first search ends.
    QWidget *scopeBar() const { return m_scopeBar; }
    QPushButton *scopeChip(SearchScope scope) const;
    // The one-line syntax hint under the empty box.
    QLabel *syntaxHint() const { return m_hint; }
    // "在结果中搜索": the next search narrows the results shown.
    QCheckBox *withinResults() const { return m_within; }
    // "转到 约翰福音 3:16" above the results, while the box holds a reference.
    QPushButton *goToRow() const { return m_goToRow; }

    // Searches for the box's text.
    void submit();
    // A part of another owner's under the results (the parallel column's).
    void addSection(QWidget *section);
    // Brings the results, chips and styles in line with the state.
    void rebuild();
    // The drawer's texts in the script.
    void setScript(Script script);

    static constexpr int kPanelWidth = 304;

protected:
    void opening() override;

Q_SIGNALS:
    // The "转到" row or "转到此节" asked for a passage.
    void goToRequested();
    // A search was submitted with the box's text.
    void submitted(const QString &text);

private:
    void showScope();
    void showGoToRow();
    void goToTyped();

    BibleHomePageState *m_state;
    QLineEdit *m_box;
    QToolButton *m_magnifier;
    QLabel *m_hint;
    QCheckBox *m_within;
    SearchResultsView *m_results;
    QWidget *m_scopeBar;
    QPushButton *m_goToRow;
    Script m_script = ScriptChoice::kDefault;
    QButtonGroup *m_scopes;
    // Counts the result lists the state has published, and the one the list
    // shows; 0: no search has ended yet.
    quint64 m_resultsVersion = 0;
    quint64 m_shownResults = 0;
    // The highlights or the font size changed since the rows were styled.
    bool m_styleStale = true;
    // What the chips' texts were made from.
    struct Labels
    {
        quint64 searchVersion = ~quint64(0);
        qint64 currentVolumeSN = 0;
        Script script = ScriptChoice::kDefault;
        friend bool operator==(const Labels &, const Labels &) = default;
    };
    Labels m_labels;
};
