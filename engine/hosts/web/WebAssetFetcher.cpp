#include "engine/hosts/web/WebAssetFetcher.h"

#include <emscripten.h>

#include <fstream>

#include "engine/services/Log.h"

// Resolves to the byte count, or to minus the HTTP status (-1 when no answer came). Each fetch is
// noted in Module.hsFetches for the page.
EM_ASYNC_JS(int, hs_fetch_asset, (const char* urlText, const char* pathText), {
    const url = UTF8ToString(urlText);
    const path = UTF8ToString(pathText);
    const started = performance.now();
    let bytes;
    try {
        const response = await fetch(url);
        if (!response.ok) {
            return -response.status;
        }
        bytes = new Uint8Array(await response.arrayBuffer());
    } catch (error) {
        return -1;
    }
    FS.mkdirTree(path.substring(0, path.lastIndexOf("/")));
    FS.writeFile(path, bytes);
    if (!Module.hsFetches) {
        Module.hsFetches = [];
    }
    Module.hsFetches.push({url : url, bytes : bytes.length, ms : performance.now() - started});
    return bytes.length;
});

namespace engine {

WebAssetFetcher::WebAssetFetcher(std::string assetDir, std::string baseUrl)
    : assetDir_(std::move(assetDir)), baseUrl_(std::move(baseUrl)) {}

bool WebAssetFetcher::loadList(const std::string& listPath) {
    std::ifstream in(listPath);
    if (!in) {
        Log::error("cannot read the list of fetched assets '%s': levels will show placeholders",
                   listPath.c_str());
        return false;
    }
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) {
            listed_.insert(line);
        }
    }
    return true;
}

bool WebAssetFetcher::fetch(const std::string& name) {
    if (listed_.erase(name) == 0) {
        return false;
    }
    const std::string url = baseUrl_ + name;
    const int result = hs_fetch_asset(url.c_str(), (assetDir_ + "/" + name).c_str());
    if (result < 0) {
        if (result == -1) {
            Log::warning("cannot fetch asset '%s' from %s: no answer", name.c_str(), url.c_str());
        } else {
            Log::warning("cannot fetch asset '%s' from %s: HTTP %d", name.c_str(), url.c_str(),
                         -result);
        }
        return false;
    }
    ++fetchedFiles_;
    fetchedBytes_ += uint64_t(result);
    return true;
}

}  // namespace engine
