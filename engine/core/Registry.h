#pragma once
// A 1-based registry with a count: entry i (1..Count()) is the i-th registered object. Index 0 is never
// used, so content and saved games can keep their 1-based numbers. Objects live for the whole run.
#include <memory>
#include <vector>

template <class T>
class Registry {
public:
    // Appends an object and answers its 1-based index.
    int Add(std::unique_ptr<T> obj) {
        items_.push_back(std::move(obj));
        return Count();
    }
    template <class... Args>
    T* Emplace(Args&&... args) {
        items_.push_back(std::make_unique<T>(std::forward<Args>(args)...));
        return items_.back().get();
    }
    int Count() const { return static_cast<int>(items_.size()); }
    // Null for an index outside 1..Count().
    T* operator[](int index) const {
        return (index >= 1 && index <= Count()) ? items_[index - 1].get() : nullptr;
    }
    T* At(int index) const { return (*this)[index]; }
    void Clear() { items_.clear(); }

    struct Iterator {
        typename std::vector<std::unique_ptr<T>>::const_iterator it;
        T* operator*() const { return it->get(); }
        Iterator& operator++() { ++it; return *this; }
        bool operator!=(const Iterator& o) const { return it != o.it; }
    };
    Iterator begin() const { return {items_.begin()}; }
    Iterator end() const { return {items_.end()}; }

private:
    std::vector<std::unique_ptr<T>> items_;
};
