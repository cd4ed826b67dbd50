// Writes the page's kelpar-facts.js (the facts the page shares with the
// game's machine, from src/host/web/page_facts.h) to the file named.
//
//     kelpar-page-facts OUT.js
#include <cstdio>
#include <string>

#include "host/web/page_facts.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kelpar-page-facts OUT.js\n");
        return 2;
    }
    const std::string script = platform::web::factsScript();
    std::FILE* file = std::fopen(argv[1], "w");
    if (file == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    const bool written = std::fwrite(script.data(), 1, script.size(), file) == script.size();
    if (std::fclose(file) != 0 || !written) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
