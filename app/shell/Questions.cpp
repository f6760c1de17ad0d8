/*
 * Binds the question pop-ups, the lose screen, the close-up screen and their close buttons to
 * their clips. A question's button looks up a flow on the root by property name and starts it,
 * unless a main flow is already running. Screens are driven through the "Init" operation, which
 * picks the page by its label, and closing one finishes the task that waits on the clip. The close
 * buttons hold no link to a fixed screen: one searches its ancestors for the lose screen, the
 * other calls whatever callback was stored on its clip.
 */
#include "app/shell/Questions.h"

#include "app/shell/ShellClips.h"
#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/FlowScheduler.h"
#include "engine/core/EngineLog.h"
#include "engine/world/FlowRecords.h"
#include "engine/persistence/SoundPlayback.h"
#include "platform/Library.h"
#include "platform/Sound.h"

namespace app {

namespace {

// The behaviour of a type on the clip or the nearest ancestor that has it.
template <class T>
T* NearestBehaviour(rt::DisplayObject* from) {
    // The search starts at `from` itself, so a caller that wants only ancestors passes the parent.
    // A null start gives null.
    for (rt::DisplayObject* at = from; at; at = at->parent())
        if (auto* clip = at->asClip())
            if (T* found = clip->behaviourAs<T>()) return found;
    return nullptr;
}

// A missing or non-text first argument becomes an empty label, which is then looked up like any
// other.
std::string LabelArg(const rt::List& args) {
    return !args.empty() && args[0].isText() ? args[0].asText() : std::string();
}

}  // namespace

// ---- Question clips ----

void QuestionClip::bind(rt::Clip& clip) {
    clip_ = &clip;
    clip.addFrameScript(1, [this] {
        // Only the property name is bound here, so a flow that the content sets or replaces later
        // is still found at the click.
        WireClick(clip_, "btnRespuesta1", "btnRespuesta1Click", [this](rt::Event&) { AnswerFromProperty(first_); });
        WireClick(clip_, "btnRespuesta2", "btnRespuesta2Click", [this](rt::Event&) { AnswerFromProperty(second_); });
    });
}

void QuestionClip::AnswerFromProperty(const std::string& property) {
    auto& root = document().Root;
    // Without a root there is no flow either. The warning below is kept for when no main flow
    // runs, since during one the click would be dropped anyway.
    objFriend* flow = root ? root->props().get(property).asObject<objFriend>() : nullptr;
    if (!flow) {
        // A content error: the question stays up so that the other answer still works.
        if (!engine().curFlowFriend) WriteLog("WARNING: la pregunta " + clip_->name() + " no tiene el flujo " + property);
        return;
    }
    Answer(flow);
}

void QuestionClip::Answer(objFriend* flow) {
    if (engine().curFlowFriend) return;  // a main flow runs: the click is dropped
    // Hidden before the flow starts, so the question is already out of the way when the flow's
    // first tasks run.
    clip_->setVisible(false);
    InitTasks(flow);
}

// ---- Lose screen ----

void LoseScreen::bind(rt::Clip& clip) {
    clip_ = &clip;
    clip.addFrameScript(1, [this] { clip_->stop(); });
    clip.setOperation("Init", [this](const rt::List& args) {
        Init(LabelArg(args));
        return rt::Value();
    });
    clip.setOperation("CloseLoseScreen", [this](const rt::List&) {
        CloseLoseScreen();
        return rt::Value();
    });
}

// A label the clip does not have leaves everything as it was: the sounds keep playing and no lose
// sound starts.
void LoseScreen::Init(const std::string& label) {
    if (!clip_->gotoAndStop(label)) {
        WriteLog("WARNING: la pantalla " + clip_->name() + " no tiene el label: " + label);
        return;
    }
    // Must come before PlaySound, or it would also silence the lose sound. The channel is kept so
    // that closing the screen can cut the sound short.
    StopAllSounds();
    loseSound_ = PlaySound("Pierde", std::nullopt, false, 0, true);
}

void LoseScreen::CloseLoseScreen() {
    FinishClipTask(*clip_);
    // Null when no lose sound was started or the screen was already closed, so a second close
    // skips this step.
    if (loseSound_) {
        loseSound_->stop();  // a sound that already ended stops without effect
        loseSound_ = nullptr;
    }
}

void LoseBackButton::bind(rt::Clip& clip) {
    rt::Clip* self = &clip;
    clip.addFrameScript(1, [self] {
        // Wired also while a saved game is restored: a restored lose screen must still close.
        WireClick(self, "btnCerrarSpanish", "CloseLoseScreen", [self](rt::Event&) {
            if (auto* screen = NearestBehaviour<LoseScreen>(self->parent())) screen->CloseLoseScreen();
        });
    });
}

// ---- Close-up screen ----

void CloseUpScreen::bind(rt::Clip& clip) {
    clip_ = &clip;
    clip.addFrameScript(1, [this] { clip_->stop(); });
    clip.setOperation("Init", [this](const rt::List& args) {
        Init(LabelArg(args));
        return rt::Value();
    });
}

void CloseUpScreen::Init(const std::string& label) {
    // The callback is set before the page changes, on the close button present at that moment, and
    // it is set even if the label turns out to be missing. Another Init simply replaces it.
    SetOnClose(ChildOf(clip_, "mcCloseScreen"), [this] { CloseScreen(); });
    if (!clip_->gotoAndStop(label)) WriteLog("WARNING: la pantalla " + clip_->name() + " no tiene el label: " + label);
}

void CloseUpScreen::CloseScreen() { FinishClipTask(*clip_); }

// ---- Close button clip ----

void SetOnClose(rt::DisplayObject* closeButton, std::function<void()> fn) {
    if (!closeButton) return;
    // The callback is stored as a property of the button's clip, which is where CloseButton looks
    // for it. Setting it again overwrites the earlier one, so one screen is served at a time.
    closeButton->props().set("OnClose", rt::Value(rt::Callable([fn = std::move(fn)](const rt::List&) {
                                 fn();
                                 return rt::Value();
                             })));
}

void CloseButton::bind(rt::Clip& clip) {
    rt::Clip* self = &clip;
    clip.addFrameScript(1, [self] {
        self->props().set("AlwaysClickable", true);
        // Wired also while a saved game is restored, so that a restored screen can still be closed.
        WireClick(self, "btnCerrarSpanish", "OnClose", [self](rt::Event&) { self->props().get("OnClose").call(); });
    });
}

// ---- Registration ----

void RegisterQuestionBehaviours() {
    // Each row gives a clip's linkage name and the root properties for its first and second
    // button, in that order. Two questions may share a flow, as FlujoCelularPierde1 does.
    static const struct {
        const char* linkage;
        const char* first;
        const char* second;
    } kQuestions[] = {
        {"mcPreguntaTaxi_193", "FlujoTaxiNada", "FlujoTaxiAsegura"},
        {"mcPregunta2Taxi_188", "FlujoTaxiBolsoPiso", "FlujoTaxiBolsoFalda"},
        {"mcPreguntaCelular_149", "FlujoCelularPierde1", "FlujoCelularGana1"},
        {"mcPregunta2Celular_144", "FlujoCelularGana2", "FlujoCelularPierde1"},
        {"mcPregunta_216", "FlujoAbuelitaPierde", "FlujoAbuelitaCuelga"},
        {"mcPreguntaEstudiante_112", "FlujoUniversidadPierde", "FlujoUniversidadGana"},
    };
    for (const auto& q : kQuestions) {
        // Copied into strings that the factory captures by value, so it stays valid after the loop
        // and can build any number of clips.
        std::string first = q.first, second = q.second;
        rt::Library::registerBehaviour(q.linkage, [first, second] { return std::make_unique<QuestionClip>(first, second); });
    }
    rt::Library::registerBehaviour("mcPerdiste_231", [] { return std::make_unique<LoseScreen>(); });
    rt::Library::registerBehaviour("mcVolverZuvozGameOver_233", [] { return std::make_unique<LoseBackButton>(); });
    rt::Library::registerBehaviour("mcScreenEspejoTocador_265", [] { return std::make_unique<CloseUpScreen>(); });
    rt::Library::registerBehaviour("mcCloseScreen_250", [] { return std::make_unique<CloseButton>(); });
}

}  // namespace app
