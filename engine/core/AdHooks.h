#pragma once
// The engine's advertising hooks: asking the ad service for a mid-roll ad, playing the ad obtained, and
// resuming the game when it ends. The service is the runtime's (rt::services().ads); the desktop build
// has only the null service, which loads no remote code and answers every request with "no ad".

#include <functional>

// The shell's advertising glue, when it installs one: RequestMidRollAd and ShowAd hand over to it. Without
// it they talk to the runtime's ad service themselves (the same protocol: "ADS_RETURNED" and the finish of
// RequestAdTask on an answer; ResumeGameAfterAd when the ad ends).
struct AdGlue {
    std::function<void()> requestMidRollAd;
    std::function<void()> playAd;
};
AdGlue& adGlue();

// Asks for a mid-roll ad. A loaded ad adds the action "ADS_RETURNED" and finishes RequestAdTask; no ad
// or a failure finishes and empties RequestAdTask.
void RequestMidRollAd();
// Stops every sound and the music and plays the ad obtained by the last request; without one the game
// resumes at once.
void ShowAd();
// The end of an ad: hides the ad background, moves the auto-save back, finishes and empties ShowAdTask,
// restarts the music and clears ShowingAd.
void ResumeGameAfterAd();
// Shows (stamping the document's LastAdTime) or hides the root's mcAdBackground.
void ShowAdBackground();
void HideAdBackground();
