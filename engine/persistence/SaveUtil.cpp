/*
 * Converts game state to and from the text tokens of a saved game, and lists which fields of each
 * record take part. A token is one letter, a separator and a payload, such as N%12 for a number or
 * T%3 for the task with index 3. For saving, ValueOf reads a field through its Slot and
 * EncodeValue turns that value into text. For loading, ParseToken checks the form, Misfit checks
 * the fit with the field, and Assign writes without checks of its own. Records travel as 1-based
 * indexes and display objects as paths, so the engine's tables and the display tree must exist
 * before tokens are resolved.
 */
#include "engine/persistence/SaveUtil.h"

#include <cmath>
#include <type_traits>

#include "engine/core/ClipUtils.h"
#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Values.h"
#include "engine/presentation/Dialogs.h"
#include "engine/presentation/Inventario.h"
#include "engine/presentation/Voices.h"
#include "engine/tasks/Task.h"
#include "engine/world/Characters.h"
#include "engine/world/CustomData.h"
#include "engine/world/FlowRecords.h"
#include "engine/world/Groups.h"
#include "engine/world/Item.h"
#include "engine/world/Scene.h"
#include "engine/world/SortRules.h"
#include "platform/Display.h"

namespace {

// Letters whose payload is an index into an engine table. TableCount, ObjectToken and ResolveToken
// each spell out the same ten letters, so a new kind of record has to be added in all of them.
constexpr const char* kIndexLetters = "IETFVLDGOK";
// The index letters plus U for unset, N for number, S for text, B for boolean, M for a display
// path and A for a list. ParseToken refuses any other first character. A letter added here without
// its own case in ParseToken would be read as an index.
constexpr const char* kAllLetters = "UNSBIETFVLDGOKMA";

bool IsIndexLetter(char c) { return std::string(kIndexLetters).find(c) != std::string::npos; }

// How many objects the table of an index letter holds now.
int TableCount(char letter) {
    const Engine& e = engine();
    switch (letter) {
        case 'I': return e.Items.Count();
        case 'E': return e.Scenes.Count();
        case 'T': return e.Tasks.Count();
        case 'F': return e.Friends.Count();
        case 'V': return e.Voices.Count();
        case 'L': return e.SortRules.Count();
        case 'D': return e.Dialogs.Count();
        case 'G': return e.Gestures.Count();
        case 'O': return e.MovieCharacters.Count();
        // Blocks belong to the block admin, which may be null. The count is then 0, so IndexMisfit
        // refuses every K token, as the smallest index ParseToken lets through is 1.
        case 'K': return e.BlockAdmin ? e.BlockAdmin->nBlocks : 0;
        default: return 0;
    }
}

objBlock* BlockAt(int index) { return engine().BlockAdmin ? engine().BlockAdmin->Block(index) : nullptr; }

// The display object at a saved path, or null with a log line (the field then holds no value).
rt::DisplayObject* FindByPath(const std::string& path) {
    rt::DisplayObject* found = GetMovieByPath(nullptr, path);
    if (!found) WriteLog("WARNING: partida grabada: no se encontró el movie " + path);
    return found;
}

// Gives null both for a token that is not a path and for a path that leads nowhere; only the
// second case is logged. A missing display object therefore empties the field but does not stop
// the load.
std::shared_ptr<rt::DisplayObject> DisplayAt(const Token& token) {
    if (token.letter != 'M') return nullptr;
    rt::DisplayObject* found = FindByPath(token.text);
    return found ? found->self() : nullptr;
}

// The cast also gives null when the path leads to a display object that is not a clip. That case
// leaves no log line, since the lookup itself succeeded.
std::shared_ptr<rt::Clip> ClipAt(const Token& token) {
    return std::dynamic_pointer_cast<rt::Clip>(DisplayAt(token));
}

// The cast fits an int because ParseToken allows at most nine digits in an index.
int IndexOf(const Token& token) { return static_cast<int>(token.number); }

// A null record becomes an unset value, so it is saved as U. Passed on as an object, it would have
// no index to write.
template <class T>
rt::Value ObjectValue(T* p) {
    return p ? rt::Value::object(p) : rt::Value();
}

rt::Value DisplayValue(const std::shared_ptr<rt::DisplayObject>& d) { return d ? rt::Value(d) : rt::Value(); }

// A 1-based list is written with its unused element 0 as a leading unset element.
template <class T, class F>
rt::Value List1Value(const List1<T>& list, F element) {
    // With the separators %, # and &, the strings a and b become unset, a, b and are saved as
    // A%U&#S&a#S&b. An empty list gets no leading element and is saved as A% alone. MisfitOf and
    // FillList1 both count on this layout.
    rt::List out;
    if (list.Count() > 0) out.emplace_back();
    for (const T& v : list) out.push_back(element(v));
    return rt::Value(std::move(out));
}

// Vectors are 0-based: their element 0 is real data, so no placeholder is put in front as
// List1Value does.
template <class T, class F>
rt::Value VectorValue(const std::vector<T>& list, F element) {
    rt::List out;
    for (const T& v : list) out.push_back(element(v));
    return rt::Value(std::move(out));
}

// One overload for each kind of pointer a Slot can hold, chosen by std::visit in ValueOf. A new
// kind needs an overload here and in AssignPtr or the visit does not compile. MisfitOf is one
// template for all kinds, so there a new kind compiles without getting any check of its own.
rt::Value ValueOfPtr(bool* p) { return *p; }
rt::Value ValueOfPtr(int* p) { return *p; }
rt::Value ValueOfPtr(double* p) { return *p; }
rt::Value ValueOfPtr(std::string* p) { return *p; }
// An empty optional is saved as U, which keeps "no value" apart from 0 or an empty text.
rt::Value ValueOfPtr(std::optional<int>* p) { return *p ? rt::Value(**p) : rt::Value(); }
rt::Value ValueOfPtr(std::optional<double>* p) { return *p ? rt::Value(**p) : rt::Value(); }
rt::Value ValueOfPtr(std::optional<std::string>* p) { return *p ? rt::Value(**p) : rt::Value(); }
rt::Value ValueOfPtr(rt::Value* p) { return *p; }
template <class T>
rt::Value ValueOfPtr(T** p) {
    return ObjectValue(*p);
}
rt::Value ValueOfPtr(std::shared_ptr<rt::Clip>* p) { return DisplayValue(*p); }
rt::Value ValueOfPtr(std::shared_ptr<rt::DisplayObject>* p) { return DisplayValue(*p); }
rt::Value ValueOfPtr(List1<std::string>* p) {
    return List1Value(*p, [](const std::string& v) { return rt::Value(v); });
}
rt::Value ValueOfPtr(List1<rt::Value>* p) {
    return List1Value(*p, [](const rt::Value& v) { return v; });
}
template <class T>
rt::Value ValueOfPtr(List1<T*>* p) {
    return List1Value(*p, [](T* v) { return ObjectValue(v); });
}
rt::Value ValueOfPtr(List1<std::shared_ptr<rt::DisplayObject>>* p) { return List1Value(*p, DisplayValue); }
rt::Value ValueOfPtr(std::vector<std::string>* p) {
    return VectorValue(*p, [](const std::string& v) { return rt::Value(v); });
}
rt::Value ValueOfPtr(std::vector<double>* p) {
    return VectorValue(*p, [](double v) { return rt::Value(v); });
}
template <class T>
rt::Value ValueOfPtr(std::vector<T*>* p) {
    return VectorValue(*p, [](T* v) { return ObjectValue(v); });
}

// ---- Checks of a parsed token against the type of its field ----

bool FitsInt(const Token& t) {
    // Accepts only what an int field can hold without loss: 3 passes, 3.5 fails because truncation
    // gives 3, and NaN and infinities fail the first test. The order of the tests does not matter,
    // but all three are needed.
    return std::isfinite(t.number) && t.number == std::trunc(t.number) && std::abs(t.number) <= kMostWhole;
}

std::string IndexMisfit(const Token& t) {
    // Tables are 1-based, so an index equal to the count is still valid: with 5 items, I%5 passes
    // and I%6 is refused. The lower bound needs no test because ParseToken has already refused 0.
    // Letters that are not indexes have nothing to look up and pass.
    if (!IsIndexLetter(t.letter)) return "";
    if (t.number > TableCount(t.letter)) return "el indice " + NumberToText(t.number) + " no existe";
    return "";
}

// Which letters the elements of a list field are written with.
template <class P>
constexpr const char* ElementLetters() {
    using T = std::remove_pointer_t<P>;
    // A null result means the field is not a typed list. MisfitOf then skips its element checks,
    // which is also the path for a loose rt::Value that happens to hold a list.
    if constexpr (std::is_same_v<T, List1<std::string>> || std::is_same_v<T, std::vector<std::string>>) return "S";
    else if constexpr (std::is_same_v<T, List1<rt::Value>>) return "UNSB";
    // The game never keeps an unset flow or item in these lists, and walks them without looking.
    else if constexpr (std::is_same_v<T, List1<objFriend*>>) return "F";
    else if constexpr (std::is_same_v<T, List1<objTask*>> || std::is_same_v<T, std::vector<objTask*>>) return "UT";
    else if constexpr (std::is_same_v<T, std::vector<objItem*>>) return "I";
    else if constexpr (std::is_same_v<T, List1<std::shared_ptr<rt::DisplayObject>>>) return "UM";
    else if constexpr (std::is_same_v<T, std::vector<double>>) return "N";
    else return nullptr;
}

// The lists whose saved form starts with a placeholder. Keep this in step with ElementLetters: a
// List1 type named there but not here would have its leading U checked as a real element, and a
// set such as S or F would refuse it.
template <class P>
constexpr bool IsList1 = std::is_same_v<P, List1<std::string>*> || std::is_same_v<P, List1<rt::Value>*> ||
                         std::is_same_v<P, List1<objFriend*>*> || std::is_same_v<P, List1<objTask*>*> ||
                         std::is_same_v<P, List1<std::shared_ptr<rt::DisplayObject>>*>;

template <class P>
std::string MisfitOf(P, const Token& t) {
    // Returns the reason a token cannot go into the field, or an empty string when it can. Only
    // the type P is used, never the pointer's target, so the field stays unchanged. Plain scalar
    // letters are not compared with the field's kinds here: for an int this refuses U and
    // unsuitable numbers, but an S token passes. The letter must therefore be matched against the
    // kinds separately before Assign.
    if constexpr (std::is_same_v<P, bool*> || std::is_same_v<P, int*> || std::is_same_v<P, double*> ||
                  std::is_same_v<P, std::string*>) {
        // These types have no way to express "no value", so U is an error for them. Optionals,
        // pointers and loose values accept it and become empty.
        if (t.letter == 'U') return "falta el valor";
    }
    if constexpr (std::is_same_v<P, int*> || std::is_same_v<P, std::optional<int>*>) {
        if (t.letter == 'N' && !FitsInt(t)) return "no es un entero del juego: " + NumberToText(t.number);
    }
    // Only loose values may hold NaN or an infinity: the game's own numbers are finite.
    if constexpr (std::is_same_v<P, double*> || std::is_same_v<P, std::optional<double>*>) {
        if (t.letter == 'N' && !std::isfinite(t.number)) return "no es un numero finito: " + NumberToText(t.number);
    }
    // ParseToken accepts the text NaN as a number, so an element with the right letter N can still
    // be unusable here. The letter check further down would not notice it.
    if constexpr (std::is_same_v<P, std::vector<double>*>) {
        for (const Token& item : t.items)
            if (!std::isfinite(item.number)) return "no es un numero finito: " + NumberToText(item.number);
    }
    if constexpr (ElementLetters<P>() != nullptr) {
        if (t.letter != 'A') return "no es una lista";
        const std::string letters = ElementLetters<P>();
        for (size_t k = 0; k < t.items.size(); ++k) {
            const Token& item = t.items[k];
            // The placeholder must be U, since FillList1 drops element 0 unread. For a list of
            // strings, A%S&a#S&b is refused here, where otherwise a would be lost. An empty list
            // has no element 0 and passes.
            if (IsList1<P> && k == 0) {
                if (item.letter != 'U') return "el elemento 0 de la lista debe faltar";
                continue;
            }
            if (letters.find(item.letter) == std::string::npos) return "elemento de otra clase en la lista";
            if (std::string why = IndexMisfit(item); !why.empty()) return why;
        }
        return "";
    }
    // The closing IndexMisfit looks only at the outer token, and A is not an index letter. Indexes
    // inside a list held by a loose value have to be checked here, one by one.
    if constexpr (std::is_same_v<P, rt::Value*>) {
        for (const Token& item : t.items)
            if (std::string why = IndexMisfit(item); !why.empty()) return why;
    }
    return IndexMisfit(t);
}

// ---- Assigning a checked token ----

template <class T>
T* FromTable(const Registry<T>& registry, const Token& t) {
    // A token without an index, such as U, gives null. The letter is not compared with the
    // registry: a T token handed to the Items registry would pick an item with that number, so the
    // kind must have been matched earlier.
    return IsIndexLetter(t.letter) ? registry[IndexOf(t)] : nullptr;
}

// The first parameter is never read. It only lets the type of the field select the overload and
// with it the table.
objScene* ObjectAt(objScene**, const Token& t) { return FromTable(engine().Scenes, t); }
objItem* ObjectAt(objItem**, const Token& t) { return FromTable(engine().Items, t); }
objTask* ObjectAt(objTask**, const Token& t) { return FromTable(engine().Tasks, t); }
objFriend* ObjectAt(objFriend**, const Token& t) { return FromTable(engine().Friends, t); }
objMovieCharacter* ObjectAt(objMovieCharacter**, const Token& t) { return FromTable(engine().MovieCharacters, t); }
objSortRule* ObjectAt(objSortRule**, const Token& t) { return FromTable(engine().SortRules, t); }
objVoice* ObjectAt(objVoice**, const Token& t) { return FromTable(engine().Voices, t); }
objDialog* ObjectAt(objDialog**, const Token& t) { return FromTable(engine().Dialogs, t); }
objGesture* ObjectAt(objGesture**, const Token& t) { return FromTable(engine().Gestures, t); }
objBlock* ObjectAt(objBlock**, const Token& t) { return t.letter == 'K' ? BlockAt(IndexOf(t)) : nullptr; }

template <class T, class F>
void FillList1(List1<T>& list, const Token& t, F element) {
    // The old content is dropped first, so the list ends up with exactly the saved elements.
    // Starting at 1 skips the placeholder: U, a, b gives a list of two with a at index 1. With no
    // items the loop does not run and the list stays empty.
    list.Clear();
    for (size_t k = 1; k < t.items.size(); ++k) list.Add(element(t.items[k]));
}

template <class T, class F>
void FillVector(std::vector<T>& list, const Token& t, F element) {
    list.clear();
    for (const Token& item : t.items) list.push_back(element(item));
}

// These overloads copy the token's matching member without looking at its letter. The int cast
// depends on FitsInt having passed: 3.5 would be cut to 3, and converting NaN or a number beyond
// the int range is undefined behaviour in C++.
void AssignPtr(bool* p, const Token& t) { *p = t.flag; }
void AssignPtr(int* p, const Token& t) { *p = static_cast<int>(t.number); }
void AssignPtr(double* p, const Token& t) { *p = t.number; }
void AssignPtr(std::string* p, const Token& t) { *p = t.text; }
// Anything but N clears the optional, so a U token removes an earlier value and does not leave it
// standing.
void AssignPtr(std::optional<int>* p, const Token& t) {
    *p = t.letter == 'N' ? std::optional<int>(static_cast<int>(t.number)) : std::nullopt;
}
void AssignPtr(std::optional<double>* p, const Token& t) {
    *p = t.letter == 'N' ? std::optional<double>(t.number) : std::nullopt;
}
void AssignPtr(std::optional<std::string>* p, const Token& t) {
    *p = t.letter == 'S' ? std::optional<std::string>(t.text) : std::nullopt;
}
// A loose value takes its type from the token's letter, so the same field can hold a number after
// one load and a record after another.
void AssignPtr(rt::Value* p, const Token& t) { *p = SaveUtil::ResolveToken(t); }
template <class T>
void AssignPtr(T** p, const Token& t) {
    *p = ObjectAt(p, t);
}
void AssignPtr(std::shared_ptr<rt::Clip>* p, const Token& t) { *p = ClipAt(t); }
void AssignPtr(std::shared_ptr<rt::DisplayObject>* p, const Token& t) { *p = DisplayAt(t); }
void AssignPtr(List1<std::string>* p, const Token& t) {
    FillList1(*p, t, [](const Token& item) { return item.text; });
}
void AssignPtr(List1<rt::Value>* p, const Token& t) { FillList1(*p, t, [](const Token& item) {
    return SaveUtil::ResolveToken(item);
}); }
template <class T>
void AssignPtr(List1<T*>* p, const Token& t) {
    // The null pointer is never dereferenced; it only carries the element type to the right
    // ObjectAt overload.
    FillList1(*p, t, [](const Token& item) { return ObjectAt(static_cast<T**>(nullptr), item); });
}
void AssignPtr(List1<std::shared_ptr<rt::DisplayObject>>* p, const Token& t) { FillList1(*p, t, DisplayAt); }
void AssignPtr(std::vector<std::string>* p, const Token& t) {
    FillVector(*p, t, [](const Token& item) { return item.text; });
}
void AssignPtr(std::vector<double>* p, const Token& t) {
    FillVector(*p, t, [](const Token& item) { return item.number; });
}
template <class T>
void AssignPtr(std::vector<T*>* p, const Token& t) {
    FillVector(*p, t, [](const Token& item) { return ObjectAt(static_cast<T**>(nullptr), item); });
}
// Tries each record type in turn and writes its letter and Index, for example T%3. The index is
// the record's only identity in the save, so it must still mean the same record when the game is
// loaded.
std::string ObjectToken(const rt::Value& value, const std::string& sep) {
    auto as = [&](auto* typed, char letter, int index) -> std::string {
        if (!typed) return "";
        return std::string(1, letter) + sep + std::to_string(index);
    };
    if (auto* p = value.asObject<objItem>()) return as(p, 'I', p->Index);
    if (auto* p = value.asObject<objScene>()) return as(p, 'E', p->Index);
    if (auto* p = value.asObject<objTask>()) return as(p, 'T', p->Index);
    if (auto* p = value.asObject<objFriend>()) return as(p, 'F', p->Index);
    if (auto* p = value.asObject<objVoice>()) return as(p, 'V', p->Index);
    if (auto* p = value.asObject<objSortRule>()) return as(p, 'L', p->Index);
    if (auto* p = value.asObject<objDialog>()) return as(p, 'D', p->Index);
    if (auto* p = value.asObject<objGesture>()) return as(p, 'G', p->Index);
    if (auto* p = value.asObject<objMovieCharacter>()) return as(p, 'O', p->Index);
    if (auto* p = value.asObject<objBlock>()) return as(p, 'K', p->Index);
    // An object of any other type has no letter. The marker makes EncodeValue give up a whole list
    // that contains it.
    return "ERROR";
}

}  // namespace

// ---- Codec ----

std::string SaveUtil::EncodeValue(const rt::Value& value, const std::string& key, const std::string& sep) {
    // Gives either a token or one of three markers without a separator: DESIGN, ERROR and
    // FUNCTION. ParseToken recognises the markers and returns a default token for them, so no
    // value can be recovered from one. The key matters only for display objects and for the log
    // line about a failed list.
    if (value.isUnset()) return "U" + sep;
    if (value.isBool()) return "B" + sep + (value.asBool() ? "t" : "f");
    if (value.isNumber()) return "N" + sep + NumberToText(value.asNumber());
    if (value.isText()) return "S" + sep + value.asText();
    if (value.isObject()) return ObjectToken(value, sep);
    if (value.isDisplay()) {
        std::shared_ptr<rt::DisplayObject> d = value.asDisplay();
        if (!d) return "U" + sep;
        // A display object whose name equals the key it is stored under is written as a marker,
        // without its path. List elements are encoded with an empty key and so never take this
        // branch.
        if (!key.empty() && d->name() == key) return "DESIGN";
        // Every display object is written as a clip path: the other letters mean other kinds.
        const std::string path = GetMoviePath(d.get());
        // GetMoviePath answers with a bare U when it has no path to give. That becomes an unset
        // token, because M%U would be read back as a path named U.
        return path == "U" ? "U" + sep : "M" + sep + path;
    }
    if (value.isList()) {
        std::string payload;
        bool first = true;
        for (const rt::Value& element : value.asList()) {
            // Elements use their own separator, so an element can be split without confusing it
            // with the outer token. ParseToken has %, # and & written into it, so the engine's
            // ArraySep and ArrayItemSep must be # and & for a list to be read back.
            std::string token = EncodeValue(element, "", engine().ArrayItemSep);
            // One element that cannot be written spoils the whole list. Leaving it out would move
            // the later elements down one place and change what their positions mean.
            if (token == "ERROR") {
                WriteLog("No se pudo conseguir el elemento del arreglo:" + key);
                return "ERROR";
            }
            if (!first) payload += engine().ArraySep;
            payload += token;
            first = false;
        }
        return "A" + sep + payload;
    }
    if (value.isCallable()) return "FUNCTION";
    return "ERROR";
}

Token SaveUtil::ParseToken(const std::string& raw, const std::string& sep) {
    Token t;
    // The markers have no separator and would fail the form check below, so they are handled
    // first.
    if (raw == "DESIGN" || raw == "ERROR" || raw == "FUNCTION") return t;
    // The separator must come right after the letter, at position 1. For N%12 this leaves 12 as
    // payload, and S%50% leaves 50%. An empty string has no separator, so it is refused before
    // raw[0] is looked at.
    const size_t at = raw.find(sep);
    if (at != 1 || std::string(kAllLetters).find(raw[0]) == std::string::npos)
        throw SaveError("valor mal formado: " + raw.substr(0, 40));
    t.letter = raw[0];
    const std::string payload = raw.substr(at + sep.size());  // split at the first separator only
    switch (t.letter) {
        case 'U':
            if (!payload.empty()) throw SaveError("valor mal formado: " + raw.substr(0, 40));
            break;
        case 'N':
            t.number = TextToNumber(payload);
            // TextToNumber reports unreadable text as NaN. Only the exact payload NaN may produce
            // that result, so a damaged number is not mistaken for a saved NaN.
            if (std::isnan(t.number) && payload != "NaN") throw SaveError("no es un numero: " + payload.substr(0, 40));
            break;
        case 'S':
            t.text = payload;
            break;
        case 'B':
            if (payload != "t" && payload != "f") throw SaveError("no es un booleano: " + payload.substr(0, 40));
            t.flag = payload == "t";
            break;
        case 'M':
            if (payload.empty()) throw SaveError("ruta vacia");
            t.text = payload;
            break;
        case 'A': {
            // Elements are parsed with &, so a list met under any separator but % is nested. One
            // level is the limit, because the split at # could not tell inner elements from outer
            // ones.
            if (sep != "%") throw SaveError("lista dentro de una lista");
            // A% is an empty list. Without this exit the loop would parse an empty element and
            // throw.
            if (payload.empty()) break;
            size_t start = 0;
            for (;;) {
                // Cuts the payload at each #. For N&1#N&2 the first round takes positions 0 to 2
                // and restarts at 4; the second finds no further # and takes the rest, since npos
                // as a length means up to the end.
                const size_t end = payload.find('#', start);
                t.items.push_back(ParseToken(payload.substr(start, end == std::string::npos ? end : end - start), "&"));
                if (end == std::string::npos) break;
                start = end + 1;
            }
            break;
        }
        default: {  // an index letter: a positive whole number
            // Digits only, so signs, spaces and fractions are refused. Nine digits at most keeps
            // the value at 999999999 or less, which fits an int. The upper limit set by the table
            // is left to IndexMisfit, as it depends on the current game.
            if (payload.empty() || payload.size() > 9 || payload.find_first_not_of("0123456789") != std::string::npos)
                throw SaveError("indice no valido: " + payload.substr(0, 40));
            t.number = std::stod(payload);
            if (t.number < 1) throw SaveError("indice no valido: " + payload);
        }
    }
    return t;
}

rt::Value SaveUtil::ResolveToken(const Token& t, rt::List* existing) {
    // Turns a token into a live value by looking it up in the engine. The range of an index is not
    // checked here, so the token should have passed Misfit, or an equal check, first. U and the
    // markers' default token end up as an unset value.
    const Engine& e = engine();
    switch (t.letter) {
        case 'N': return t.number;
        case 'S': return t.text;
        case 'B': return t.flag;
        case 'I': return ObjectValue(e.Items[IndexOf(t)]);
        case 'E': return ObjectValue(e.Scenes[IndexOf(t)]);
        case 'T': return ObjectValue(e.Tasks[IndexOf(t)]);
        case 'F': return ObjectValue(e.Friends[IndexOf(t)]);
        case 'L': return ObjectValue(e.SortRules[IndexOf(t)]);
        case 'V': return ObjectValue(e.Voices[IndexOf(t)]);
        case 'D': return ObjectValue(e.Dialogs[IndexOf(t)]);
        case 'G': return ObjectValue(e.Gestures[IndexOf(t)]);
        case 'O': return ObjectValue(e.MovieCharacters[IndexOf(t)]);
        case 'K': return ObjectValue(BlockAt(IndexOf(t)));
        case 'M': return DisplayValue(DisplayAt(t));
        case 'A': {
            rt::List out;
            for (const Token& item : t.items) out.push_back(ResolveToken(item));
            // With an existing list the elements are written into that same list object, so code
            // that holds a pointer to it sees the new content. The list is replaced only after
            // every element has been resolved. For any other token the parameter is ignored.
            if (existing) {
                *existing = out;
                return rt::Value(*existing);
            }
            return rt::Value(std::move(out));
        }
        default: return rt::Value();
    }
}

// ---- Field access ----

rt::Value SaveUtil::ValueOf(const Slot& slot) {
    // The Slot holds a raw pointer into a live object, so it may be used only while that object
    // exists.
    return std::visit([](auto p) { return ValueOfPtr(p); }, slot);
}

std::string SaveUtil::Misfit(const Slot& slot, const Token& token) {
    return std::visit([&](auto p) { return MisfitOf(p, token); }, slot);
}

void SaveUtil::Assign(const Slot& slot, const Token& token) {
    // Writes straight through the pointer and reports nothing. Call it only when Misfit has
    // returned an empty string for the same slot and token. A display path that cannot be found is
    // not a misfit: the field is set to null.
    std::visit([&](auto p) { AssignPtr(p, token); }, slot);
}

// ---- The field tables ----
// FIELD(name, kinds) binds a field of the record's object by its own name, which is also its key.
#define FIELD(name, kinds) {#name, kinds, [](Rec& o) -> Slot { return &o.name; }}
// FIXED and DERIVED differ from FIELD only in the FieldUse mark. The getter is the same and Assign
// does not see the mark, so code walking the tables has to look at it before writing. Because the
// key is made from the member's name, renaming a member also changes its key in saved games.
#define FIXED(name, kinds) {#name, kinds, [](Rec& o) -> Slot { return &o.name; }, FieldUse::Fixed}
#define DERIVED(name, kinds) {#name, kinds, [](Rec& o) -> Slot { return &o.name; }, FieldUse::Derived}

const std::vector<FieldSpec<Engine>>& SaveUtil::EngineFields() {
    using Rec = Engine;
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The other tables work the same way. Lists and their counts, such as Actions and
    // nActions, are separate entries, and assigning one does not update the other.
    static const std::vector<FieldSpec<Engine>> table = {
        FIELD(SecondsAutoSave, "N"), FIELD(JustProcessMiniGames, "B"), FIELD(DisabledMenuItems, "S"),
        FIELD(NotDraggableItems, "S"), FIELD(PlayingSceneMusic, "B"), FIELD(CanProcessExitFrame, "B"),
        FIELD(CanProcessExitFrame3, "B"), FIELD(ProcessingExitFrame, "B"), FIELD(Puntaje, "N"),
        FIELD(NewVersion, "N"), FIELD(NewVersionSaved, "N"), FIELD(NewVersion2, "N"), FIELD(pais, "N"),
        FIELD(AnyItemAdded, "B"), FIELD(curSceneIndex, "N"), FIELD(PrevAmbSound, "S"), FIELD(swDrag, "B"),
        FIELD(DialogsLocked, "B"), FIELD(VWalkCounter, "N"), FIELD(HWalkCounter, "N"), FIELD(SobreItem, "B"),
        FIELD(DeltaX, "N"), FIELD(DeltaY, "N"), FIELD(i, "N"), FIELD(j, "N"), FIELD(swWalking, "B"),
        FIELD(curWalking, "N"), FIELD(StartRow, "N"), FIELD(StartCol, "N"), FIELD(EndRow, "N"),
        FIELD(EndCol, "N"), FIELD(curWalkMode, "S"), FIELD(MouseX, "N"), FIELD(MouseY, "N"),
        FIELD(nDynamicVars, "N"), FIELD(TimerRunning, "B"), FIELD(ReleaseXMouse, "N"),
        FIELD(ReleaseYMouse, "N"), FIELD(VisibilityDisabled, "B"), FIELD(curFramesDelay, "N"),
        FIELD(TotalFramesDelay, "N"), FIELD(nFreeFlows, "N"), FIELD(LastCheckEventDelayFrame, "N"),
        FIELD(curDelay, "N"), FIELD(curDelayTexto, "N"), FIELD(curDelayFreeFlow, "N"),
        FIELD(curDelayTextoFreeFlow, "N"), FIELD(ProcessScoreTimer, "B"), FIELD(LastPopUpSource, "S"),
        FIELD(LastPopUpSourceFreeFlow, "S"), FIELD(MouseBlocked, "B"), FIELD(MouseDisabled, "B"),
        FIELD(WalkBlocked, "B"), FIELD(MenuSceneBlocked, "B"), FIELD(EnabledMenuItems, "S"),
        FIELD(InventoryBlocked, "B"), FIELD(DraggableItems, "S"), FIELD(nActions, "N"),
        FIXED(nFriends, "N"), FIXED(nTasks, "N"), FIXED(nMovieCharacters, "N"), FIELD(CheckProximity, "B"),
        FIELD(MultiCharacterMode, "B"), FIELD(CharacterAlwaysForward, "B"), FIELD(CharacterAlwaysBackward, "B"),
        FIELD(CheckVisibilityEnterFrame, "B"), FIELD(GameOver, "B"), FIELD(curScene, "E"), FIELD(NewScene, "E"),
        FIELD(PrevScene, "E"), FIELD(SoundTask, "T"), FIELD(DelayTask, "T"), FIELD(curFlowFriend, "F"),
        FIELD(FriendToLunch, "F"), FIELD(WalkTask, "T"), FIELD(DialogTask, "T"), FIELD(ScreenTask, "T"),
        FIELD(MenuSceneTask, "T"), FIELD(MenuInvTask, "T"), FIELD(SceneChangeTask, "T"), FIELD(PanelTask, "T"),
        FIELD(PanelTaskFreeFlow, "T"), FIELD(NoFriendHandle, "F"), FIELD(ActivatedScene, "E"),
        FIELD(TimerTask, "T"), FIELD(curMovieScreen, "M"), FIELD(LastMovieScreen, "M"),
        FIELD(CurWalkingMovie, "M"), FIELD(DynamicVars, "A"), FIELD(DynamicVarsValue, "A"),
        FIELD(FreeFlows, "A"), FIELD(Actions, "A"), FIXED(nVoices, "N"), FIXED(nSortRules, "N"),
        FIXED(nDialogs, "N"), FIXED(nGestures, "N"), FIELD(SkipIntroVisible, "B"), FIELD(mcPopUp_visible, "B"),
        FIELD(mcPopUp_x, "N"), FIELD(mcPopUp_y, "N"), FIELD(mcPopUp_height, "N"), FIELD(mcPopUp_width, "N"),
        FIELD(mcPopUp_fondo, "S"), FIELD(mcPopUp_rounded, "B"), FIELD(mcPopUp_texto, "S"),
        FIELD(mcPopUp_font_size, "N"), FIELD(mcPopUp_shadow, "B"), FIELD(mcPopUp2_visible, "B"),
        FIELD(mcPopUp2_x, "N"), FIELD(mcPopUp2_y, "N"), FIELD(mcPopUp2_height, "N"), FIELD(mcPopUp2_width, "N"),
        FIELD(mcPopUp2_rounded, "B"), FIELD(mcPopUp2_fondo, "S"), FIELD(mcPopUp2_texto, "S"),
        FIELD(mcPopUp2_font_size, "N"), FIELD(mcPopUp2_shadow, "B"), FIELD(mcTimerVisible, "B"),
        FIELD(mcTimerVisible2, "B"), FIELD(mcTimerText, "S"), FIELD(mcTimerText2, "S"),
        FIELD(btnAlcanzarVisible, "B"), FIELD(btnPausarVisible, "B"), FIELD(btnContinuarVisible, "B"),
        FIELD(TextoIngresoCodigo, "S"), FIELD(CodigoIngresado, "S"), FIELD(LastActiveMovieChar, "O"),
        FIELD(nWalkingMovieCharacters, "N"),
    };
    return table;
}

const std::vector<FieldSpec<InventoryState>>& SaveUtil::InventoryFields() {
    using I = Inventario;
    // These fields are static members of Inventario, so the getters ignore their argument and the
    // macros, which bind through an object, cannot be used. The keys are typed by hand and must be
    // kept equal to the member names.
    static const std::vector<FieldSpec<InventoryState>> table = {
        {"nBoxesVisible", "N", [](InventoryState&) -> Slot { return &I::nBoxesVisible; }},
        {"ConMsgInvBorde", "N", [](InventoryState&) -> Slot { return &I::ConMsgInvBorde; }},
        {"LabelFromDragHit", "B", [](InventoryState&) -> Slot { return &I::LabelFromDragHit; }},
        {"AnulaBoxOnPress", "B", [](InventoryState&) -> Slot { return &I::AnulaBoxOnPress; }},
        {"AnularDragBoxOnPress", "B", [](InventoryState&) -> Slot { return &I::AnularDragBoxOnPress; }},
        {"LastBoxPressed", "M", [](InventoryState&) -> Slot { return &I::LastBoxPressed; }},
        {"AuxRelease", "B", [](InventoryState&) -> Slot { return &I::AuxRelease; }},
        {"swAuxDrag", "B", [](InventoryState&) -> Slot { return &I::swAuxDrag; }},
        {"Dragging", "B", [](InventoryState&) -> Slot { return &I::Dragging; }},
        {"BoxDragged", "N", [](InventoryState&) -> Slot { return &I::BoxDragged; }},
        {"ItemDragged", "I", [](InventoryState&) -> Slot { return &I::ItemDragged; }},
        {"LastItemDragged", "I", [](InventoryState&) -> Slot { return &I::LastItemDragged; }},
        {"FirstIndex", "N", [](InventoryState&) -> Slot { return &I::FirstIndex; }},
        {"nItems", "N", [](InventoryState&) -> Slot { return &I::nItems; }},
        {"nBoxes", "N", [](InventoryState&) -> Slot { return &I::nBoxes; }, FieldUse::Fixed},
        {"DisplayOwner", "B", [](InventoryState&) -> Slot { return &I::DisplayOwner; }},
        {"CurTargetItem", "I", [](InventoryState&) -> Slot { return &I::CurTargetItem; }},
        {"CurFriend", "F", [](InventoryState&) -> Slot { return &I::CurFriend; }},
        {"ItemRolled", "I", [](InventoryState&) -> Slot { return &I::ItemRolled; }},
        {"Visible", "B", [](InventoryState&) -> Slot { return &I::Visible; }},
        {"Items", "A", [](InventoryState&) -> Slot { return &I::Items; }},
    };
    return table;
}

const std::vector<FieldSpec<objItem>>& SaveUtil::ItemFields() {
    using Rec = objItem;
    // ItemTableObject is an item index and may point to an item later in the table. All items must
    // therefore exist before the fields of any one are resolved; filling each item while creating
    // it would leave such references without a target.
    static const std::vector<FieldSpec<objItem>> table = {
        FIELD(InvMultipleCount, "N"), FIELD(Messages, "A"), FIELD(nMessages, "N"), FIELD(Voice, "V"),
        FIELD(AlwaysWalkable, "B"), FIELD(ActiveCharacter, "B"), FIELD(MouseBlocked, "B"),
        FIELD(BlockedDrag, "B"), FIELD(Frozen, "B"), FIELD(HitFrontVisibility, "B"), FIELD(HasMouseEvents, "B"),
        FIELD(RefreshPanel, "B"), FIELD(curGraphFrame, "SN"), FIELD(BoxIndex, "N"), FIELD(Scene, "E"),
        FIELD(InInventory, "B"), FIELD(Used, "B"), FIXED(Tipo, "S"), FIELD(HaveRule, "B"), FIELD(RuleName, "S"),
        FIELD(SortRule, "L"), FIELD(StartX, "N"), FIELD(StartY, "N"), FIELD(StartWidth, "N"),
        FIELD(StartHeight, "N"), FIELD(StartXScale, "N"), FIELD(StartYScale, "N"), FIELD(StartAlpha, "N"),
        FIXED(ExportMovieName, "S"), FIELD(nFrontBlocks, "N"), FIELD(FrontBlocks, "A"), FIELD(ItemTable, "S"),
        FIELD(ItemTableObject, "I"), FIELD(NormalExpresion, "S"), FIELD(LockedExpresion, "S"),
        FIELD(SortValidated, "B"), FIELD(SortType, "S"), FIELD(SincroSize, "B"), FIELD(SincroSizeFilter, "S"),
        FIELD(AlwaysBackward, "B"), FIELD(AlwaysForward, "B"), FIELD(PerformBaseCache, "B"),
        FIELD(BaseCached, "B"), FIELD(ZipBaseCacheBuffer, "S"), FIELD(BlockWalkOnBase, "B"),
        FIELD(ReScanBase, "B"), FIELD(Owner, "S"), FIELD(MovieCharacter, "O"), FIELD(BaseBlocked, "B"),
        FIELD(AlwaysFirstInInventory, "B"), FIELD(AlwaysSecondInInventory, "B"),
        FIELD(AlwaysThirdInInventory, "B"), FIELD(AdjustPanelPosition, "B"), FIELD(AdjustPanelWidth, "B"),
        FIELD(HasFrontCompuesto, "B"), FIELD(HitGraph, "B"), FIELD(Front_xMin, "N"), FIELD(Front_xMax, "N"),
        FIELD(Front_yxMax, "N"), FIELD(Front_yxMin, "N"), FIELD(Front_yMax, "N"),
        FIELD(HitCharacterSortRule, "B"), FIELD(HitCharacterSortRuleDirect, "B"),
        FIELD(HitCharacterSortRuleIndirect, "B"), FIELD(SortAsCharacter, "B"), FIELD(InitialFrame, "N"),
        FIELD(FaceToFaceAction, "S"),
    };
    return table;
}

const std::vector<FieldSpec<objSortRule>>& SaveUtil::SortRuleFields() {
    using Rec = objSortRule;
    // All of these are booleans, so Misfit refuses U for any that is a plain bool, and the payload
    // must be exactly t or f.
    static const std::vector<FieldSpec<objSortRule>> table = {
        FIELD(Activated, "B"), FIELD(Enabled, "B"), FIELD(HasFrontCompuesto, "B"), FIELD(Strict, "B"),
        FIELD(ProcessAllItems, "B"),
    };
    return table;
}

const std::vector<FieldSpec<objScene>>& SaveUtil::SceneFields() {
    using Rec = objScene;
    // nCols and nRows are the only entries marked Derived in these tables. The current character
    // appears both as text in CurCharacter and as an item index in CurCharacterItem; they are
    // assigned separately, so a change to one does not carry over to the other.
    static const std::vector<FieldSpec<objScene>> table = {
        FIELD(Mapped, "B"), FIELD(nVisibleChars, "N"), FIELD(MaxDepth, "B"), FIELD(AmbientalSound, "S"),
        FIELD(mcBlockWalk, "M"), FIXED(nEventTasks, "N"), FIXED(EventTasks, "A"), FIELD(CurrentY, "N"),
        FIELD(CurrentX, "N"), FIELD(CurrentXScale, "N"), FIELD(CurrentYScale, "N"), FIELD(InZoom, "B"),
        FIELD(CurCharacterItem, "I"), FIELD(Personaje, "M"), DERIVED(nCols, "N"), DERIVED(nRows, "N"),
        FIELD(CurCharacter, "S"), FIELD(PrevCharacter, "S"), FIELD(NewVersionSube, "N"), FIELD(TunedSorted, "B"),
    };
    return table;
}

const std::vector<FieldSpec<objFriend>>& SaveUtil::FriendFields() {
    using Rec = objFriend;
    // DragMovie is stored as a path and DragItem as an index, so on loading they can fail
    // differently: a lost path gives null and a log line, while an index beyond the table is a
    // misfit.
    static const std::vector<FieldSpec<objFriend>> table = {
        FIELD(EventTask, "T"), FIXED(Tasks, "A"), FIELD(DragMovie, "M"), FIELD(DragItem, "I"),
        FIELD(nMessages, "N"), FIELD(Messages, "A"), FIELD(Messages2, "A"), FIELD(FinishedTasks, "N"),
        FIELD(PassedFrames, "N"), FIELD(LastWalkTask, "B"), FIELD(FreeFlow, "B"), FIELD(State, "N"),
        FIELD(conFinalizado, "N"),
    };
    return table;
}

const std::vector<FieldSpec<objMovieCharacter>>& SaveUtil::MovieCharacterFields() {
    using Rec = objMovieCharacter;
    // CurrentScene is a scene index here but plain text in SceneGroupFields. A key has a meaning
    // only within its own table.
    static const std::vector<FieldSpec<objMovieCharacter>> table = {
        FIELD(WalkAlias, "S"), FIELD(CurrentScene, "E"), FIELD(swWalking, "B"), FIELD(WalkTask, "T"),
        FIELD(curWalking, "N"), FIELD(LastWalkMode, "S"), FIELD(curWalkMode, "S"), FIELD(VWalkCounter, "N"),
        FIELD(HWalkCounter, "N"), FIELD(MouseX, "N"), FIELD(MouseY, "N"), FIELD(fPath1, "A"), FIELD(fPath2, "A"),
        FIELD(CurItem, "I"), FIELD(CurMovie, "M"),
    };
    return table;
}

const std::vector<FieldSpec<objTask>>& SaveUtil::TaskFields() {
    using Rec = objTask;
    // Two letters in the kinds mean the field may hold either, as with Item, which can be an item
    // index or text. FriendToLunch is text here although EngineFields keeps a friend index under
    // the same key, so entries cannot be copied between tables by name alone.
    static const std::vector<FieldSpec<objTask>> table = {
        FIELD(HasEnableAction, "B"), FIELD(HasDisableAction, "B"), FIELD(mcTarget, "M"), FIELD(State, "N"),
        FIXED(val, "SN"), FIELD(DeltaAlpha, "N"), FIELD(curWaitFramesAtEnd, "N"), FIELD(mcMenuInv, "M"),
        FIELD(mcMenuScene, "M"), FIELD(CurrentMovie, "M"), FIELD(Waiting, "B"), FIELD(CheckCode, "N"),
        FIELD(AniMovieTarget, "M"), FIELD(FriendToLunch, "S"), FIELD(PlayingSound, "B"),
        FIELD(PlayingSoundID, "S"), FIELD(PlayingSoundPosition, "N"), FIELD(ItemName, "S"), FIELD(Item, "IS"),
        FIELD(AsyncItem, "I"), FIELD(Position, "S"), FIELD(SceneName, "S"), FIELD(SceneNameVar, "S"),
        FIELD(Scene, "E"), FIELD(TextoXFilesCurDelay, "N"), FIELD(pRefreshTerrain, "B"),
        FIELD(RefreshTerrainState, "N"), FIELD(WaitTerrainUntilFinish, "B"), FIELD(MovingClip, "M"),
        FIELD(DistanceX, "N"), FIELD(DistanceY, "N"), FIELD(TargetX, "N"), FIELD(TargetY, "N"), FIELD(DeltaX, "N"),
        FIELD(DeltaY, "N"), FIELD(CurrentX, "N"), FIELD(CurrentY, "N"), FIELD(TargetMovie, "M"),
        FIELD(Expresion, "S"), FIELD(CurScreenDelay, "N"), FIELD(curCharXFiles, "N"), FIELD(CharXFileCurDelay, "N"),
        FIELD(TimerState, "S"), FIELD(TimerCounter, "N"), FIELD(TimerFrameCounter, "N"),
        FIELD(ItemCharacter, "I"), FIELD(CharacterName, "S"), FIELD(CharacterMovieName, "S"),
        FIELD(TargetCharacterMovieName, "S"), FIELD(TargetMovieCharacter, "S"), FIELD(TargetCharMovie, "M"),
        FIELD(StartFrame, "N"), FIELD(DeltaXScale, "N"), FIELD(DeltaYScale, "N"), FIELD(TargetXScale, "N"),
        FIELD(TargetYScale, "N"), FIELD(TargetWidth, "N"), FIELD(TargetHeight, "N"), FIELD(DeltaWidth, "N"),
        FIELD(DeltaHeight, "N"), FIELD(CurWaitForActionFrames, "N"), FIELD(CurZoomFrame, "N"),
        FIELD(ZoomFrames, "N"), FIELD(PositionType, "S"),
    };
    return table;
}

const std::vector<FieldSpec<objBlockAdmin>>& SaveUtil::BlockAdminFields() {
    using Rec = objBlockAdmin;
    // The K fields are resolved through the engine's current BlockAdmin, not through the object
    // being filled. That admin and its blocks must be in place first, or the index is refused as
    // not existing. curBlock and curBlockIndex are two separate entries and have to be saved and
    // loaded together to agree.
    static const std::vector<FieldSpec<objBlockAdmin>> table = {
        FIELD(DialogTimerCurrentType, "N"), FIELD(Started, "B"), FIELD(swNextBlock, "B"),
        FIELD(DialogWindowVisible, "B"), FIELD(MainMovie, "M"), FIELD(LastOptionBlock, "K"),
        FIELD(prevBlock, "N"), FIELD(OptionFrame1, "N"), FIELD(OptionFrame2, "N"), FIELD(State, "S"),
        FIELD(BlockName, "S"), FIELD(curBlockIndex, "N"), FIELD(curBlock, "K"),
    };
    return table;
}

const std::vector<FieldSpec<objBlock>>& SaveUtil::BlockFields() {
    using Rec = objBlock;
    // Both the configured delays and their running counterparts with the cur prefix are kept, so a
    // block can resume in the middle of a wait.
    static const std::vector<FieldSpec<objBlock>> table = {
        FIELD(TalkDelay, "N"), FIELD(OptionsShowed, "B"), FIELD(AditionalDelay, "N"), FIELD(InitialDelay, "N"),
        FIELD(curInitialDelay, "N"), FIELD(EmptyMessage, "B"), FIELD(MessageSelected, "S"),
        FIELD(curAditionalDelay, "N"), FIELD(curTalkDelay, "N"), FIELD(Used, "B"), FIELD(Voice, "V"),
    };
    return table;
}

const std::vector<FieldSpec<objMinigame>>& SaveUtil::MinigameFields() {
    using Rec = objMinigame;
    static const std::vector<FieldSpec<objMinigame>> table = {FIELD(State, "N")};
    return table;
}

const std::vector<FieldSpec<objVoice>>& SaveUtil::VoiceFields() {
    using Rec = objVoice;
    // The clips are stored as paths, while the matching _Target entries are plain text that is
    // never looked up on loading. The gesture references are marked Fixed, unlike CurDialog, which
    // is an ordinary index into the dialogs.
    static const std::vector<FieldSpec<objVoice>> table = {
        FIELD(CheckMovies, "B"), FIELD(AutoStart, "B"), FIELD(Task, "T"), FIELD(State, "N"), FIELD(movOjos, "M"),
        FIELD(movBoca, "M"), FIELD(movBDer, "M"), FIELD(movBIzq, "M"), FIELD(movAux, "M"), FIELD(AnimateArms, "B"),
        FIELD(movOjos_Target, "S"), FIELD(movBoca_Target, "S"), FIELD(movBDer_Target, "S"),
        FIELD(movBIzq_Target, "S"), FIELD(movAux_Target, "S"), FIELD(SoundLastPosition, "N"),
        FIELD(objSound_Ready, "B"), FIELD(CurSound, "S"), FIELD(CurDialog, "D"), FIELD(swFrameDelay, "B"),
        FIELD(WaitBrazoCounter, "N"), FIELD(CurBrazoCounter, "N"), FIELD(CurSincroBrazoCounter, "N"),
        FIELD(SincroBrazoCounter, "N"), FIELD(InSincroBrazo, "B"), FIXED(GestoOjo, "G"), FIXED(GestoBDer, "G"),
        FIXED(GestoBIzq, "G"), FIXED(GestoAux, "G"), FIELD(PlayingSound, "B"), FIELD(CurIDSound, "S"),
        FIELD(CurSoundPosition, "NS"),
    };
    return table;
}

const std::vector<FieldSpec<objDialog>>& SaveUtil::DialogFields() {
    using Rec = objDialog;
    // ID is marked Fixed while the remaining entries are ordinary, so only the progress of a
    // dialog is open to change by a save.
    static const std::vector<FieldSpec<objDialog>> table = {
        FIELD(Expression, "B"), FIXED(ID, "S"), FIELD(State, "N"), FIELD(PointIndex, "N"), FIELD(MovieState, "N"),
        FIELD(Delay, "N"), FIELD(CurDelay, "N"),
    };
    return table;
}

const std::vector<FieldSpec<objGesture>>& SaveUtil::GestureFields() {
    using Rec = objGesture;
    // mc is looked up by path at the moment of assignment. If its clip has not been created by
    // then, the field becomes null and nothing here tries again later.
    static const std::vector<FieldSpec<objGesture>> table = {
        FIELD(mc, "M"), FIELD(CurFrames, "N"), FIELD(IsBrazo, "B"), FIELD(WaitFrames, "N"), FIELD(State, "N"),
        FIELD(MaxWaitFrames, "N"), FIELD(MinWaitFrames, "N"),
    };
    return table;
}

const std::vector<FieldSpec<objSceneGroup>>& SaveUtil::SceneGroupFields() {
    using Rec = objSceneGroup;
    // The scenes are kept as text, not as indexes, so IndexMisfit passes them whatever they say. A
    // text that matches no scene is not noticed at this stage.
    static const std::vector<FieldSpec<objSceneGroup>> table = {FIELD(CurrentScene, "S"), FIELD(PreviousScene, "S")};
    return table;
}

#undef FIELD
#undef FIXED
#undef DERIVED
