/*
 * Builds a trie of the folded names with fail and output links, then finds names in one pass over
 * a text. The constructor first inserts every non-empty name and then links the nodes level by
 * level. match() notes the best name for each start position and afterwards picks the spans from
 * left to right, because an earlier start may only be discovered later.
 */
#include "name_matcher.h"

#include <QChar>

#include <deque>
#include <limits>

namespace {

// Folding maps one code unit to one code unit, so positions in the folded text are also positions
// in the original.
inline char16_t fold(QChar c)
{
    return c.toLower().unicode();
}

// The node number sits above the 16 bits of the code unit: node 3 with 'a' (0x61) gives 0x30061.
// The constructor splits keys the same way.
inline quint64 edgeKey(int node, char16_t c)
{
    return (quint64(quint32(node)) << 16) | c;
}

} // namespace

NameMatcher::NameMatcher(const QStringList &names)
{
    m_nodes.push_back(Node{});
    for (int index = 0; index < names.size(); ++index) {
        const QString &name = names[index];
        if (name.isEmpty())
            continue;
        int node = 0;
        for (QChar c : name) {
            const char16_t u = fold(c);
            const auto it = m_edges.find(edgeKey(node, u));
            if (it != m_edges.end()) {
                node = it->second;
            } else {
                const int next = int(m_nodes.size());
                Node created;
                created.depth = m_nodes[size_t(node)].depth + 1;
                m_nodes.push_back(created);
                m_edges.emplace(edgeKey(node, u), next);
                node = next;
            }
        }
        if (m_nodes[size_t(node)].nameIndex < 0) // duplicates keep their first place
            m_nodes[size_t(node)].nameIndex = index;
    }

    // Breadth-first: fail links, then the output link of each node.
    std::vector<std::vector<std::pair<char16_t, int>>> children(m_nodes.size());
    for (const auto &[key, target] : m_edges)
        children[size_t(key >> 16)].emplace_back(char16_t(key & 0xFFFF), target);
    std::deque<int> queue;
    for (const auto &[c, target] : children[0]) {
        m_nodes[size_t(target)].fail = 0;
        queue.push_back(target);
    }
    m_nodes[0].output = -1;
    while (!queue.empty()) {
        const int node = queue.front();
        queue.pop_front();
        Node &n = m_nodes[size_t(node)];
        // The fail node is always shallower, so breadth-first order has already set its output.
        n.output = n.nameIndex >= 0 ? node : m_nodes[size_t(n.fail)].output;
        for (const auto &[c, target] : children[size_t(node)]) {
            // With the names "abc" and "bc", node "ab" fails to "b", which has a child 'c', so
            // "abc" fails to "bc".
            int f = n.fail;
            int next = child(f, c);
            while (next < 0 && f != 0) {
                f = m_nodes[size_t(f)].fail;
                next = child(f, c);
            }
            m_nodes[size_t(target)].fail = (next >= 0 && next != target) ? next : 0;
            queue.push_back(target);
        }
    }
}

int NameMatcher::child(int node, char16_t c) const
{
    const auto it = m_edges.find(edgeKey(node, c));
    return it == m_edges.end() ? -1 : it->second;
}

QList<NameMatcher::Span> NameMatcher::match(QStringView text) const
{
    QList<Span> spans;
    // A default-built matcher has no root node, so the loop below must not be reached with it.
    if (isEmpty() || text.isEmpty())
        return spans;

    // best[s]: the earliest-listed name that starts at s, and its length.
    constexpr int kNone = std::numeric_limits<int>::max();
    const int size = int(text.size());
    std::vector<int> bestIndex(size_t(size), kNone);
    std::vector<int> bestLength(size_t(size), 0);

    int state = 0;
    for (int i = 0; i < size; ++i) {
        const char16_t u = fold(text[i]);
        int next = child(state, u);
        while (next < 0 && state != 0) {
            state = m_nodes[size_t(state)].fail;
            next = child(state, u);
        }
        state = next < 0 ? 0 : next;
        // Each step moves to a shorter name that also ends at i, until the root's -1 ends the
        // walk.
        for (int out = m_nodes[size_t(state)].output; out >= 0; out = m_nodes[size_t(m_nodes[size_t(out)].fail)].output) {
            const Node &hit = m_nodes[size_t(out)];
            const int start = i - hit.depth + 1;
            // A lower list index wins whatever the length, so a short name listed first beats a
            // longer one at the same start.
            if (hit.nameIndex < bestIndex[size_t(start)]) {
                bestIndex[size_t(start)] = hit.nameIndex;
                bestLength[size_t(start)] = hit.depth;
            }
        }
    }

    // If "ab" and "bc" are names, "abc" yields only "ab": the jump by its length passes over the
    // start of "bc".
    for (int i = 0; i < size;) {
        if (bestIndex[size_t(i)] != kNone) {
            spans.append({i, bestLength[size_t(i)]});
            i += bestLength[size_t(i)];
        } else {
            ++i;
        }
    }
    return spans;
}
