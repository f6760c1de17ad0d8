#pragma once
// A 1-based registry with a count: entry i (1..Count()) is the i-th registered object. Index 0 is never
// used, so content and saved games can keep their 1-based numbers. Objects live for the whole run.
// Entries are held by shared_ptr so that a registry of a forward-declared record can be destroyed where
// the record is incomplete (the deleter is captured where the object is made).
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
        typename std::vector<std::shared_ptr<T>>::const_iterator it;
        T* operator*() const { return it->get(); }
        Iterator& operator++() { ++it; return *this; }
        bool operator!=(const Iterator& o) const { return it != o.it; }
    };
    Iterator begin() const { return {items_.begin()}; }
    Iterator end() const { return {items_.end()}; }

private:
    std::vector<std::shared_ptr<T>> items_;
};

// A 1-based list of plain values or of objects owned elsewhere (free flows, walking characters, frames
// of a snapshot). Reads outside 1..Count() give T{}; Set grows the list to the index.
template <class T>
class List1 {
public:
    int Add(T v) {
        items_.push_back(std::move(v));
        return Count();
    }
    int Count() const { return static_cast<int>(items_.size()); }
    T operator[](int index) const { return (index >= 1 && index <= Count()) ? items_[index - 1] : T{}; }
    void Set(int index, T v) {
        if (index < 1) return;
        if (index > Count()) items_.resize(index);
        items_[index - 1] = std::move(v);
    }
    // Removes entry `index` and closes the gap; later entries move down by one.
    void RemoveAt(int index) {
        if (index >= 1 && index <= Count()) items_.erase(items_.begin() + (index - 1));
    }
    void Clear() { items_.clear(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::vector<T> items_;
};
