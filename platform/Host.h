#pragma once
// A host runs the stage: the window host (SDL2, paced at the stage frame rate) or the headless host (as
// fast as it can, for tests and scripted runs). Both install the run's services first and follow the
// scripted input and outputs of the command line (HostOptions).
#include <memory>
#include <string>

#include "platform/HostOptions.h"

namespace rt {

class Stage;

class Host {
public:
    virtual ~Host();
    // Installs the services of the run and opens the host's devices. False (with a log line) when the host
    // cannot run at all.
    virtual bool open(Stage& stage) = 0;
    // Runs ticks until --frames is reached, the stage requests exit or (window) the window closes.
    // Answers the process exit code.
    virtual int run(Stage& stage) = 0;
};

// The headless host for --headless, else the window host.
std::unique_ptr<Host> makeHost(const HostOptions& options);

// Checks the files the command line names before anything starts: no two outputs write one file
// (outputClash), the --log file can be written, the --storage folder exists (it is made when missing) and
// takes files. Answers what is wrong, "" when nothing is.
std::string checkHostFiles(const HostOptions& options);

// The run's exit code: the stage's own when it asked for one, else 1 when an output (a screenshot, a dump,
// the --audio recording, the --log file of installCommonServices) could not be written, else 0. A failed
// output is never reported as a success.
int exitCode(int stageCode, bool outputsWritten);

// The services both hosts share: storage under --storage (else `defaultStorageRoot`, unless empty: then
// the default services' own root stays), the loader parameters of --param, and the --log file (the runtime's
// warnings and errors and the game's debug log).
void installCommonServices(const HostOptions& options, const std::string& defaultStorageRoot);

}  // namespace rt
