// The program: reads the command line, starts the window or the headless host, loads the art and puts the
// root clip on the stage.
#include <iostream>

#include "app/shell/Behaviours.h"
#include "platform/Host.h"
#include "platform/HostOptions.h"
#include "platform/Library.h"
#include "platform/Stage.h"

int main(int argc, char** argv) {
    auto parsed = rt::parseHostOptions(argc, argv);
    if (!parsed.ok()) {
        std::cerr << "zuvoz: " << parsed.error << "\n" << rt::usageText();
        return 2;
    }
    if (parsed.options.help) {
        std::cout << rt::usageText();
        return 0;
    }
    rt::setHostOptions(std::move(parsed.options));
    const rt::HostOptions& options = rt::hostOptions();

    // Declared in this order so that the host goes first, then the stage with its clips, then the library
    // that the clips refer to.
    rt::Library library;
    rt::Library::setCurrent(&library);
    rt::Stage stage;
    auto host = rt::makeHost(options);
    if (!host->open(stage)) return 1;

    app::RegisterBehaviours();
    const std::string artDir = options.artDir.empty() ? rt::defaultArtDir(ZUVOZ_ART_DIR) : options.artDir;
    library.loadDirectory(artDir);  // a damaged file is reported and skipped
    auto root = library.create(library.rootSymbol());
    if (!root) {
        std::cerr << "zuvoz: the art in '" << artDir << "' has no root symbol\n";
        return 1;
    }
    root->setName("root");
    stage.addChild(root);
    return host->run(stage);
}
