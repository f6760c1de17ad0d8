/*
 * Turns path text into segments and finds their bounds. A small reader walks the text once,
 * handing letters and numbers to parsePath, which remembers the last command, the current point
 * and the start of the open subpath. The cache keeps the parsed segments by text in one static map
 * shared by its callers.
 */
#include "platform/VectorPath.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <unordered_map>

namespace rt {

namespace {

class PathReader {
public:
    explicit PathReader(const std::string& text) : s_(text) {}

    void skipSeparators() {
        while (i_ < s_.size() && (std::isspace(static_cast<unsigned char>(s_[i_])) || s_[i_] == ',')) ++i_;
    }
    bool atEnd() {
        skipSeparators();
        return i_ >= s_.size();
    }
    bool atCommand() {
        skipSeparators();
        // An e or E is part of a number's exponent, so it does not count as a command letter.
        return i_ < s_.size() && std::isalpha(static_cast<unsigned char>(s_[i_])) && s_[i_] != 'e' &&
               s_[i_] != 'E';
    }
    char command() { return s_[i_++]; }
    bool number(double& out) {
        skipSeparators();
        if (i_ >= s_.size()) return false;
        const char* begin = s_.c_str() + i_;
        char* end = nullptr;
        out = std::strtod(begin, &end);
        if (end == begin) return false;
        i_ += static_cast<size_t>(end - begin);
        return true;
    }
    bool point(Point& p) { return number(p.x) && number(p.y); }
    size_t position() const { return i_; }

private:
    // Held by reference: the text must outlive the reader.
    const std::string& s_;
    size_t i_ = 0;
};

}  // namespace

ParsedPath parsePath(const std::string& text) {
    ParsedPath out;
    PathReader in(text);
    char cmd = 0;
    Point current, start;
    auto fail = [&](const std::string& why) {
        // The position is 1-based: "M 5" stops with "two numbers expected after M at character 4".
        // Segments read before the failure stay in the result.
        out.error = why + " at character " + std::to_string(in.position() + 1);
        return out;
    };
    while (!in.atEnd()) {
        if (in.atCommand()) {
            cmd = in.command();
        } else if (cmd == 0 || cmd == 'Z') {
            return fail("a number where a command was expected");
        }
        PathSegment seg;
        switch (cmd) {
            case 'M':
            case 'L':
                if (!in.point(seg.p[0])) return fail(std::string("two numbers expected after ") + cmd);
                seg.op = cmd == 'M' ? PathSegment::Op::Move : PathSegment::Op::Line;
                if (cmd == 'M') {
                    start = seg.p[0];
                    cmd = 'L';  // further pairs are lines
                }
                current = seg.p[0];
                break;
            case 'C':
                if (!in.point(seg.p[0]) || !in.point(seg.p[1]) || !in.point(seg.p[2]))
                    return fail("six numbers expected after C");
                seg.op = PathSegment::Op::Cubic;
                current = seg.p[2];
                break;
            case 'Q': {
                Point c, end;
                if (!in.point(c) || !in.point(end)) return fail("four numbers expected after Q");
                // Degree elevation: the cubic with control points 2/3 of the way to the quadratic's one.
                seg.op = PathSegment::Op::Cubic;
                // From (10, 0) with control (15, 5) and end (10, 10), the cubic's control points
                // are about (13.33, 3.33) and (13.33, 6.67).
                seg.p[0] = {current.x + 2.0 / 3.0 * (c.x - current.x), current.y + 2.0 / 3.0 * (c.y - current.y)};
                seg.p[1] = {end.x + 2.0 / 3.0 * (c.x - end.x), end.y + 2.0 / 3.0 * (c.y - end.y)};
                seg.p[2] = end;
                current = end;
                break;
            }
            case 'Z':
            case 'z':
                seg.op = PathSegment::Op::Close;
                cmd = 'Z';
                // Closing returns to the subpath's start, the point a Q right after Z would curve
                // from.
                current = start;
                break;
            default:
                return fail(std::string("unknown command '") + cmd + "'");
        }
        // Checked before the push, so a path that begins with L, C, Q or Z yields no segments.
        if (seg.op != PathSegment::Op::Move && out.segments.empty()) return fail("the path must start with M");
        out.segments.push_back(seg);
    }
    return out;
}

const std::vector<PathSegment>& cachedPathSegments(const std::string& text) {
    constexpr size_t kMaxPaths = 1024;  // the art has a few dozen distinct paths
    static std::unordered_map<std::string, std::vector<PathSegment>> parsed;
    if (auto it = parsed.find(text); it != parsed.end()) return it->second;
    // Clearing destroys the stored vectors, which is why an earlier reference may not be kept
    // across a call. A text with an error is stored too, with the segments before the error; the
    // message is dropped.
    if (parsed.size() >= kMaxPaths) parsed.clear();
    return parsed.emplace(text, parsePath(text).segments).first->second;
}

Rect pathBounds(const std::vector<PathSegment>& segments) {
    bool any = false;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    auto add = [&](Point p) {
        if (!any) {
            // The first point sets the box, so the origin is not included by accident: "M 10 10 L
            // 20 30" gives x 10, y 10, width 10, height 20.
            x0 = x1 = p.x;
            y0 = y1 = p.y;
            any = true;
            return;
        }
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    };
    for (const auto& s : segments) {
        if (s.op == PathSegment::Op::Close) continue;
        add(s.p[0]);
        if (s.op == PathSegment::Op::Cubic) {
            add(s.p[1]);
            add(s.p[2]);
        }
    }
    return any ? Rect{x0, y0, x1 - x0, y1 - y0} : Rect{};
}

}  // namespace rt
