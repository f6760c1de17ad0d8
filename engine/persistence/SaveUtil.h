#pragma once
// SaveUtil: the typed value codec of the saved game and the record layouts of every saved class.
//
// A value is written as one token: a kind letter, a separator and a payload ("N%5", "S%text", "B%t",
// "I%3" for the item at index 3, "M%mcCuartoTaxi.mcCortina" for a clip path, "A%N&1#S&a" for a list,
// "U%" for no value). A record is the tokens of a fixed, ordered list of fields, each followed by CR LF.
//
// Each record has ONE ordered field table (the order is the file format); the writer and the reader
// both walk that table, so they cannot drift apart. Reading has two steps: ParseRecord reads and checks
// every token against its field (letter, index range, integer fit, build-time fingerprints) without
// changing anything, and ApplyRecord pours the checked tokens into the object.
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Registry.h"
#include "platform/Value.h"

namespace rt {
class Clip;
class DisplayObject;
}  // namespace rt
class Engine;
class objScene;
class objItem;
class objTask;
class objFriend;
class objMovieCharacter;
class objSortRule;
class objBlock;
class objBlockAdmin;
class objMinigame;
class objVoice;
class objDialog;
class objGesture;
class objSceneGroup;

// No whole number of this game reaches a billion (a frame counter would need more than a year of play at
// 30 frames a second), so one counted on from a loaded value cannot overflow, nor the difference of two.
inline constexpr double kMostWhole = 1e9;

// A saved game that this build cannot take back; the text says what does not fit and where.
class SaveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One token read back as plain values; nothing is looked up yet.
struct Token {
    // 'U' no value (also the bare words "DESIGN", "ERROR" and "FUNCTION"), 'N', 'S', 'B', an index
    // letter (I E T F V L D G O K), 'M' a clip path, 'A' a list.
    char letter = 'U';
    double number = 0;     // N; the index of an index letter
    std::string text;      // S; the path of M
    bool flag = false;     // B
    std::vector<Token> items;  // A
    bool operator==(const Token&) const = default;
};

// Where a field of a record lives, by its type.
using Slot = std::variant<bool*, int*, double*, std::string*, std::optional<int>*, std::optional<double>*,
                          std::optional<std::string>*, rt::Value*, objScene**, objItem**, objTask**, objFriend**,
                          objMovieCharacter**, objSortRule**, objBlock**, objVoice**, objDialog**, objGesture**,
                          std::shared_ptr<rt::Clip>*, std::shared_ptr<rt::DisplayObject>*, List1<std::string>*,
                          List1<rt::Value>*, List1<objFriend*>*, List1<objTask*>*,
                          List1<std::shared_ptr<rt::DisplayObject>>*, std::vector<std::string>*,
                          std::vector<objItem*>*, std::vector<objTask*>*, std::vector<double>*>;

// How the reader treats a field.
enum class FieldUse {
    Restored,  // the saved value is put back
    Fixed,     // made by the build: the saved token must equal the current one; nothing is assigned
    Derived,   // made again by a later load step: checked as a token, not assigned
};

template <class Obj>
struct FieldSpec {
    const char* name;   // the key handed to the encoder
    const char* kinds;  // the letters the field is written with, the usual one first
    Slot (*at)(Obj&);
    FieldUse use = FieldUse::Restored;
};

// The state that "Inventario.txt" keeps: the inventory's static fields.
struct InventoryState {};

class SaveUtil {
public:
    // ---- Codec ----
    // The token of a value; `key` is the name it is saved under (a clip whose instance name equals it is
    // written "DESIGN"). Clips, text fields and buttons are all written as "M" with their path.
    static std::string EncodeValue(const rt::Value& value, const std::string& key, const std::string& sep = "%");
    // Reads a token, refusing (SaveError) what no writer of this build produces: an unknown letter, a
    // boolean other than "t"/"f", a number that is no number, an index that is not a positive integer.
    static Token ParseToken(const std::string& token, const std::string& sep = "%");
    // The value of a parsed token: indices taken from the engine's tables (nothing when out of range),
    // paths followed from the main clip; lists are poured into `existing` when given.
    static rt::Value ResolveToken(const Token& token, rt::List* existing = nullptr);

    // ---- Records ----
    template <class Obj>
    static std::string WriteRecord(const std::vector<FieldSpec<Obj>>& table, Obj& obj);
    // Exactly one token per field; every token fits its field. `where` names the record in messages.
    template <class Obj>
    static std::vector<Token> ParseRecord(const std::vector<FieldSpec<Obj>>& table, Obj& obj,
                                          const std::string& text, const std::string& where);
    template <class Obj>
    static void ApplyRecord(const std::vector<FieldSpec<Obj>>& table, Obj& obj, const std::vector<Token>& tokens);

    // ---- The field tables, in file order ----
    static const std::vector<FieldSpec<Engine>>& EngineFields();
    static const std::vector<FieldSpec<InventoryState>>& InventoryFields();
    static const std::vector<FieldSpec<objItem>>& ItemFields();
    static const std::vector<FieldSpec<objSortRule>>& SortRuleFields();
    static const std::vector<FieldSpec<objScene>>& SceneFields();
    static const std::vector<FieldSpec<objFriend>>& FriendFields();
    static const std::vector<FieldSpec<objMovieCharacter>>& MovieCharacterFields();
    static const std::vector<FieldSpec<objTask>>& TaskFields();
    static const std::vector<FieldSpec<objBlockAdmin>>& BlockAdminFields();
    static const std::vector<FieldSpec<objBlock>>& BlockFields();
    static const std::vector<FieldSpec<objMinigame>>& MinigameFields();
    static const std::vector<FieldSpec<objVoice>>& VoiceFields();
    // Records that no entry of the saved game holds (the voices' tracks and gestures, scene groups).
    static const std::vector<FieldSpec<objDialog>>& DialogFields();
    static const std::vector<FieldSpec<objGesture>>& GestureFields();
    static const std::vector<FieldSpec<objSceneGroup>>& SceneGroupFields();

    // ---- Field access shared by the templates ----
    static rt::Value ValueOf(const Slot& slot);
    // Empty when the token fits the slot, else what does not fit.
    static std::string Misfit(const Slot& slot, const Token& token);
    static void Assign(const Slot& slot, const Token& token);
};

// ---- Template bodies ----

template <class Obj>
std::string SaveUtil::WriteRecord(const std::vector<FieldSpec<Obj>>& table, Obj& obj) {
    std::string out;
    for (const FieldSpec<Obj>& field : table) {
        out += EncodeValue(ValueOf(field.at(obj)), field.name);
        out += "\r\n";
    }
    return out;
}

template <class Obj>
std::vector<Token> SaveUtil::ParseRecord(const std::vector<FieldSpec<Obj>>& table, Obj& obj,
                                         const std::string& text, const std::string& where) {
    std::vector<Token> tokens;
    tokens.reserve(table.size());
    size_t start = 0;
    for (const FieldSpec<Obj>& field : table) {
        const size_t end = text.find("\r\n", start);
        if (end == std::string::npos)
            throw SaveError(where + ": faltan campos desde " + field.name);
        const std::string raw = text.substr(start, end - start);
        start = end + 2;
        const std::string at = where + "." + field.name;
        Token token;
        try {
            token = ParseToken(raw);
        } catch (const SaveError& e) {
            throw SaveError(at + ": " + e.what());
        }
        // A loose value may hold any plain value besides its usual kind.
        const std::string letters = std::string(field.kinds) + "U" +
                                    (std::holds_alternative<rt::Value*>(field.at(obj)) ? "NSB" : "");
        if (letters.find(token.letter) == std::string::npos)
            throw SaveError(at + ": la letra " + std::string(1, token.letter) + " no es la del campo");
        if (std::string why = Misfit(field.at(obj), token); !why.empty()) throw SaveError(at + ": " + why);
        if (field.use == FieldUse::Fixed && raw != EncodeValue(ValueOf(field.at(obj)), field.name))
            throw SaveError(at + ": no coincide con este juego (" + raw + ")");
        tokens.push_back(std::move(token));
    }
    if (start != text.size()) throw SaveError(where + ": sobran campos");
    return tokens;
}

template <class Obj>
void SaveUtil::ApplyRecord(const std::vector<FieldSpec<Obj>>& table, Obj& obj, const std::vector<Token>& tokens) {
    for (size_t k = 0; k < table.size() && k < tokens.size(); ++k) {
        if (table[k].use == FieldUse::Restored) Assign(table[k].at(obj), tokens[k]);
    }
}
