#pragma once
// Depth sorting around characters: which items the character stands in front of or behind, and the child
// order of the scene clip that follows from it; the scene-wide ordering of multi-character scenes.
#include <string>
#include <vector>

#include "platform/Geometry.h"

namespace rt {
class DisplayObject;
}
class objItem;
class objScene;

void CheckVisibility();
void SortItemsAroundCharacter();
void GetSortType(objItem* item, rt::DisplayObject* block, const rt::Rect& rect, bool force);
void LogVisibility(const std::string& title);
std::vector<objItem*> GetItemsBySortType(const std::string& sortType);
