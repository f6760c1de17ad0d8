#pragma once
// The keypad screen: the player types a numeric code that goes to the engine's CodigoIngresado and to the
// dynamic variable "CLAVE_INGRESADA".
#include <string>

#include "platform/Display.h"

namespace app {

class Keypad : public rt::Behaviour {
public:
    void bind(rt::Clip& clip) override;
    void Init(const std::string& label);
    void WireDigitButtons();
    void AppendDigit(const std::string& digit);
    void OnDigitClick(const std::string& buttonName);
    void OnClearClick();
    void OnAcceptClick();
    void CloseScreen();
    int MaxDigits() const { return maxDigits_; }
    std::string Code() const;

private:
    rt::Clip* clip_ = nullptr;
    int maxDigits_ = 4;
    void SetCode(const std::string& code);
};

void RegisterKeypadBehaviour();

}  // namespace app
