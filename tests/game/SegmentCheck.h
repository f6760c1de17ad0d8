#pragma once
// The check both room tests make of their clips' art: each segment a room plays and waits for runs from its
// label to the next end frame of its clip's class, without crossing another label; rest poses exist and sit on
// no end frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/shell/AnimationClips.h"
#include "platform/Library.h"

namespace gametest {

struct ClipSegments {
    const char* linkage;
    std::vector<std::string> segments;
    std::vector<std::string> poses;
};

inline void ExpectSegmentsEndOnEndFrames(const std::vector<ClipSegments>& rows) {
    rt::Library library;
    library.loadDirectory(ZUVOZ_ART_DIR);
    for (const ClipSegments& row : rows) {
        const rt::SymbolDef* symbol = library.symbolByLinkage(row.linkage);
        ASSERT_TRUE(symbol) << row.linkage;
        std::vector<int> ends;
        for (const app::AnimationClipClass& cls : app::AnimationClipTable())
            if (cls.linkage == row.linkage) ends = cls.endFrames;
        auto frameOf = [&](const std::string& label) {
            for (const rt::FrameLabel& l : symbol->labels)
                if (l.name == label) return l.frame;
            return 0;
        };
        for (const std::string& segment : row.segments) {
            const int start = frameOf(segment);
            ASSERT_GT(start, 0) << row.linkage << " " << segment;
            auto end = std::find_if(ends.begin(), ends.end(), [start](int e) { return e > start; });
            ASSERT_NE(end, ends.end()) << row.linkage << " " << segment << " has no end frame after it";
            for (const rt::FrameLabel& l : symbol->labels)
                EXPECT_FALSE(l.frame > start && l.frame < *end) << segment << " runs over " << l.name;
        }
        for (const std::string& pose : row.poses) {
            const int frame = frameOf(pose);
            EXPECT_GT(frame, 0) << row.linkage << " " << pose;
            EXPECT_EQ(std::count(ends.begin(), ends.end(), frame), 0) << row.linkage << " " << pose;
        }
    }
}

}  // namespace gametest
