#pragma once
// The link clip: opens the client's web site, saves the log and ends the application.
#include "platform/Display.h"

namespace app {

class LinkClip : public rt::Behaviour {
public:
    void bind(rt::Clip& clip) override;
    static void OnLinkClick();
};

void RegisterLinkBehaviour();

}  // namespace app
