/*
 * Holds the code being typed in one place only, the text field txtCodigo. Frame 1's script wires
 * the buttons; the clip's Init operation clears the field and takes the length limit from the
 * clip's task. A digit click passes the limit check before it reaches the field. Accept publishes
 * the text, and both accept and close end in FinishClipTask.
 */
#include "app/shell/Keypad.h"

#include "app/shell/Questions.h"
#include "app/shell/ShellClips.h"
#include "engine/core/Engine.h"
#include "engine/core/Values.h"
#include "engine/core/Variables.h"
#include "platform/Library.h"

namespace app {

namespace {
constexpr const char* kCodeVariable = "CLAVE_INGRESADA";
}

void Keypad::bind(rt::Clip& clip) {
    clip_ = &clip;
    clip.addFrameScript(1, [this] {
        // This puts the limit back to 4, so a length taken by Init holds only if Init runs after
        // this script.
        maxDigits_ = 4;
        SetCode("");
        WireClick(clip_, "btnAceptarTablero", "OnAcceptClick", [this](rt::Event&) { OnAcceptClick(); });
        WireClick(clip_, "btnLimpiarTablero", "OnClearClick", [this](rt::Event&) { OnClearClick(); });
        WireDigitButtons();
        SetOnClose(ChildOf(clip_, "mcCloseScreen"), [this] { CloseScreen(); });
    });
    clip.setOperation("Init", [this](const rt::List& args) {
        Init(!args.empty() && args[0].isText() ? args[0].asText() : std::string());
        return rt::Value();
    });
}

std::string Keypad::Code() const {
    auto* field = ChildOf(clip_, "txtCodigo");
    return field && field->asTextField() ? field->asTextField()->text() : std::string();
}

void Keypad::SetCode(const std::string& code) {
    auto* field = ChildOf(clip_, "txtCodigo");
    if (field && field->asTextField()) field->asTextField()->setText(code);
}

void Keypad::Init(const std::string&) {
    SetCode("");
    if (objTask* task = ClipTask(*clip_); task && !task->CodeLength.isUnset()) {
        double n = ToNumber(task->CodeLength);
        // Only a number that is not negative replaces the limit: n == n is false for NaN, 6.9 is
        // cut to 6, and 0 lets no digit in.
        if (n == n && n >= 0) maxDigits_ = static_cast<int>(n);
    }
    // CloseScreen writes no code, so after a close without accept the variable still holds this
    // marker.
    SetDynamicVar(kCodeVariable, "UNDEFINED");
}

void Keypad::WireDigitButtons() {
    SetCode("");
    for (int d = 0; d <= 9; ++d) {
        std::string name = "btnNum" + std::to_string(d);
        WireClick(clip_, name, "OnDigitClick", [this, name](rt::Event&) { OnDigitClick(name); });
        if (auto* label = ChildOf(clip_, "mcNum" + std::to_string(d))) label->setMouseEnabled(false);
    }
    for (const char* name : {"txtnum10", "txtnum11"})
        if (auto* label = ChildOf(clip_, name)) label->setMouseEnabled(false);
}

void Keypad::OnDigitClick(const std::string& buttonName) {
    // The digit is the seventh character of the button's name ("btnNum7").
    if (buttonName.size() >= 7) AppendDigit(buttonName.substr(6, 1));
}

void Keypad::AppendDigit(const std::string& digit) {
    std::string code = Code();
    // With a limit of 4, a fifth digit is dropped and the field stays as it was.
    if (static_cast<int>(code.size()) < maxDigits_) SetCode(code + digit);
}

void Keypad::OnClearClick() { SetCode(""); }

void Keypad::OnAcceptClick() {
    std::string code = Code();
    engine().CodigoIngresado = code;
    SetDynamicVar(kCodeVariable, code);
    FinishClipTask(*clip_);
}

void Keypad::CloseScreen() { FinishClipTask(*clip_); }

void RegisterKeypadBehaviour() {
    rt::Library::registerBehaviour("mcIngresoCodigo_237", [] { return std::make_unique<Keypad>(); });
}

}  // namespace app
