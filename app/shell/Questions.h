#pragma once
// The question pop-ups that end each situation, the lose screen, the close-up screen and the close button
// clip that screens carry. Questions start the content's outcome flows (kept as root properties); screens
// shown by SCREEN tasks end by finishing their task.
#include <memory>
#include <string>

#include "platform/Display.h"

class objFriend;
namespace rt {
class Channel;
}

namespace app {

// A question clip: buttons btnRespuesta1 and btnRespuesta2 start the flows named by the root properties
// of its row (read at the moment of the click).
class QuestionClip : public rt::Behaviour {
public:
    QuestionClip(std::string firstFlowProperty, std::string secondFlowProperty)
        : first_(std::move(firstFlowProperty)), second_(std::move(secondFlowProperty)) {}
    void bind(rt::Clip& clip) override;
    // Drops the click while a main flow runs; else hides the question and starts `flow` as the main flow.
    void Answer(objFriend* flow);
    void AnswerFromProperty(const std::string& property);

private:
    rt::Clip* clip_ = nullptr;
    std::string first_, second_;
};

// The lose screen (mcPerdiste).
class LoseScreen : public rt::Behaviour {
public:
    void bind(rt::Clip& clip) override;
    void Init(const std::string& label);
    void CloseLoseScreen();
    const std::shared_ptr<rt::Channel>& LoseSound() const { return loseSound_; }

private:
    rt::Clip* clip_ = nullptr;
    std::shared_ptr<rt::Channel> loseSound_;
};

// The lose screen's back button clip: its btnCerrarSpanish closes the lose screen that holds it.
class LoseBackButton : public rt::Behaviour {
public:
    void bind(rt::Clip& clip) override;
};

// A close-up screen: Init points its close button at CloseScreen and shows the page.
class CloseUpScreen : public rt::Behaviour {
public:
    void bind(rt::Clip& clip) override;
    void Init(const std::string& label);
    void CloseScreen();

private:
    rt::Clip* clip_ = nullptr;
};

// The shared close button clip: btnCerrarSpanish calls the "OnClose" callable its screen set on it.
class CloseButton : public rt::Behaviour {
public:
    void bind(rt::Clip& clip) override;
};
// Sets the close button clip's callback (a screen's own close operation).
void SetOnClose(rt::DisplayObject* closeButton, std::function<void()> fn);

void RegisterQuestionBehaviours();

}  // namespace app
