#pragma once
// The share pop-up: offers to share the game's page on a social network. Shown by the share task.
#include <string>

#include "platform/Display.h"

namespace app {

class SharePopUp : public rt::Behaviour {
public:
    void bind(rt::Clip& clip) override;
    void OnShareClick();
    void OnShareCloseClick();
    void OnRollOver();
    void OnRollOut();

private:
    rt::Clip* clip_ = nullptr;
};

// The share page's address for a game page: the network's site, "/sharer.php?s=100&p[url]=" and the page
// address percent-encoded as one query value.
std::string ShareAddress(const std::string& gamePage);
// The game's page in a language, from the content's GetGamePageURL; "" when the content has none.
std::string GamePageURL(const std::string& language);

void RegisterSharePopUpBehaviour();

}  // namespace app
