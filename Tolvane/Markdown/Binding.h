#pragma once

#include <functional>
#include <memory>
#include <utility>

// A read-write handle to a value owned elsewhere (the notes page owns the text and the selection, the
// tool rows and the editor only hold bindings to them). Copies refer to the same value.
template <typename T> class Binding
{
public:
    Binding(std::function<T()> get, std::function<void(const T&)> set)
        : m_get(std::move(get))
        , m_set(std::move(set))
    {
    }

    // A binding to a variable that outlives it (tests and simple owners).
    static Binding to(T* variable)
    {
        return Binding([variable] { return *variable; }, [variable](const T& value) { *variable = value; });
    }

    T get() const { return m_get(); }
    void set(const T& value) const { m_set(value); }

private:
    std::function<T()> m_get;
    std::function<void(const T&)> m_set;
};
