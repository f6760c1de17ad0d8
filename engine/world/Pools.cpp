/*
 * Serves phrases in turn from named pools held by the engine, and decides when a counting pool
 * stays silent or passes the request on. ProcessFrame keeps the tally of failed item uses in the
 * shared manager; GetFrase reads that tally, picks the phrase and advances the pool's index.
 * Pools, manager and blank phrase are created on demand and owned by the engine, so callers
 * receive borrowed pointers.
 */
#include "engine/world/Pools.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/presentation/Languages.h"
#include "engine/world/Item.h"
#include "platform/Services.h"

objFrasePool::objFrasePool(const std::string& text, const std::optional<std::string>& expresion,
                           const std::optional<std::string>& position)
    : Texto(text), Expresion(expresion.value_or("Normal")), Position(position.value_or("Front")) {
    Messages.Set(1, text);
}

// The constructor fills entry 1 and nMessages starts at 1, so the first call here writes entry 2.
// Texts must therefore be added in language order.
void objFrasePool::AddMessage(const std::string& text) {
    ++nMessages;
    Messages.Set(nMessages, text);
    if (ShowsInLanguage(nMessages, text)) Texto = text;
}

objFrasePool* objPool::AddFrase(const std::string& text, const std::optional<std::string>& expresion,
                                const std::optional<std::string>& position) {
    Frases.push_back(std::make_shared<objFrasePool>(text, expresion, position));
    return Frases.back().get();
}

void objPool::RandomStart() {
    auto& random = rt::services().random;
    if (Frases.empty() || !random) return;
    int n = static_cast<int>(Frases.size());
    // The clamp keeps the index valid whatever next() yields: with 3 phrases, 0.5 gives 1, and a
    // value of 1.0 would give 3 and is cut to 2.
    Num = std::clamp(static_cast<int>(std::floor(random->next() * n)), 0, n - 1);
}

void objPool::NextIndex() {
    ++Num;
    if (Num >= static_cast<int>(Frases.size())) Num = 0;
}

objFrasePool* objPool::GetFrase() {
    std::vector<const objPool*> asked;
    return GetFrase(asked);
}

objFrasePool* objPool::GetFrase(std::vector<const objPool*>& asked) {
    asked.push_back(this);
    objPoolManager& manager = PoolManager();
    if (UseCounter && engine().NoFriendCounterState) {
        // With MinFails at 4, failures one to three get the blank phrase and the fourth gets a
        // real one. Num does not move meanwhile, so no phrase is skipped.
        if (manager.FailCount < manager.MinFails) return BlankPhrase();
        if (manager.RepeatCount > manager.MaxRepeat && FallbackPool) {
            objPool* fallback = FindPool(*FallbackPool);
            if (fallback && std::find(asked.begin(), asked.end(), fallback) == asked.end())
                return fallback->GetFrase(asked);
        }
    }
    if (Frases.empty()) return nullptr;
    // Num is a public field and may lie outside the list, so it is brought back to 0 before
    // indexing.
    if (Num < 0 || Num >= static_cast<int>(Frases.size())) Num = 0;
    objFrasePool* frase = Frases[Num].get();
    NextIndex();
    if (UseCounter) manager.FailCount = 0;
    return frase;
}

void objPoolManager::Reset() {
    RepeatCount = 0;
    FailCount = 0;
}

void objPoolManager::ProcessFrame(objItem* item, objItem* target, bool failed) {
    CurDragItem = item;
    CurTargetItem = target;
    if (failed) {
        bool samePair = PrevDragItem && PrevTargetItem && item && target && PrevDragItem->ID == item->ID &&
                        PrevTargetItem->ID == target->ID;
        // The first failure of a pair gives 0, the second 1, the third 2, which is the first value
        // above a MaxRepeat of 1.
        RepeatCount = samePair ? RepeatCount + 1 : 0;
        ++FailCount;
    } else {
        FailCount = 0;
        RepeatCount = 0;
    }
    PrevDragItem = CurDragItem;
    PrevTargetItem = CurTargetItem;
}

objPool* GetPool(const std::string& name) {
    if (objPool* pool = FindPool(name)) return pool;
    auto& pools = engine().Pools;
    // Growing the vector moves the shared pointers and not the pools, so pointers handed out
    // earlier stay valid.
    pools.push_back(std::make_shared<objPool>(name));
    return pools.back().get();
}

objPool* FindPool(const std::string& name) {
    for (const auto& pool : engine().Pools)
        if (pool->Name == name) return pool.get();
    return nullptr;
}

objPoolManager& PoolManager() {
    auto& manager = engine().PoolManager;
    if (!manager) manager = std::make_shared<objPoolManager>();
    return *manager;
}

objFrasePool* BlankPhrase() {
    auto& blank = engine().BlankPhrase;
    if (!blank) blank = std::make_shared<objFrasePool>("", "", "");
    return blank.get();
}
