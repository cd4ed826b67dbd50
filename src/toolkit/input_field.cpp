#include "toolkit/input_field.h"

namespace toolkit {

// Not written yet.
int charClass(unsigned char) { return 0; }
void inputField(std::string&, int&, int&, int&, int&, int&, int&, int&, int& exitKey) {
    exitKey = 13;
}
void findCharOfClass(const std::string&, int, int& position) { position = 0; }
int32_t readTickCount() { return 0; }

}  // namespace toolkit
