/*
 * Reads the variant behind a Value: the accessors here ask for one alternative and fall back to an
 * empty result on any other, so callers need no type check first. Equality compares the kinds,
 * then the contents.
 */
#include "platform/Value.h"

#include "platform/Display.h"

namespace rt {

const std::string& Value::asText() const {
    static const std::string empty;
    auto p = std::get_if<std::string>(&v_);
    return p ? *p : empty;
}

std::shared_ptr<DisplayObject> Value::asDisplay() const {
    auto p = std::get_if<std::weak_ptr<DisplayObject>>(&v_);
    return p ? p->lock() : nullptr;
}

const List& Value::asList() const {
    static const List empty;
    auto p = std::get_if<std::shared_ptr<List>>(&v_);
    return (p && *p) ? **p : empty;
}

Value Value::call(const List& args) const {
    auto p = std::get_if<std::shared_ptr<Callable>>(&v_);
    if (!p || !*p || !**p) return Value();
    return (**p)(args);
}

bool Value::operator==(const Value& o) const {
    if (v_.index() != o.v_.index()) return false;
    return std::visit(
        [&](const auto& a) -> bool {
            using T = std::decay_t<decltype(a)>;
            const T& b = std::get<T>(o.v_);
            if constexpr (std::is_same_v<T, std::weak_ptr<DisplayObject>>) {
                // Both sides are locked first, so two references whose objects are gone compare
                // equal, as null.
                return a.lock() == b.lock();
            } else if constexpr (std::is_same_v<T, std::shared_ptr<List>>) {
                // The same shared list is equal at once; otherwise the elements are compared
                // through this operator.
                return a == b || (a && b && *a == *b);
            } else {
                return a == b;  // callables compare by identity (their shared_ptr)
            }
        },
        v_);
}

}  // namespace rt
