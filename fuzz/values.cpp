// Loose values and condition strings. Invariants: a number printed reads back as itself; case changes
// keep an ASCII text's length; a condition string gives the same answer when asked twice.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/Values.h"
#include "engine/core/Variables.h"
#include "engine/world/Conditions.h"
#include "fuzz/FuzzSupport.h"
#include "platform/Display.h"
#include "platform/Services.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    rt::resetServices();
    ResetEngine();
    ResetDocument();
    document().Root = rt::makeClip();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = fuzz::text(data, size);

    auto readsBack = [](double n) {
        double back = TextToNumber(NumberToText(n));
        fuzz::check(back == n || (std::isnan(back) && std::isnan(n)),
                    "'" + NumberToText(n) + "' read back differently");
    };
    for (double n : {TextToNumber(text), ParseFloat(text), ParseInt(text)}) readsBack(n);
    if (size >= sizeof(double)) {
        double n;
        std::memcpy(&n, data, sizeof n);
        readsBack(n);
    }
    // Letters beyond ASCII may change their length in UTF-8 ("ı" becomes "I"); ASCII ones never do.
    const bool ascii =
        std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    fuzz::check(!ascii || (UpperCase(text).size() == size && LowerCase(text).size() == size),
                "a case change changed the length of an ASCII text");

    // The first line as the value, the second as the operator, the rest as the other value.
    size_t a = text.find('\n'), b = a == std::string::npos ? a : text.find('\n', a + 1);
    rt::Value left(text.substr(0, a)), right(b == std::string::npos ? "" : text.substr(b + 1));
    std::string op = a == std::string::npos ? "" : text.substr(a + 1, b == std::string::npos ? b : b - a - 1);
    CompareValues(left, op, right);
    LooseEquals(left, right);
    Truthy(left);
    ToText(ExpandVars(left));

    // Conditions, with the actions the text names taken first.
    Engine& e = engine();
    AddActions(text.substr(0, a));
    bool first = CheckConditions(text);
    fuzz::check(CheckConditions(text) == first, "a condition changed its answer");
    objDisfraz costume("mcGraph", text);
    costume.ParseConditions();
    costume.CheckConditions(nullptr);
    costume.CheckConditions(document().Root.get());
    RemoveActions(text.substr(0, a));
    if (e.Actions.size() > 256) ResetEngine();  // keeps the actions of one input from slowing every later one
    return 0;
}
