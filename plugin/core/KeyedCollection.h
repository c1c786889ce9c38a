#pragma once
// An ordered collection whose entries are also found by a text key, as the plug-in files its
// modules under their IDs. Positions count from 1. Keys compare exactly and are unique.
#include "platform/Error.h"
#include "plugin/core/PlugInNames.h"

#include <QString>
#include <algorithm>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace plugin {

[[noreturn]] inline void RaiseDuplicateKey()
{
    platform::raise(platform::errors::DuplicateKey, kLibrary,
                    QStringLiteral("This key is already associated with an element of this collection."));
}

template <class T>
class KeyedCollection {
public:
    using Ptr = std::shared_ptr<T>;

    int32_t Count() const { return int32_t(m_entries.size()); }

    // Null outside 1 to Count.
    Ptr Item(int32_t position) const
    {
        return position >= 1 && position <= Count() ? m_entries[std::size_t(position - 1)].second : nullptr;
    }
    Ptr Item(const QString& key) const { return Item(IndexOf(key)); }

    // The position of the key, 0 when absent.
    int32_t IndexOf(const QString& key) const
    {
        const auto at = m_positions.find(key);
        return at == m_positions.end() ? 0 : int32_t(at->second + 1);
    }
    // The position of the object itself, 0 when absent.
    int32_t IndexOf(const Ptr& item) const
    {
        for (std::size_t i = 0; i < m_entries.size(); ++i)
            if (m_entries[i].second == item)
                return int32_t(i + 1);
        return 0;
    }
    bool Contains(const QString& key) const { return m_positions.count(key) != 0; }

    // Appends; a used key raises platform::errors::DuplicateKey and changes nothing.
    void Add(Ptr item, const QString& key) { Insert(Count() + 1, std::move(item), key); }
    // Puts the entry at position (1 to Count + 1), moving the later ones on.
    void Insert(int32_t position, Ptr item, const QString& key)
    {
        if (Contains(key))
            RaiseDuplicateKey();
        const std::size_t at = std::size_t(std::clamp(position, 1, Count() + 1) - 1);
        m_entries.insert(m_entries.begin() + std::ptrdiff_t(at), {key, std::move(item)});
        m_positions.emplace(key, at);
        renumberFrom(at + 1);
    }

    // Whether there was such an entry.
    bool Remove(int32_t position)
    {
        if (position < 1 || position > Count())
            return false;
        const std::size_t at = std::size_t(position - 1);
        m_positions.erase(m_entries[at].first);
        m_entries.erase(m_entries.begin() + std::ptrdiff_t(at));
        renumberFrom(at);
        return true;
    }
    bool Remove(const QString& key) { return Remove(IndexOf(key)); }

    void Clear()
    {
        m_entries.clear();
        m_positions.clear();
    }

    // The entries in order.
    std::vector<Ptr> Items() const
    {
        std::vector<Ptr> out;
        out.reserve(m_entries.size());
        for (const auto& e : m_entries)
            out.push_back(e.second);
        return out;
    }

private:
    // Entries from position at on have moved.
    void renumberFrom(std::size_t at)
    {
        for (std::size_t i = at; i < m_entries.size(); ++i)
            m_positions[m_entries[i].first] = i;
    }

    std::vector<std::pair<QString, Ptr>> m_entries;
    // Keys find their entries directly, so that loading n entries costs n look-ups, not n * n.
    std::unordered_map<QString, std::size_t> m_positions;
};

}  // namespace plugin
