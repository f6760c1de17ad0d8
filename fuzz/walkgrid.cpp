// The walk grid's two text forms and its toggle lists. Invariants: a base-cell cache written and read
// again gives the cells it was written from; a grid encoded as toggles decodes to itself; the toggle text
// of the content registrations keeps only cell numbers an int holds.
#include <cstdint>

#include "engine/core/Engine.h"
#include "engine/core/Loader.h"
#include "engine/core/Lookups.h"
#include "engine/world/Scene.h"
#include "engine/world/WalkGrid.h"
#include "fuzz/FuzzSupport.h"
#include "platform/Display.h"
#include "platform/Services.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    rt::resetServices();
    ResetEngine();
    AddScene("CUARTO_FUZZ", rt::makeClip(), "");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = fuzz::text(data, size);

    std::vector<int> rows, cols;
    const int maxCols = size ? data[0] % 64 : 0;
    ParseBaseCache(text, rows, cols, maxCols);
    fuzz::check(rows.size() == cols.size(), "cache rows and columns of different lengths");
    std::vector<int> rows2, cols2;
    ParseBaseCache(FormatBaseCache(rows, cols), rows2, cols2);
    fuzz::check(rows2 == rows && cols2 == cols, "a base-cell cache did not survive its text form");

    // A grid of up to 32 x 32 cells from the bits of the input.
    if (size >= 2) {
        const int height = data[0] % 32 + 1, width = data[1] % 32 + 1;
        TerrainGrid grid(height, TerrainRow(width, 0));
        for (int i = 0; i < height * width; ++i) {
            size_t bit = 16 + static_cast<size_t>(i);
            grid[i / width][i % width] = bit / 8 < size && (data[bit / 8] >> (bit % 8) & 1);
        }
        TerrainGrid decoded(height, TerrainRow(width, 0));
        DecodeTerrainRuns(decoded, EncodeTerrainRuns(grid));
        fuzz::check(decoded == grid, "a grid did not survive its toggle list");
    }

    AddTerrainMap("CUARTO_FUZZ", text);
    objScene* scene = FindScene("CUARTO_FUZZ");
    TerrainGrid grid(8, TerrainRow(8, 0));
    DecodeTerrainRuns(grid, scene->TerrainRuns);
    return 0;
}
