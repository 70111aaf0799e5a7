// A pool of lists of T whose storage is reused: Get hands out an empty list (with the capacity of a
// released one when the pool has one), Release clears a list and keeps it for the next Get. Lists
// are values, so one list cannot be released twice. Each thread has its own pool.
#pragma once

#include <utility>
#include <vector>

namespace qv {

template <class T>
class ListPool {
public:
    static std::vector<T> Get() {
        auto& pool = Pool();
        if (pool.empty()) return {};
        std::vector<T> list = std::move(pool.back());
        pool.pop_back();
        return list;
    }

    static void Release(std::vector<T>&& list) {
        list.clear();
        Pool().push_back(std::move(list));
    }

    static size_t CountInPool() { return Pool().size(); }

private:
    static std::vector<std::vector<T>>& Pool() {
        thread_local std::vector<std::vector<T>> pool;
        return pool;
    }
};

}  // namespace qv
