/*
 * Computes a clip's perspective scale from its vertical position and applies it to the clip's
 * stored base scale. ScaleByProximity finds the scene and the owning item, asks ProximityFactor
 * for a multiplier, and leaves the clip untouched when there is none.
 */
#include "engine/world/ProximityScale.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/world/Item.h"
#include "engine/world/Scene.h"
#include "platform/Display.h"

std::optional<double> ProximityFactor(double y, double startY, double front, double back, double percent,
                                      bool force) {
    const double band = front - back;
    if (startY > front) {  // placed in front of the front line: native at the front, shrinking back
        if (y >= front) return 1.0;
        // With front 400, back 200 and 30 per cent, y 300 gives 1 - 15/100 = 0.85. The band test
        // prevents a division by zero when the lines coincide.
        if (y >= back && band > 0) return 1 - (percent * (front - y) / band) / 100;
        if (y < back && force) return 1 - percent / 100;
        return std::nullopt;
    }
    // placed at or behind the front line: native at the back, growing toward the front
    if (y <= back) return 1.0;
    // The same lines and y 300 give 1.15 here.
    if (y <= front && band > 0) return 1 + (percent * (y - back) / band) / 100;
    // Past the far line the factor holds its end value, but only when forced; otherwise the
    // current scale stays.
    if (y > front && force) return 1 + percent / 100;
    return std::nullopt;
}

void ScaleByProximity(rt::DisplayObject* clip, bool force) {
    Engine& e = engine();
    if (!e.CheckProximity) return;
    objScene* scene = nullptr;
    if (!clip) {
        scene = e.curScene;
        clip = scene && scene->Personaje ? scene->Personaje.get() : nullptr;
    } else if (clip->parent()) {
        // The scene is read from the direct parent, where objScene's constructor stores it; a clip
        // nested deeper finds none unless its own parent carries the property.
        scene = clip->parent()->props().get("Scene").asObject<objScene>();
    }
    if (!clip || !scene || !scene->HasProximityLines || !scene->ProximityLineFront || !scene->ProximityLineBottom)
        return;
    const objItem* owner = clip->props().get("objOwner").asObject<objItem>();
    if (!owner) return;
    const std::optional<double> k =
        ProximityFactor(clip->y(), owner->StartY, scene->ProximityLineFront->y(), scene->ProximityLineBottom->y(),
                        scene->ProximityPercent, force);
    if (!k) return;
    // Scaling starts from the base values, not the current scale, so repeated calls do not
    // compound.
    const rt::Value baseX = clip->props().get("BaseScaleX"), baseY = clip->props().get("BaseScaleY");
    const double bx = baseX.isNumber() ? baseX.asNumber() : 1, by = baseY.isNumber() ? baseY.asNumber() : 1;
    const double sign = clip->scaleX() > 0 ? 1 : -1;
    clip->setScaleY(by * *k);
    clip->setScaleX(sign * std::abs(bx) * *k);
}
