/*
 * Gives the library the factories that attach behaviour classes to clips, Main directly and the
 * others through their modules' own functions; main calls it before loading the art and creating
 * the root, so the factories are in place by then.
 */
#include "app/shell/Behaviours.h"

#include "app/shell/AnimationClips.h"
#include "app/shell/ExitMenu.h"
#include "app/shell/Keypad.h"
#include "app/shell/Links.h"
#include "app/shell/Main.h"
#include "app/shell/Preloader.h"
#include "app/shell/Questions.h"
#include "app/shell/SharePopUp.h"
#include "game/content/Content.h"
#include "app/shell/SpeechBubble.h"
#include "app/shell/TitleScreen.h"
#include "platform/Library.h"

namespace app {

void RegisterBehaviours() {
    // Each clip class is one line here: rt::Library::registerBehaviour(linkage, factory).
    rt::Library::registerBehaviour("Main", [] { return std::make_unique<Main>(); });
    RegisterPreloaderBehaviours();
    RegisterExitMenuBehaviour();
    RegisterKeypadBehaviour();
    RegisterSharePopUpBehaviour();
    RegisterLinkBehaviour();
    RegisterQuestionBehaviours();
    RegisterAnimationClipBehaviours();
    game::RegisterContent();
    RegisterSpeechBubble();
    RegisterTitleBehaviours();
}

}  // namespace app
