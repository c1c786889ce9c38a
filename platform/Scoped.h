#pragma once
// The few things a process has one of (the message loop, the message-box handler, the serial-line
// factory, the plug-in object, the test guide's maker, the host's factories) each live in a slot
// of their owner, reached through the owner's exchange function: it installs a value and gives back
// the one it replaces. A keyed slot holds one value per name: exchange(name, value).
#include <type_traits>
#include <utility>
#include <variant>

namespace platform {

namespace detail {
template <class F>
struct SlotOf;
template <class T>
struct SlotOf<T (*)(T)> {
    using Value = T;
    using Key = std::monostate;
    static constexpr bool keyed = false;
};
template <class T, class K>
struct SlotOf<T (*)(K, T)> {
    using Value = T;
    using Key = std::decay_t<K>;
    static constexpr bool keyed = true;
};
}  // namespace detail

// Installs a value into the slot of exchange for its own lifetime and then puts back the value it
// replaced, whatever was installed in between:
//   Scoped<setLoop> loop(&virtualLoop);
//   Scoped<ElementFactory::Register> creator(plugInID, makeElement);
template <auto exchange>
class [[nodiscard]] Scoped {
    using Slot = detail::SlotOf<decltype(exchange)>;

public:
    using Value = typename Slot::Value;
    using Key = typename Slot::Key;

    explicit Scoped(Value value)
        requires(!Slot::keyed)
        : m_previous(exchange(std::move(value)))
    {
    }
    Scoped(Key key, Value value)
        requires(Slot::keyed)
        : m_key(std::move(key)), m_previous(exchange(m_key, std::move(value)))
    {
    }
    ~Scoped()
    {
        if constexpr (Slot::keyed)
            exchange(m_key, std::move(m_previous));
        else
            exchange(std::move(m_previous));
    }
    Scoped(const Scoped&) = delete;
    Scoped& operator=(const Scoped&) = delete;

    // What the slot held before.
    const Value& previous() const { return m_previous; }

private:
    Key m_key;
    Value m_previous;
};

}  // namespace platform
