#pragma once
// Phrase pools: named lists of phrases served one after the other to PANEL tasks, optionally silenced by
// the pool manager's count of failed item uses and handed over to a fallback pool.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Registry.h"
#include "platform/Value.h"

class objItem;

class objFrasePool {
public:
    // Expression and position fall back to "Normal" and "Front" only when not given at all.
    objFrasePool(const std::string& text, const std::optional<std::string>& expresion = std::nullopt,
                 const std::optional<std::string>& position = std::nullopt);
    std::string Texto;               // the text in the language current when it was set
    List1<std::string> Messages;     // by language; entry 1 is the constructor's text
    int nMessages = 1;
    std::string Expresion;
    std::string Position;
    void AddMessage(const std::string& text);
};

class objPool {
public:
    explicit objPool(const std::string& Name) : Name(Name) {}
    std::string Name;
    std::vector<std::shared_ptr<objFrasePool>> Frases;  // 0-based
    int Num = 0;                     // index of the next phrase
    bool UseCounter = false;
    std::optional<std::string> FallbackPool;
    objFrasePool* AddFrase(const std::string& text, const std::optional<std::string>& expresion = std::nullopt,
                           const std::optional<std::string>& position = std::nullopt);
    void RandomStart();
    void NextIndex();
    // The phrase to say now; null for a pool without phrases.
    objFrasePool* GetFrase();

private:
    // `asked` holds the pools of the fallback chain so far: a chain that comes back to one of them
    // serves from the pool at hand instead of going round.
    objFrasePool* GetFrase(std::vector<const objPool*>& asked);
};

class objPoolManager {
public:
    objItem* CurDragItem = nullptr;
    objItem* CurTargetItem = nullptr;
    objItem* PrevDragItem = nullptr;
    objItem* PrevTargetItem = nullptr;
    int FailCount = 0;
    int RepeatCount = 0;
    int MinFails = 4;
    int MaxRepeat = 1;
    void Reset();
    // Counts one use of an inventory item on a target.
    void ProcessFrame(objItem* item, objItem* target, bool failed);
};

// The pool of that name, made and appended when missing.
objPool* GetPool(const std::string& name);
objPool* FindPool(const std::string& name);
// The engine's manager, made on first use.
objPoolManager& PoolManager();
// The empty phrase ("", "", ""), made on first use.
objFrasePool* BlankPhrase();
