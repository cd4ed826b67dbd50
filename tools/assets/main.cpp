// Placeholder until the generator lands: writes empty data files.
#include <fstream>
#include <string>
int main(int argc, char** argv) {
    std::string out = ".";
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--out") out = argv[i + 1];
    for (const char* n : {"KELPAR.OV1", "KELPAR.OV2", "KELPAR.JFT", "KELPAR.OV4", "KELPAR.OV5", "KELPAR.OV7"})
        std::ofstream(out + "/" + n);
    return 0;
}
