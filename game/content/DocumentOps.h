#pragma once
// The document operations kept beside the content: the engine's timer buttons, the advertising channel and the
// game page of a language, the local (designer) mode switch and the text field of the XFILESTEXT task.
#include <string>

namespace rt {
class TextField;
}

namespace content {

// The buttons btnTimerAlcanzar, btnTimerPausar and btnTimerContinuar of the engine's running timer task.
void btnTimerAlcanzar_Click();
void btnTimerPausar_Click();
void btnTimerContinuar_Click();

// The ten-digit advertising channel of a language name; an unknown name gets English's.
std::string GetAdChannel(const std::string& language);
// The address of the game's page on the maker's site in that language.
std::string GetGamePageURL(const std::string& language);
// The local (designer) mode: never in this build.
bool isLocal();
// The field txtTexto1 of the root's mcXFiles, or null.
rt::TextField* GetXFilesTextField();

// Puts the operations above on the root clip under their names: the shell calls the document by name.
void RegisterDocumentOperations();

}  // namespace content
