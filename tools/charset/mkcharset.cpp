// Placeholder until the real generator lands: writes a blank character set.
#include <cstdio>
int main(int argc, char** argv) {
    if (argc < 3) return 2;
    FILE* f = std::fopen(argv[2], "w");
    if (!f) return 1;
    std::fprintf(f, "#include \"platform/charset.h\"\nnamespace platform {\nconst uint8_t characterSet[256 * CharHeight] = {};\n}\n");
    std::fclose(f);
    return 0;
}
