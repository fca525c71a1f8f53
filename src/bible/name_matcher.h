#pragma once

#include <QList>
#include <QStringList>
#include <QStringView>

#include <unordered_map>
#include <vector>

// Finds proper names in verse text, built once over the name list (an
// Aho-Corasick automaton over UTF-16 code units, letter case folded).
//
// The rule: scan from the start; the occurrence that starts earliest wins;
// among names starting at the same place the one earliest in the list wins;
// scanning resumes after the matched name, so matches never overlap.
class NameMatcher
{
public:
    struct Span
    {
        int start = 0;
        int length = 0;
        friend bool operator==(const Span &, const Span &) = default;
    };

    NameMatcher() = default;
    explicit NameMatcher(const QStringList &names);

    QList<Span> match(QStringView text) const;
    bool isEmpty() const { return m_nodes.size() <= 1; }

private:
    struct Node
    {
        int fail = 0;
        int output = -1;    // nearest node on the fail chain (or this one) that ends a name
        int nameIndex = -1; // earliest list position of the name ending exactly here
        int depth = 0;
    };

    int child(int node, char16_t c) const;

    std::vector<Node> m_nodes;
    std::unordered_map<quint64, int> m_edges; // (node << 16 | code unit) -> node
};
