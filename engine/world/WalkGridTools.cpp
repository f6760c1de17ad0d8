/*
 * Draws the current scene's walk grid as coloured cells over the room, and sends terrain lists and
 * base-cell caches to a development server by HTTP, one scene per request. Each upload is a chain:
 * a request's callback reads the next scene number from the Engine and starts that scene, so
 * progress lives in shared Engine fields and not in the callbacks. The terrain chain ends by
 * changing the state fields of both uploads. The base chain ends in EndItemBaseUpload, which hides
 * the loader clip and begins play.
 */
#include "engine/world/WalkGridTools.h"

#include <cstdio>
#include <functional>
#include <vector>

#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/GameLife.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Values.h"
#include "engine/world/Item.h"
#include "engine/world/Scene.h"
#include "engine/world/WalkGrid.h"
#include "platform/Display.h"
#include "platform/Http.h"
#include "platform/Services.h"

namespace {

constexpr const char* kDefaultServer = "http://127.0.0.1/";

// The development server's base address: the root's setting "WalkGridServer", else the local default.
std::string ServerBase() {
    const rt::Value setting = RootSetting("WalkGridServer");
    // An empty or non-text setting falls back to the default, so base always has a last character
    // for back() to read.
    std::string base = setting.isText() && !setting.asText().empty() ? setting.asText() : kDefaultServer;
    if (base.back() != '/') base += '/';
    return base;
}

std::string Hex(unsigned value, int digits) {
    char buffer[16];  // room for any unsigned in hex, whatever the digits asked
    // The width is a minimum and pads with zeros: Hex(0xA, 2) gives "0A", while a larger value
    // keeps all its digits.
    std::snprintf(buffer, sizeof buffer, "%0*X", digits, value);
    return buffer;
}

// Code points of a UTF-8 text; a byte that starts no complete sequence stands for itself.
std::vector<unsigned> CodePoints(const std::string& text) {
    std::vector<unsigned> out;
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // Number of continuation bytes the lead byte announces. A stray continuation byte (0x80 to
        // 0xBF) gets 0 and so counts as incomplete below.
        const size_t extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        bool complete = extra > 0 && i + extra < text.size();
        for (size_t k = 1; complete && k <= extra; ++k)
            complete = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        if (!complete) {
            // Only this one byte is consumed; the bytes after it are examined afresh, so a broken
            // sequence cannot swallow a valid character behind it.
            out.push_back(c);
            ++i;
            continue;
        }
        // The mask strips the length bits of the lead byte: 0x1F, 0x0F or 0x07 for 1, 2 or 3 extra
        // bytes. For E2 82 AC it leaves 2, and the loop then builds 0x82 and 0x20AC.
        unsigned cp = c & (0x3F >> extra);
        for (size_t k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

std::string Query(const std::string& script, const std::string& scene, const std::string& data) {
    // Without a clock service the time parameter is 0; with one, requests made in different
    // milliseconds have different URLs.
    const int64_t now = rt::services().clock ? rt::services().clock->epochMs() : 0;
    return ServerBase() + script + "?scene=" + EscapeUploadText(scene) + "&data=" + EscapeUploadText(data) +
           "&time=" + std::to_string(now);
}

// Starts a request; false (with the log line) when it cannot start.
bool Send(const std::string& url, std::function<void(const rt::HttpResponse&)> done) {
    const auto& http = rt::services().http;
    // A missing HTTP service is treated like a refused request. The caller must then run its error
    // handler itself, since false is the only signal it gets.
    if (!http || !http->get(url, std::move(done))) {
        WriteLog("A SecurityError has occurred.");
        return false;
    }
    return true;
}

void KeepLoader(std::vector<rt::Value>& loaders, int n, const std::string& url) {
    if (n < 0) return;
    // The scene number is used directly as index, so the list needs n + 1 slots: n = 3 on an empty
    // list makes four, with 0 to 2 left as empty values.
    if (static_cast<int>(loaders.size()) <= n) loaders.resize(n + 1);
    loaders[n] = url;
}

// Builds one source line per item that has a cache to store. An empty result tells
// UploadItemBaseCache that the scene needs no request.
std::string BaseCacheLines(const objScene& scene) {
    std::string text;
    for (const objItem* item : scene.Items) {
        if (!item || !item->PerformBaseCache || !item->BaseCached || item->Tipo == "T") continue;
        // The ID is placed between single quotes in the generated line, where a quote or backslash
        // would alter the statement. A rejected item is logged and the others still go out.
        if (!IsSafeUploadName(item->ID)) {
            WriteLog("WARNING!!! No se sube el cache de la base del item " + item->ID +
                     ": su ID tiene caracteres fuera de A-Z, 0-9 y _");
            continue;
        }
        text += "AddItemBaseCache('" + item->ID + "','" + item->ZipBaseCache() + "');\r\n";
    }
    return text;
}

}  // namespace

bool IsSafeUploadName(const std::string& name) {
    if (name.empty()) return false;
    for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

// Works on UTF-16 units, as JavaScript's escape() does: U+00E9 becomes "%E9" and U+20AC becomes
// "%u20AC".
std::string EscapeUploadText(const std::string& utf8) {
    std::string out;
    auto unit = [&out](unsigned u) {
        const bool plain = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') ||
                           u == '@' || u == '*' || u == '_' || u == '+' || u == '-' || u == '.' || u == '/';
        if (plain) out += static_cast<char>(u);
        else if (u < 256) out += "%" + Hex(u, 2);
        else out += "%u" + Hex(u, 4);
    };
    for (unsigned cp : CodePoints(utf8)) {
        if (cp > 0xFFFF) {  // as two UTF-16 units
            // Example: U+1F600 leaves 0xF600, whose upper bits give 0xD83D and lower ten bits
            // 0xDE00, written as "%uD83D%uDE00".
            cp -= 0x10000;
            unit(0xD800 + (cp >> 10));
            unit(0xDC00 + (cp & 0x3FF));
        } else {
            unit(cp);
        }
    }
    return out;
}

void ShowWalkGrid(bool force) {
    objScene* scene = engine().curScene;
    if (!scene || !scene->Movie) return;
    rt::Clip* sceneClip = scene->Movie.get();
    rt::DisplayObject* range = sceneClip->getChildByName("mcWalkRange");
    if (!range) return;
    std::shared_ptr<rt::DisplayObject> overlay = sceneClip->props().get("WalkGridOverlay").asDisplay();
    // An overlay that was taken off this clip is not reused, because setChildIndex below needs a
    // child of the clip.
    if (!overlay || overlay->parent() != sceneClip) {
        auto made = rt::makeContainer();
        made->setMouseEnabled(false);
        made->setMouseChildren(false);
        sceneClip->addChild(made);
        sceneClip->props().set("WalkGridOverlay", rt::Value(std::static_pointer_cast<rt::DisplayObject>(made)));
        overlay = made;
    }
    // Moved to the top on every call, since children added after the overlay would otherwise cover
    // it.
    sceneClip->setChildIndex(overlay.get(), sceneClip->numChildren() - 1);
    rt::Graphics& g = overlay->graphics();
    // Clearing comes before the helper check, so an unforced call with helpers off leaves an empty
    // overlay, though the range clip is still made visible.
    g.clear();
    range->setAlpha(0.7);
    if (!(monitor().ShowHelpers || force) || !scene->WalkRange) return;
    g.lineStyle(0.2, 0x000000, 1);
    const int cols = GridCols(scene->Terrain);
    for (int row = 0; row < static_cast<int>(scene->Terrain.size()); ++row) {
        for (int col = 0; col < cols; ++col) {
            // Columns are counted from row 0; a cell missing from a shorter row reads as blocked
            // and is drawn red.
            const bool walkable = GridCellSet(scene->Terrain, row, col);
            g.beginFill(walkable ? 0x99FF99 : 0xCC0000, 0.3);
            g.drawRect(scene->WalkRange->left() + col * scene->CellWidth, scene->WalkRange->top() + row * scene->CellHeight,
                       scene->CellWidth, scene->CellHeight);
            g.endFill();
        }
    }
}

void HideWalkGrid() {
    objScene* scene = engine().curScene;
    if (!scene || !scene->Movie) return;
    rt::Clip* sceneClip = scene->Movie.get();
    std::shared_ptr<rt::DisplayObject> overlay = sceneClip->props().get("WalkGridOverlay").asDisplay();
    if (!overlay) return;
    overlay->graphics().clear();
    if (rt::DisplayObject* range = sceneClip->getChildByName("mcWalkRange")) range->setAlpha(0);
    if (overlay->parent() == sceneClip) sceneClip->removeChild(overlay.get());
    // Dropping the property releases this reference, and the next ShowWalkGrid builds a new
    // overlay.
    sceneClip->props().remove("WalkGridOverlay");
}

void OnShowMapClick(rt::Event&) {
    Engine& e = engine();
    // MapShown alone decides which way a click goes. Drawing is forced, so the map appears even
    // with ShowHelpers off.
    if (!e.MapShown) {
        ShowWalkGrid(true);
        e.MapShown = true;
    } else {
        HideWalkGrid();
        e.MapShown = false;
    }
}

void UploadTerrainMap(int n) {
    Engine& e = engine();
    objScene* scene = e.Scenes[n];
    // Stored before anything can complete, because the completion handler reads it to pick the
    // next scene. With 5 scenes, scene 4 stores 5, which is uploaded next; scene 5 stores 6, which
    // ends the chain.
    e.TerrainUploadScene = n + 1;
    if (!scene) {
        // A scene with nothing to send reports success itself, which moves the chain on to the
        // next one.
        OnTerrainUploadComplete("SUCCESS");
        return;
    }
    if (!IsSafeUploadName(scene->Name)) {
        WriteLog("WARNING!!! No se sube el terreno de la escena " + scene->Name +
                 ": su nombre tiene caracteres fuera de A-Z, 0-9 y _");
        OnTerrainUploadComplete("SUCCESS");
        return;
    }
    std::string data = "AddTerrainMap('" + scene->Name + "',[";
    for (int number : EncodeTerrainRuns(scene->Terrain))
        if (number != -1) data += std::to_string(number) + ",";
    data += "-1]);";
    const std::string url = Query("save_terrain_data.php", scene->Name, data);
    KeepLoader(e.TerrainLoaders, n, url);
    const bool started = Send(url, [](const rt::HttpResponse& r) {
        if (r.ok) OnTerrainUploadComplete(r.body);
        else OnTerrainUploadError(r.error);
    });
    if (!started) OnTerrainUploadError("SecurityError");
}

void OnTerrainUploadComplete(const std::string& reply) {
    Engine& e = engine();
    // The body must match exactly; even a trailing newline makes it a failure.
    if (reply != "SUCCESS") {
        WriteLog("FATAL ERROR: NO SE ENCONTRO EL ARCHIVO C:WAMPWWWsave_terrain_data.php o no ha iniciado el Servidor WAMP!!!");
        return;
    }
    if (e.TerrainUploadScene <= e.nScenes) UploadTerrainMap(e.TerrainUploadScene);
    else EndTerrainUpload();
}

void OnTerrainUploadError(const std::string& error) {
    Engine& e = engine();
    WriteLog("No se pudo grabar el terreno via PHP " + error);
    // A transport error gives up the remaining scenes, yet still goes through EndTerrainUpload so
    // that the base upload gets its turn.
    e.TerrainUploadScene = e.nScenes + 1;
    EndTerrainUpload();
}

void EndTerrainUpload() {
    Engine& e = engine();
    e.TerrainUploadState = 2;
    e.BaseUploadState = 1;
}

void UploadItemBaseCache(int n) {
    Engine& e = engine();
    // Skips scenes without data in a loop and returns after starting one request; the completion
    // handler calls again with the next number.
    for (; n <= e.nScenes; ++n) {
        objScene* scene = e.Scenes[n];
        e.BaseUploadScene = n + 1;
        if (!scene) continue;
        if (!IsSafeUploadName(scene->Name)) {
            WriteLog("WARNING!!! No se sube el cache de bases de la escena " + scene->Name +
                     ": su nombre tiene caracteres fuera de A-Z, 0-9 y _");
            continue;
        }
        const std::string text = BaseCacheLines(*scene);
        if (text.empty()) continue;
        const std::string url = Query("save_item_base.php", scene->Name, text);
        KeepLoader(e.BaseLoaders, n, url);
        const bool started = Send(url, [](const rt::HttpResponse& r) {
            if (r.ok) OnItemBaseUploadComplete(r.body);
            else OnItemBaseUploadError(r.error);
        });
        if (!started) OnItemBaseUploadError("SecurityError");
        return;
    }
    // Reached only when no scene from n onwards had anything to send. After a successful last
    // request the completion handler ends the chain directly.
    WriteLog("Terminoooooo de grabar los terrenos de cache!!!!");
    EndItemBaseUpload();
}

void OnItemBaseUploadComplete(const std::string& reply) {
    Engine& e = engine();
    if (reply != "SUCCESS") {
        WriteLog("FATAL ERROR: NO SE ENCONTRO EL ARCHIVO C:WAMPWWWsave_item_base.php o no ha iniciado el Servidor WAMP!!!");
        return;
    }
    if (e.BaseUploadScene <= e.nScenes) UploadItemBaseCache(e.BaseUploadScene);
    else EndItemBaseUpload();
}

void OnItemBaseUploadError(const std::string& error) {
    Engine& e = engine();
    WriteLog("No se pudo grabar el cache de las bases de items  via PHP " + error);
    e.BaseUploadScene = e.nScenes + 1;
    EndItemBaseUpload();
}

// Common end of the base chain after success, error or no data. Play begins here, so every way of
// finishing has to pass through it.
void EndItemBaseUpload() {
    Engine& e = engine();
    e.BaseUploadState = 2;
    if (e.StageLoaderMovie) e.StageLoaderMovie->setVisible(false);
    if (monitor().ShowHelpers && !monitor().ShowMapAtFlowEnd) ShowWalkGrid();
    BeginPlay();
}
