/*
 * Gives a drawn symbol its box and its hit test. The constructor measures the definition's
 * primitives once, with and without strokes; ownBounds answers from those two boxes, and
 * hitsOwnShape uses the stroked one to turn points away before testing primitives. What
 * DisplayObject itself reports is joined to both answers.
 */
#include "platform/Display.h"
#include "platform/ShapeGeometry.h"

namespace rt {

Shape::Shape(Kind kind, std::shared_ptr<const SymbolDef> def) : DisplayObject(kind), def_(std::move(def)) {
    // Without a definition both boxes keep their default value, and only the base class
    // contributes.
    if (!def_) return;
    bounds_ = shapeBounds(def_->shape, false);
    boundsWithStroke_ = shapeBounds(def_->shape, true);
    // A static text's box counts even where nothing is drawn; a bitmap covers its image.
    if (kind == Kind::StaticText || kind == Kind::Bitmap) {
        Rect box = kind == Kind::Bitmap ? Rect{0, 0, static_cast<double>(def_->bitmap.width),
                                               static_cast<double>(def_->bitmap.height)}
                                        : Rect{0, 0, def_->text.width, def_->text.height};
        bounds_ = bounds_.united(box);
        boundsWithStroke_ = boundsWithStroke_.united(box);
    }
}

Rect Shape::ownBounds(bool withStroke) const {
    return (withStroke ? boundsWithStroke_ : bounds_).united(DisplayObject::ownBounds(withStroke));
}

struct Shape::Outlines {
    std::vector<std::vector<Outline>> perPrimitive;
};

bool Shape::hitsOwnShape(Point local) const {
    if (def_ && insideRect(boundsWithStroke_, local)) {
        if (kind_ == Kind::StaticText || kind_ == Kind::Bitmap) return true;
        const auto& prims = def_->shape.primitives;
        // The polylines are made on the first hit test that gets past the box and then kept, so
        // curves are not flattened again; entry i belongs to primitive i.
        if (!outlines_) {
            auto made = std::make_shared<Outlines>();
            for (const ShapePrimitive& p : prims) made->perPrimitive.push_back(outlines(p));
            outlines_ = std::move(made);
        }
        for (size_t i = 0; i < prims.size(); ++i)
            if (primitiveHit(prims[i], local, &outlines_->perPrimitive[i])) return true;
    }
    return DisplayObject::hitsOwnShape(local);
}

std::shared_ptr<Shape> makeShape() {
    auto s = std::make_shared<Shape>();
    assignInstanceName(*s);
    return s;
}

}  // namespace rt
