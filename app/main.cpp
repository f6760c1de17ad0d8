// The program: reads the command line, starts the window or the headless host, loads the art and puts the
// root clip on the stage.
#include <iostream>
#include <string>

#include "app/shell/Behaviours.h"
#include "platform/Host.h"
#include "platform/HostOptions.h"
#include "platform/Library.h"
#include "platform/LogSink.h"
#include "platform/Stage.h"
#include "platform/Storage.h"

int main(int argc, char** argv) {
    rt::ignoreFileSizeSignal();
    auto parsed = rt::parseHostOptions(argc, argv);
    if (!parsed.ok()) {
        std::cerr << "zuvoz: " << parsed.error << "\nTry 'zuvoz --help' for the options.\n";
        return 2;
    }
    if (parsed.options.help) {
        std::cout << rt::usageText();
        return 0;
    }
    rt::setHostOptions(std::move(parsed.options));
    const rt::HostOptions& options = rt::hostOptions();
    if (std::string problem = rt::checkHostFiles(options); !problem.empty()) {
        std::cerr << "zuvoz: " << problem << "\n";
        return 2;
    }

    // Declared in this order so that the host goes first, then the stage with its clips, then the library
    // that the clips refer to.
    rt::Library library;
    rt::Library::setCurrent(&library);
    rt::Stage stage;
    auto host = rt::makeHost(options);
    if (!host->open(stage)) return 1;

    app::RegisterBehaviours();
    const std::string artDir = options.artDir.empty() ? rt::defaultArtDir(ZUVOZ_ART_DIR) : options.artDir;
    // A fault inside a file is reported and that piece left out; a file that cannot be read at all would
    // leave the game waiting for rooms that never come, so it stops the program.
    library.loadDirectory(artDir);
    for (const std::string& file : library.filesLeftOut()) {
        std::cerr << "zuvoz: the art file " << rt::quotedName(file) << " is damaged (see above); the game cannot start\n";
    }
    if (!library.filesLeftOut().empty()) return 1;
    auto root = library.rootSymbol().empty() ? nullptr : library.create(library.rootSymbol());
    if (!root) {
        std::cerr << "zuvoz: the art in " << rt::quotedName(artDir) << " has no root symbol\n";
        return 1;
    }
    root->setName("root");
    stage.addChild(root);
    const int code = host->run(stage);
    rt::reportRepeats();
    return code;
}
