/*
 * Runs the same 2000 random inserts, removals and clears on a KeyedCollection and on a plain list,
 * and compares the two after each step. Positions count from 1, and 0 stands for a key that is not
 * found. The list still holds the state before the step when the collection is changed, so the
 * expected result is read from it first.
 */
#include "plugin/core/KeyedCollection.h"

#include <gtest/gtest.h>
#include <random>

using plugin::KeyedCollection;

namespace {

struct Entry {
    int id;
};

// The collection as a plain list, looked up by walking it.
struct Model {
    std::vector<std::pair<QString, int>> entries;
    int indexOf(const QString& key) const
    {
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].first == key)
                return int(i + 1);
        return 0;
    }
};

void expectSame(const KeyedCollection<Entry>& c, const Model& m, int keySpace)
{
    // ASSERT leaves this helper alone, before positions are read that one side may not have; the
    // caller's HasFailure check then ends the run.
    ASSERT_EQ(c.Count(), int(m.entries.size()));
    for (std::size_t i = 0; i < m.entries.size(); ++i)
        EXPECT_EQ(c.Item(int32_t(i + 1))->id, m.entries[i].second);
    for (int k = 0; k < keySpace; ++k) {
        const QString key = QString::number(k);
        EXPECT_EQ(c.IndexOf(key), m.indexOf(key)) << "key " << k;
        EXPECT_EQ(c.Contains(key), m.indexOf(key) != 0);
        const auto item = c.Item(key);
        // -1 stands for a missing item; it cannot clash with an id, as ids are step numbers from
        // 0.
        EXPECT_EQ(item ? item->id : -1, m.indexOf(key) ? m.entries[std::size_t(m.indexOf(key) - 1)].second : -1);
    }
}

}  // namespace

TEST(KeyedCollection, KeysFollowTheirEntriesThroughInsertsAndRemovals)
{
    constexpr int keySpace = 40;
    // The fixed seed gives the same sequence in each run, so a reported step can be reached again.
    std::mt19937 random(11);
    const auto below = [&](int n) { return int(random() % unsigned(n)); };
    KeyedCollection<Entry> c;
    Model m;
    for (int step = 0; step < 2000; ++step) {
        const QString key = QString::number(below(keySpace));
        switch (below(4)) {
        case 0:
        case 1: {
            // With 3 entries this gives -1 to 4; the clamp below turns -1 and 0 into 1, and 4
            // appends.
            const int position = below(int(m.entries.size()) + 3) - 1;  // also before 1 and after the end
            const bool used = m.indexOf(key) != 0;
            try {
                c.Insert(position, std::make_shared<Entry>(Entry{step}), key);
                EXPECT_FALSE(used);
                const std::size_t at = std::size_t(std::clamp(position, 1, int(m.entries.size()) + 1) - 1);
                m.entries.insert(m.entries.begin() + std::ptrdiff_t(at), {key, step});
            } catch (const platform::Error& e) {
                // The model stays as it was here, so the comparison below also shows that a
                // refused insert changed nothing.
                EXPECT_TRUE(used);
                EXPECT_EQ(e.number(), platform::errors::DuplicateKey);
            }
            break;
        }
        case 2:
            EXPECT_EQ(c.Remove(key), m.indexOf(key) != 0);
            if (const int at = m.indexOf(key))
                m.entries.erase(m.entries.begin() + (at - 1));
            break;
        default: {
            // With 3 entries this gives 0 to 4, where 0 and 4 must remove nothing and return
            // false.
            const int position = below(int(m.entries.size()) + 2);
            EXPECT_EQ(c.Remove(position), position >= 1 && position <= int(m.entries.size()));
            if (position >= 1 && position <= int(m.entries.size()))
                m.entries.erase(m.entries.begin() + (position - 1));
            break;
        }
        }
        // Clears after steps 499, 999, 1499 and 1999, so a key that outlived Clear would show up
        // at once.
        if (step % 500 == 499) {
            c.Clear();
            m.entries.clear();
        }
        expectSame(c, m, keySpace);
        if (HasFailure())
            FAIL() << "after step " << step;
    }
}
