#pragma once

#include <cstddef>
#include <iterator>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace lin {

// Gathers the items of one list at a time in a buffer that outlives the lists, and
// hands each finished list out as a vector of exactly its length: one allocation per
// list, where a list that grows by itself allocates and moves its items at every
// doubling. Meant for the many short lists inside records (a frame's signals, a
// signal's subscribers); lists of the same type may nest, each owning its own tail.
template <class T>
class ListBuffer {
public:
    class List {
    public:
        explicit List(ListBuffer& buffer) : items_(buffer.items_), start_(buffer.items_.size()) {}
        List(const List&) = delete;
        List& operator=(const List&) = delete;
        // A list left unfinished (a conversion failure passing) leaves the buffer as it was.
        ~List() { items_.erase(first(), items_.end()); }

        void push_back(T&& item) { items_.push_back(std::move(item)); }

        std::vector<T> finish() {
            std::vector<T> list(std::make_move_iterator(first()), std::make_move_iterator(items_.end()));
            items_.erase(first(), items_.end());
            return list;
        }

    private:
        typename std::vector<T>::iterator first() {
            return items_.begin() + static_cast<std::ptrdiff_t>(start_);
        }

        std::vector<T>& items_;
        std::size_t start_;
    };

private:
    std::vector<T> items_;
};

// A list that grows by itself, with the interface of ListBuffer's lists: for the long
// lists made once per file, where a buffer would only add a copy of every item.
template <class T>
class GrowingList {
public:
    void push_back(T&& item) { items_.push_back(std::move(item)); }
    std::vector<T> finish() { return std::move(items_); }

private:
    std::vector<T> items_;
};

// One buffer per item type named; lists of any other type grow by themselves.
template <class... Items>
class ListBuffers {
public:
    template <class T>
    auto start() {
        if constexpr ((std::is_same_v<T, Items> || ...)) {
            return typename ListBuffer<T>::List(std::get<ListBuffer<T>>(buffers_));
        } else {
            return GrowingList<T>();
        }
    }

private:
    std::tuple<ListBuffer<Items>...> buffers_;
};

}  // namespace lin
