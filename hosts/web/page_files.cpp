// Files between the program and the page: vemi8.cfg lives in the browser's
// storage (localStorage, as base64), put back into the magazine directory
// before start.exe runs (page/index.html) and saved whenever it is written
// whole; prints and screenshots leave as downloads.
#include <emscripten.h>

#include <cstring>

#include "hosts/web/web.h"
#include "pc/wait.h"

namespace {

// clang-format off
EM_JS(void, vemi_keep_settings, (const char* path), {
    try {
        var bytes = FS.readFile(UTF8ToString(path));
        var text = "";
        for (var i = 0; i < bytes.length; ++i) text += String.fromCharCode(bytes[i]);
        localStorage.setItem("vemi8.cfg", btoa(text));
    } catch (e) {
        console.warn("vemi8.cfg not kept: " + e);
    }
});

EM_JS(void, vemi_download, (const char* name, const char* type, const uint8_t* bytes, int size), {
    var blob = new Blob([HEAPU8.slice(bytes, bytes + size)], {type: UTF8ToString(type)});
    var link = document.createElement("a");
    link.href = URL.createObjectURL(blob);
    link.download = UTF8ToString(name);
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function() { URL.revokeObjectURL(link.href); }, 10000);
    if (Module.vemiDownloaded) Module.vemiDownloaded(link.download, size);
});
// clang-format on

bool is_settings_file(const char* name)
{
    const char* base = std::strrchr(name, '/');
    base = base != nullptr ? base + 1 : name;
    return std::strcmp(base, "vemi8.cfg") == 0;
}

}  // namespace

void file_written(const char* name)
{
    if (is_settings_file(name)) vemi_keep_settings(name);
}

void web_offer_download(const char* file_name, const char* mime_type, const void* bytes, std::size_t size)
{
    vemi_download(file_name, mime_type, static_cast<const uint8_t*>(bytes), static_cast<int>(size));
}
