// The walkthrough reader: any text is either read into lines or refused with one error line that
// names the file and the line.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/walkthrough.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<game::WalkLine> lines;
    std::string error;
    if (game::parseWalkthrough(text, "fuzz.walk", lines, &error)) {
        if (!error.empty()) std::abort();
        for (const game::WalkLine& line : lines)
            if (line.verb.empty() || line.verb[0] == '#' || line.line < 1) std::abort();
    } else if (error.rfind("fuzz.walk:", 0) != 0 || error.find('\n') != std::string::npos) {
        std::abort();
    }
    return 0;
}
