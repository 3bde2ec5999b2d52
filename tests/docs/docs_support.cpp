// Support for the tests of what ships for users (see docs_support.h).
#include "docs_support.h"

#include <sstream>

namespace docstest {

std::vector<std::string> lines_of(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // Carriage returns go too, so text with CR LF line ends gives the same lines as text with
        // LF alone.
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r'))
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::string first_missing(const std::string &text, const std::vector<std::string> &expected) {
    auto lines = lines_of(text);
    std::size_t at = 0;
    for (const auto &want : expected) {
        if (want.find_first_not_of(' ') == std::string::npos)
            continue;
        // The search goes on from the last match and never back, so expected lines found in the
        // wrong order count as missing.
        while (at < lines.size() && lines[at].find(want) == std::string::npos)
            ++at;
        if (at == lines.size())
            return want;
        // Stepping past the match keeps two expected lines from being found in the same line.
        ++at;
    }
    return "";
}

testsupport::run_result consult(const testsupport::scratch_dir &dir, const std::string &base,
                                const std::string &keys) {
    auto link = testsupport::run_program({VLXLINK_PATH, base}, dir.path());
    // A failed link is returned as it is, so the caller sees its status and orvante is not run.
    if (link.status != 0)
        return link;
    return testsupport::run_program({ORVANTE_PATH, "-r"}, dir.path(), keys);
}

} // namespace docstest
