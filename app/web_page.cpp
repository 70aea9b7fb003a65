// The page's side of the browser game: the name it asks before the first
// start, and the calls that tell it how the game is doing.
#include "app/web_page.h"

#include <emscripten.h>

#include <string>

#include "app/web_name.h"

EM_JS(void, vorla_page_ready, (), {
    if (Module.onGameReady) Module.onGameReady();
});

EM_JS(void, vorla_page_ended, (int status), {
    if (Module.onGameEnded) Module.onGameEnded(status);
});

// The page's entry points. Each answer is kept until the next call.
extern "C" {

EMSCRIPTEN_KEEPALIVE const char* vorla_name_problem(const char* utf8) {
    static std::string answer;
    answer = vorla::webNameProblem(utf8 ? utf8 : "");
    return answer.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* vorla_stored_name() {
    static std::string answer;
    answer = vorla::webStoredName(vorla::kWebGameFolder);
    return answer.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* vorla_save_name(const char* utf8) {
    static std::string answer;
    answer = vorla::webSaveName(vorla::kWebGameFolder, utf8 ? utf8 : "");
    return answer.c_str();
}

}  // extern "C"
