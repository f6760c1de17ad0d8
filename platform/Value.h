#pragma once
// A loosely typed value: unset, boolean, number, text, a reference to an engine object, a display object,
// a list or a callable. Used for the property bag of display objects and by the engine for every field that
// holds "a number or a text". Unset is distinct from "".
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <variant>
#include <vector>

namespace rt {

class DisplayObject;
class Value;
using List = std::vector<Value>;
using Callable = std::function<Value(const List& args)>;

// A non-owning reference to an engine object (engine objects live for the whole run).
struct ObjectRef {
    void* ptr = nullptr;
    std::type_index type = typeid(void);
    bool operator==(const ObjectRef& o) const { return ptr == o.ptr; }
};

struct Unset {
    bool operator==(const Unset&) const { return true; }
};

class Value {
public:
    Value() = default;
    Value(bool b) : v_(b) {}
    Value(int n) : v_(static_cast<double>(n)) {}
    Value(long n) : v_(static_cast<double>(n)) {}
    Value(double n) : v_(n) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(std::shared_ptr<DisplayObject> d) : v_(std::weak_ptr<DisplayObject>(d)) {}
    template <class T, class = std::enable_if_t<std::is_convertible_v<T*, DisplayObject*>>>
    Value(std::shared_ptr<T> d) : Value(std::shared_ptr<DisplayObject>(std::move(d))) {}
    // A raw pointer would silently become a boolean: engine objects go through Value::object().
    template <class T>
    Value(T*) = delete;
    Value(List list) : v_(std::make_shared<List>(std::move(list))) {}
    Value(Callable fn) : v_(std::make_shared<Callable>(std::move(fn))) {}
    template <class T>
    static Value object(T* p) { return Value(ObjectRef{static_cast<void*>(p), typeid(T)}); }

    bool isUnset() const { return std::holds_alternative<Unset>(v_); }
    bool isBool() const { return std::holds_alternative<bool>(v_); }
    bool isNumber() const { return std::holds_alternative<double>(v_); }
    bool isText() const { return std::holds_alternative<std::string>(v_); }
    bool isObject() const { return std::holds_alternative<ObjectRef>(v_); }
    bool isDisplay() const { return std::holds_alternative<std::weak_ptr<DisplayObject>>(v_); }
    bool isList() const { return std::holds_alternative<std::shared_ptr<List>>(v_); }
    bool isCallable() const { return std::holds_alternative<std::shared_ptr<Callable>>(v_); }

    // Typed reads; a read of the wrong type gives the type's empty value (false, 0, "", null, empty list).
    bool asBool() const { auto p = std::get_if<bool>(&v_); return p ? *p : false; }
    double asNumber() const { auto p = std::get_if<double>(&v_); return p ? *p : 0.0; }
    const std::string& asText() const;
    template <class T>
    T* asObject() const {
        auto p = std::get_if<ObjectRef>(&v_);
        return (p && p->type == typeid(T)) ? static_cast<T*>(p->ptr) : nullptr;
    }
    std::shared_ptr<DisplayObject> asDisplay() const;
    const List& asList() const;
    // Calls a callable value; any other value answers unset.
    Value call(const List& args = {}) const;

    bool operator==(const Value& o) const;

private:
    explicit Value(ObjectRef r) : v_(r) {}
    std::variant<Unset, bool, double, std::string, ObjectRef, std::weak_ptr<DisplayObject>,
                 std::shared_ptr<List>, std::shared_ptr<Callable>>
        v_;
};

}  // namespace rt
