#include "platform/Host.h"

#include <cstdio>
#include <fstream>
#include <iostream>

#include "platform/HeadlessHost.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "platform/Storage.h"
#include "platform/Web.h"
#include "platform/WindowHost.h"

namespace rt {

Host::~Host() = default;

std::unique_ptr<Host> makeHost(const HostOptions& options) {
    if (options.headless) return std::make_unique<HeadlessHost>(options);
    return std::make_unique<WindowHost>(options);
}

void installCommonServices(const HostOptions& options, const std::string& defaultStorageRoot) {
    Services& s = services();
    if (!options.storageDir.empty())
        s.storage = std::make_shared<Storage>(options.storageDir);
    else if (!defaultStorageRoot.empty())
        s.storage = std::make_shared<Storage>(defaultStorageRoot);
    if (s.storage) s.storage->removeLeftoverTemporaries();

    if (!s.loader) s.loader = std::make_shared<LoaderInfo>();
    for (const auto& [key, value] : options.params) s.loader->parameters[key] = value;

    if (!options.logFile.empty()) {
        // The file stays open for the whole run; each line is flushed so that a crash keeps it.
        auto file = std::make_shared<std::ofstream>(options.logFile, std::ios::trunc);
        if (!*file) {
            logLine("host: cannot open the log file '" + options.logFile + "'");
            return;
        }
        // A write that fails (a full disk) is said once on stderr; the lines still go there.
        setLogSink([file, path = options.logFile, failed = false](const std::string& line) mutable {
            std::cerr << line << '\n';
            if (failed) return;
            *file << line << '\n';
            file->flush();
            if (!*file) {
                failed = true;
                std::cerr << "host: cannot write the log file '" << path << "' (disk full?); it stops here\n";
            }
        });
    }
}

}  // namespace rt
