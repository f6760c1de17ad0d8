#pragma once
// Perspective scaling: between a scene's front and back guide lines a clip's scale changes linearly by up
// to the scene's ProximityPercent of its native scale, never changing the way it faces.
#include <optional>

namespace rt {
class DisplayObject;
}

// Default clip: the current scene's Personaje.
void ScaleByProximity(rt::DisplayObject* clip = nullptr, bool force = false);
// The factor for a clip at y that started at startY, with front line F and back line B (per cent P);
// none when the scale is to be left as it is.
std::optional<double> ProximityFactor(double y, double startY, double front, double back, double percent,
                                      bool force);
